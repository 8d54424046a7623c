#pragma once

#include <optional>
#include <QCborMap>
#include <QDateTime>
#include <QExplicitlySharedDataPointer>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMetaType>
#include <QSet>
#include <QSharedData>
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
    explicit KitchenOrderItem(Fields fields)
        : m(std::move(fields))
    {
    }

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
///
/// Implicitly shared and never changed once made (copyWith makes another): a copy costs one reference,
/// so the board's views and the event streams hold copies freely.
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

    KitchenOrder();
    explicit KitchenOrder(Fields fields);

    const QString &id() const { return d->fields.id; }
    const QString &orderNumber() const { return d->fields.orderNumber; }
    const QString &orderType() const { return d->fields.orderType; }
    const std::optional<QString> &tableId() const { return d->fields.tableId; }
    const std::optional<QString> &tableName() const { return d->fields.tableName; }
    const std::optional<QString> &floorName() const { return d->fields.floorName; }
    const QString &serverName() const { return d->fields.serverName; }
    const QDateTime &createdAt() const { return d->fields.createdAt; }
    KitchenStatus status() const { return d->fields.status; }
    const QList<KitchenOrderItem> &items() const { return d->fields.items; }
    const std::optional<QString> &tentNumber() const { return d->fields.tentNumber; }
    const std::optional<QString> &generalNotes() const { return d->fields.generalNotes; }
    qint64 guestCount() const { return d->fields.guestCount; }
    const std::optional<KitchenStation> &station() const { return d->fields.station; }
    bool isVoidNotice() const { return d->fields.isVoidNotice; }
    const std::optional<QString> &voidReason() const { return d->fields.voidReason; }
    bool isPaid() const { return d->fields.isPaid; }
    const std::optional<QString> &saleId() const { return d->fields.saleId; }
    const std::optional<qint64> &dailyCallNumber() const { return d->fields.dailyCallNumber; }
    bool showOnTv() const { return d->fields.showOnTv; }
    const Fields &fields() const { return d->fields; }
    /// A copy of the very same order (not merely an equal one): a cheap test that nothing changed.
    bool sharesDataWith(const KitchenOrder &other) const { return d == other.d; }

    /// Throws ParseError when a numeric key, or one of the lines, cannot be read.
    static KitchenOrder fromMap(const QJsonObject &map);
    KitchenOrder copyWith(std::optional<KitchenStatus> status = {},
                          std::optional<QList<KitchenOrderItem>> items = {}, std::optional<bool> isPaid = {},
                          std::optional<bool> showOnTv = {}) const;

    /// "dineIn" or "table", exactly.
    bool isDineIn() const;
    /// Never a void notice; otherwise when the master marks it, or when it is not dine-in.
    bool isVisibleOnTv() const;
    /// The order's own station unless absent or `all`; else the one station all its lines share; else `all`.
    KitchenStation resolvedStation() const;

private:
    struct Data : QSharedData {
        explicit Data(Fields fields)
            : fields(std::move(fields))
        {
        }
        Fields fields;
    };
    QExplicitlySharedDataPointer<const Data> d;
};

/// @brief Reads the whole lists of kitchen orders that the master sends again and again (snapshots,
/// calling updates), reading afresh only the orders whose object changed.
///
/// Keeps the objects of the last list read, each with the order read from it: an object equal to
/// its counterpart of last time gives that order back, shared, exactly as fromMap() would read it
/// again. An order that took the time of reading (no creation time of its own) is always read again.
class KitchenOrderListReader {
public:
    /// The orders of the array's objects, in its order, as KitchenOrder::fromMap() reads them; other
    /// elements are passed over. A throw leaves no list, and what was kept from last time.
    QList<KitchenOrder> read(const QJsonArray &array);
    /// Forgets the last list.
    void clear();

private:
    struct Read {
        QCborMap source;
        KitchenOrder order;
        bool reusable = false;
    };
    QList<Read> m_last;
    /// The texts its orders share (types, servers, products, notes), for the next list to share too.
    QSet<QString> m_texts;
};

Q_DECLARE_TYPEINFO(KitchenOrder, Q_RELOCATABLE_TYPE);
Q_DECLARE_METATYPE(KitchenOrder)
