#pragma once

#include <optional>

#include <QDateTime>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QString>
#include <QStringList>

/// Where an order or a line stands in the kitchen.
enum class KitchenStatus { pending, preparing, ready, served, cancelled, held };
/// Lower-cases (does not trim); English and French words; anything else, or none, is pending.
KitchenStatus kitchenStatusFromString(const std::optional<QString> &text);
QString kitchenStatusName(KitchenStatus status);

/// A preparation station; `all` stands for every station in filters and station-wide events.
enum class KitchenStation { all, hotKitchen, coldKitchen, bar, pizza, grill, dessert };
/// Trims and lower-cases; anything unknown, blank or none is hotKitchen.
KitchenStation kitchenStationFromString(const std::optional<QString> &text);
QString kitchenStationName(KitchenStation station);

enum class CourseType { drinks, starter, main, dessert, side };
/// Lower-cases (does not trim); anything else, or none, is main.
CourseType courseTypeFromString(const std::optional<QString> &text);
QString courseTypeName(CourseType course);

/// @brief One line of a kitchen ticket.
class KitchenOrderItem {
public:
    struct Fields {
        QString id;
        QString kitchenOrderId;
        qint64 productId = 0;
        QString productRef;
        QString productLabel;
        double quantity = 1;
        CourseType course = CourseType::main;
        KitchenStatus status = KitchenStatus::pending;
        QStringList modifiers;
        std::optional<QString> notes;
        KitchenStation station = KitchenStation::hotKitchen;
        std::optional<QDateTime> preparedAt;
    };

    KitchenOrderItem() = default;
    explicit KitchenOrderItem(Fields fields) : m(std::move(fields)) {}

    const QString &id() const { return m.id; }
    const QString &kitchenOrderId() const { return m.kitchenOrderId; }
    qint64 productId() const { return m.productId; }
    const QString &productRef() const { return m.productRef; }
    const QString &productLabel() const { return m.productLabel; }
    double quantity() const { return m.quantity; }
    CourseType course() const { return m.course; }
    KitchenStatus status() const { return m.status; }
    const QStringList &modifiers() const { return m.modifiers; }
    const std::optional<QString> &notes() const { return m.notes; }
    KitchenStation station() const { return m.station; }
    const std::optional<QDateTime> &preparedAt() const { return m.preparedAt; }
    const Fields &fields() const { return m; }

    /// Throws ParseError when "product_id" or "quantity" holds anything but a number.
    static KitchenOrderItem fromMap(const QJsonObject &map);
    /// A copy can set preparedAt but never clear it.
    KitchenOrderItem copyWith(std::optional<KitchenStatus> status = {},
                              std::optional<QDateTime> preparedAt = {}) const;

private:
    Fields m;
};

/// @brief One kitchen ticket: the order a guest collects or a waiter serves, with its lines.
class KitchenOrder {
public:
    struct Fields {
        QString id;
        QString orderNumber = QStringLiteral("#01");
        QString orderType = QStringLiteral("dineIn");
        std::optional<QString> tableId;
        std::optional<QString> tableName;
        std::optional<QString> floorName;
        QString serverName = QStringLiteral("Serveur");
        QDateTime createdAt;
        KitchenStatus status = KitchenStatus::pending;
        QList<KitchenOrderItem> items;
        std::optional<QString> tentNumber;
        std::optional<QString> generalNotes;
        qint64 guestCount = 0;
        std::optional<KitchenStation> station;
        bool isVoidNotice = false;
        std::optional<QString> voidReason;
        bool isPaid = false;
        std::optional<QString> saleId;
        std::optional<qint64> dailyCallNumber;
        bool showOnTv = false;
    };

    KitchenOrder() = default;
    explicit KitchenOrder(Fields fields) : m(std::move(fields)) {}

    const QString &id() const { return m.id; }
    const QString &orderNumber() const { return m.orderNumber; }
    const QString &orderType() const { return m.orderType; }
    const std::optional<QString> &tableId() const { return m.tableId; }
    const std::optional<QString> &tableName() const { return m.tableName; }
    const std::optional<QString> &floorName() const { return m.floorName; }
    const QString &serverName() const { return m.serverName; }
    const QDateTime &createdAt() const { return m.createdAt; }
    KitchenStatus status() const { return m.status; }
    const QList<KitchenOrderItem> &items() const { return m.items; }
    const std::optional<QString> &tentNumber() const { return m.tentNumber; }
    const std::optional<QString> &generalNotes() const { return m.generalNotes; }
    qint64 guestCount() const { return m.guestCount; }
    const std::optional<KitchenStation> &station() const { return m.station; }
    bool isVoidNotice() const { return m.isVoidNotice; }
    const std::optional<QString> &voidReason() const { return m.voidReason; }
    bool isPaid() const { return m.isPaid; }
    const std::optional<QString> &saleId() const { return m.saleId; }
    const std::optional<qint64> &dailyCallNumber() const { return m.dailyCallNumber; }
    bool showOnTv() const { return m.showOnTv; }
    const Fields &fields() const { return m; }

    /// Throws ParseError when a numeric key, or one of the lines, cannot be read.
    static KitchenOrder fromMap(const QJsonObject &map);
    KitchenOrder copyWith(std::optional<KitchenStatus> status = {}, std::optional<QList<KitchenOrderItem>> items = {},
                          std::optional<bool> isPaid = {}, std::optional<bool> showOnTv = {}) const;

    /// "dineIn" or "table", exactly.
    bool isDineIn() const;
    /// Never a void notice; otherwise when the master marks it, or when it is not dine-in.
    bool isVisibleOnTv() const;
    /// The order's own station unless absent or `all`; else the one station all its lines share; else `all`.
    KitchenStation resolvedStation() const;

private:
    Fields m;
};

Q_DECLARE_METATYPE(KitchenOrder)
