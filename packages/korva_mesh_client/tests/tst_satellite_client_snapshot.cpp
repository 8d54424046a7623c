// Applying the master's snapshot: the rows in order, the merges, the sections and strictness.
#include <functional>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

#include "test_support.h"
#include "utils/currency_formatter.h"
#include "utils/parse_error.h"

using namespace Qt::StringLiterals;

namespace {

using Probe = std::function<bool(const RecordingClient &)>;

// Builds an order whose order number derives from the id, so id "ko1" gives "A-ko1". The default
// tableId is a JSON null, not undefined, so an order made without a table still carries the key
// table_id with null in it; only an explicitly undefined value leaves the key out.
QJsonObject kitchenOrder(const QString &id, const QString &status, const QJsonValue &tableId = QJsonValue())
{
    QJsonObject order{{u"id"_s, id}, {u"order_number"_s, u"A-"_s + id}, {u"status"_s, status}};
    if (!tableId.isUndefined())
        order.insert(u"table_id"_s, tableId);
    return order;
}

// The ref and the price follow from fixed rules, so tests can tell products apart by id, category
// or label alone: id 12 gives "REF-12" at a price of 80.
QJsonObject product(qint64 id, const QString &category, const QString &label = u"Burger"_s)
{
    return {{u"id"_s, id},
            {u"ref"_s, u"REF-"_s + QString::number(id)},
            {u"label"_s, label},
            {u"price_ttc"_s, 80},
            {u"category"_s, category}};
}

// Takes raw JSON values instead of numbers, so a test can send an id, a price or a quantity as
// text or null and exercise the conversions of the reader. As in kitchenOrder(), QJsonValue()
// means null and is inserted; only an undefined quantity leaves the key out.
QJsonObject tabLine(const QJsonValue &productId, const QJsonValue &unitPrice, const QJsonValue &quantity)
{
    QJsonObject line{{u"product_id"_s, productId}, {u"unit_price_ttc"_s, unitPrice}};
    if (!quantity.isUndefined())
        line.insert(u"quantity"_s, quantity);
    return line;
}

/// Every row of the snapshot with a value each reader accepts.
QJsonObject fullSnapshot()
{
    // The order written here has no effect on how the rows are applied, since QJsonObject keeps
    // its keys sorted; the client sets the order, and rowProbes() records it as row numbers. T1
    // gets its version from its tab and T2 from open_table_versions, so rows 20 and 21 can be told
    // apart. Values that have a probe must differ from what a fresh client holds.
    return {
        {u"store_name"_s, u"Chez Amal"_s},
        {u"currency_symbol"_s, u"DH"_s},
        {u"kiosk_tpe_enabled"_s, true},
        {u"kds_warning_minutes"_s, 12},
        {u"kds_urgent_minutes"_s, 20},
        {u"show_paid_badge_on_kds"_s, 1},
        {u"waiter_table_access_mode"_s, u"hideOthers"_s},
        {u"waiter_pay_enabled"_s, true},
        {u"kiosk_auto_reset_seconds"_s, 90},
        {u"standby_secondary_host_url"_s, u"192.168.1.20"_s},
        {u"visual_identity"_s, QJsonObject{{u"brand_name"_s, u"Korva Grill"_s}}},
        {u"floors"_s,
         QJsonArray{QJsonObject{{u"id"_s, u"f1"_s}, {u"order_index"_s, 1}, {u"is_active"_s, true}}}},
        {u"tables"_s, QJsonArray{QJsonObject{{u"id"_s, u"T1"_s}, {u"status"_s, u"occupied"_s}}}},
        {u"products"_s, QJsonArray{product(12, u"Plats"_s)}},
        {u"categories"_s, QJsonArray{u"Plats"_s}},
        {u"modifier_groups"_s,
         QJsonArray{QJsonObject{
             {u"id"_s, u"g1"_s},
             {u"is_required"_s, true},
             {u"modifiers"_s, QJsonArray{QJsonObject{{u"id"_s, u"m1"_s}, {u"is_default"_s, false}}}}}}},
        {u"kitchen_orders"_s, QJsonArray{kitchenOrder(u"ko1"_s, u"ready"_s, u"T4"_s)}},
        {u"open_order_tabs"_s,
         QJsonArray{QJsonObject{
             {u"table_id"_s, u"T1"_s}, {u"items"_s, QJsonArray{tabLine(12, 80, 1)}}, {u"tab_version"_s, 2}}}},
        {u"open_table_versions"_s, QJsonObject{{u"T2"_s, 5}}},
        {u"billiard_sessions"_s, QJsonArray{QJsonObject{{u"id"_s, u"s1"_s}}}},
        {u"combo_menus"_s, QJsonArray{QJsonObject{{u"id"_s, u"c1"_s}, {u"price_ttc"_s, 100}}}},
        {u"pricing_rules"_s, QJsonArray{QJsonObject{{u"id"_s, u"r1"_s}, {u"priority"_s, 1}}}},
        {u"media_manifest"_s, QJsonArray()},
    };
}

/// What each observable row of fullSnapshot() leaves behind, by row number.
QList<QPair<int, Probe>> rowProbes()
{
    // Each probe has to be false on a new client and true after fullSnapshot(), because
    // failingKeyStopsThere() also uses it to show that a row was not reached. The numbers are
    // positions in the order of application. Gaps such as 7, 14 and 18 are rows with no probe
    // here; they are pinned down through the probed rows on either side.
    return {
        {1, [](const RecordingClient &c) { return c.masterStoreName() == u"Chez Amal"; }},
        {2, [](const RecordingClient &c) { return c.currencySymbol() == u"DH"; }},
        {6, [](const RecordingClient &c) { return c.kdsWarningMinutes() == 12; }},
        {9,
         [](const RecordingClient &c) {
             // Works as a probe only because hideOthers is not the mode a new client starts with.
             return c.tableAccessConfig().waiterTableAccessMode() == WaiterTableAccessMode::hideOthers;
         }},
        {10, [](const RecordingClient &c) { return c.waiterPayConfig().waiterPayEnabled(); }},
        {12, [](const RecordingClient &c) { return c.standbyUrl().has_value(); }},
        {13, [](const RecordingClient &c) { return c.visualIdentity().brandName() == u"Korva Grill"; }},
        {15, [](const RecordingClient &c) { return c.tables().size() == 1; }},
        {16, [](const RecordingClient &c) { return c.products().size() == 1; }},
        {17, [](const RecordingClient &c) { return c.categoryNames() == QStringList{u"Plats"_s}; }},
        {19, [](const RecordingClient &c) { return c.kitchenOrders().size() == 1; }},
        {20, [](const RecordingClient &c) { return c.openTabMeta().contains(u"T1"_s); }},
        {21, [](const RecordingClient &c) { return c.openTableVersions().value(u"T2"_s) == 5; }},
        {22, [](const RecordingClient &c) { return c.billiardSessions().size() == 1; }},
    };
}

// Wraps a payload in the event envelope and returns it as text, so a test enters through
// handleWsMessage() just as a received message would and covers the parsing and dispatch too.
QString frame(const QString &event, const QJsonValue &payload)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{u"event"_s, event}, {u"payload"_s, payload}})
                                 .toJson(QJsonDocument::Compact));
}

// QSet iterates in no fixed order, so the ids are sorted before a comparison with a list; the
// expected lists in the tests must therefore be in sorted order as well.
QStringList sortedIds(const QSet<QString> &ids)
{
    QStringList list(ids.begin(), ids.end());
    list.sort();
    return list;
}

} // namespace

// Runs the client through applySnapshot() and, where events matter, through handleWsMessage(),
// then checks the state its getters expose. Every test makes its own client from the shared
// fixture, so mirrored state does not pass from one test to the next. Many tests apply two
// snapshots: the first sets values unlike the defaults, so that the second can show whether a key
// was kept, merged, replaced or reset.
class TestSatelliteClientSnapshot : public QObject {
    Q_OBJECT

    ClientFixture fixture;

    /// Gives the client outstanding ready alerts the way the master does, by table-ready alerts.
    static void seedReadyAlerts(RecordingClient &client, const QStringList &tableIds)
    {
        // Goes through the event dispatcher and so has an effect only where that event is handled.
        // Callers check the size of readyAlertTableIds() afterwards and skip when the alerts did
        // not arrive, as otherwise a pruning check could pass on an empty set.
        for (const QString &id : tableIds)
            client.handleWsMessage(frame(u"WAITER_TABLE_READY_ALERT"_s, QJsonObject{{u"table_id"_s, id}}));
    }

private Q_SLOTS:
    // Qt Test calls this once before the first test, so each client is made after QStandardPaths
    // has switched to its test locations and does not touch the files of the person running the
    // tests.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // An absent key means "keep what you have". The state is copied before the empty snapshot and
    // compared after it, row by row.
    void emptySnapshotChangesNothing()
    {
        auto client = fixture.makeClient();
        // Fills the client first; on a new client, a reset to defaults would look the same as no
        // change.
        client->applySnapshot(fullSnapshot());
        const QString store = client->masterStoreName();
        const int warning = client->kdsWarningMinutes();
        const auto access = client->tableAccessConfig();
        const auto pay = client->waiterPayConfig();
        const auto standby = client->standbyUrls();
        const auto identity = client->visualIdentity().fields();
        const qsizetype orders = client->kitchenOrders().size();
        const QStringList names = client->categoryNames();
        const auto versions = client->openTableVersions();

        // Starts after the full snapshot, so the check at the end concerns only what the empty one
        // writes.
        LogCapture log;
        client->applySnapshot(QJsonObject());
        QCOMPARE(client->masterStoreName(), store);
        QCOMPARE(client->kdsWarningMinutes(), warning);
        QCOMPARE(client->tableAccessConfig(), access);
        QCOMPARE(client->waiterPayConfig(), pay);
        QCOMPARE(client->standbyUrls(), standby);
        QVERIFY(client->visualIdentity().fields() == identity);
        QCOMPARE(client->kitchenOrders().size(), orders);
        QCOMPARE(client->tables().size(), 1);
        QCOMPARE(client->products().size(), 1);
        QCOMPARE(client->categoryNames(), names);
        QCOMPARE(client->openTableVersions(), versions);
        QCOMPARE(client->billiardSessions().size(), 1);
        QVERIFY(log.lines().isEmpty());
    }

    void fullSnapshotAppliesEveryRow()
    {
        auto client = fixture.makeClient();
        LogCapture log;
        client->applySnapshot(fullSnapshot());
        // Passes the row number into the failure message, since the probes are anonymous lambdas
        // and a bare failure would not tell which row was missed.
        for (const auto &[row, applied] : rowProbes())
            QVERIFY2(applied(*client), qPrintable(u"row %1"_s.arg(row)));
        // The snapshot holds a bare host, and the client completes it with the http scheme and
        // port 8089. Row 12 in rowProbes() only checks that some address is there.
        QCOMPARE(client->standbyUrl(), std::optional<QString>(u"http://192.168.1.20:8089"_s));
        QVERIFY(log.lines().isEmpty());
    }

    // Covers the text rule for the name: trim, then ignore a blank result. Null counts as nothing
    // sent, while a number is turned into text, so 42 becomes "42".
    void storeName_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("trimmed") << QJsonValue(u"  Le Comptoir  "_s) << u"Le Comptoir"_s;
        QTest::newRow("blanks keep the name") << QJsonValue(u"   "_s) << u"Chez Amal"_s;
        QTest::newRow("null keeps the name") << QJsonValue(QJsonValue::Null) << u"Chez Amal"_s;
        QTest::newRow("number as text") << QJsonValue(42) << u"42"_s;
    }
    void storeName()
    {
        QFETCH(QJsonValue, value);
        QFETCH(QString, expected);
        auto client = fixture.makeClient();
        // Gives the client a known name first, so that "kept" can be told from "reset to the
        // default".
        client->applySnapshot({{u"store_name"_s, u"Chez Amal"_s}});
        client->applySnapshot({{u"store_name"_s, value}});
        QCOMPARE(client->masterStoreName(), expected);
    }

    // The symbol has to arrive in two places: the client's own copy and KorvaCurrency, which is
    // read without a client and so is shared by the whole process. A change to one without the
    // other would make amounts show a different symbol from the one the client reports.
    void currencySymbolReachesTheFormatter()
    {
        auto client = fixture.makeClient();
        client->applySnapshot({{u"currency_symbol"_s, u"  DH  "_s}});
        QCOMPARE(client->currencySymbol(), u"DH"_s);
        QCOMPARE(KorvaCurrency::symbol(), u"DH"_s);
        // A blank symbol is ignored in both places, so the formatter is not left without one.
        client->applySnapshot({{u"currency_symbol"_s, u"  "_s}});
        QCOMPARE(client->currencySymbol(), u"DH"_s);
        QCOMPARE(KorvaCurrency::symbol(), u"DH"_s);
    }

    // The rule behind the rows: cut the fraction off, keep the old value if the result is below 1,
    // and cap at 120. Each row starts from 15.
    void kdsWarningMinutes_data()
    {
        QTest::addColumn<QJsonValue>("value");
        QTest::addColumn<int>("expected");
        QTest::newRow("zero keeps") << QJsonValue(0) << 15;
        QTest::newRow("negative keeps") << QJsonValue(-5) << 15;
        // Cut to 0 and therefore refused like zero; rounding would have given 1 and changed the
        // setting.
        QTest::newRow("under one keeps") << QJsonValue(0.9) << 15;
        QTest::newRow("capped") << QJsonValue(200) << 120;
        QTest::newRow("cap itself") << QJsonValue(120) << 120;
        QTest::newRow("truncated") << QJsonValue(7.9) << 7;
        QTest::newRow("one") << QJsonValue(1) << 1;
        // Far beyond the range of int, so the cap has to act before or during the conversion;
        // converting first could give any number.
        QTest::newRow("huge") << QJsonValue(1e300) << 120;
        QTest::newRow("null keeps") << QJsonValue(QJsonValue::Null) << 15;
    }
    void kdsWarningMinutes()
    {
        QFETCH(QJsonValue, value);
        QFETCH(int, expected);
        auto client = fixture.makeClient();
        // Fixes the default at 8. The base value set next, 15, differs from both 8 and the cap of
        // 120, so a kept value cannot be mistaken for a reset or a capped one.
        QCOMPARE(client->kdsWarningMinutes(), 8);
        client->applySnapshot({{u"kds_warning_minutes"_s, 15}});
        client->applySnapshot({{u"kds_warning_minutes"_s, value}});
        QCOMPARE(client->kdsWarningMinutes(), expected);
    }

    // Both settings must take null, negative, fractional and ordinary numbers without a
    // ParseError, which would escape the loop and fail the test. Texts, arrays and objects under
    // these keys are refused, as failingKeyStopsThere() shows.
    void numericSettingsAcceptNumbersAndNull_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("urgent") << u"kds_urgent_minutes"_s;
        QTest::newRow("auto reset") << u"kiosk_auto_reset_seconds"_s;
    }
    void numericSettingsAcceptNumbersAndNull()
    {
        QFETCH(QString, key);
        auto client = fixture.makeClient();
        for (const QJsonValue &value :
             {QJsonValue(QJsonValue::Null), QJsonValue(-3), QJsonValue(500.5), QJsonValue(30)})
            client->applySnapshot({{key, value}, {u"store_name"_s, u"after"_s}});
        QCOMPARE(client->masterStoreName(), u"after"_s);
        // Still the default of 8, so neither key spills over into the warning minutes.
        QCOMPARE(client->kdsWarningMinutes(), 8);
    }

    /// A key that cannot be read stops the snapshot there: earlier rows applied, later ones not.
    void failingKeyStopsThere_data()
    {
        // The last column is the number of the row that must fail, on the same scale as
        // rowProbes(). When a row is added to the client or moved, both places have to be
        // renumbered together.
        QTest::addColumn<QString>("key");
        QTest::addColumn<QJsonValue>("bad");
        QTest::addColumn<int>("row");
        // The first table is readable and only the second is not. Were tables added to the client
        // one at a time, T1 would already be visible when the error is raised, and the probe of
        // row 15 would catch it.
        const QJsonArray badTables{QJsonObject{{u"id"_s, u"T1"_s}},
                                   QJsonObject{{u"id"_s, u"T2"_s}, {u"seats"_s, u"x"_s}}};
        // Numeric settings do not convert text, even when it holds a plain number. The table
        // versions are more lenient: openTableVersionsMerge() accepts "7".
        QTest::newRow("warning minutes as text") << u"kds_warning_minutes"_s << QJsonValue(u"10"_s) << 6;
        QTest::newRow("warning minutes as flag") << u"kds_warning_minutes"_s << QJsonValue(true) << 6;
        QTest::newRow("urgent minutes as text") << u"kds_urgent_minutes"_s << QJsonValue(u"20"_s) << 7;
        QTest::newRow("urgent minutes as array") << u"kds_urgent_minutes"_s << QJsonValue(QJsonArray{1}) << 7;
        QTest::newRow("auto reset as object")
            << u"kiosk_auto_reset_seconds"_s << QJsonValue(QJsonObject()) << 11;
        // Floors have no probe, so this row is located by its neighbours: the identity at 13 must
        // be applied and the tables at 15 must not.
        QTest::newRow("floor order as text")
            << u"floors"_s << QJsonValue(QJsonArray{QJsonObject{{u"order_index"_s, u"x"_s}}}) << 14;
        QTest::newRow("second table unreadable") << u"tables"_s << QJsonValue(badTables) << 15;
        QTest::newRow("modifier group bound as text")
            << u"modifier_groups"_s << QJsonValue(QJsonArray{QJsonObject{{u"max_selections"_s, u"x"_s}}})
            << 18;
        QTest::newRow("modifier price as text")
            << u"modifier_groups"_s
            << QJsonValue(QJsonArray{
                   QJsonObject{{u"modifiers"_s, QJsonArray{QJsonObject{{u"price_delta"_s, u"x"_s}}}}}})
            << 18;
        // As with the tables, a readable order precedes the unreadable one, so the test also
        // covers a list that fails halfway through.
        QTest::newRow("kitchen order guests as text")
            << u"kitchen_orders"_s
            << QJsonValue(
                   QJsonArray{kitchenOrder(u"ko1"_s, u"ready"_s), QJsonObject{{u"guest_count"_s, u"x"_s}}})
            << 19;
        QTest::newRow("billiard rate as text")
            << u"billiard_sessions"_s
            << QJsonValue(QJsonArray{QJsonObject{{u"id"_s, u"s1"_s}, {u"hourly_rate"_s, u"x"_s}}}) << 22;
        // Rows 23 and 24 come after the last probe, 22, so for these two cases every probe must
        // hold although the call throws.
        QTest::newRow("combo price as text")
            << u"combo_menus"_s << QJsonValue(QJsonArray{QJsonObject{{u"price_ttc"_s, u"x"_s}}}) << 23;
        QTest::newRow("pricing priority as text")
            << u"pricing_rules"_s << QJsonValue(QJsonArray{QJsonObject{{u"priority"_s, u"x"_s}}}) << 24;
    }
    void failingKeyStopsThere()
    {
        QFETCH(QString, key);
        QFETCH(QJsonValue, bad);
        QFETCH(int, row);
        QJsonObject snapshot = fullSnapshot();
        // Replaces the good value already stored under this key; the rest of the snapshot stays
        // readable, so this is the only row that can throw.
        snapshot.insert(key, bad);

        auto client = fixture.makeClient();
        LogCapture log;
        QVERIFY_THROWS_EXCEPTION(ParseError, client->applySnapshot(snapshot));
        for (const auto &[probeRow, applied] : rowProbes()) {
            // The failing row counts as not applied, hence "less than". With row 7, for instance,
            // probes 1, 2 and 6 must hold while 9 and everything after it must not.
            if (probeRow < row)
                QVERIFY2(applied(*client), qPrintable(u"row %1 should be applied"_s.arg(probeRow)));
            else
                QVERIFY2(!applied(*client), qPrintable(u"row %1 should not be applied"_s.arg(probeRow)));
        }
        // The caller logs the failure; the snapshot itself writes nothing.
        QVERIFY(log.lines().isEmpty());
    }

    // Lists are read completely before they replace the old one. In both halves the first element
    // is readable and the second is not, so a partial replacement would show up as "new1" or "T9".
    void failingListKeepsThePreviousList()
    {
        auto client = fixture.makeClient();
        client->applySnapshot(fullSnapshot());
        QJsonObject bad{{u"kitchen_orders"_s, QJsonArray{kitchenOrder(u"new1"_s, u"pending"_s),
                                                         QJsonObject{{u"guest_count"_s, u"x"_s}}}}};
        QVERIFY_THROWS_EXCEPTION(ParseError, client->applySnapshot(bad));
        QCOMPARE(client->kitchenOrders().size(), 1);
        QCOMPARE(client->kitchenOrders().first().id(), u"ko1"_s);

        bad = {{u"tables"_s, QJsonArray{QJsonObject{{u"id"_s, u"T9"_s}}, QJsonObject{{u"pos_x"_s, u"x"_s}}}}};
        QVERIFY_THROWS_EXCEPTION(ParseError, client->applySnapshot(bad));
        QCOMPARE(client->tables().size(), 1);
        QCOMPARE(client->tables().first().id(), u"T1"_s);
    }

    // A kitchen sent again as it was, after events changed it here, is the kitchen as sent: an order is
    // never kept from the mirror because its object is the one of last time.
    void kitchenSentAgainIsTheKitchenAsSent()
    {
        auto client = fixture.makeClient();
        // Gives both orders the same type and creation time, so that they differ only in id,
        // number and status.
        const auto dated = [](const QString &id, const QString &status) {
            QJsonObject order = kitchenOrder(id, status);
            order.insert(u"order_type"_s, u"takeaway"_s);
            order.insert(u"created_at"_s, u"2026-12-21T12:00:00"_s);
            return order;
        };
        const QJsonObject snapshot{
            {u"kitchen_orders"_s, QJsonArray{dated(u"a"_s, u"preparing"_s), dated(u"b"_s, u"ready"_s)}}};
        client->applySnapshot(snapshot);
        // Copies of the orders as first read, taken before the event changes anything; the sharing
        // checks further down compare with these, not with the bumped order.
        const QList<KitchenOrder> first = client->kitchenOrders();
        // Moves order "a" from preparing to ready on this client only, so the mirror and the next
        // snapshot disagree about it.
        client->handleWsMessage(
            frame(u"KITCHEN_ORDER_BUMPED"_s,
                  QJsonObject{{u"order_id"_s, u"a"_s}, {u"status"_s, u"ready"_s}, {u"station"_s, u"all"_s}}));
        QCOMPARE(client->kitchenOrders().first().status(), KitchenStatus::ready);
        QCOMPARE(client->counterPreparingOrders().size(), 0);

        // Goes through text and back so that the second snapshot is a separate object with equal
        // content. Recognising an unchanged order must then rest on what it contains, not on it
        // being the same JSON object in memory.
        client->applySnapshot(QJsonDocument::fromJson(QJsonDocument(snapshot).toJson()).object());
        QCOMPARE(client->kitchenOrders().size(), 2);
        // The snapshot wins over the earlier event: "a" is preparing again. Keeping the mirror's
        // order because the JSON was unchanged would leave it at ready.
        QCOMPARE(client->kitchenOrders().first().status(), KitchenStatus::preparing);
        // Equal content is not parsed into new data: the orders share their data with the ones
        // read the first time. For "a" this also shows that the bump changed a copy and left the
        // order first read as it was.
        QVERIFY(client->kitchenOrders().first().sharesDataWith(first.first()));
        QVERIFY(client->kitchenOrders().last().sharesDataWith(first.last()));
        // The counter lists are derived from the kitchen and must follow it back: after the bump
        // there were 0 preparing orders, now there is "a" again, with "b" alone among the ready
        // ones.
        QCOMPARE(client->counterPreparingOrders().size(), 1);
        QCOMPARE(client->counterPreparingOrders().first().id(), u"a"_s);
        QCOMPARE(client->counterReadyOrders().size(), 1);
        QCOMPARE(client->counterReadyOrders().first().id(), u"b"_s);
    }

    void syncEventLogsOneLineForAFailingSnapshot()
    {
        auto client = fixture.makeClient();
        // Finds out whether the dispatcher passes this event on at all; if the name does not
        // arrive, the rest has nothing to test and is skipped.
        client->handleWsMessage(frame(u"SNAPSHOT_SYNC"_s, QJsonObject{{u"store_name"_s, u"probe"_s}}));
        if (client->masterStoreName() != u"probe")
            QSKIP("the live-event dispatcher does not hand SNAPSHOT_SYNC over yet");
        LogCapture log;
        // The text under kds_warning_minutes stops the snapshot at row 6. The name at row 1 has
        // been applied by then, and the identity at row 13 is not reached. No exception leaves
        // handleWsMessage(); the error ends up as one log line.
        client->handleWsMessage(
            frame(u"SNAPSHOT_SYNC"_s,
                  QJsonObject{{u"store_name"_s, u"kept"_s},
                              {u"kds_warning_minutes"_s, u"10"_s},
                              {u"visual_identity"_s, QJsonObject{{u"brand_name"_s, u"lost"_s}}}}));
        QCOMPARE(client->masterStoreName(), u"kept"_s);
        QVERIFY(client->visualIdentity().brandName() != u"lost");
        QCOMPARE(log.lines().size(), 1);
    }

    void tableAccessMerge_data()
    {
        QTest::addColumn<QJsonObject>("change");
        QTest::addColumn<TableAccessConfig>("expected");
        // The state after the first snapshot of tableAccessMerge(). That snapshot does not send
        // allow_open_unassigned_tables, so the true here is the default; the other three are sent.
        // Each case copies this and changes just the field it expects to move, which also checks
        // that the other fields survive the merge.
        const TableAccessConfig::Fields before{
            .waiterTableAccessMode = WaiterTableAccessMode::visibleLocked,
            .allowOpenUnassignedTables = true,
            .hideOtherWaitersAmounts = false,
            .allowManagerOverrideLockedTable = false,
        };
        TableAccessConfig::Fields one = before;
        one.allowOpenUnassignedTables = false;
        QTest::newRow("one switch") << QJsonObject{{u"allow_open_unassigned_tables"_s, false}}
                                    << TableAccessConfig(one);
        // Switches accept text, trimmed and in any case, so " TRUE " reads as true.
        TableAccessConfig::Fields text = before;
        text.hideOtherWaitersAmounts = true;
        QTest::newRow("switch as text")
            << QJsonObject{{u"hide_other_waiters_amounts"_s, u" TRUE "_s}} << TableAccessConfig(text);
        // Null does not keep the stored false; it puts the switch back to its default, true. That
        // differs from store_name, where null keeps the old value.
        TableAccessConfig::Fields reset = before;
        reset.allowManagerOverrideLockedTable = true;
        QTest::newRow("null is the default")
            << QJsonObject{{u"allow_manager_override_locked_table"_s, QJsonValue::Null}}
            << TableAccessConfig(reset);
        TableAccessConfig::Fields mode = before;
        mode.waiterTableAccessMode = WaiterTableAccessMode::ownOrdersOnly;
        // The snake_case spelling is read as a mode just like the camelCase ones used elsewhere,
        // such as visibleLocked.
        QTest::newRow("mode only") << QJsonObject{{u"waiter_table_access_mode"_s, u"own_orders_only"_s}}
                                   << TableAccessConfig(mode);
        // Expects the same result as the " TRUE " case because the default of this switch is true.
        // The stored value is false, so an unreadable text falls back to the default and not to
        // the value from before.
        QTest::newRow("unreadable switch keeps the default")
            << QJsonObject{{u"hide_other_waiters_amounts"_s, u"maybe"_s}} << TableAccessConfig(text);
        // A key of the waiter pay group must not touch this configuration; rebuilding it from
        // defaults whenever a neighbouring switch arrives would lose the merged values.
        QTest::newRow("none of the group")
            << QJsonObject{{u"waiter_pay_enabled"_s, true}} << TableAccessConfig(before);
    }
    void tableAccessMerge()
    {
        QFETCH(QJsonObject, change);
        QFETCH(TableAccessConfig, expected);
        auto client = fixture.makeClient();
        // Sends the two switches as false, against their default of true, so a reset during the
        // second snapshot becomes visible. The 0 also shows that a number works as a switch.
        client->applySnapshot({{u"waiter_table_access_mode"_s, u"visibleLocked"_s},
                               {u"hide_other_waiters_amounts"_s, false},
                               {u"allow_manager_override_locked_table"_s, 0}});
        client->applySnapshot(change);
        QCOMPARE(client->tableAccessConfig(), expected);
    }

    // The same merge for the pay settings. Starting expected from default Fields makes each
    // comparison cover the switches that were not sent as well.
    void waiterPayMerge()
    {
        auto client = fixture.makeClient();
        client->applySnapshot({{u"waiter_pay_enabled"_s, true}, {u"waiter_pay_enable_tips"_s, true}});
        // The text "0" reads as false. The shorter key enable_tips does not turn tips off, so the
        // true sent before under waiter_pay_enable_tips stays.
        client->applySnapshot({{u"waiter_pay_allow_cash"_s, u"0"_s}, {u"enable_tips"_s, false}});
        WaiterPayConfig::Fields expected;
        expected.waiterPayEnabled = true;
        expected.waiterPayEnableTips = true;
        expected.waiterPayAllowCash = false;
        QCOMPARE(client->waiterPayConfig(), WaiterPayConfig(expected));

        client->applySnapshot(
            {{u"waiter_pay_enabled"_s, QJsonValue::Null}, {u"waiter_pay_allow_all_waiters"_s, 1}});
        // Null resets the switch to its default, false, although true was stored; tips and cash
        // keep what the earlier snapshots gave them.
        expected.waiterPayEnabled = false;
        expected.waiterPayAllowAllWaiters = true;
        QCOMPARE(client->waiterPayConfig(), WaiterPayConfig(expected));
    }

    void standbyAddress()
    {
        auto client = fixture.makeClient();
        client->applySnapshot({{u"standby_secondary_host_url"_s, u"10.0.0.7"_s}});
        // The same host, now with its port written out. Both spellings are completed to the same
        // address, so the list must hold one entry, not two.
        client->applySnapshot({{u"standby_secondary_host_url"_s, u"10.0.0.7:8089"_s}});
        QCOMPARE(client->standbyUrls(), QStringList{u"http://10.0.0.7:8089"_s});
        client->applySnapshot({{u"store_name"_s, u"no standby key"_s}});
        QCOMPARE(client->standbyUrl(), std::optional<QString>(u"http://10.0.0.7:8089"_s));
        // Here a missing key and a null differ: without the key the address stays, while null
        // withdraws it from both getters.
        client->applySnapshot({{u"standby_secondary_host_url"_s, QJsonValue::Null}});
        QVERIFY(!client->standbyUrl());
        QVERIFY(client->standbyUrls().isEmpty());
    }

    void visualIdentity()
    {
        auto client = fixture.makeClient();
        client->applySnapshot({{u"visual_identity"_s, QJsonObject{{u"brand_name"_s, u"Korva Grill"_s}}}});
        QCOMPARE(client->visualIdentity().brandName(), u"Korva Grill"_s);

        // A value that is not an object is passed over without an exception, and the identity in
        // place stays.
        client->applySnapshot({{u"visual_identity"_s, u"not an object"_s}});
        QCOMPARE(client->visualIdentity().brandName(), u"Korva Grill"_s);

        LogCapture log;
        // This row handles its own errors, unlike those in failingKeyStopsThere(): the bad radius
        // is logged and the snapshot goes on to the tables. The identity is taken whole or not at
        // all, so the readable brand name "Broken" must not appear either.
        client->applySnapshot({{u"visual_identity"_s, QJsonObject{{u"brand_name"_s, u"Broken"_s},
                                                                  {u"card_border_radius"_s, u"x"_s}}},
                               {u"tables"_s, QJsonArray{QJsonObject{{u"id"_s, u"T5"_s}}}}});
        QCOMPARE(client->visualIdentity().brandName(), u"Korva Grill"_s);
        QCOMPARE(client->tables().size(), 1); // the rows after it still apply
        const QStringList lines = log.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(lines.first().startsWith(u"[KorvaSatelliteClient] visual_identity parse error: "_s),
                 qPrintable(lines.first()));
        // The log line has to name the key that could not be read, since nothing else reports the
        // problem.
        QVERIFY(lines.first().contains(u"card_border_radius"_s));
    }

    void floorsAreReadWithBooleanActivity()
    {
        auto client = fixture.makeClient();
        // Sent in reverse of their order_index, with a text in between the expected objects of the
        // list, to cover sorting and skipping together.
        const QJsonArray floors{
            QJsonObject{{u"id"_s, u"f2"_s}, {u"order_index"_s, 2}, {u"is_active"_s, false}},
            QJsonObject{{u"id"_s, u"f1"_s}, {u"order_index"_s, 1}, {u"is_active"_s, true}}, u"not a floor"_s};
        client->applySnapshot(
            {{u"floors"_s, floors}, {u"tables"_s, QJsonArray{QJsonObject{{u"id"_s, u"T1"_s}}}}});
        // Tables are applied after floors, so their arrival shows that the floors were read
        // without an exception.
        QCOMPARE(client->tables().size(), 1);

        // Calls the static reader directly through TestReaders, which makes it accessible with a
        // using declaration. Of the three elements the text is dropped, and f1 with index 1 comes
        // before f2 with index 2.
        const QList<Floor> read = TestReaders::readFloors(floors);
        QCOMPARE(read.size(), 2);
        QCOMPARE(read[0].id(), u"f1"_s);
        QVERIFY(read[0].isActive());
        QVERIFY(!read[1].isActive());
    }

    // Separates three cases: elements that are not objects are skipped without an error, a value
    // that is not an array leaves the list alone, and an empty array clears it.
    void tablesSkipOtherElements()
    {
        auto client = fixture.makeClient();
        client->applySnapshot(
            {{u"tables"_s, QJsonArray{QJsonObject{{u"id"_s, u"T1"_s}, {u"status"_s, u"occupied"_s}}, 7,
                                      QJsonValue::Null}}});
        QCOMPARE(client->tables().size(), 1);
        QCOMPARE(client->tables().first().status(), TableStatus::occupied);
        client->applySnapshot({{u"tables"_s, u"not an array"_s}});
        QCOMPARE(client->tables().size(), 1);
        client->applySnapshot({{u"tables"_s, QJsonArray()}});
        QVERIFY(client->tables().isEmpty());
    }

    // The lists are replaced, not merged by id: after the second snapshot products 1 and 2 and
    // session s1 are gone. The element true in the first session list is skipped.
    void productsAndBilliardsReplaced()
    {
        auto client = fixture.makeClient();
        client->applySnapshot({{u"products"_s, QJsonArray{product(1, u"A"_s), product(2, u"B"_s)}},
                               {u"billiard_sessions"_s, QJsonArray{QJsonObject{{u"id"_s, u"s1"_s}}, true}}});
        QCOMPARE(client->products().size(), 2);
        QCOMPARE(client->billiardSessions().size(), 1);
        client->applySnapshot({{u"products"_s, QJsonArray{product(3, u"C"_s)}},
                               {u"billiard_sessions"_s, QJsonArray{QJsonObject{{u"id"_s, u"s2"_s}},
                                                                   QJsonObject{{u"id"_s, u"s3"_s}}}}});
        QCOMPARE(client->products().size(), 1);
        QCOMPARE(client->products().first().id(), qint64(3));
        QCOMPARE(client->billiardSessions().size(), 2);
        QCOMPARE(client->billiardSessions().last().id(), u"s3"_s);
    }

    // One key feeds two results: the category objects, and the names offered for them. The cases
    // show when both change and when only one does.
    void categories_data()
    {
        QTest::addColumn<QJsonObject>("snapshot");
        QTest::addColumn<QStringList>("categories");
        QTest::addColumn<QStringList>("names");
        const QStringList previous{u"Ancienne"_s};
        const QJsonObject boissons{{u"name"_s, u"Boissons"_s}, {u"display_order"_s, 2}};
        const QJsonObject entrees{{u"name"_s, u" Entrées "_s}, {u"display_order"_s, 1}};
        // Sorting by display_order puts Entrées (1) before Boissons (2). The category keeps its
        // name as sent, blanks included, while the name list is trimmed; there the second "Pizzas"
        // is the same as the first and is dropped.
        QTest::newRow("texts and objects")
            << QJsonObject{{u"categories"_s, QJsonArray{u"Pizzas"_s, boissons, entrees, u"  Pizzas  "_s}}}
            << QStringList{u" Entrées "_s, u"Boissons"_s}
            << QStringList{u"Pizzas"_s, u"Entrées"_s, u"Boissons"_s};
        // Without any object in the array there is nothing to build categories from, so the
        // earlier ones stay. For the names, the empty text, the number and the repeated "Tacos"
        // fall away.
        QTest::newRow("texts only keep the categories")
            << QJsonObject{{u"categories"_s, QJsonArray{u"Tacos"_s, u""_s, 4, u"Tacos"_s}}} << previous
            << QStringList{u"Tacos"_s};
        QTest::newRow("empty array empties the names only")
            << QJsonObject{{u"categories"_s, QJsonArray()}} << previous << QStringList();
        // A missing display_order counts as 0, so C with -1 comes first. B and A are equal and
        // must keep their order in the array, which calls for a stable sort.
        QTest::newRow("equal orders keep the array order")
            << QJsonObject{{u"categories"_s,
                            QJsonArray{QJsonObject{{u"name"_s, u"B"_s}}, QJsonObject{{u"name"_s, u"A"_s}},
                                       QJsonObject{{u"name"_s, u"C"_s}, {u"display_order"_s, -1}}}}}
            << QStringList{u"C"_s, u"B"_s, u"A"_s} << QStringList{u"C"_s, u"B"_s, u"A"_s};
        // The category itself is kept with its blank name, but a name that is empty after trimming
        // is not added to the name list.
        QTest::newRow("blank category name")
            << QJsonObject{{u"categories"_s, QJsonArray{QJsonObject{{u"name"_s, u"  "_s}}}}}
            << QStringList{u"  "_s} << QStringList();
        QTest::newRow("not an array keeps both")
            << QJsonObject{{u"categories"_s, u"Pizzas"_s}} << previous << QStringList{u"Ancienne"_s};
    }
    void categories()
    {
        QFETCH(QJsonObject, snapshot);
        QFETCH(QStringList, categories);
        QFETCH(QStringList, names);
        auto client = fixture.makeClient();
        // Sent as an object, not as text, so that both the categories and the names start out with
        // "Ancienne".
        client->applySnapshot({{u"categories"_s, QJsonArray{QJsonObject{{u"name"_s, u"Ancienne"_s}}}}});
        client->applySnapshot(snapshot);
        QStringList read;
        for (const PosCategory &category : client->categories())
            read.append(category.name());
        QCOMPARE(read, categories);
        QCOMPARE(client->categoryNames(), names);
    }

    // When no usable categories are sent and no names are known, the names come from the products.
    void categoryNamesFromProducts()
    {
        auto client = fixture.makeClient();
        // Trimming gives Boissons, Plats, Boissons and an empty text; the repeat and the empty one
        // drop out, which leaves two names in the order they first appear.
        const QJsonArray products{product(1, u"Boissons"_s), product(2, u" Plats "_s),
                                  product(3, u"Boissons"_s), product(4, u"  "_s)};
        client->applySnapshot({{u"products"_s, products}});
        QCOMPARE(client->categoryNames(), (QStringList{u"Boissons"_s, u"Plats"_s}));

        // Names already known are left alone, even by other products.
        client->applySnapshot(
            {{u"products"_s, QJsonArray{product(5, u"Desserts"_s)}}, {u"categories"_s, QJsonValue::Null}});
        QCOMPARE(client->categoryNames(), (QStringList{u"Boissons"_s, u"Plats"_s}));

        // With no products nothing is derived.
        auto empty = fixture.makeClient();
        empty->applySnapshot({{u"categories"_s, u"x"_s}});
        QVERIFY(empty->categoryNames().isEmpty());

        // Names emptied by an empty array come back from the products of a later snapshot without categories.
        client->applySnapshot({{u"categories"_s, QJsonArray()}});
        // An array was sent, so the names stay empty for this snapshot even though the client
        // still holds a product. An empty array is an answer, not a missing one.
        QVERIFY(client->categoryNames().isEmpty());
        // This snapshot holds no products itself. The name comes from the product list the client
        // already has, where "Desserts" replaced the earlier products.
        client->applySnapshot({{u"store_name"_s, u"x"_s}});
        QCOMPARE(client->categoryNames(), QStringList{u"Desserts"_s});
    }

    void modifierGroupsWithBooleansAreRead()
    {
        auto client = fixture.makeClient();
        client->applySnapshot(
            {{u"modifier_groups"_s,
              QJsonArray{QJsonObject{{u"is_required"_s, false},
                                     {u"modifiers"_s, QJsonArray{QJsonObject{{u"is_default"_s, true}}, 3}}},
                         QJsonObject{{u"modifiers"_s, u"none"_s}}, u"skip"_s}},
             {u"kitchen_orders"_s, QJsonArray{kitchenOrder(u"ko1"_s, u"pending"_s)}}});
        // Kitchen orders are row 19, just after the modifier groups at 18, so an order arriving
        // here shows that the groups were read without an exception, odd elements and the text
        // under modifiers included.
        QCOMPARE(client->kitchenOrders().size(), 1);
    }

    void kitchenOrdersReplaced()
    {
        auto client = fixture.makeClient();
        // The text and the inner array are skipped, and the two orders keep the order in which
        // they were sent.
        client->applySnapshot(
            {{u"kitchen_orders"_s, QJsonArray{kitchenOrder(u"a"_s, u"pending"_s), u"x"_s,
                                              kitchenOrder(u"b"_s, u"ready"_s), QJsonArray()}}});
        QCOMPARE(client->kitchenOrders().size(), 2);
        QCOMPARE(client->kitchenOrders()[0].id(), u"a"_s);
        QCOMPARE(client->kitchenOrders()[1].id(), u"b"_s);
        // An object is not a list, so the orders stay; only a real empty array, as in the next
        // step, clears them.
        client->applySnapshot({{u"kitchen_orders"_s, QJsonObject()}});
        QCOMPARE(client->kitchenOrders().size(), 2);
        client->applySnapshot({{u"kitchen_orders"_s, QJsonArray()}});
        QVERIFY(client->kitchenOrders().isEmpty());
    }

    // Alerts for T4 and T9 are outstanding before each case. What remains is the overlap of those
    // two with the tables that have a ready order in the snapshot.
    void readyAlertsPruned_data()
    {
        QTest::addColumn<QJsonArray>("orders");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("no orders") << QJsonArray() << QStringList();
        QTest::newRow("one ready order of T4")
            << QJsonArray{kitchenOrder(u"a"_s, u"ready"_s, u"T4"_s)} << QStringList{u"T4"_s};
        // The table id has to be trimmed before it is compared, or "  T9 " would not match the
        // outstanding alert and T9 would be lost.
        QTest::newRow("trimmed table id")
            << QJsonArray{kitchenOrder(u"a"_s, u"ready"_s, u"  T9 "_s)} << QStringList{u"T9"_s};
        QTest::newRow("preparing order does not keep")
            << QJsonArray{kitchenOrder(u"a"_s, u"preparing"_s, u"T4"_s),
                          kitchenOrder(u"b"_s, u"ready"_s, u"T9"_s)}
            << QStringList{u"T9"_s};
        QTest::newRow("ready order without table")
            << QJsonArray{kitchenOrder(u"a"_s, u"ready"_s)} << QStringList();
        // The snapshot only takes alerts away. A ready order for T1, which had no alert, does not
        // create one.
        QTest::newRow("never added") << QJsonArray{kitchenOrder(u"a"_s, u"ready"_s, u"T1"_s)}
                                     << QStringList();
    }
    void readyAlertsPruned()
    {
        QFETCH(QJsonArray, orders);
        QFETCH(QStringList, expected);
        auto client = fixture.makeClient();
        seedReadyAlerts(*client, {u"T4"_s, u"T9"_s});
        if (client->readyAlertTableIds().size() != 2)
            QSKIP("table-ready alerts are not dispatched yet, so there is nothing to prune");
        client->applySnapshot({{u"kitchen_orders"_s, orders}});
        QCOMPARE(sortedIds(client->readyAlertTableIds()), expected);
    }

    void readyAlertsUntouchedWithoutOrders()
    {
        auto client = fixture.makeClient();
        seedReadyAlerts(*client, {u"T4"_s});
        if (client->readyAlertTableIds().size() != 1)
            QSKIP("table-ready alerts are not dispatched yet");
        // An unreadable order list says nothing about what is ready, so it must not count as "no
        // orders" and clear the alerts. Emptying the tables does not clear them either.
        client->applySnapshot({{u"kitchen_orders"_s, u"x"_s}, {u"tables"_s, QJsonArray()}});
        QCOMPARE(sortedIds(client->readyAlertTableIds()), QStringList{u"T4"_s});
    }

    void openTabsRebuiltThenVersionsMerged()
    {
        auto client = fixture.makeClient();
        client->applySnapshot(fullSnapshot());
        QCOMPARE(client->openTabItems().value(u"T1"_s).size(), 1);
        QCOMPARE(client->openTableVersions().value(u"T1"_s), qint64(2));

        // After the full snapshot the versions were T1 at 2 and T2 at 5. Rebuilding the tabs drops
        // them all, T2 included, and the version row then adds T1 at 3. In the opposite order the
        // new version would be wiped by the rebuild.
        client->applySnapshot(
            {{u"open_order_tabs"_s, QJsonArray()}, {u"open_table_versions"_s, QJsonObject{{u"T1"_s, 3}}}});
        QVERIFY(client->openTabItems().isEmpty());
        QVERIFY(client->openTabMeta().isEmpty());
        QCOMPARE(client->openTableVersions(), (QHash<QString, qint64>{{u"T1"_s, 3}}));
    }

    // Without open_order_tabs in the snapshot the versions are merged, so T1 keeps its 3. " T2 "
    // is trimmed and "7" is read as a number; zero, negatives, unreadable text, a blank id and the
    // fraction 2.5 are left out without an error.
    void openTableVersionsMerge()
    {
        auto client = fixture.makeClient();
        client->applySnapshot({{u"open_table_versions"_s, QJsonObject{{u"T1"_s, 3}, {u"T2"_s, 4}}}});
        client->applySnapshot({{u"open_table_versions"_s, QJsonObject{{u" T2 "_s, u"7"_s},
                                                                      {u"T3"_s, 0},
                                                                      {u"T4"_s, -2},
                                                                      {u"T5"_s, u"x"_s},
                                                                      {u"   "_s, 9},
                                                                      {u"T6"_s, 2.5}}}});
        QCOMPARE(client->openTableVersions(), (QHash<QString, qint64>{{u"T1"_s, 3}, {u"T2"_s, 7}}));
        client->applySnapshot({{u"open_table_versions"_s, QJsonArray{1}}});
        QCOMPARE(client->openTableVersions().size(), 2);
    }

    void openTabLines()
    {
        auto client = fixture.makeClient();
        // One line of each kind: a known product, an unknown product with its numbers as text and
        // a null quantity, a line with an unreadable discount, and an element that is no object.
        const QJsonArray lines{
            tabLine(12, 80, 2),
            tabLine(u"99"_s, u"12.5"_s, QJsonValue()),
            QJsonObject{{u"product_id"_s, 12}, {u"unit_price_ttc"_s, 10}, {u"discount_percent"_s, u"x"_s}},
            u"not a line"_s,
        };
        // The four tabs cover where the table and the lines come from. A blank table_id falls back
        // to id, and null items fall back to the JSON text in items_json. T8 has text under items
        // and ends up without lines, and the last tab names no table at all and is dropped.
        const QJsonArray tabs{
            QJsonObject{{u"table_id"_s, u" T1 "_s}, {u"items"_s, lines}, {u"tab_version"_s, u"4"_s}},
            QJsonObject{{u"table_id"_s, u"  "_s},
                        {u"id"_s, u"T7"_s},
                        {u"items"_s, QJsonValue::Null},
                        {u"items_json"_s, u"[{\"product_id\":12,\"unit_price_ttc\":80,\"quantity\":1}]"_s}},
            QJsonObject{{u"table_id"_s, u"T8"_s}, {u"items"_s, u"text"_s}},
            QJsonObject{{u"id"_s, u" "_s}},
        };
        LogCapture log;
        // Products are applied before the tabs, so the lines are matched against the products of
        // this same snapshot.
        client->applySnapshot(
            {{u"products"_s, QJsonArray{product(12, u"Plats"_s, u"Old"_s), product(12, u"Plats"_s)}},
             {u"open_order_tabs"_s, tabs}});

        const QList<CartItem> t1 = client->openTabItems().value(u"T1"_s);
        QCOMPARE(t1.size(), 2);
        QCOMPARE(t1[0].product().label(), u"Burger"_s); // the later product with the id wins
        QCOMPARE(t1[0].quantity(), 2.0);
        // Product 99 is not in the catalogue, so the line gets a substitute product built from its
        // own id and price; it would otherwise vanish from the tab and the total. The null
        // quantity counts as 1.
        QCOMPARE(t1[1].product().label(), u"Article"_s);
        QCOMPARE(t1[1].product().ref(), u"ITEM-99"_s);
        QCOMPARE(t1[1].product().priceTtc(), 12.5);
        QCOMPARE(t1[1].unitPriceTtc(), 12.5);
        QCOMPARE(t1[1].quantity(), 1.0);
        QCOMPARE(client->openTableVersions().value(u"T1"_s), qint64(4));
        // Only the line with the unreadable discount is logged, and it costs just itself, not the
        // tab. The plain text among the lines is passed over silently.
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines().first().startsWith(u"[KorvaSatelliteClient] CartItem parse skipped: "_s));

        QCOMPARE(client->openTabItems().value(u"T7"_s).size(), 1);
        // contains() comes first because value() returns an empty list for an unknown table too;
        // T8 must be known as open even though it has no lines.
        QVERIFY(client->openTabItems().contains(u"T8"_s));
        QVERIFY(client->openTabItems().value(u"T8"_s).isEmpty());
        QCOMPARE(client->openTabItems().size(), 3);
        // The lines live in openTabItems(), so the meta data drops both keys that can carry them.
        // The other fields stay as sent: tab_version is still the text "4" there, while
        // openTableVersions() holds the number 4.
        QVERIFY(!client->openTabMeta().value(u"T7"_s).contains(u"items_json"_s));
        QVERIFY(!client->openTabMeta().value(u"T1"_s).contains(u"items"_s));
        QCOMPARE(client->openTabMeta().value(u"T1"_s).value(u"tab_version"_s).toString(), u"4"_s);
    }

    // Products and missing categories in one single snapshot: the names can be derived at once
    // only because the category row runs after the product row. Swapped, they would still be empty
    // here.
    void orderOfRowsLetsCategoriesFollowProducts()
    {
        auto client = fixture.makeClient();
        client->applySnapshot({{u"products"_s, QJsonArray{product(1, u"Pizzas"_s)}}});
        QCOMPARE(client->categoryNames(), QStringList{u"Pizzas"_s});
    }

    /// Odd values under every key: at most a ParseError, never a crash, and the client stays usable.
    void badInputNeverCrashes()
    {
        // One value of each JSON type, numbers at the edges, and a list that nests wrong types
        // under keys the readers look for, so that the element readers are reached and not just
        // the type check of the row.
        const QList<QJsonValue> odd{
            QJsonValue(QJsonValue::Null),
            QJsonValue(true),
            QJsonValue(u"text"_s),
            QJsonValue(-1.5),
            QJsonValue(1e308),
            QJsonValue(QJsonArray()),
            QJsonValue(QJsonObject()),
            QJsonValue(QJsonArray{QJsonValue::Null, 1, u"x"_s, QJsonArray{QJsonArray()}, QJsonObject(),
                                  QJsonObject{{u"id"_s, QJsonObject()},
                                              {u"items"_s, QJsonObject()},
                                              {u"items_json"_s, u"{not json"_s},
                                              {u"modifiers"_s, 5},
                                              {u"table_id"_s, QJsonArray{1}},
                                              {u"status"_s, 3}}}),
        };
        // Takes the keys from fullSnapshot(), so a key added there is tried here with no further
        // change.
        const QStringList keys = fullSnapshot().keys();
        // One client takes all the values in turn, so whatever an earlier value left behind is
        // still there when the next one arrives.
        auto client = fixture.makeClient();
        for (const QString &key : keys) {
            for (const QJsonValue &value : odd) {
                // Catches ParseError alone; any other exception leaves the test and fails it.
                try {
                    client->applySnapshot({{key, value}});
                } catch (const ParseError &) {
                    // Strict rows may refuse a value; refusing is all they may do.
                }
            }
        }
        // After all the odd input, a good snapshot must still get through in full, so no leftover
        // state may block a row.
        client->applySnapshot(fullSnapshot());
        for (const auto &[row, applied] : rowProbes())
            QVERIFY2(applied(*client), qPrintable(u"row %1"_s.arg(row)));
    }

private:
    /// Reaches the static section readers the client keeps to itself.
    struct TestReaders : KorvaSatelliteClient {
        using KorvaSatelliteClient::readFloors;
    };
};

// Runs the tests on a QCoreApplication, so no display is needed. The moc file has to be included
// after it because the class with Q_OBJECT is declared in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSatelliteClientSnapshot)
#include "tst_satellite_client_snapshot.moc"
