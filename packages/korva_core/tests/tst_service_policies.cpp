/*
 * Checks how two settings records are read from JSON, written back, compared and hashed. JSON text
 * is turned into an object, handed to fromMap, and the getters are compared with the expected
 * values; the writer tests start from a record built in code and look at the result of toMap.
 * Round-trip tests join both directions, so a key that is spelled differently by reader and writer
 * shows up there. Functions ending in _data fill a table, and Qt Test runs the function of the
 * same name without that suffix once per row. The tests share no state and may run in any order.
 */
#include <QJsonArray>
#include <QJsonDocument>
#include <QSet>
#include <QTest>

#include "models/restaurant/table_access_policy.h"
#include "models/restaurant/waiter_pay_config.h"

namespace {
// Text that does not parse, or whose top level is not an object, comes back as an empty object
// without an error. A row with such text would be read like {} and see the defaults, so check the
// quoting when adding one.
QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}
} // namespace

// addColumn and QFETCH carry cells through Qt's meta-type system by type name, and the access mode
// is used as a column type below. The macro has to stand at global scope, after the enum is known.
Q_DECLARE_METATYPE(WaiterTableAccessMode)

class TestServicePolicies : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Comparing with a default-constructed record shows only that reader and constructor agree.
    // The getters then pin the actual values, so a default changed in both places at once is still
    // noticed.
    void waiterPayDefaults()
    {
        const WaiterPayConfig config = WaiterPayConfig::fromMap({});
        QVERIFY(config == WaiterPayConfig());
        QVERIFY(!config.waiterPayEnabled());
        QVERIFY(config.waiterPayAllowCash());
        QVERIFY(config.waiterPayAllowCard());
        QVERIFY(config.waiterPayAllowMixed());
        QVERIFY(config.waiterPayAutoPrintReceipt());
        QVERIFY(config.waiterPayRequireOpenShift());
        QVERIFY(!config.waiterPayEnableTips());
        QVERIFY(!config.waiterPayAllowAllWaiters());
    }

    // Each switch is read from a JSON value; the column "fallback" tells which default the key has.
    void waiterPaySwitch_data()
    {
        // A row sets one key and leaves the other out, so the second column also proves that the
        // untouched switch keeps its default: enabled is off and cash is on.
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("enabled");
        QTest::addColumn<bool>("allowCash");
        // Cash defaults to on, so an expected false proves that the value was understood, while an
        // expected true shows the fallback. Text is trimmed and compared without case: "  FALSE "
        // is read as false.
        QTest::newRow("text FALSE with blanks")
            << QByteArray(R"({"waiter_pay_allow_cash":"  FALSE "})") << false << false;
        QTest::newRow("real 0.0") << QByteArray(R"({"waiter_pay_allow_cash":0.0})") << false << false;
        QTest::newRow("text no keeps default")
            << QByteArray(R"({"waiter_pay_allow_cash":"no"})") << false << true;
        QTest::newRow("text 0") << QByteArray(R"({"waiter_pay_allow_cash":" 0"})") << false << false;
        QTest::newRow("null keeps default")
            << QByteArray(R"({"waiter_pay_allow_cash":null})") << false << true;
        QTest::newRow("array keeps default")
            << QByteArray(R"({"waiter_pay_allow_cash":[false]})") << false << true;
        // Here the default is off, so true is the telling result. A number counts as on when it is
        // not zero, which includes 2 and -0.5.
        QTest::newRow("number 2") << QByteArray(R"({"waiter_pay_enabled":2})") << true << true;
        QTest::newRow("negative real") << QByteArray(R"({"waiter_pay_enabled":-0.5})") << true << true;
        QTest::newRow("text 1") << QByteArray(R"({"waiter_pay_enabled":"1"})") << true << true;
        QTest::newRow("text True") << QByteArray(R"({"waiter_pay_enabled":"True\n"})") << true << true;
        // Text is matched against a few words and is not parsed as a number: "1" switches on, but
        // "1.0" and "yes" leave the default.
        QTest::newRow("text yes keeps default")
            << QByteArray(R"({"waiter_pay_enabled":"yes"})") << false << true;
        QTest::newRow("text 1.0 keeps default")
            << QByteArray(R"({"waiter_pay_enabled":"1.0"})") << false << true;
    }
    void waiterPaySwitch()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, enabled);
        QFETCH(bool, allowCash);
        const WaiterPayConfig config = WaiterPayConfig::fromMap(object(json));
        QCOMPARE(config.waiterPayEnabled(), enabled);
        QCOMPARE(config.waiterPayAllowCash(), allowCash);
    }

    // The tips switch has two keys. The reader tries waiter_pay_enable_tips first, then
    // enable_tips, and ends at false when neither gives a readable value.
    void tipsFallback_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("tips");
        QTest::newRow("only legacy key") << QByteArray(R"({"enable_tips":true})") << true;
        QTest::newRow("own key false wins")
            << QByteArray(R"({"waiter_pay_enable_tips":false,"enable_tips":true})") << false;
        // A present but unreadable own key does not stop the search: "oui" means nothing, so the
        // legacy value 1 decides and tips are on. Null behaves the same way, whereas a readable
        // false ends the search at once.
        QTest::newRow("own key unreadable")
            << QByteArray(R"({"waiter_pay_enable_tips":"oui","enable_tips":1})") << true;
        QTest::newRow("own key null")
            << QByteArray(R"({"waiter_pay_enable_tips":null,"enable_tips":"true"})") << true;
        QTest::newRow("own key true, legacy false")
            << QByteArray(R"({"waiter_pay_enable_tips":"TRUE","enable_tips":false})") << true;
        QTest::newRow("legacy unreadable") << QByteArray(R"({"enable_tips":"maybe"})") << false;
    }
    void tipsFallback()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, tips);
        QCOMPARE(WaiterPayConfig::fromMap(object(json)).waiterPayEnableTips(), tips);
    }

    void waiterPayWriter()
    {
        // The two named switches are the opposite of their defaults, and the others are left to
        // the field initialisers. Designated initialisers must follow the declaration order of the
        // fields.
        const WaiterPayConfig config({.waiterPayEnabled = true, .waiterPayAllowCard = false});
        const OrderedJsonObject json = config.toMap();
        // The list is compared in order, so moving a key in the writer fails here even when the
        // content stays the same.
        QCOMPARE(json.keys(), QStringList({"waiter_pay_enabled", "waiter_pay_allow_cash",
                                           "waiter_pay_allow_card", "waiter_pay_allow_mixed",
                                           "waiter_pay_auto_print_receipt", "waiter_pay_require_open_shift",
                                           "waiter_pay_enable_tips", "waiter_pay_allow_all_waiters"}));
        // Each switch must be written as a JSON boolean, not as 0, 1 or text. The key is passed as
        // the message, so a failure names the switch concerned.
        for (const QString &key : json.keys())
            QVERIFY2(json.value(key).isBool(), qPrintable(key));
        // The exact bytes are pinned: compact form without blanks, in writer order.
        QCOMPARE(json.toJson(),
                 QByteArray("{\"waiter_pay_enabled\":true,\"waiter_pay_allow_cash\":true,"
                            "\"waiter_pay_allow_card\":false,\"waiter_pay_allow_mixed\":true,"
                            "\"waiter_pay_auto_print_receipt\":true,\"waiter_pay_require_open_shift\":true,"
                            "\"waiter_pay_enable_tips\":false,\"waiter_pay_allow_all_waiters\":false}"));
    }

    void waiterPayRoundTrip_data()
    {
        QTest::addColumn<WaiterPayConfig>("config");
        QTest::newRow("defaults") << WaiterPayConfig();
        // All eight switches are the opposite of their defaults. If the writer dropped a key or
        // the reader looked for another name, that switch would fall back to its default and the
        // comparison would fail.
        QTest::newRow("every switch flipped") << WaiterPayConfig({.waiterPayEnabled = true,
                                                                  .waiterPayAllowCash = false,
                                                                  .waiterPayAllowCard = false,
                                                                  .waiterPayAllowMixed = false,
                                                                  .waiterPayAutoPrintReceipt = false,
                                                                  .waiterPayRequireOpenShift = false,
                                                                  .waiterPayEnableTips = true,
                                                                  .waiterPayAllowAllWaiters = true});
        QTest::newRow("tips only") << WaiterPayConfig({.waiterPayEnableTips = true});
    }
    void waiterPayRoundTrip()
    {
        QFETCH(WaiterPayConfig, config);
        // toJsonObject goes through QJsonObject, which keeps its keys sorted, so the reader cannot
        // lean on the order in which the writer put them.
        QVERIFY(WaiterPayConfig::fromMap(config.toMap().toJsonObject()) == config);
    }

    // Each mode has more than one accepted spelling. Surrounding blanks and letter case are
    // ignored, and any text outside the list gives allAccess, the mode without restriction.
    void accessModeFromString_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<WaiterTableAccessMode>("expected");
        QTest::newRow("VISIBLE_LOCKED")
            << QStringLiteral("VISIBLE_LOCKED") << WaiterTableAccessMode::visibleLocked;
        QTest::newRow("Locked with blanks")
            << QStringLiteral(" Locked\t") << WaiterTableAccessMode::visibleLocked;
        QTest::newRow("camel name") << QStringLiteral("hideOthers") << WaiterTableAccessMode::hideOthers;
        QTest::newRow("assigned_only_hidden")
            << QStringLiteral("assigned_only_hidden") << WaiterTableAccessMode::hideOthers;
        QTest::newRow("Private_Orders")
            << QStringLiteral("Private_Orders") << WaiterTableAccessMode::ownOrdersOnly;
        QTest::newRow("ownordersonly")
            << QStringLiteral("ownordersonly") << WaiterTableAccessMode::ownOrdersOnly;
        // Only blanks at the ends are dropped. The inner one stays, so "visible locked" is not
        // taken for visible_locked and ends at the fallback.
        QTest::newRow("space instead of underscore")
            << QStringLiteral("visible locked") << WaiterTableAccessMode::allAccess;
        QTest::newRow("hidden alone") << QStringLiteral("hidden") << WaiterTableAccessMode::allAccess;
        QTest::newRow("empty") << QString() << WaiterTableAccessMode::allAccess;
    }
    void accessModeFromString()
    {
        QFETCH(QString, text);
        QFETCH(WaiterTableAccessMode, expected);
        QCOMPARE(waiterTableAccessModeFromString(text), expected);
    }

    void accessModeAbsent()
    {
        // The parser takes an optional text; no value at all and a JSON null must both end at
        // allAccess, just like unknown text.
        QCOMPARE(waiterTableAccessModeFromString(std::nullopt), WaiterTableAccessMode::allAccess);
        QCOMPARE(TableAccessConfig::fromMap(object(R"({"waiter_table_access_mode":null})"))
                     .waiterTableAccessMode(),
                 WaiterTableAccessMode::allAccess);
    }

    void tableAccessReading()
    {
        const TableAccessConfig defaults = TableAccessConfig::fromMap({});
        QVERIFY(defaults == TableAccessConfig());
        QCOMPARE(defaults.waiterTableAccessMode(), WaiterTableAccessMode::allAccess);
        QVERIFY(defaults.allowOpenUnassignedTables());
        QVERIFY(defaults.hideOtherWaitersAmounts());
        QVERIFY(defaults.allowManagerOverrideLockedTable());

        // One object mixes readable and unreadable values: the number 0 and the text "False"
        // switch their fields off, while "nope" leaves the override at its default of true. A bad
        // value affects its own field only.
        const TableAccessConfig read = TableAccessConfig::fromMap(object(
            "{\"waiter_table_access_mode\":\" Hide_Others \",\"allow_open_unassigned_tables\":0,"
            "\"hide_other_waiters_amounts\":\"False\",\"allow_manager_override_locked_table\":\"nope\"}"));
        QCOMPARE(read.waiterTableAccessMode(), WaiterTableAccessMode::hideOthers);
        QVERIFY(!read.allowOpenUnassignedTables());
        QVERIFY(!read.hideOtherWaitersAmounts());
        QVERIFY(read.allowManagerOverrideLockedTable());
    }

    void tableAccessWriter()
    {
        const TableAccessConfig config({.waiterTableAccessMode = WaiterTableAccessMode::ownOrdersOnly,
                                        .hideOtherWaitersAmounts = false});
        const OrderedJsonObject json = config.toMap();
        QCOMPARE(json.keys(),
                 QStringList({"waiter_table_access_mode", "allow_open_unassigned_tables",
                              "hide_other_waiters_amounts", "allow_manager_override_locked_table"}));
        // The mode is written by its camel-case name. The reader accepts that form because it
        // ignores case, as the ownordersonly row above shows.
        QCOMPARE(json.value(QStringLiteral("waiter_table_access_mode")).toString(),
                 QStringLiteral("ownOrdersOnly"));
        QCOMPARE(json.value(QStringLiteral("hide_other_waiters_amounts")), QJsonValue(false));
        QCOMPARE(json.value(QStringLiteral("allow_open_unassigned_tables")), QJsonValue(true));
        QCOMPARE(json.value(QStringLiteral("allow_manager_override_locked_table")), QJsonValue(true));
    }

    void tableAccessRoundTrip_data()
    {
        QTest::addColumn<TableAccessConfig>("config");
        // The amounts switch is true only in the hideOthers row, so both of its values make the
        // trip. The other two switches are false, against their default of true, so a lost key
        // would show.
        for (auto mode : {WaiterTableAccessMode::allAccess, WaiterTableAccessMode::visibleLocked,
                          WaiterTableAccessMode::hideOthers, WaiterTableAccessMode::ownOrdersOnly})
            QTest::newRow(qPrintable(waiterTableAccessModeName(mode)))
                << TableAccessConfig({.waiterTableAccessMode = mode,
                                      .allowOpenUnassignedTables = false,
                                      .hideOtherWaitersAmounts = mode == WaiterTableAccessMode::hideOthers,
                                      .allowManagerOverrideLockedTable = false});
    }
    void tableAccessRoundTrip()
    {
        QFETCH(TableAccessConfig, config);
        const TableAccessConfig back = TableAccessConfig::fromMap(config.toMap().toJsonObject());
        // The mode is compared on its own first, which tells a wrong mode apart from a wrong
        // switch when the row fails.
        QCOMPARE(back.waiterTableAccessMode(), config.waiterTableAccessMode());
        QVERIFY(back == config);
    }

    void equalityAndHash()
    {
        const QJsonObject source =
            object(R"({"waiter_table_access_mode":"locked","hide_other_waiters_amounts":false})");
        // Two separate reads of one object must be equal and hash alike, as QSet requires. The set
        // is given three records and keeps two, because the first pair merges and the default
        // record differs.
        const TableAccessConfig first = TableAccessConfig::fromMap(source);
        const TableAccessConfig second = TableAccessConfig::fromMap(source);
        QVERIFY(first == second);
        QCOMPARE(qHash(first), qHash(second));
        QVERIFY(first != TableAccessConfig());
        QCOMPARE(QSet<TableAccessConfig>({first, second, TableAccessConfig()}).size(), 2);

        const QJsonObject pay = object(R"({"waiter_pay_enabled":"1","enable_tips":true})");
        QVERIFY(WaiterPayConfig::fromMap(pay) == WaiterPayConfig::fromMap(pay));
        QCOMPARE(qHash(WaiterPayConfig::fromMap(pay)), qHash(WaiterPayConfig::fromMap(pay)));
        QVERIFY(WaiterPayConfig::fromMap(pay) != WaiterPayConfig());
    }

    // The hash follows field order: two records that swap the values of two fields differ.
    void hashIsOrderSensitive()
    {
        // Both records hold the same set of values, one true and one false in swapped places. A
        // hash that merely added up the switches would give them the same number.
        const WaiterPayConfig cashOnly({.waiterPayAllowCash = true, .waiterPayAllowCard = false});
        const WaiterPayConfig cardOnly({.waiterPayAllowCash = false, .waiterPayAllowCard = true});
        QVERIFY(qHash(cashOnly) != qHash(cardOnly));
        const TableAccessConfig openOnly(
            {.allowOpenUnassignedTables = true, .hideOtherWaitersAmounts = false});
        const TableAccessConfig hideOnly(
            {.allowOpenUnassignedTables = false, .hideOtherWaitersAmounts = true});
        QVERIFY(qHash(openOnly) != qHash(hideOnly));
    }
};

// Supplies main with a core application, so no display is needed. The .moc include after it is
// required because a class with Q_OBJECT is defined in this source file.
QTEST_GUILESS_MAIN(TestServicePolicies)
#include "tst_service_policies.moc"
