/*
 * Checks how restaurant tables, floors and billiard sessions are built from JSON objects, and how
 * their enumerations are read from and written to text. Most tests pass a small JSON text through
 * object() into a fromMap reader and compare the getters. Two kinds of field run through the
 * tests: strict numbers, where a value of the wrong type throws ParseError, and lenient fields,
 * where it becomes text, a default or an absent optional. The enumeration readers fall back to a
 * default member on unknown text, and they differ in whether they trim blanks first. The tests
 * share no state, so their order is free.
 */
#include <QJsonDocument>
#include <QTest>

#include "models/restaurant/billiard_model.h"
#include "models/restaurant/floor_plan_model.h"
#include "utils/parse_error.h"

namespace {
// Malformed JSON, or JSON that is not an object, yields an empty object here without any error. A
// typo in a test's JSON therefore reads like a map with no keys, and shows up as default values or
// as a missing exception.
QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

using OptionalId = std::optional<qint64>;
} // namespace

// These declarations let the enumerations and the optional id travel through test table columns.
// They stand outside the anonymous namespace because the macro must be used at global scope, and
// OptionalId gives it a simple name to work with.
Q_DECLARE_METATYPE(TableStatus)
Q_DECLARE_METATYPE(TableShape)
Q_DECLARE_METATYPE(TableKind)
Q_DECLARE_METATYPE(BilliardBillingMode)
Q_DECLARE_METATYPE(BilliardRelayType)
Q_DECLARE_METATYPE(BilliardRelayTriggerMode)
Q_DECLARE_METATYPE(BilliardSessionStatus)
Q_DECLARE_METATYPE(OptionalId)

class TestFloorPlanAndBilliards : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Pins every default a table takes when its map is empty. The enumerations checked here also
    // show the members that unknown text falls back to in the later tests.
    void emptyTable()
    {
        const RestaurantTable table = RestaurantTable::fromMap({});
        QCOMPARE(table.id(), QString());
        QCOMPARE(table.floorId(), QString());
        QCOMPARE(table.numberOrName(), QStringLiteral("T1"));
        QCOMPARE(table.seats(), 4);
        QCOMPARE(table.shape(), TableShape::square);
        QCOMPARE(table.posX(), 100.0);
        QCOMPARE(table.posY(), 100.0);
        QCOMPARE(table.width(), 110.0);
        QCOMPARE(table.height(), 110.0);
        QCOMPARE(table.status(), TableStatus::free);
        QCOMPARE(table.tableKind(), TableKind::dining);
        QCOMPARE(table.billiardBillingMode(), BilliardBillingMode::hourly);
        QCOMPARE(table.hourlyRate(), 60.0);
        QCOMPARE(table.perGameRate(), 10.0);
        QCOMPARE(table.nightHourlyRate(), 0.0);
        QCOMPARE(table.relayType(), BilliardRelayType::none);
        QCOMPARE(table.relayChannel(), 1);
        QCOMPARE(table.relayTriggerMode(), BilliardRelayTriggerMode::lampOnOff);
        QCOMPARE(table.totalAmount(), 0.0);
        QCOMPARE(table.guestCount(), 0);
        // The optional fields must be absent rather than hold an empty string or zero, so that
        // callers can tell "not set" from a real value.
        QVERIFY(!table.activeOrderId() && !table.activeOrderNumber() && !table.waiterName());
        QVERIFY(!table.activeWaiterId() && !table.assignedWaiterId() && !table.assignedWaiterName());
        QVERIFY(!table.seatedAt() && !table.notes() && !table.relayHost());
    }

    // An explicit null counts as a missing key, even for the strict numbers: seats falls back to 4
    // and pos_x to 100 instead of throwing.
    void nullsAreAbsent()
    {
        const RestaurantTable table = RestaurantTable::fromMap(
            object(R"({"number_or_name":null,"seats":null,"pos_x":null,"notes":null,"relay_channel":null})"));
        QCOMPARE(table.numberOrName(), QStringLiteral("T1"));
        QCOMPARE(table.seats(), 4);
        QCOMPARE(table.posX(), 100.0);
        QCOMPARE(table.relayChannel(), 1);
        QVERIFY(!table.notes());
    }

    // Waiter ids are read leniently: numbers and whole-number text are accepted, and whatever else
    // appears here gives an absent id instead of an exception.
    void waiterIdNumber_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<OptionalId>("expected");
        QTest::newRow("integer") << QByteArray("7") << OptionalId(7);
        QTest::newRow("real truncated") << QByteArray("7.9") << OptionalId(7);
        // Truncation goes toward zero, so -7.9 gives -7; rounding down would give -8.
        QTest::newRow("negative real toward zero") << QByteArray("-7.9") << OptionalId(-7);
        QTest::newRow("text") << QByteArray("\"7\"") << OptionalId(7);
        // Text has to be a whole number. "7.5" is refused, although the JSON number 7.9 above is
        // accepted and truncated.
        QTest::newRow("text with fraction") << QByteArray("\"7.5\"") << OptionalId();
        QTest::newRow("text not a number") << QByteArray("\"sept\"") << OptionalId();
        QTest::newRow("boolean") << QByteArray("true") << OptionalId();
        QTest::newRow("null") << QByteArray("null") << OptionalId();
        QTest::newRow("object") << QByteArray("{\"id\":7}") << OptionalId();
        // 1e300 is far outside the qint64 range, about 9.2e18, and converting such a double is
        // undefined in C++, so the reader has to check the range first.
        QTest::newRow("beyond any id") << QByteArray("1e300") << OptionalId();
    }
    void waiterIdNumber()
    {
        QFETCH(QByteArray, value);
        QFETCH(OptionalId, expected);
        // The value is spliced in as raw JSON, which is why the text rows carry their own escaped
        // quotes. Both keys get the same value so that one row checks both readers.
        const RestaurantTable table = RestaurantTable::fromMap(
            object("{\"active_waiter_id\":" + value + ",\"assigned_waiter_id\":" + value + "}"));
        QCOMPARE(table.activeWaiterId(), expected);
        QCOMPARE(table.assignedWaiterId(), expected);
    }

    // Reads a fully filled table whose values mix types, letter case and blanks on purpose, so
    // each check below also pins a conversion rule.
    void tableReading()
    {
        const RestaurantTable table = RestaurantTable::fromMap(object(
            R"({"id":12, "floor_id":"f1", "number_or_name":" B1 ", "seats":6.8, "shape":"Rectangulaire",
                "pos_x":270.5, "pos_y":-3, "width":180, "height":90, "status":"Occupee",
                "active_order_number":102, "waiter_name":"Salma", "seated_at":"2026-12-21T21:05:00",
                "total_amount":198.5, "guest_count":2, "table_kind":"  snooker ",
                "billiard_billing_mode":" Forfait", "hourly_rate":70, "night_hourly_rate":90.5,
                "per_game_rate":12, "relay_type":"SHELLY", "relay_host":"10.0.0.40", "relay_channel":2,
                "relay_trigger_mode":"pulse"})"));
        // A numeric id becomes text; the order number 102 is converted the same way further down.
        QCOMPARE(table.id(), QStringLiteral("12"));
        QCOMPARE(table.floorId(), QStringLiteral("f1"));
        // The label is kept with its blanks, unlike the table kind and the billing mode, which are
        // trimmed before matching.
        QCOMPARE(table.numberOrName(), QStringLiteral(" B1 "));
        // A strict number may still carry a fraction: 6.8 is truncated to 6, not rounded to 7.
        QCOMPARE(table.seats(), 6);
        QCOMPARE(table.shape(), TableShape::rectangle);
        QCOMPARE(table.posX(), 270.5);
        QCOMPARE(table.posY(), -3.0);
        QCOMPARE(table.width(), 180.0);
        QCOMPARE(table.height(), 90.0);
        QCOMPARE(table.status(), TableStatus::occupied);
        QCOMPARE(table.activeOrderNumber(), std::optional<QString>(QStringLiteral("102")));
        QCOMPARE(table.waiterName(), std::optional<QString>(QStringLiteral("Salma")));
        // The JSON text has no zone, so it is read as local time, which is also what this
        // QDateTime constructor uses. The check therefore holds in whatever time zone the test
        // runs.
        QCOMPARE(table.seatedAt(), std::optional<QDateTime>(QDateTime(QDate(2026, 12, 21), QTime(21, 5))));
        QCOMPARE(table.totalAmount(), 198.5);
        QCOMPARE(table.guestCount(), 2);
        QCOMPARE(table.tableKind(), TableKind::snooker);
        QCOMPARE(table.billiardBillingMode(), BilliardBillingMode::prepaid);
        QCOMPARE(table.hourlyRate(), 70.0);
        QCOMPARE(table.nightHourlyRate(), 90.5);
        QCOMPARE(table.perGameRate(), 12.0);
        QCOMPARE(table.relayType(), BilliardRelayType::shellyHttp);
        QCOMPARE(table.relayHost(), std::optional<QString>(QStringLiteral("10.0.0.40")));
        QCOMPARE(table.relayChannel(), 2);
        QCOMPARE(table.relayTriggerMode(), BilliardRelayTriggerMode::coinPulse);
    }

    // A date that cannot be read, whether wrong text or a wrong type, leaves the field absent and
    // the rest of the table usable.
    void unparsableSeatedAtIsAbsent()
    {
        QVERIFY(!RestaurantTable::fromMap(object(R"({"seated_at":"hier soir"})")).seatedAt());
        QVERIFY(!RestaurantTable::fromMap(object(R"({"seated_at":true})")).seatedAt());
    }

    // Each row gives one numeric key a value of the wrong type. Numeric text is refused as well:
    // "12.50" for the total throws, whereas a waiter id of "7" is accepted.
    void tableStrictNumbers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("seats as text") << QByteArray(R"({"seats":"4"})");
        QTest::newRow("pos_x as text") << QByteArray(R"({"pos_x":"100"})");
        QTest::newRow("height as boolean") << QByteArray(R"({"height":true})");
        QTest::newRow("total as text") << QByteArray(R"({"total_amount":"12.50"})");
        QTest::newRow("guest_count as array") << QByteArray(R"({"guest_count":[2]})");
        QTest::newRow("hourly_rate as text") << QByteArray(R"({"hourly_rate":"60"})");
        QTest::newRow("relay_channel as object") << QByteArray(R"({"relay_channel":{"n":1}})");
    }
    void tableStrictNumbers()
    {
        QFETCH(QByteArray, json);
        // Passes only if ParseError is thrown. If the JSON of a row were malformed, object() would
        // return an empty map, nothing would throw, and the row would fail.
        QVERIFY_THROWS_EXCEPTION(ParseError, RestaurantTable::fromMap(object(json)));
    }

    // Wrong types in these keys must not throw. Enumerations drop to their defaults, while text
    // fields keep a text form of the value.
    void lenientKeysNeverThrow()
    {
        const RestaurantTable table = RestaurantTable::fromMap(object(
            R"({"number_or_name":5,"status":1,"shape":false,"table_kind":[1],"notes":{"a":1},"active_waiter_id":"x"})"));
        QCOMPARE(table.numberOrName(), QStringLiteral("5"));
        QCOMPARE(table.status(), TableStatus::free);
        QCOMPARE(table.shape(), TableShape::square);
        QCOMPARE(table.tableKind(), TableKind::dining);
        // A nested object is kept as compact JSON text, without blanks.
        QCOMPARE(table.notes(), std::optional<QString>(QStringLiteral("{\"a\":1}")));
    }

    // Table status ignores letter case but does not trim, and the whole text has to match.
    void tableStatusFromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TableStatus>("expected");
        QTest::newRow("Occupee capitalised") << QStringLiteral("Occupee") << TableStatus::occupied;
        // One trailing blank is enough to miss the match, so an occupied table would be read as
        // free; the same word without the blank is recognised.
        QTest::newRow("trailing blank not trimmed") << QStringLiteral("occupied ") << TableStatus::free;
        QTest::newRow("leading blank not trimmed") << QStringLiteral(" kitchenSent") << TableStatus::free;
        QTest::newRow("camel name") << QStringLiteral("kitchenSent") << TableStatus::kitchenSent;
        QTest::newRow("EnCuisine") << QStringLiteral("EnCuisine") << TableStatus::kitchenSent;
        QTest::newRow("bill_requested") << QStringLiteral("BILL_REQUESTED") << TableStatus::billRequested;
        QTest::newRow("addition") << QStringLiteral("addition") << TableStatus::billRequested;
        QTest::newRow("cleaning") << QStringLiteral("cleaning") << TableStatus::paidCleaning;
        // "paid" is not a synonym of paidCleaning, although "cleaning" is, so it falls back to
        // free.
        QTest::newRow("paid alone") << QStringLiteral("paid") << TableStatus::free;
        QTest::newRow("empty") << QString() << TableStatus::free;
    }
    void tableStatusFromString()
    {
        QFETCH(QString, text);
        QFETCH(TableStatus, expected);
        // The leading :: is needed because this slot has the same name as the function under test
        // and would hide it inside the class.
        QCOMPARE(::tableStatusFromString(text), expected);
    }

    // Shapes follow the status rule: letter case is ignored, blanks are not trimmed, and unknown
    // text gives square.
    void tableShapeFromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TableShape>("expected");
        QTest::newRow("RONDE") << QStringLiteral("RONDE") << TableShape::round;
        QTest::newRow("round with blank") << QStringLiteral(" round") << TableShape::square;
        QTest::newRow("banquette") << QStringLiteral("Banquette") << TableShape::booth;
        QTest::newRow("rectangle") << QStringLiteral("rectangle") << TableShape::rectangle;
        QTest::newRow("carree") << QStringLiteral("carree") << TableShape::square;
    }
    void tableShapeFromString()
    {
        QFETCH(QString, text);
        QFETCH(TableShape, expected);
        QCOMPARE(::tableShapeFromString(text), expected);
    }

    // Table kinds are trimmed before matching, line ends included, unlike status and shape.
    void tableKindFromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<TableKind>("expected");
        QTest::newRow("snooker with blanks") << QStringLiteral("  snooker ") << TableKind::snooker;
        QTest::newRow("Billard") << QStringLiteral("Billard") << TableKind::billiardPool;
        QTest::newRow("billiard_pool") << QStringLiteral("billiard_pool\n") << TableKind::billiardPool;
        QTest::newRow("PS5") << QStringLiteral("PS5") << TableKind::consoleVip;
        QTest::newRow("console_vip") << QStringLiteral("console_vip") << TableKind::consoleVip;
        QTest::newRow("blank") << QStringLiteral("   ") << TableKind::dining;
        // The whole text is compared, so a known word followed by another one is not recognised
        // and gives dining.
        QTest::newRow("two words") << QStringLiteral("snooker pool") << TableKind::dining;
    }
    void tableKindFromString()
    {
        QFETCH(QString, text);
        QFETCH(TableKind, expected);
        QCOMPARE(::tableKindFromString(text), expected);
    }

    // All three billiard readers trim and ignore letter case, then compare the whole text. Near
    // misses fall back to the default member: "per game" with a blank gives hourly, "https" gives
    // none, and "coin" without "_pulse" gives lampOnOff.
    void billiardEnumerations()
    {
        QCOMPARE(billiardBillingModeFromString(QStringLiteral(" Partie ")), BilliardBillingMode::perGame);
        QCOMPARE(billiardBillingModeFromString(QStringLiteral("PER_GAME")), BilliardBillingMode::perGame);
        QCOMPARE(billiardBillingModeFromString(QStringLiteral("package")), BilliardBillingMode::prepaid);
        QCOMPARE(billiardBillingModeFromString(QStringLiteral("per game")), BilliardBillingMode::hourly);
        QCOMPARE(billiardRelayTypeFromString(QStringLiteral(" Modbus_TCP")), BilliardRelayType::modbusTcp);
        QCOMPARE(billiardRelayTypeFromString(QStringLiteral("HTTP")), BilliardRelayType::customHttp);
        QCOMPARE(billiardRelayTypeFromString(QStringLiteral("https")), BilliardRelayType::none);
        QCOMPARE(billiardRelayTriggerModeFromString(QStringLiteral("Coin_Pulse ")),
                 BilliardRelayTriggerMode::coinPulse);
        QCOMPARE(billiardRelayTriggerModeFromString(QStringLiteral("coin")),
                 BilliardRelayTriggerMode::lampOnOff);
    }

    // The reader takes an optional, so a missing status can be passed on directly; it gives
    // active, just as unknown text does.
    void sessionStatusFromString_data()
    {
        QTest::addColumn<std::optional<QString>>("text");
        QTest::addColumn<BilliardSessionStatus>("expected");
        QTest::newRow("canceled one l")
            << std::optional<QString>(QStringLiteral("canceled")) << BilliardSessionStatus::cancelled;
        QTest::newRow("Cancelled with blanks")
            << std::optional<QString>(QStringLiteral(" Cancelled ")) << BilliardSessionStatus::cancelled;
        QTest::newRow("absent") << std::optional<QString>() << BilliardSessionStatus::active;
        QTest::newRow("PAID") << std::optional<QString>(QStringLiteral("PAID"))
                              << BilliardSessionStatus::billed;
        QTest::newRow("closed") << std::optional<QString>(QStringLiteral("closed"))
                                << BilliardSessionStatus::billed;
        QTest::newRow("paused") << std::optional<QString>(QStringLiteral("\tpaused"))
                                << BilliardSessionStatus::paused;
        // Only "paused" is recognised. "pause" is unknown text and leaves the session active.
        QTest::newRow("pause") << std::optional<QString>(QStringLiteral("pause"))
                               << BilliardSessionStatus::active;
    }
    void sessionStatusFromString()
    {
        QFETCH(std::optional<QString>, text);
        QFETCH(BilliardSessionStatus, expected);
        QCOMPARE(billiardSessionStatusFromString(text), expected);
    }

    // Every wire name must read back as its own member, whichever trim rule the reader has.
    void namesReadBack()
    {
        // Names such as "kitchenSent" contain capitals, so this also checks that the reader's case
        // folding accepts what the writer produces. A new enumeration member has to be added to
        // these lists by hand, as nothing here enumerates them.
        for (auto v : {TableStatus::free, TableStatus::occupied, TableStatus::kitchenSent,
                       TableStatus::billRequested, TableStatus::paidCleaning})
            QCOMPARE(::tableStatusFromString(tableStatusName(v)), v);
        for (auto v : {TableShape::square, TableShape::round, TableShape::rectangle, TableShape::booth})
            QCOMPARE(::tableShapeFromString(tableShapeName(v)), v);
        for (auto v : {TableKind::dining, TableKind::billiardPool, TableKind::snooker, TableKind::consoleVip})
            QCOMPARE(::tableKindFromString(tableKindName(v)), v);
        for (auto v :
             {BilliardBillingMode::hourly, BilliardBillingMode::perGame, BilliardBillingMode::prepaid})
            QCOMPARE(billiardBillingModeFromString(billiardBillingModeName(v)), v);
        for (auto v : {BilliardRelayType::none, BilliardRelayType::shellyHttp, BilliardRelayType::modbusTcp,
                       BilliardRelayType::customHttp})
            QCOMPARE(billiardRelayTypeFromString(billiardRelayTypeName(v)), v);
        for (auto v : {BilliardRelayTriggerMode::lampOnOff, BilliardRelayTriggerMode::coinPulse})
            QCOMPARE(billiardRelayTriggerModeFromString(billiardRelayTriggerModeName(v)), v);
        // The name is a plain string and converts implicitly to the optional that the session
        // reader expects.
        for (auto v : {BilliardSessionStatus::active, BilliardSessionStatus::paused,
                       BilliardSessionStatus::billed, BilliardSessionStatus::cancelled})
            QCOMPARE(billiardSessionStatusFromString(billiardSessionStatusName(v)), v);
        // The loops above would still pass if a writer and its reader were changed together, so
        // these three lines pin exact spellings.
        QCOMPARE(tableStatusName(TableStatus::paidCleaning), QStringLiteral("paidCleaning"));
        QCOMPARE(tableKindName(TableKind::consoleVip), QStringLiteral("consoleVip"));
        QCOMPARE(billiardRelayTypeName(BilliardRelayType::modbusTcp), QStringLiteral("modbusTcp"));
    }

    // First the defaults of an empty map, then a filled floor. order_index is truncated from 2.7
    // to 2, while the grid sizes keep their fraction.
    void floorReading()
    {
        const Floor empty = Floor::fromMap({});
        QCOMPARE(empty.id(), QString());
        QCOMPARE(empty.name(), QStringLiteral("Salle"));
        QCOMPARE(empty.orderIndex(), 0);
        QCOMPARE(empty.gridWidth(), 1200.0);
        QCOMPARE(empty.gridHeight(), 800.0);
        QVERIFY(!empty.colorHex());
        QVERIFY(empty.isActive());

        const Floor terrace =
            Floor::fromMap(object("{\"id\":\"demo_floor_terrasse\",\"name\":\"Terrasse\","
                                  "\"order_index\":2.7,\"grid_width\":900,\"grid_height\":600.5,"
                                  "\"color_hex\":\"#2E7D32\"}"));
        QCOMPARE(terrace.name(), QStringLiteral("Terrasse"));
        QCOMPARE(terrace.orderIndex(), 2);
        QCOMPARE(terrace.gridWidth(), 900.0);
        QCOMPARE(terrace.gridHeight(), 600.5);
        QCOMPARE(terrace.colorHex(), std::optional<QString>(QStringLiteral("#2E7D32")));
    }

    // The flag is an integer in the JSON: zero means inactive, and other integers, -1 included,
    // mean active. A missing or null flag leaves the floor active.
    void floorActive_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("active");
        QTest::newRow("absent") << QByteArray("{}") << true;
        QTest::newRow("null") << QByteArray(R"({"is_active":null})") << true;
        QTest::newRow("zero") << QByteArray(R"({"is_active":0})") << false;
        QTest::newRow("one") << QByteArray(R"({"is_active":1})") << true;
        QTest::newRow("two") << QByteArray(R"({"is_active":2})") << true;
        QTest::newRow("minus one") << QByteArray(R"({"is_active":-1})") << true;
    }
    void floorActive()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, active);
        QCOMPARE(Floor::fromMap(object(json)).isActive(), active);
    }

    // Even true and false are refused for is_active, because it must be a number. It is also
    // stricter than order_index: 0.5 throws here, whereas 2.7 is truncated there.
    void floorStrictness_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("is_active true") << QByteArray(R"({"is_active":true})");
        QTest::newRow("is_active false") << QByteArray(R"({"is_active":false})");
        QTest::newRow("is_active text") << QByteArray(R"({"is_active":"1"})");
        QTest::newRow("is_active with fraction") << QByteArray(R"({"is_active":0.5})");
        QTest::newRow("order_index text") << QByteArray(R"({"order_index":"1"})");
        QTest::newRow("grid_width text") << QByteArray(R"({"grid_width":"1200"})");
    }
    void floorStrictness()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(ParseError, Floor::fromMap(object(json)));
    }

    // Only the id is compared; the rest of the map checks that reading does not throw. A numeric
    // status, an unreadable date, an array as notes, a fractional games_count and a null
    // billing_mode must all be tolerated.
    void sessionReading()
    {
        QCOMPARE(BilliardSession::fromMap({}).id(), QString());
        const BilliardSession session = BilliardSession::fromMap(object(
            R"({"id":42,"table_id":7,"status":3,"started_at":"not a date","notes":["x"],"games_count":3.5,"hourly_rate":60,"billing_mode":null})"));
        QCOMPARE(session.id(), QStringLiteral("42"));
    }

    // Builds one row per numeric key of a session, with the key as the row name. For games_count
    // the JSON is {"id":"s1","games_count":"5"}, so the quoted number is the only thing that can
    // be refused.
    void sessionStrictNumbers_data()
    {
        QTest::addColumn<QByteArray>("json");
        for (const char *key : {"paused_total_seconds", "prepaid_minutes", "games_count", "night_start_hour",
                                "min_charge_minutes", "rounding_minutes", "hourly_rate", "night_hourly_rate",
                                "per_game_rate", "manual_adjustment", "computed_amount"})
            QTest::newRow(key) << QByteArray("{\"id\":\"s1\",\"") + key + "\":\"5\"}";
    }
    // Completes sessionReading: a games_count of 3.5 is accepted there, but the text "5" throws
    // here, so it is the JSON type that decides.
    void sessionStrictNumbers()
    {
        QFETCH(QByteArray, json);
        QVERIFY_THROWS_EXCEPTION(ParseError, BilliardSession::fromMap(object(json)));
    }
};

// No window system is needed, as the models are plain data. The .moc include below supplies the
// meta-object code through which QtTest finds the slots.
QTEST_GUILESS_MAIN(TestFloorPlanAndBilliards)
#include "tst_floor_plan_and_billiards.moc"
