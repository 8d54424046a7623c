/*
 * Reads the floors and tables of the master's floor plan from JSON, and converts their
 * enumerations to and from text. RestaurantTable::fromMap() takes each value through one of a few
 * readers: tolerant ones for texts, waiter ids and enumerations, strict ones for the other
 * numbers, which throw ParseError. Words that are not listed end in each enumeration's fallback.
 * The billing and relay settings of game tables go through the readers of the billiard model.
 * Values that a reader leaves out come from the defaults of the Fields structures.
 */
#include "models/restaurant/floor_plan_model.h"

#include <cmath>

#include "utils/json_value_reading.h"

using namespace JsonValueReading;

namespace {

/// *id number*: a JSON number truncated toward zero, or a text holding a decimal integer;
/// anything else (booleans, other texts, a number no id can be) is none.
std::optional<qint64> readIdNumber(const QJsonObject &map, QLatin1StringView key)
{
    // No branch below throws, unlike the strict number readers: a waiter id of the wrong type
    // leaves the table without that id and does not reject the table.
    const QJsonValue value = map.value(key);
    // Integers are taken before the general number branch because a double holds whole numbers
    // exactly only up to 2^53; a larger id could come out changed.
    if (isJsonInteger(value))
        return value.toInteger();
    if (value.isDouble()) {
        // 12.9 gives 12 and -12.9 gives -12. The lower bound tested next is itself a valid qint64,
        // hence "<" there and ">=" for the upper one.
        const double number = std::trunc(value.toDouble());
        // Converting a double outside the qint64 range is undefined; 2^63 itself is outside.
        if (!std::isfinite(number) || number < -9223372036854775808.0 || number >= 9223372036854775808.0)
            return std::nullopt;
        return qint64(number);
    }
    // The text "17" gives the id 17, whereas the same text under "seats" makes the table fail.
    if (value.isString())
        return parseDecimalInteger(value.toString());
    return std::nullopt;
}

// Keeps none apart from an empty text; the callers then turn none into an empty key, which matches
// no word.
std::optional<QString> untrimmedLower(const std::optional<QString> &text)
{
    return text ? std::optional<QString>(text->toLower()) : std::nullopt;
}

} // namespace

TableStatus tableStatusFromString(const std::optional<QString> &text)
{
    // Status texts are matched as written, apart from case: "occupied " is not occupied.
    const QString key = untrimmedLower(text).value_or(QString());
    if (key == u"occupied" || key == u"occupee")
        return TableStatus::occupied;
    // The camel-case names written by tableStatusName() arrive lower-cased, "kitchenSent" as
    // "kitchensent", so they must stay in these lists for a written status to be read back.
    if (key == u"kitchensent" || key == u"kitchen_sent" || key == u"encuisine")
        return TableStatus::kitchenSent;
    if (key == u"billrequested" || key == u"bill_requested" || key == u"addition")
        return TableStatus::billRequested;
    if (key == u"paidcleaning" || key == u"cleaning")
        return TableStatus::paidCleaning;
    return TableStatus::free;
}

QString tableStatusName(TableStatus status)
{
    // Without a default label, a compiler that checks switches can report a new enumerator that
    // has no name here. The final return covers values outside the enumeration.
    switch (status) {
    case TableStatus::free:
        return QStringLiteral("free");
    case TableStatus::occupied:
        return QStringLiteral("occupied");
    case TableStatus::kitchenSent:
        return QStringLiteral("kitchenSent");
    case TableStatus::billRequested:
        return QStringLiteral("billRequested");
    case TableStatus::paidCleaning:
        return QStringLiteral("paidCleaning");
    }
    return QStringLiteral("free");
}

TableShape tableShapeFromString(const std::optional<QString> &text)
{
    const QString key = untrimmedLower(text).value_or(QString());
    if (key == u"round" || key == u"ronde")
        return TableShape::round;
    if (key == u"rectangle" || key == u"rectangulaire")
        return TableShape::rectangle;
    if (key == u"booth" || key == u"banquette")
        return TableShape::booth;
    // "square" itself also arrives here, as it has no test of its own.
    return TableShape::square;
}

QString tableShapeName(TableShape shape)
{
    switch (shape) {
    case TableShape::square:
        return QStringLiteral("square");
    case TableShape::round:
        return QStringLiteral("round");
    case TableShape::rectangle:
        return QStringLiteral("rectangle");
    case TableShape::booth:
        return QStringLiteral("booth");
    }
    return QStringLiteral("square");
}

TableKind tableKindFromString(const std::optional<QString> &text)
{
    // The kind is trimmed, unlike status and shape: " PS5 " is a consoleVip, while " round " is
    // still a square.
    const QString key = text ? text->trimmed().toLower() : QString();
    if (key == u"billiardpool" || key == u"billiard_pool" || key == u"billiard" || key == u"billard" ||
        key == u"pool")
        return TableKind::billiardPool;
    if (key == u"snooker")
        return TableKind::snooker;
    if (key == u"consolevip" || key == u"console_vip" || key == u"ps5" || key == u"vip" || key == u"console")
        return TableKind::consoleVip;
    return TableKind::dining;
}

QString tableKindName(TableKind kind)
{
    switch (kind) {
    case TableKind::dining:
        return QStringLiteral("dining");
    case TableKind::billiardPool:
        return QStringLiteral("billiardPool");
    case TableKind::snooker:
        return QStringLiteral("snooker");
    case TableKind::consoleVip:
        return QStringLiteral("consoleVip");
    }
    return QStringLiteral("dining");
}

// ---- RestaurantTable -----------------------------------------------------------------------------

RestaurantTable RestaurantTable::fromMap(const QJsonObject &map)
{
    // Supplies the values declared in the header, such as 4 seats or an hourly rate of 60, so that
    // they are written in one place.
    const Fields defaults;
    const auto text = [&map](const char *key) { return readOptionalText(map, QLatin1StringView(key)); };
    // The fallback replaces a value the reader reports as none. A wrong type does not reach it,
    // because the reader throws first.
    const auto integer = [&map](const char *key, qint64 fallback) {
        return readStrictTruncatedInteger(map, QLatin1StringView(key)).value_or(fallback);
    };
    const auto real = [&map](const char *key, double fallback) {
        return readStrictNumber(map, QLatin1StringView(key)).value_or(fallback);
    };
    // Designated initialisers must follow the order in which Fields declares its members. The
    // values are also read in that order, so with several bad numbers the first one decides which
    // error is thrown. Enumerations need no value_or(), since their readers map none to the
    // default.
    return RestaurantTable(Fields{
        .id = text("id").value_or(defaults.id),
        .floorId = text("floor_id").value_or(defaults.floorId),
        .numberOrName = text("number_or_name").value_or(defaults.numberOrName),
        .seats = integer("seats", defaults.seats),
        .shape = tableShapeFromString(text("shape")),
        .posX = real("pos_x", defaults.posX),
        .posY = real("pos_y", defaults.posY),
        .width = real("width", defaults.width),
        .height = real("height", defaults.height),
        .status = tableStatusFromString(text("status")),
        .activeOrderId = text("active_order_id"),
        .activeOrderNumber = text("active_order_number"),
        .waiterName = text("waiter_name"),
        .activeWaiterId = readIdNumber(map, QLatin1StringView("active_waiter_id")),
        .assignedWaiterId = readIdNumber(map, QLatin1StringView("assigned_waiter_id")),
        .assignedWaiterName = text("assigned_waiter_name"),
        .seatedAt = readDate(map, QLatin1StringView("seated_at")),
        .totalAmount = real("total_amount", defaults.totalAmount),
        .guestCount = integer("guest_count", defaults.guestCount),
        .notes = text("notes"),
        .tableKind = tableKindFromString(text("table_kind")),
        .billiardBillingMode = billiardBillingModeFromString(text("billiard_billing_mode")),
        .hourlyRate = real("hourly_rate", defaults.hourlyRate),
        .nightHourlyRate = real("night_hourly_rate", defaults.nightHourlyRate),
        .perGameRate = real("per_game_rate", defaults.perGameRate),
        .relayType = billiardRelayTypeFromString(text("relay_type")),
        .relayHost = text("relay_host"),
        .relayChannel = integer("relay_channel", defaults.relayChannel),
        .relayTriggerMode = billiardRelayTriggerModeFromString(text("relay_trigger_mode")),
    });
}

// ---- Floor ---------------------------------------------------------------------------------------

Floor Floor::fromMap(const QJsonObject &map)
{
    const Fields defaults;
    // "is_active" falls back to the number 1, as the key holds an integer while the field is a
    // boolean; this 1 must agree with the field's default of true. Any number other than 0, such
    // as 2, gives an active floor.
    return Floor(Fields{
        .id = readText(map, QLatin1StringView("id"), defaults.id),
        .name = readText(map, QLatin1StringView("name"), defaults.name),
        .orderIndex =
            readStrictTruncatedInteger(map, QLatin1StringView("order_index")).value_or(defaults.orderIndex),
        .gridWidth = readStrictNumber(map, QLatin1StringView("grid_width")).value_or(defaults.gridWidth),
        .gridHeight = readStrictNumber(map, QLatin1StringView("grid_height")).value_or(defaults.gridHeight),
        .colorHex = readOptionalText(map, QLatin1StringView("color_hex")),
        .isActive = readStrictInteger(map, QLatin1StringView("is_active")).value_or(1) != 0,
    });
}
