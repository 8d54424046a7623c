#pragma once

#include <optional>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include "models/restaurant/billiard_model.h"

/// Live state of a table in the service cycle.
enum class TableStatus { free, occupied, kitchenSent, billRequested, paidCleaning };
/// Lower-cases without trimming; English and French words; anything else, or none, is free.
TableStatus tableStatusFromString(const std::optional<QString> &text);
QString tableStatusName(TableStatus status);

enum class TableShape { square, round, rectangle, booth };
/// Lower-cases without trimming; anything else, or none, is square.
TableShape tableShapeFromString(const std::optional<QString> &text);
QString tableShapeName(TableShape shape);

/// A dining table, or one of the game tables billed by the billiard module.
enum class TableKind { dining, billiardPool, snooker, consoleVip };
/// Trims and lower-cases; anything else, blank or none is dining.
TableKind tableKindFromString(const std::optional<QString> &text);
QString tableKindName(TableKind kind);

/// @brief A table placed on a floor, with its live service state and, for game tables, billing and relay
/// settings.
///
/// Positions and sizes are in the floor's grid units (see Floor).
class RestaurantTable {
public:
    struct Fields {
        QString id;
        QString floorId;
        QString numberOrName = QStringLiteral("T1");
        qint64 seats = 4;
        TableShape shape = TableShape::square;
        double posX = 100;
        double posY = 100;
        double width = 110;
        double height = 110;
        TableStatus status = TableStatus::free;
        std::optional<QString> activeOrderId;
        std::optional<QString> activeOrderNumber;
        std::optional<QString> waiterName;
        std::optional<qint64> activeWaiterId;
        std::optional<qint64> assignedWaiterId;
        std::optional<QString> assignedWaiterName;
        std::optional<QDateTime> seatedAt;
        double totalAmount = 0;
        qint64 guestCount = 0;
        std::optional<QString> notes;
        TableKind tableKind = TableKind::dining;
        BilliardBillingMode billiardBillingMode = BilliardBillingMode::hourly;
        double hourlyRate = 60;
        double nightHourlyRate = 0;
        double perGameRate = 10;
        BilliardRelayType relayType = BilliardRelayType::none;
        std::optional<QString> relayHost;
        qint64 relayChannel = 1;
        BilliardRelayTriggerMode relayTriggerMode = BilliardRelayTriggerMode::lampOnOff;
    };

    RestaurantTable() = default;
    explicit RestaurantTable(Fields fields)
        : m(std::move(fields))
    {
    }

    const QString &id() const { return m.id; }
    const QString &floorId() const { return m.floorId; }
    const QString &numberOrName() const { return m.numberOrName; }
    qint64 seats() const { return m.seats; }
    TableShape shape() const { return m.shape; }
    double posX() const { return m.posX; }
    double posY() const { return m.posY; }
    double width() const { return m.width; }
    double height() const { return m.height; }
    TableStatus status() const { return m.status; }
    const std::optional<QString> &activeOrderId() const { return m.activeOrderId; }
    const std::optional<QString> &activeOrderNumber() const { return m.activeOrderNumber; }
    const std::optional<QString> &waiterName() const { return m.waiterName; }
    const std::optional<qint64> &activeWaiterId() const { return m.activeWaiterId; }
    const std::optional<qint64> &assignedWaiterId() const { return m.assignedWaiterId; }
    const std::optional<QString> &assignedWaiterName() const { return m.assignedWaiterName; }
    const std::optional<QDateTime> &seatedAt() const { return m.seatedAt; }
    double totalAmount() const { return m.totalAmount; }
    qint64 guestCount() const { return m.guestCount; }
    const std::optional<QString> &notes() const { return m.notes; }
    TableKind tableKind() const { return m.tableKind; }
    BilliardBillingMode billiardBillingMode() const { return m.billiardBillingMode; }
    double hourlyRate() const { return m.hourlyRate; }
    double nightHourlyRate() const { return m.nightHourlyRate; }
    double perGameRate() const { return m.perGameRate; }
    BilliardRelayType relayType() const { return m.relayType; }
    const std::optional<QString> &relayHost() const { return m.relayHost; }
    qint64 relayChannel() const { return m.relayChannel; }
    BilliardRelayTriggerMode relayTriggerMode() const { return m.relayTriggerMode; }
    const Fields &fields() const { return m; }

    /// Throws ParseError when a numeric key (seats, position, size, amount, guests, rates,
    /// relay channel) holds anything but a number; every other key falls back to its default.
    static RestaurantTable fromMap(const QJsonObject &map);

private:
    Fields m;
};

/// @brief A room of the floor plan; its grid is the coordinate space of its tables.
class Floor {
public:
    struct Fields {
        QString id;
        QString name = QStringLiteral("Salle");
        qint64 orderIndex = 0;
        double gridWidth = 1200;
        double gridHeight = 800;
        std::optional<QString> colorHex;
        bool isActive = true;
    };

    Floor() = default;
    explicit Floor(Fields fields)
        : m(std::move(fields))
    {
    }

    const QString &id() const { return m.id; }
    const QString &name() const { return m.name; }
    qint64 orderIndex() const { return m.orderIndex; }
    double gridWidth() const { return m.gridWidth; }
    double gridHeight() const { return m.gridHeight; }
    const std::optional<QString> &colorHex() const { return m.colorHex; }
    bool isActive() const { return m.isActive; }
    const Fields &fields() const { return m; }

    /// Throws ParseError for a non-number in a numeric key, and for an "is_active" that is not
    /// an integer: the master stores it as 0/1, so callers turn a JSON boolean into 1 or 0 first.
    /// Inactive exactly when "is_active" is 0.
    static Floor fromMap(const QJsonObject &map);

private:
    Fields m;
};
