// The live events of the link: dispatch, the kitchen handlers and the mirror handlers.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "test_support.h"

namespace {

/// The client with its helpers opened to the test.
class EventsClient : public RecordingClient {
public:
    using KorvaSatelliteClient::deriveOrderStatusFromItems;
    using KorvaSatelliteClient::normalizeBoolInts;
    using KorvaSatelliteClient::parseModifierGroups;
    using RecordingClient::RecordingClient;
};

// The payload key is left out when the value is undefined, but a null value is written as
// "payload":null. Tests rely on that difference to send a missing payload and a null payload as
// two separate cases.
QString frameText(const QString &event, const QJsonValue &payload)
{
    // The event goes in exactly as given, untrimmed and unchecked. Frames that need blanks around
    // the name, a null event or broken JSON can't be built here, so those tests write the text by
    // hand.
    QJsonObject envelope{{QStringLiteral("event"), event}};
    if (!payload.isUndefined())
        envelope.insert(QStringLiteral("payload"), payload);
    return QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact));
}

// A kitchen line with just the three keys the handlers act on. It has no prepared_at, so a test
// that needs a stamped line adds that key to the returned object.
QJsonObject item(const QString &id, const QString &station, const QString &status = QStringLiteral("pending"))
{
    return {
        {QStringLiteral("id"), id}, {QStringLiteral("station"), station}, {QStringLiteral("status"), status}};
}

// A complete order payload that the client can read. The extra object is taken by value and then
// filled, so keys such as station or table_id pass through, while id, status, order_type,
// created_at and items are written last and replace the same keys in extra.
QJsonObject order(const QString &id, const QString &status, const QJsonArray &items = {},
                  QJsonObject extra = {})
{
    extra.insert(QStringLiteral("id"), id);
    extra.insert(QStringLiteral("status"), status);
    extra.insert(QStringLiteral("order_type"), QStringLiteral("takeaway"));
    extra.insert(QStringLiteral("created_at"), QStringLiteral("2026-12-21T12:00:00"));
    // The items key is present even when there are no lines, as an empty array. The tests that
    // send an order without lines therefore exercise an empty list, not an absent key.
    extra.insert(QStringLiteral("items"), items);
    return extra;
}

// Builds a catalogue entry in the shape a snapshot carries. The price before tax is derived as
// price / 1.1, so 9 gives about 8.18; a test that compares that price as text has to overwrite it
// with a round number first.
QJsonObject product(qint64 id, const QString &ref, const QString &label, double price, double stock)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("ref"), ref},
            {QStringLiteral("label"), label},
            {QStringLiteral("price_ttc"), price},
            {QStringLiteral("price_ht"), price / 1.1},
            {QStringLiteral("stock_reel"), stock}};
}

// Flattens orders to "id:status" so that one comparison checks ids, statuses, count and order
// together. The id is not trimmed here, so blanks kept by the client stay visible, as in "A
// :preparing".
QStringList statusesOf(const QList<KitchenOrder> &orders)
{
    QStringList names;
    for (const KitchenOrder &entry : orders)
        names.append(entry.id() + QLatin1Char(':') + kitchenStatusName(entry.status()));
    return names;
}

// Lists the line statuses in stored order, so a comparison also catches a line that was lost,
// added or moved.
QStringList itemStatusesOf(const KitchenOrder &entry)
{
    QStringList names;
    for (const KitchenOrderItem &line : entry.items())
        names.append(kitchenStatusName(line.status()));
    return names;
}

QStringList idsOf(const QList<KitchenOrder> &orders)
{
    QStringList ids;
    for (const KitchenOrder &entry : orders)
        ids.append(entry.id());
    return ids;
}

/// Records changed() and the two order streams in the order they arrive.
struct Timeline {
    // One shared list for the three signals. Separate signal spies would count them but could not
    // show which came first.
    QStringList events;
    // The connections have no context object and their lambdas hold this, so a Timeline must stay
    // alive and at the same address for as long as the client can still emit. It has to be created
    // before the frame under test is sent.
    explicit Timeline(KorvaSatelliteClient &client)
    {
        QObject::connect(&client, &KorvaSatelliteClient::changed,
                         [this] { events.append(QStringLiteral("changed")); });
        QObject::connect(&client, &KorvaSatelliteClient::newOrder, [this](const KitchenOrder &entry) {
            events.append(QStringLiteral("new:") + entry.id());
        });
        QObject::connect(&client, &KorvaSatelliteClient::orderReady, [this](const KitchenOrder &entry) {
            events.append(QStringLiteral("ready:") + entry.id());
        });
    }
};

/// Lets queued stream emissions run.
void drainEvents()
{
    // Repeated passes let deliveries queued by an earlier pass run too. The call does not wait for
    // anything new to arrive, which makes it fit for checking that nothing was announced; where an
    // announcement is expected, several tests use QTRY_COMPARE, which keeps trying until a
    // timeout.
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// Each test feeds frames to handleWsMessage through send() and then reads the client's lists and
// signals. The changed signal is checked straight after the call, while newOrder and orderReady
// arrive in a later turn of the event loop, so counting those two needs drainEvents() or a QTRY
// macro first. Data-driven tests get a new client for each row, so no state carries over.
class TestSatelliteClientEvents : public QObject {
    Q_OBJECT

    ClientFixture m_fixture;
    // Built from the services of m_fixture and declared after it, so it is also destroyed before
    // it. It holds a client between init() and cleanup() and is null outside that span.
    std::unique_ptr<EventsClient> m_client;

    EventsClient &client() { return *m_client; }
    // The default argument is undefined rather than a default QJsonValue, which would be null.
    // That way send(event) produces a frame with no payload key at all.
    void send(const QString &event, const QJsonValue &payload = QJsonValue(QJsonValue::Undefined))
    {
        m_client->handleWsMessage(frameText(event, payload));
    }
    // Puts orders in place through the list form of ORDER_CALLING_UPDATE, which replaces the
    // stored list without announcing the orders. It still emits changed, so signal spies are
    // created after this call, or their counts would include the seeding.
    void seedOrders(const QJsonArray &orders)
    {
        send(QStringLiteral("ORDER_CALLING_UPDATE"), QJsonObject{{QStringLiteral("kitchen_orders"), orders}});
        drainEvents();
    }
    // Goes straight to applySnapshot instead of through a frame, so the catalogue is in place
    // before the event under test and the event dispatch is not involved.
    void seedProducts(const QJsonArray &products)
    {
        m_client->applySnapshot(QJsonObject{{QStringLiteral("products"), products}});
    }
    // Gives a reference to an element of the list, and the index must be in range. A state that
    // has to be compared across an event is copied first, as bump() does with its before value.
    const KitchenOrder &orderAt(qsizetype index) { return m_client->kitchenOrders().at(index); }

private Q_SLOTS:
    // Test mode makes QStandardPaths return separate test locations, so nothing stored through it
    // lands among the user's real settings. It has to be on before the first client is created.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    // Qt Test calls this before each test function and each data row, which is what gives every
    // row an empty client.
    void init() { m_client = std::make_unique<EventsClient>(m_fixture.services()); }
    void cleanup()
    {
        // The client goes first and the event loop is drained afterwards. Deliveries left in the
        // queue then run out here, with no client behind them, rather than in the middle of the
        // next test.
        m_client.reset();
        drainEvents();
    }

    // ---- dispatch ------------------------------------------------------------------------------

    void textThatIsNotJsonIsLoggedAndNotifiesNobody()
    {
        // The stored order is a witness: if a broken frame cleared or altered the list, the final
        // comparison would show it.
        seedOrders({order(QStringLiteral("A"), QStringLiteral("preparing"))});
        QSignalSpy changed(&client(), &KorvaSatelliteClient::changed);
        LogCapture log;
        // A truncated object and an empty text are both unparsable, and each has to give its own
        // log line, hence the two lines expected below.
        client().handleWsMessage(QStringLiteral("{\"event\":\"KITCHEN_ORDER_NEW\","));
        client().handleWsMessage(QString());
        QCOMPARE(changed.count(), 0);
        const QStringList lines = log.lines();
        QCOMPARE(lines.size(), 2);
        // Just the prefix is compared. What follows it depends on the parser's own message and is
        // left open.
        for (const QString &line : lines)
            QVERIFY2(line.startsWith(QStringLiteral("[KorvaSatelliteClient] Failed parsing WS message: ")),
                     qPrintable(line));
        QCOMPARE(statusesOf(client().kitchenOrders()), QStringList{QStringLiteral("A:preparing")});
    }

    // Every row is valid JSON, so unlike a parse failure it must not be logged. Where a frame
    // carries an order, its id is B, so a handler that wrongly accepted it would leave a trace
    // beside the seeded order A.
    void framesIgnoredSilently_data()
    {
        QTest::addColumn<QString>("frame");
        QTest::newRow("array") << QStringLiteral("[1,2]");
        QTest::newRow("number") << QStringLiteral("42");
        QTest::newRow("text") << QStringLiteral("\"KITCHEN_ORDER_NEW\"");
        QTest::newRow("null") << QStringLiteral("null");
        QTest::newRow("no event") << QStringLiteral("{\"payload\":{\"id\":\"B\"}}");
        // A null name and a name of blanks count as no event at all, just like a missing one.
        QTest::newRow("null event") << QStringLiteral("{\"event\":null,\"payload\":{\"id\":\"B\"}}");
        QTest::newRow("blank event") << QStringLiteral("{\"event\":\"   \",\"payload\":{\"id\":\"B\"}}");
        QTest::newRow("unknown event")
            << QStringLiteral("{\"event\":\"ORDER_EXPLODED\",\"payload\":{\"id\":\"B\"}}");
        // Event names are matched with their case, so the lower-case spelling is as unknown as a
        // made-up name.
        QTest::newRow("other case") << QStringLiteral(
            "{\"event\":\"kitchen_order_new\",\"payload\":{\"id\":\"B\"}}");
        // From here on the event is known but its payload is not an object. For these events the
        // frame is dropped before the handler's notification, so changed stays at 0, unlike an
        // empty object, which does notify.
        QTest::newRow("array payload")
            << QStringLiteral("{\"event\":\"KITCHEN_ORDER_NEW\",\"payload\":[{\"id\":\"B\"}]}");
        QTest::newRow("text payload")
            << QStringLiteral("{\"event\":\"KITCHEN_ORDER_BUMPED\",\"payload\":\"B\"}");
        QTest::newRow("missing payload") << QStringLiteral("{\"event\":\"KITCHEN_ORDER_NEW\"}");
        QTest::newRow("null payload") << QStringLiteral("{\"event\":\"STOCK_UPDATED\",\"payload\":null}");
    }
    void framesIgnoredSilently()
    {
        QFETCH(QString, frame);
        seedOrders({order(QStringLiteral("A"), QStringLiteral("preparing"))});
        QSignalSpy changed(&client(), &KorvaSatelliteClient::changed);
        QSignalSpy newOrders(&client(), &KorvaSatelliteClient::newOrder);
        // Capturing starts after the seeding, so the empty list expected below speaks for the
        // tested frame alone.
        LogCapture log;
        client().handleWsMessage(frame);
        // New orders are announced in a later turn of the event loop. Without this call the
        // newOrder count would be 0 even if the frame had been accepted.
        drainEvents();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(newOrders.count(), 0);
        QCOMPARE(log.lines(), QStringList());
        QCOMPARE(statusesOf(client().kitchenOrders()), QStringList{QStringLiteral("A:preparing")});
    }

    void eventNameIsTrimmed()
    {
        // Counts one notification, which shows that the padded name reached the handler. The
        // payload holds nothing but an id, so this also shows that an order can be read without a
        // status, lines or a date.
        QSignalSpy changed(&client(), &KorvaSatelliteClient::changed);
        client().handleWsMessage(
            QStringLiteral("{\"event\":\"  KITCHEN_ORDER_NEW \",\"payload\":{\"id\":\"B\"}}"));
        QCOMPARE(changed.count(), 1);
        QCOMPARE(idsOf(client().kitchenOrders()), QStringList{QStringLiteral("B")});
    }

    // The count depends on the kind of event, not on whether anything changed: a bump that matches
    // no order still notifies once. A maintainer who makes a handler skip the signal when nothing
    // moved will break these rows.
    void notificationFollowsTheTable_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QJsonValue>("payload");
        QTest::addColumn<int>("notifications");
        const QJsonObject nothing;
        QTest::newRow("bump matching nothing")
            << QStringLiteral("KITCHEN_ORDER_BUMPED") << QJsonValue(nothing) << 1;
        QTest::newRow("toggle matching nothing")
            << QStringLiteral("KITCHEN_ITEM_TOGGLED") << QJsonValue(nothing) << 1;
        QTest::newRow("recall matching nothing")
            << QStringLiteral("KITCHEN_ORDER_RECALLED") << QJsonValue(nothing) << 1;
        QTest::newRow("new without id") << QStringLiteral("KITCHEN_ORDER_NEW") << QJsonValue(nothing) << 1;
        // ORDER_CALLING_UPDATE, TABLE_UPDATED, MODIFIERS_UPDATED and BILLIARD_UPDATED notify even
        // when their payload is of a useless type, whereas KITCHEN_ORDER_NEW and STOCK_UPDATED
        // drop such a frame in silence.
        QTest::newRow("calling update as a list")
            << QStringLiteral("ORDER_CALLING_UPDATE") << QJsonValue(QJsonArray{1}) << 1;
        QTest::newRow("table update as a number") << QStringLiteral("TABLE_UPDATED") << QJsonValue(5) << 1;
        QTest::newRow("modifiers as a text")
            << QStringLiteral("MODIFIERS_UPDATED") << QJsonValue(QStringLiteral("x")) << 1;
        // A default QJsonValue is null, so this frame does contain a payload key. The PONG and
        // PING rows pass undefined instead and contain none.
        QTest::newRow("billiards as null") << QStringLiteral("BILLIARD_UPDATED") << QJsonValue() << 1;
        QTest::newRow("stock without product") << QStringLiteral("STOCK_UPDATED") << QJsonValue(nothing) << 1;
        QTest::newRow("86 without product")
            << QStringLiteral("PRODUCT_86_UPDATED") << QJsonValue(nothing) << 1;
        QTest::newRow("tab without key") << QStringLiteral("OPEN_TAB_UPDATED") << QJsonValue(nothing) << 1;
        QTest::newRow("tab deletion without key")
            << QStringLiteral("OPEN_TAB_DELETED") << QJsonValue(nothing) << 1;
        QTest::newRow("empty snapshot") << QStringLiteral("SNAPSHOT_SYNC") << QJsonValue(nothing) << 1;
        QTest::newRow("alert without anything")
            << QStringLiteral("WAITER_TABLE_READY_ALERT") << QJsonValue(nothing) << 1;
        QTest::newRow("identity") << QStringLiteral("VISUAL_IDENTITY_UPDATED") << QJsonValue(nothing) << 1;
        // The heartbeat and lease events leave the displayed data alone in these rows, so they
        // must not raise changed.
        QTest::newRow("pong") << QStringLiteral("PONG") << QJsonValue(QJsonValue::Undefined) << 0;
        QTest::newRow("ping") << QStringLiteral("PING") << QJsonValue(QJsonValue::Undefined) << 0;
        QTest::newRow("lease refresh without lease")
            << QStringLiteral("LEASE_REFRESHED") << QJsonValue(nothing) << 0;
        QTest::newRow("lease refresh as a text")
            << QStringLiteral("LEASE_REFRESHED") << QJsonValue(QStringLiteral("x")) << 0;
    }
    void notificationFollowsTheTable()
    {
        QFETCH(QString, event);
        QFETCH(QJsonValue, payload);
        QFETCH(int, notifications);
        QSignalSpy changed(&client(), &KorvaSatelliteClient::changed);
        LogCapture log;
        send(event, payload);
        drainEvents();
        QCOMPARE(changed.count(), notifications);
        // None of these odd payloads counts as a failure; they are tolerated without a log line.
        QCOMPARE(log.lines(), QStringList());
    }

    void pongRecordsTheTime()
    {
        // Empty before the first PONG, so the later equality can't come from a value set at
        // construction.
        QVERIFY(!client().lastPongAt());
        send(QStringLiteral("PONG"));
        // The recorded time equals the fixture's clock, which shows that it comes from the clock
        // handed in with the services and not from the system time.
        QCOMPARE(client().lastPongAt(), std::optional<QDateTime>(m_fixture.clock));
    }

    void framesAfterDisposeAreIgnored()
    {
        // After dispose() a good frame must not store its order, and a broken one must not even
        // reach the log. The accessors are still called on the disposed client and have to answer.
        client().dispose();
        LogCapture log;
        send(QStringLiteral("KITCHEN_ORDER_NEW"), order(QStringLiteral("A"), QStringLiteral("ready")));
        client().handleWsMessage(QStringLiteral("not json"));
        QVERIFY(client().kitchenOrders().isEmpty());
        QCOMPARE(log.lines(), QStringList());
    }

    // One unreadable field rejects the whole frame. The log gets one line, nobody is notified and
    // the stored order keeps its old status, whichever of the four events carried it.
    void unreadableOrderIsLoggedAndChangesNothing_data()
    {
        QTest::addColumn<QString>("event");
        QTest::addColumn<QJsonObject>("payload");
        // The bad order has the id and a new status of the seeded order A, so a partial update
        // would show as "A:ready" instead of "A:preparing".
        QJsonObject bad = order(QStringLiteral("A"), QStringLiteral("ready"));
        bad.insert(QStringLiteral("guest_count"), QStringLiteral("deux"));
        // The order itself is fine here but its line gives the quantity as text. A bad line is not
        // dropped on its own; it makes the whole order unreadable.
        QJsonObject badLine = order(QStringLiteral("A"), QStringLiteral("ready"),
                                    {QJsonObject{{QStringLiteral("id"), QStringLiteral("l")},
                                                 {QStringLiteral("quantity"), QStringLiteral("1")}}});
        // The same bad order under the order key, which is where the bump, recall and
        // calling-update handlers look for a complete order. The new-order rows send it bare.
        const QJsonObject wrapped{{QStringLiteral("order"), bad}};
        QTest::newRow("new") << QStringLiteral("KITCHEN_ORDER_NEW") << bad;
        QTest::newRow("new, bad line") << QStringLiteral("KITCHEN_ORDER_NEW") << badLine;
        QTest::newRow("bump") << QStringLiteral("KITCHEN_ORDER_BUMPED") << wrapped;
        QTest::newRow("recall") << QStringLiteral("KITCHEN_ORDER_RECALLED") << wrapped;
        QTest::newRow("calling update") << QStringLiteral("ORDER_CALLING_UPDATE") << wrapped;
        // A readable order B stands before the bad one. Since the expected list is still A alone,
        // the list must be read to the end before it replaces the stored one; storing orders as
        // they are read would leave B behind.
        QTest::newRow("calling update list")
            << QStringLiteral("ORDER_CALLING_UPDATE")
            << QJsonObject{{QStringLiteral("kitchen_orders"),
                            QJsonArray{order(QStringLiteral("B"), QStringLiteral("ready")), bad}}};
    }
    void unreadableOrderIsLoggedAndChangesNothing()
    {
        QFETCH(QString, event);
        QFETCH(QJsonObject, payload);
        seedOrders({order(QStringLiteral("A"), QStringLiteral("preparing"))});
        QSignalSpy changed(&client(), &KorvaSatelliteClient::changed);
        QSignalSpy ready(&client(), &KorvaSatelliteClient::orderReady);
        LogCapture log;
        send(event, payload);
        drainEvents();
        QCOMPARE(changed.count(), 0);
        QCOMPARE(ready.count(), 0);
        // One line for the frame, not one for each bad field or order.
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines().first().startsWith(
            QStringLiteral("[KorvaSatelliteClient] Failed parsing WS message: ")));
        QCOMPARE(statusesOf(client().kitchenOrders()), QStringList{QStringLiteral("A:preparing")});
    }

    void tableReadyAlertKeepsItsTableWhenTheOrderCannotBeRead()
    {
        // The table is kept although the frame fails as a whole. The alert and the order don't
        // stand or fall together here: T4 stays in the alert set, yet there is no changed signal
        // and no stored order.
        QJsonObject bad = order(QStringLiteral("A"), QStringLiteral("ready"));
        bad.insert(QStringLiteral("daily_call_number"), QStringLiteral("x"));
        QSignalSpy changed(&client(), &KorvaSatelliteClient::changed);
        LogCapture log;
        send(QStringLiteral("WAITER_TABLE_READY_ALERT"),
             QJsonObject{{QStringLiteral("table_id"), QStringLiteral(" T4 ")},
                         {QStringLiteral("order"), bad}});
        QCOMPARE(changed.count(), 0);
        QCOMPARE(log.lines().size(), 1);
        // The blanks around " T4 " are gone, so later lookups by the plain table id will match.
        QCOMPARE(client().readyAlertTableIds(), QSet<QString>{QStringLiteral("T4")});
        QVERIFY(client().kitchenOrders().isEmpty());
    }

    void visualIdentityIsReplaced()
    {
        QSignalSpy changed(&client(), &KorvaSatelliteClient::changed);
        // The store name follows the brand name of the new identity, so both accessors must give
        // the same text after one frame.
        send(QStringLiteral("VISUAL_IDENTITY_UPDATED"),
             QJsonObject{{QStringLiteral("brand_name"), QStringLiteral("Le Zinc")},
                         {QStringLiteral("media_manifest"), QJsonArray()}});
        QCOMPARE(changed.count(), 1);
        QCOMPARE(client().visualIdentity().brandName(), QStringLiteral("Le Zinc"));
        QCOMPARE(client().storeName(), QStringLiteral("Le Zinc"));
    }

    // ---- stream delivery -----------------------------------------------------------------------

    void streamsDeliverAfterTheNotification()
    {
        // Connected before the frame is sent, since signals emitted earlier would be missing from
        // the list.
        Timeline timeline(client());
        QSignalSpy ready(&client(), &KorvaSatelliteClient::orderReady);
        send(QStringLiteral("KITCHEN_ORDER_NEW"), order(QStringLiteral("A"), QStringLiteral("ready")));
        // Delivered in a later turn of the event loop, with the list already stored.
        QCOMPARE(ready.count(), 0);
        QCOMPARE(timeline.events, QStringList{QStringLiteral("changed")});
        QTRY_COMPARE(ready.count(), 1);
        // The required sequence is changed, then the new order, then the ready order. Listeners of
        // the two streams can therefore count on finding the client's list already up to date.
        QCOMPARE(timeline.events, (QStringList{QStringLiteral("changed"), QStringLiteral("new:A"),
                                               QStringLiteral("ready:A")}));
        // The signal carries the order itself, read back through QVariant, so a listener has the
        // status without looking the order up again.
        QCOMPARE(ready.first().first().value<KitchenOrder>().status(), KitchenStatus::ready);
    }

    void disposeDropsPendingDeliveries()
    {
        // The announcement is already queued when dispose() runs, because no event loop turn lies
        // between the two calls. Disposal has to cancel what is pending, not just refuse new
        // frames.
        QSignalSpy ready(&client(), &KorvaSatelliteClient::orderReady);
        send(QStringLiteral("KITCHEN_ORDER_NEW"), order(QStringLiteral("A"), QStringLiteral("ready")));
        client().dispose();
        drainEvents();
        QCOMPARE(ready.count(), 0);
    }

    // ---- KITCHEN_ORDER_NEW ---------------------------------------------------------------------

    void newOrderAnnouncements_data()
    {
        // Each row is a series of KITCHEN_ORDER_NEW frames for the same order A. The two counts
        // are totals over the whole series.
        QTest::addColumn<QStringList>("statuses");
        QTest::addColumn<int>("newOrders");
        QTest::addColumn<int>("readyOrders");
        QTest::newRow("new and ready") << QStringList{QStringLiteral("ready")} << 1 << 1;
        QTest::newRow("new and preparing") << QStringList{QStringLiteral("preparing")} << 1 << 0;
        // The second frame repeats the status already stored. An order is announced as ready when
        // it moves to ready, so the count stays at 1.
        QTest::newRow("ready again") << QStringList{QStringLiteral("ready"), QStringLiteral("ready")} << 1
                                     << 1;
        QTest::newRow("preparing then ready")
            << QStringList{QStringLiteral("preparing"), QStringLiteral("ready")} << 1 << 1;
        // Going back to preparing rearms the announcement: ready, preparing, ready has two moves
        // into ready and gives 2, while the order counts as new just once.
        QTest::newRow("ready, back, ready")
            << QStringList{QStringLiteral("ready"), QStringLiteral("preparing"), QStringLiteral("ready")} << 1
            << 2;
    }
    void newOrderAnnouncements()
    {
        QFETCH(QStringList, statuses);
        QFETCH(int, newOrders);
        QFETCH(int, readyOrders);
        QSignalSpy created(&client(), &KorvaSatelliteClient::newOrder);
        QSignalSpy ready(&client(), &KorvaSatelliteClient::orderReady);
        for (const QString &status : statuses) {
            send(QStringLiteral("KITCHEN_ORDER_NEW"), order(QStringLiteral("A"), status));
            // Delivering after each frame keeps the steps apart, so the series behaves like frames
            // that arrive at separate moments.
            drainEvents();
        }
        QCOMPARE(created.count(), newOrders);
        QCOMPARE(ready.count(), readyOrders);
        // However many frames arrived, the same id must update the one entry rather than add
        // another.
        QCOMPARE(client().kitchenOrders().size(), 1);
    }

    void newOrderNestedUnderOrderKey()
    {
        // When an order is nested under the order key, the outer id is not used. Were the outer
        // object read instead, the stored id would be "ignored".
        send(QStringLiteral("KITCHEN_ORDER_NEW"),
             QJsonObject{{QStringLiteral("order"), order(QStringLiteral("A"), QStringLiteral("pending"))},
                         {QStringLiteral("id"), QStringLiteral("ignored")}});
        QCOMPARE(idsOf(client().kitchenOrders()), QStringList{QStringLiteral("A")});
    }

    void newOrderWithoutLinesKeepsTheKnownLines()
    {
        // The known order has a line l1. The next frame has an empty items list and must change
        // the status without wiping that line.
        seedOrders({order(QStringLiteral("A"), QStringLiteral("preparing"),
                          {item(QStringLiteral("l1"), QStringLiteral("grill"))})});
        send(QStringLiteral("KITCHEN_ORDER_NEW"), order(QStringLiteral("A"), QStringLiteral("ready")));
        QCOMPARE(orderAt(0).items().size(), 1);
        QCOMPARE(orderAt(0).items().first().id(), QStringLiteral("l1"));
        QCOMPARE(orderAt(0).status(), KitchenStatus::ready);
        // A list that does hold lines replaces the old ones outright: l2 takes the place of l1 and
        // the two are not merged.
        send(QStringLiteral("KITCHEN_ORDER_NEW"), order(QStringLiteral("A"), QStringLiteral("ready"),
                                                        {item(QStringLiteral("l2"), QStringLiteral("bar"))}));
        QCOMPARE(orderAt(0).items().first().id(), QStringLiteral("l2"));
    }

    void newOrderLeavesOneEntryPerId()
    {
        // Three of the four entries share the id A once blanks are trimmed, so the frame below has
        // to fold them into one.
        seedOrders({order(QStringLiteral("A"), QStringLiteral("pending")),
                    order(QStringLiteral("B"), QStringLiteral("pending")),
                    order(QStringLiteral(" A "), QStringLiteral("pending")),
                    order(QStringLiteral("A"), QStringLiteral("held"))});
        QSignalSpy created(&client(), &KorvaSatelliteClient::newOrder);
        send(QStringLiteral("KITCHEN_ORDER_NEW"), order(QStringLiteral("A "), QStringLiteral("preparing")));
        drainEvents();
        // The merged order takes the place of the first copy, ahead of B, and keeps its id as
        // received, with the trailing blank. Trimming is for matching ids and does not rewrite
        // them.
        QCOMPARE(statusesOf(client().kitchenOrders()),
                 (QStringList{QStringLiteral("A :preparing"), QStringLiteral("B:pending")}));
        // An order that matches a known id after trimming is not new, so it is not announced as
        // such.
        QCOMPARE(created.count(), 0);
    }

    // ---- KITCHEN_ORDER_BUMPED ------------------------------------------------------------------

    void bump_data()
    {
        // Each row has one seeded order A and one payload, then the order status, the line
        // statuses and the number of ready announcements expected. Reading the two status columns
        // together shows whether the order's status was derived from its lines or given.
        QTest::addColumn<QJsonObject>("seed");
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<QString>("orderStatus");
        QTest::addColumn<QStringList>("lineStatuses");
        QTest::addColumn<int>("announced");

        // Two stations on one order. A bump limited to one of them leaves the other line open, and
        // this is what the station rows depend on.
        const QJsonObject mixed =
            order(QStringLiteral("A"), QStringLiteral("preparing"),
                  {item(QStringLiteral("b1"), QStringLiteral("bar"), QStringLiteral("preparing")),
                   item(QStringLiteral("g1"), QStringLiteral("grill"), QStringLiteral("preparing"))});
        QJsonObject grillOnly =
            order(QStringLiteral("A"), QStringLiteral("preparing"),
                  {item(QStringLiteral("g1"), QStringLiteral("grill"), QStringLiteral("preparing")),
                   item(QStringLiteral("g2"), QStringLiteral("grill"), QStringLiteral("pending"))},
                  {{QStringLiteral("station"), QStringLiteral("grill")}});
        // A JSON object copies by value, so the changes below leave grillOnly as it was for the
        // rows that use it.
        QJsonObject barOrderGrillLines = grillOnly;
        barOrderGrillLines.insert(QStringLiteral("station"), QStringLiteral("bar"));
        // Pending while a line is already started: re-deriving the status shows the bump was taken.
        barOrderGrillLines.insert(QStringLiteral("status"), QStringLiteral("pending"));
        const QJsonObject empty = order(QStringLiteral("A"), QStringLiteral("pending"));
        const QJsonObject alreadyReady =
            order(QStringLiteral("A"), QStringLiteral("ready"),
                  {item(QStringLiteral("g1"), QStringLiteral("grill"), QStringLiteral("ready"))});
        // Fills in order_id and status after copying the extra keys, so a row can't replace those
        // two through extra. Rows that need another id or no status write their payload out in
        // full.
        const auto bumpOf = [](const QString &status, QJsonObject extra = {}) {
            extra.insert(QStringLiteral("order_id"), QStringLiteral("A"));
            extra.insert(QStringLiteral("status"), status);
            return extra;
        };
        const QString bar = QStringLiteral("bar");
        const QString ready = QStringLiteral("ready");
        const QString preparing = QStringLiteral("preparing");
        const QString pending = QStringLiteral("pending");
        const QString served = QStringLiteral("served");

        // Without a station the bump reaches all the lines. Both turn ready, the order follows,
        // and the move from preparing to ready is announced once.
        QTest::newRow("whole order") << mixed << bumpOf(ready) << ready << QStringList{ready, ready} << 1;
        // The status is trimmed and compared without regard to case before it is applied.
        QTest::newRow("whole order, status with blanks")
            << mixed << bumpOf(QStringLiteral(" READY ")) << ready << QStringList{ready, ready} << 1;
        // ALL, and toutes in the next row, mean no station limit. They are not names of a station
        // that no line would match.
        QTest::newRow("station all") << mixed
                                     << bumpOf(ready, {{QStringLiteral("station"), QStringLiteral("ALL")}})
                                     << ready << QStringList{ready, ready} << 1;
        QTest::newRow("station toutes")
            << grillOnly << bumpOf(ready, {{QStringLiteral("station"), QStringLiteral("toutes")}}) << ready
            << QStringList{ready, ready} << 1;
        // Line b1 turns ready and g1 stays in preparation, so the derived status is still
        // preparing and nothing is announced.
        QTest::newRow("bar part only") << mixed << bumpOf(ready, {{QStringLiteral("station"), bar}})
                                       << preparing << QStringList{ready, preparing} << 0;
        // The French station name reaches the bar line, so station names are compared in a
        // normalized form rather than as raw text.
        QTest::newRow("bar part, French station")
            << mixed << bumpOf(ready, {{QStringLiteral("station"), QStringLiteral("Boissons")}}) << preparing
            << QStringList{ready, preparing} << 0;
        // An explicit order_status beats the status derived from the lines. The grill line is
        // still in preparation, yet the order reads "pret" as ready and is announced, because
        // announcements follow the order and not its lines.
        QTest::newRow("bar part with order status")
            << mixed
            << bumpOf(ready, {{QStringLiteral("station"), bar},
                              {QStringLiteral("order_status"), QStringLiteral("pret")}})
            << ready << QStringList{ready, preparing} << 1;
        // Neither the order nor a line belongs to the bar, so the bump changes nothing.
        QTest::newRow("station not on the order")
            << grillOnly << bumpOf(ready, {{QStringLiteral("station"), bar}}) << preparing
            << QStringList{preparing, pending} << 0;
        // The order belongs to the bar but no line does. The lines keep their statuses, and the
        // order gets the one derived from them: preparing and pending give preparing, not the
        // served of the payload.
        QTest::newRow("order on the station, lines elsewhere")
            << barOrderGrillLines << bumpOf(served, {{QStringLiteral("station"), bar}}) << preparing
            << QStringList{preparing, pending} << 0;
        // A bump limited to a station doesn't set the order's status directly, and with no lines
        // there is nothing to derive it from, so the order stays pending.
        QTest::newRow("station-limited, no lines")
            << empty << bumpOf(ready, {{QStringLiteral("station"), bar}}) << pending << QStringList() << 0;
        // With an explicit order status the same empty order does move. The move is to served,
        // which is not a ready announcement.
        QTest::newRow("station-limited, no lines, order status")
            << empty
            << bumpOf(ready, {{QStringLiteral("station"), bar}, {QStringLiteral("order_status"), served}})
            << served << QStringList() << 0;
        // With neither lines nor a station limit, the bump's status goes to the order itself.
        QTest::newRow("no lines") << empty << bumpOf(ready) << ready << QStringList() << 1;
        // The lines take the status and the order takes order_status. No announcement follows,
        // since the order ends as served even though both lines are ready.
        QTest::newRow("order status wins")
            << mixed << bumpOf(ready, {{QStringLiteral("order_status"), served}}) << served
            << QStringList{ready, ready} << 0;
        // Already ready before the bump, so there is no move into ready and no second
        // announcement.
        QTest::newRow("ready stays ready")
            << alreadyReady << bumpOf(ready) << ready << QStringList{ready} << 0;
        // A bump can also go backwards: the ready line and its order both return to preparing.
        QTest::newRow("recalled by a bump")
            << alreadyReady << bumpOf(preparing) << preparing << QStringList{preparing} << 0;
        // An unknown id leaves the seeded order alone and does not create one, though the frame
        // still notifies.
        QTest::newRow("unknown order") << mixed
                                       << QJsonObject{{QStringLiteral("order_id"), QStringLiteral("Z")},
                                                      {QStringLiteral("status"), ready}}
                                       << preparing << QStringList{preparing, preparing} << 0;
        QTest::newRow("order id with blanks")
            << mixed
            << QJsonObject{{QStringLiteral("order_id"), QStringLiteral(" A ")},
                           {QStringLiteral("status"), ready}}
            << ready << QStringList{ready, ready} << 1;
        // Without a usable status, absent here and blank in the next row, the bump does nothing to
        // the order or its lines.
        QTest::newRow("no status") << mixed << QJsonObject{{QStringLiteral("order_id"), QStringLiteral("A")}}
                                   << preparing << QStringList{preparing, preparing} << 0;
        QTest::newRow("blank status")
            << mixed << bumpOf(QStringLiteral("  ")) << preparing << QStringList{preparing, preparing} << 0;
        // With no order_id, the item_id finds the order through its line and limits the bump to
        // that line. Line g1 turns ready while b1 stays open, so the order remains preparing.
        QTest::newRow("one line by item id") << mixed
                                             << QJsonObject{{QStringLiteral("item_id"), QStringLiteral("g1")},
                                                            {QStringLiteral("status"), ready}}
                                             << preparing << QStringList{preparing, ready} << 0;
    }
    void bump()
    {
        QFETCH(QJsonObject, seed);
        QFETCH(QJsonObject, payload);
        QFETCH(QString, orderStatus);
        QFETCH(QStringList, lineStatuses);
        QFETCH(int, announced);
        seedOrders({seed});
        // A copy on purpose, not a reference: the stamp checks at the end need the lines as they
        // were before the bump.
        const KitchenOrder before = orderAt(0);
        QSignalSpy changed(&client(), &KorvaSatelliteClient::changed);
        QSignalSpy ready(&client(), &KorvaSatelliteClient::orderReady);
        send(QStringLiteral("KITCHEN_ORDER_BUMPED"), payload);
        drainEvents();
        // One notification in every row, including those where the bump finds nothing to change.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(kitchenStatusName(orderAt(0).status()), orderStatus);
        QCOMPARE(itemStatusesOf(orderAt(0)), lineStatuses);
        QCOMPARE(ready.count(), announced);
        // A line turned ready is stamped now; a line that is not ready keeps its time.
        for (qsizetype i = 0; i < orderAt(0).items().size(); ++i) {
            // The old and the new lines are paired by index, which holds because a bump keeps the
            // number and order of the lines. A line that was ready before and still is meets
            // neither branch, so its time is not checked.
            const KitchenOrderItem &line = orderAt(0).items().at(i);
            if (line.status() != KitchenStatus::ready)
                QCOMPARE(line.preparedAt(), before.items().at(i).preparedAt());
            else if (before.items().at(i).status() != KitchenStatus::ready)
                QCOMPARE(line.preparedAt(), std::optional<QDateTime>(m_fixture.clock));
        }
    }

    void bumpingEachStationMakesTheOrderReadyOnce()
    {
        // Each station finishes its own part. The order has to turn ready with the last part, not
        // the first.
        seedOrders(
            {order(QStringLiteral("A"), QStringLiteral("preparing"),
                   {item(QStringLiteral("b1"), QStringLiteral("bar"), QStringLiteral("preparing")),
                    item(QStringLiteral("g1"), QStringLiteral("grill"), QStringLiteral("preparing"))})});
        QSignalSpy ready(&client(), &KorvaSatelliteClient::orderReady);
        // Draining inside the helper means the announcement count is settled when the helper
        // returns, so it can be compared straight away.
        const auto bumpStation = [this](const QString &station) {
            send(QStringLiteral("KITCHEN_ORDER_BUMPED"),
                 QJsonObject{{QStringLiteral("order_id"), QStringLiteral("A")},
                             {QStringLiteral("status"), QStringLiteral("ready")},
                             {QStringLiteral("station"), station}});
            drainEvents();
        };
        // After this step the lines are ready and preparing, which derives to preparing. The grill
        // bump below completes the pair and gives the single announcement.
        bumpStation(QStringLiteral("bar"));
        QCOMPARE(orderAt(0).status(), KitchenStatus::preparing);
        QCOMPARE(ready.count(), 0);
        bumpStation(QStringLiteral("grill"));
        QCOMPARE(orderAt(0).status(), KitchenStatus::ready);
        QCOMPARE(ready.count(), 1);
        QCOMPARE(ready.first().first().value<KitchenOrder>().id(), QStringLiteral("A"));
        // A repeated bump finds the order already ready and must not announce it a second time.
        bumpStation(QStringLiteral("grill"));
        QCOMPARE(ready.count(), 1);
    }

    void bumpDeletionRemovesEveryCopy()
    {
        // Order A is stored twice, once pending and once ready, so a deletion that stops at the
        // first match would leave a copy behind.
        seedOrders({order(QStringLiteral("A"), QStringLiteral("pending")),
                    order(QStringLiteral("B"), QStringLiteral("ready")),
                    order(QStringLiteral("A"), QStringLiteral("ready"))});
        // Sent and drained before the spies are created, because an alert announces its order as
        // ready and would otherwise be counted in the deletion's result.
        send(QStringLiteral("WAITER_TABLE_READY_ALERT"),
             QJsonObject{{QStringLiteral("table_id"), QStringLiteral("T1")},
                         {QStringLiteral("order_id"), QStringLiteral("B")}});
        drainEvents();
        QSignalSpy ready(&client(), &KorvaSatelliteClient::orderReady);
        QSignalSpy changed(&client(), &KorvaSatelliteClient::changed);
        // The deletion wins over the status in the same payload: nothing is bumped or announced.
        // The id is trimmed before matching, and the alert of table T1, raised for order B, stays.
        send(QStringLiteral("KITCHEN_ORDER_BUMPED"),
             QJsonObject{{QStringLiteral("deleted_order_id"), QStringLiteral(" A ")},
                         {QStringLiteral("status"), QStringLiteral("ready")}});
        drainEvents();
        QCOMPARE(idsOf(client().kitchenOrders()), QStringList{QStringLiteral("B")});
        QCOMPARE(ready.count(), 0);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(client().readyAlertTableIds(), QSet<QString>{QStringLiteral("T1")});
    }

    void bumpWithWholeOrderReplacesIt()
    {
        seedOrders({order(QStringLiteral("A"), QStringLiteral("preparing")),
                    order(QStringLiteral("B"), QStringLiteral("pending"))});
        QSignalSpy ready(&client(), &KorvaSatelliteClient::orderReady);
        // A complete order in the payload takes precedence over the order_id and status beside it.
        // A is replaced and B stays pending, although the same frame asks for B to be served.
        send(QStringLiteral("KITCHEN_ORDER_BUMPED"),
             QJsonObject{{QStringLiteral("order"), order(QStringLiteral("A"), QStringLiteral("ready"))},
                         {QStringLiteral("order_id"), QStringLiteral("B")},
                         {QStringLiteral("status"), QStringLiteral("served")}});
        // A complete order with an unknown id is added at the end of the list instead of being
        // dropped.
        send(QStringLiteral("KITCHEN_ORDER_BUMPED"),
             QJsonObject{{QStringLiteral("order"), order(QStringLiteral("C"), QStringLiteral("ready"))}});
        drainEvents();
        QCOMPARE(
            statusesOf(client().kitchenOrders()),
            (QStringList{QStringLiteral("A:ready"), QStringLiteral("B:pending"), QStringLiteral("C:ready")}));
        // One for A, which moved from preparing to ready, and one for C, which was unknown and
        // arrived ready.
        QCOMPARE(ready.count(), 2);
    }

    void closingBumpClearsTheTableAlert_data()
    {
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<bool>("alertKept");
        // Builds a bump for order A from a few key and value pairs, so that each row shows just
        // what sets it apart.
        const auto withStatus = [](std::initializer_list<QPair<QString, QJsonValue>> entries) {
            QJsonObject payload{{QStringLiteral("order_id"), QStringLiteral("A")}};
            for (const auto &entry : entries)
                payload.insert(entry.first, entry.second);
            return payload;
        };
        // The lines become ready but the order is served. The alert follows the order's final
        // status, so it is cleared.
        QTest::newRow("order status served")
            << withStatus({{QStringLiteral("status"), QStringLiteral("ready")},
                           {QStringLiteral("order_status"), QStringLiteral("served")}})
            << false;
        // The French spelling of cancelled closes the order too. A ready order, in the next row,
        // still waits to be collected and keeps its alert.
        QTest::newRow("cancelled") << withStatus({{QStringLiteral("status"), QStringLiteral("annule")}})
                                   << false;
        QTest::newRow("ready") << withStatus({{QStringLiteral("status"), QStringLiteral("ready")}}) << true;
        // The same rule for a bump that carries the whole order; the table id is then read from
        // that order, with a trailing blank to be trimmed.
        QTest::newRow("whole order served")
            << QJsonObject{{QStringLiteral("order"),
                            order(QStringLiteral("A"), QStringLiteral("served"), {},
                                  {{QStringLiteral("table_id"), QStringLiteral("T4 ")}})}}
            << false;
    }
    void closingBumpClearsTheTableAlert()
    {
        QFETCH(QJsonObject, payload);
        QFETCH(bool, alertKept);
        // The seeded table id has a leading blank while the alert names plain T4, so clearing
        // works only if both sides are trimmed.
        seedOrders({order(QStringLiteral("A"), QStringLiteral("ready"), {},
                          {{QStringLiteral("table_id"), QStringLiteral(" T4")}})});
        send(QStringLiteral("WAITER_TABLE_READY_ALERT"),
             QJsonObject{{QStringLiteral("table_id"), QStringLiteral("T4")},
                         {QStringLiteral("order_id"), QStringLiteral("A")}});
        // A second alert, tied to no order. It has to survive every row, which rules out clearing
        // the whole set.
        send(QStringLiteral("WAITER_TABLE_READY_ALERT"),
             QJsonObject{{QStringLiteral("table_id"), QStringLiteral("T9")}});
        send(QStringLiteral("KITCHEN_ORDER_BUMPED"), payload);
        // Read without draining the event loop, since the alert set is already updated when
        // handleWsMessage returns.
        QCOMPARE(client().readyAlertTableIds().contains(QStringLiteral("T4")), alertKept);
        QVERIFY(client().readyAlertTableIds().contains(QStringLiteral("T9")));
    }

    // ---- KITCHEN_ITEM_TOGGLED ------------------------------------------------------------------

    void toggle_data()
    {
        // When true, line x of order A starts ready and A starts preparing, leaving y as the last
        // open line. Otherwise all the lines and both orders start pending.
        QTest::addColumn<bool>("xStartsReady");
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<QStringList>("orders");
        QTest::addColumn<QStringList>("firstLines");
        QTest::addColumn<QStringList>("secondLines");
        QTest::addColumn<int>("announced");
        const QString ready = QStringLiteral("ready");
        const QString preparing = QStringLiteral("preparing");
        const QString pending = QStringLiteral("pending");
        const QString cancelled = QStringLiteral("cancelled");
        // Item id and status are written last, so the extra keys can add an order id or an order
        // status but can't replace those two.
        const auto toggle = [](const QString &itemId, const QString &status, QJsonObject extra = {}) {
            extra.insert(QStringLiteral("item_id"), itemId);
            extra.insert(QStringLiteral("status"), status);
            return extra;
        };
        const QStringList untouched{QStringLiteral("A:pending"), QStringLiteral("B:pending")};
        // Both orders hold a line x. Without an order id the first match takes the toggle: A
        // becomes ready plus pending, which derives to preparing, and B is not touched.
        QTest::newRow("first order holding the line")
            << false << toggle(QStringLiteral("x"), ready)
            << QStringList{QStringLiteral("A:preparing"), QStringLiteral("B:pending")}
            << QStringList{ready, pending} << QStringList{pending} << 0;
        // The order id picks B although A comes first. B has a single line, so that line alone
        // makes the order ready, and the announcement follows. The item id is trimmed before
        // matching.
        QTest::newRow("named order") << false
                                     << toggle(QStringLiteral(" x "), ready,
                                               {{QStringLiteral("order_id"), QStringLiteral("B")}})
                                     << QStringList{QStringLiteral("A:pending"), QStringLiteral("B:ready")}
                                     << QStringList{pending, pending} << QStringList{ready} << 1;
        QTest::newRow("last open line makes the order ready")
            << true << toggle(QStringLiteral("y"), ready, {{QStringLiteral("order_id"), QStringLiteral("A")}})
            << QStringList{QStringLiteral("A:ready"), QStringLiteral("B:pending")}
            << QStringList{ready, ready} << QStringList{pending} << 1;
        // The given order status replaces the derived one: the line is only preparing, yet A
        // becomes ready and is announced.
        QTest::newRow("order status given")
            << false
            << toggle(QStringLiteral("x"), preparing,
                      {{QStringLiteral("order_status"), QStringLiteral("ready")}})
            << QStringList{QStringLiteral("A:ready"), QStringLiteral("B:pending")}
            << QStringList{preparing, pending} << QStringList{pending} << 1;
        // Cancelled lines don't count when a status is derived. B is left with no line that
        // counts, so it keeps the pending status it had.
        QTest::newRow("cancelling every line keeps the order status")
            << false
            << toggle(QStringLiteral("x"), cancelled, {{QStringLiteral("order_id"), QStringLiteral("B")}})
            << untouched << QStringList{pending, pending} << QStringList{cancelled} << 0;
        QTest::newRow("unknown line") << false << toggle(QStringLiteral("zz"), ready) << untouched
                                      << QStringList{pending, pending} << QStringList{pending} << 0;
        // Line y exists on A but the payload names B. The search stays within the named order and
        // doesn't fall back to another one.
        QTest::newRow("line of another order")
            << false
            << toggle(QStringLiteral("y"), ready, {{QStringLiteral("order_id"), QStringLiteral("B")}})
            << untouched << QStringList{pending, pending} << QStringList{pending} << 0;
        QTest::newRow("no status") << false << QJsonObject{{QStringLiteral("item_id"), QStringLiteral("x")}}
                                   << untouched << QStringList{pending, pending} << QStringList{pending} << 0;
    }
    void toggle()
    {
        QFETCH(bool, xStartsReady);
        QFETCH(QJsonObject, payload);
        QFETCH(QStringList, orders);
        QFETCH(QStringList, firstLines);
        QFETCH(QStringList, secondLines);
        QFETCH(int, announced);
        // A holds lines x and y, B a line x too.
        const QString xStatus = xStartsReady ? QStringLiteral("ready") : QStringLiteral("pending");
        // The order status is set to agree with the lines, since the seeding stores it as given
        // and derives nothing from them.
        seedOrders({order(QStringLiteral("A"),
                          xStartsReady ? QStringLiteral("preparing") : QStringLiteral("pending"),
                          {item(QStringLiteral("x"), QStringLiteral("grill"), xStatus),
                           item(QStringLiteral("y"), QStringLiteral("bar"))}),
                    order(QStringLiteral("B"), QStringLiteral("pending"),
                          {item(QStringLiteral("x"), QStringLiteral("grill"))})});
        QSignalSpy changed(&client(), &KorvaSatelliteClient::changed);
        QSignalSpy ready(&client(), &KorvaSatelliteClient::orderReady);
        send(QStringLiteral("KITCHEN_ITEM_TOGGLED"), payload);
        drainEvents();
        // One notification even for the rows that match no line or carry no status.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(statusesOf(client().kitchenOrders()), orders);
        QCOMPARE(itemStatusesOf(orderAt(0)), firstLines);
        QCOMPARE(itemStatusesOf(orderAt(1)), secondLines);
        QCOMPARE(ready.count(), announced);
    }

    void toggleStampsReadyLinesOnly()
    {
        // Line x starts with a preparation time of its own, earlier and different from the
        // fixture's clock, so keeping it and stamping it again can be told apart.
        QJsonObject stamped = item(QStringLiteral("x"), QStringLiteral("grill"), QStringLiteral("ready"));
        stamped.insert(QStringLiteral("prepared_at"), QStringLiteral("2026-12-21T11:00:00"));
        seedOrders({order(QStringLiteral("A"), QStringLiteral("preparing"),
                          {stamped, item(QStringLiteral("y"), QStringLiteral("bar"))})});
        const std::optional<QDateTime> earlier = orderAt(0).items().first().preparedAt();
        // Without this guard, two empty times would compare equal below and the test would pass
        // without proving anything.
        QVERIFY(earlier);
        send(QStringLiteral("KITCHEN_ITEM_TOGGLED"),
             QJsonObject{{QStringLiteral("item_id"), QStringLiteral("x")},
                         {QStringLiteral("status"), QStringLiteral("preparing")}});
        // Taking a line back from ready to preparing leaves its old time in place rather than
        // clearing it.
        QCOMPARE(orderAt(0).items().first().preparedAt(), earlier);
        send(QStringLiteral("KITCHEN_ITEM_TOGGLED"),
             QJsonObject{{QStringLiteral("item_id"), QStringLiteral("y")},
                         {QStringLiteral("status"), QStringLiteral("ready")}});
        // Line y moves from pending to ready and so gets the current clock. Line x is still
        // preparing, which keeps the order at preparing.
        QCOMPARE(orderAt(0).items().at(1).preparedAt(), std::optional<QDateTime>(m_fixture.clock));
        QCOMPARE(orderAt(0).status(), KitchenStatus::preparing);
    }

    // ---- derived status ------------------------------------------------------------------------

    void deriveOrderStatusFromItems_data()
    {
        // The function under test takes the lines and a status to fall back on. Held is passed as
        // the fallback, so a row expecting held shows that the lines decided nothing.
        QTest::addColumn<QStringList>("lines");
        QTest::addColumn<QString>("expected");
        // Cancelled lines are set aside first. The two that remain are both served, so the order
        // is served.
        QTest::newRow("cancelled, served, served")
            << QStringList{QStringLiteral("cancelled"), QStringLiteral("served"), QStringLiteral("served")}
            << QStringLiteral("served");
        // After the cancelled line is set aside nothing remains, which is handled like an order
        // with no lines: the fallback is returned.
        QTest::newRow("cancelled alone")
            << QStringList{QStringLiteral("cancelled")} << QStringLiteral("held");
        QTest::newRow("no lines") << QStringList() << QStringLiteral("held");
        // No line has been started, so the order keeps the status it had, whether that was pending
        // or held.
        QTest::newRow("pending, held")
            << QStringList{QStringLiteral("pending"), QStringLiteral("held")} << QStringLiteral("held");
        // One line is ready and another has not started. Work is under way but not finished, which
        // gives preparing.
        QTest::newRow("pending, ready")
            << QStringList{QStringLiteral("pending"), QStringLiteral("ready")} << QStringLiteral("preparing");
        // What is left is ready or already served, so the order counts as ready; a single ready
        // line is enough to keep it from being served.
        QTest::newRow("ready, served")
            << QStringList{QStringLiteral("ready"), QStringLiteral("served")} << QStringLiteral("ready");
        QTest::newRow("ready, cancelled")
            << QStringList{QStringLiteral("ready"), QStringLiteral("cancelled")} << QStringLiteral("ready");
        // A served line beside a held one shows that work has started, so the result is preparing
        // and not the fallback.
        QTest::newRow("held, served")
            << QStringList{QStringLiteral("held"), QStringLiteral("served")} << QStringLiteral("preparing");
        QTest::newRow("preparing") << QStringList{QStringLiteral("preparing")} << QStringLiteral("preparing");
    }
    void deriveOrderStatusFromItems()
    {
        QFETCH(QStringList, lines);
        QFETCH(QString, expected);
        QList<KitchenOrderItem> items;
        // The lines carry a status and defaults for the rest, because the result is expected to
        // depend on the statuses alone.
        for (const QString &status : lines)
            items.append(KitchenOrderItem({.status = kitchenStatusFromString(status)}));
        QCOMPARE(kitchenStatusName(EventsClient::deriveOrderStatusFromItems(items, KitchenStatus::held)),
                 expected);
    }

    // ---- KITCHEN_ORDER_RECALLED ----------------------------------------------------------------

    void recall_data()
    {
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<QString>("expected");
        const QJsonObject byId{{QStringLiteral("order_id"), QStringLiteral("A")}};
        // A null status is treated like an absent one, and both recall the order to preparing.
        QJsonObject withNull = byId;
        withNull.insert(QStringLiteral("status"), QJsonValue());
        // Case is ignored, so "Ready" is understood.
        QJsonObject asReady = byId;
        asReady.insert(QStringLiteral("status"), QStringLiteral("Ready"));
        // The recalled status is not trimmed, unlike a bump's: " ready" is not recognized and ends
        // as pending. Sharing one parsing helper between the two events would change this row.
        QJsonObject untrimmed = byId;
        untrimmed.insert(QStringLiteral("status"), QStringLiteral(" ready"));
        QTest::newRow("no status") << byId << QStringLiteral("preparing");
        QTest::newRow("null status") << withNull << QStringLiteral("preparing");
        QTest::newRow("ready") << asReady << QStringLiteral("ready");
        QTest::newRow("status read as written") << untrimmed << QStringLiteral("pending");
    }
    void recall()
    {
        QFETCH(QJsonObject, payload);
        QFETCH(QString, expected);
        // Starts from a served order whose first line has a preparation time, so the test can see
        // that a recall sends the lines back without touching that time.
        QJsonObject stamped = item(QStringLiteral("x"), QStringLiteral("grill"), QStringLiteral("served"));
        stamped.insert(QStringLiteral("prepared_at"), QStringLiteral("2026-12-21T11:00:00"));
        seedOrders({order(QStringLiteral("A"), QStringLiteral("served"),
                          {stamped, item(QStringLiteral("y"), QStringLiteral("bar"))})});
        const std::optional<QDateTime> earlier = orderAt(0).items().first().preparedAt();
        QSignalSpy ready(&client(), &KorvaSatelliteClient::orderReady);
        send(QStringLiteral("KITCHEN_ORDER_RECALLED"), payload);
        drainEvents();
        QCOMPARE(kitchenStatusName(orderAt(0).status()), expected);
        // A recall sets the order and all its lines to the same status; none of it is derived from
        // the lines.
        QCOMPARE(itemStatusesOf(orderAt(0)), (QStringList{expected, expected}));
        QCOMPARE(orderAt(0).items().first().preparedAt(), earlier);
        // A recall by id stays silent even in the row where it ends at ready. Announcements come
        // with a recall that carries the whole order.
        QCOMPARE(ready.count(), 0);
    }

    void recallWithWholeOrderReplacesAndAnnounces()
    {
        seedOrders({order(QStringLiteral("A"), QStringLiteral("served"))});
        QSignalSpy ready(&client(), &KorvaSatelliteClient::orderReady);
        // The whole order replaces the served one, and moving from served to ready counts as a
        // fresh announcement.
        send(QStringLiteral("KITCHEN_ORDER_RECALLED"),
             QJsonObject{{QStringLiteral("order"), order(QStringLiteral("A"), QStringLiteral("ready"))}});
        // An unknown id without an order adds nothing to the list and makes no announcement, so
        // the count below remains 1.
        send(QStringLiteral("KITCHEN_ORDER_RECALLED"),
             QJsonObject{{QStringLiteral("order_id"), QStringLiteral("nobody")}});
        QTRY_COMPARE(ready.count(), 1);
        QCOMPARE(statusesOf(client().kitchenOrders()), QStringList{QStringLiteral("A:ready")});
    }

    // ---- ORDER_CALLING_UPDATE ------------------------------------------------------------------

    void callingUpdateWithListReplacesWithoutAnnouncing()
    {
        seedOrders({order(QStringLiteral("A"), QStringLiteral("pending"))});
        // The alert is raised and its announcement drained before the spies exist. It is there to
        // show that replacing the order list leaves the table alerts alone.
        send(QStringLiteral("WAITER_TABLE_READY_ALERT"),
             QJsonObject{{QStringLiteral("table_id"), QStringLiteral("T2")}});
        drainEvents();
        QSignalSpy ready(&client(), &KorvaSatelliteClient::orderReady);
        QSignalSpy created(&client(), &KorvaSatelliteClient::newOrder);
        // The list takes precedence over the single order in the same payload, so D never appears.
        // Entries that are not objects are passed over, while an object that can't be read would
        // reject the frame.
        send(QStringLiteral("ORDER_CALLING_UPDATE"),
             QJsonObject{
                 {QStringLiteral("kitchen_orders"),
                  QJsonArray{order(QStringLiteral("B"), QStringLiteral("ready")), 7, QStringLiteral("x"),
                             order(QStringLiteral("C"), QStringLiteral("preparing"))}},
                 {QStringLiteral("order"), order(QStringLiteral("D"), QStringLiteral("ready"))}});
        drainEvents();
        QCOMPARE(statusesOf(client().kitchenOrders()),
                 (QStringList{QStringLiteral("B:ready"), QStringLiteral("C:preparing")}));
        // B arrives ready and both orders are unknown, yet neither stream fires: a list sets the
        // state and reports no events. This is also why seedOrders can use it.
        QCOMPARE(ready.count(), 0);
        QCOMPARE(created.count(), 0);
        QCOMPARE(client().readyAlertTableIds(), QSet<QString>{QStringLiteral("T2")});
    }

    void callingUpdateWithOrderOrBump()
    {
        seedOrders({order(QStringLiteral("A"), QStringLiteral("preparing")),
                    order(QStringLiteral("B"), QStringLiteral("preparing"))});
        QSignalSpy ready(&client(), &KorvaSatelliteClient::orderReady);
        // Without a list, the event behaves like a bump. It accepts either a complete order, as
        // here, or an order id with a status, as in the next frame.
        send(QStringLiteral("ORDER_CALLING_UPDATE"),
             QJsonObject{{QStringLiteral("order"), order(QStringLiteral("A"), QStringLiteral("ready"))}});
        send(QStringLiteral("ORDER_CALLING_UPDATE"),
             QJsonObject{{QStringLiteral("order_id"), QStringLiteral("B")},
                         {QStringLiteral("status"), QStringLiteral("ready")}});
        drainEvents();
        QCOMPARE(statusesOf(client().kitchenOrders()),
                 (QStringList{QStringLiteral("A:ready"), QStringLiteral("B:ready")}));
        // Both forms move their order from preparing to ready, and both are announced.
        QCOMPARE(ready.count(), 2);
    }

    // ---- WAITER_TABLE_READY_ALERT --------------------------------------------------------------

    void tableReadyAlertAnnouncesKnownOrdersAgain_data()
    {
        // An alert announces its order in both rows, also when the order was ready before it. A
        // bump in the same situation would stay silent.
        QTest::addColumn<QString>("status");
        QTest::newRow("already ready") << QStringLiteral("ready");
        QTest::newRow("preparing") << QStringLiteral("preparing");
    }
    void tableReadyAlertAnnouncesKnownOrdersAgain()
    {
        QFETCH(QString, status);
        // The line is pending and unlike the order, so a change that spread from the order to its
        // lines would be seen.
        seedOrders({order(QStringLiteral("A"), status,
                          {item(QStringLiteral("x"), QStringLiteral("grill"), QStringLiteral("pending"))})});
        QSignalSpy ready(&client(), &KorvaSatelliteClient::orderReady);
        send(QStringLiteral("WAITER_TABLE_READY_ALERT"),
             QJsonObject{{QStringLiteral("order_id"), QStringLiteral(" A ")},
                         {QStringLiteral("table_id"), QStringLiteral(" T3 ")}});
        QTRY_COMPARE(ready.count(), 1);
        QCOMPARE(ready.first().first().value<KitchenOrder>().id(), QStringLiteral("A"));
        QCOMPARE(statusesOf(client().kitchenOrders()), QStringList{QStringLiteral("A:ready")});
        // Only the order moves; its lines stay as they were.
        QCOMPARE(itemStatusesOf(orderAt(0)), QStringList{QStringLiteral("pending")});
        // The table id is trimmed on its way into the set, and the order id is trimmed for
        // matching.
        QCOMPARE(client().readyAlertTableIds(), QSet<QString>{QStringLiteral("T3")});
    }

    void tableReadyAlertWithWholeOrderIsForced()
    {
        // The order is ready from the start, so neither alert below changes its status. Two
        // announcements are still expected, because an alert forces one each time.
        seedOrders({order(QStringLiteral("A"), QStringLiteral("ready"))});
        QSignalSpy ready(&client(), &KorvaSatelliteClient::orderReady);
        send(QStringLiteral("WAITER_TABLE_READY_ALERT"),
             QJsonObject{{QStringLiteral("order"), order(QStringLiteral("A"), QStringLiteral("ready"))}});
        send(QStringLiteral("WAITER_TABLE_READY_ALERT"),
             QJsonObject{{QStringLiteral("order"), order(QStringLiteral("A"), QStringLiteral("ready"))}});
        drainEvents();
        QCOMPARE(ready.count(), 2);
        QCOMPARE(statusesOf(client().kitchenOrders()), QStringList{QStringLiteral("A:ready")});
    }

    void tableReadyAlertForAnUnknownOrder_data()
    {
        // When no stored order matches, the alert itself is turned into an order for the ready
        // stream. The columns list what it must contain when the payload names little or nothing.
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<QString>("id");
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("server");
        QTest::addColumn<QString>("table");
        QTest::newRow("nothing named") << QJsonObject() << QStringLiteral("alert_1800000000000")
                                       << QStringLiteral("#PRETS") << QStringLiteral("Cuisine") << QString();
        // A null id is treated as absent and gets a generated one. The blank id in the next row is
        // different: it counts as given and is trimmed to an empty text.
        QTest::newRow("null order id") << QJsonObject{{QStringLiteral("order_id"), QJsonValue()}}
                                       << QStringLiteral("alert_1800000000000") << QStringLiteral("#PRETS")
                                       << QStringLiteral("Cuisine") << QString();
        QTest::newRow("blank order id")
            << QJsonObject{{QStringLiteral("order_id"), QStringLiteral("  ")}} << QString()
            << QStringLiteral("#PRETS") << QStringLiteral("Cuisine") << QString();
        // The numeric id 77 is turned into text, and the blanks around the order number and the
        // table id are dropped.
        QTest::newRow("everything named")
            << QJsonObject{{QStringLiteral("order_id"), 77},
                           {QStringLiteral("order_number"), QStringLiteral(" 12 ")},
                           {QStringLiteral("waiter_name"), QStringLiteral("Yasmine")},
                           {QStringLiteral("table_id"), QStringLiteral(" T5 ")},
                           {QStringLiteral("table_name"), QStringLiteral("Terrasse 5")}}
            << QStringLiteral("77") << QStringLiteral("12") << QStringLiteral("Yasmine")
            << QStringLiteral("T5");
    }
    void tableReadyAlertForAnUnknownOrder()
    {
        QFETCH(QJsonObject, payload);
        QFETCH(QString, id);
        QFETCH(QString, number);
        QFETCH(QString, server);
        QFETCH(QString, table);
        QSignalSpy ready(&client(), &KorvaSatelliteClient::orderReady);
        send(QStringLiteral("WAITER_TABLE_READY_ALERT"), payload);
        QTRY_COMPARE(ready.count(), 1);
        const KitchenOrder alert = ready.first().first().value<KitchenOrder>();
        QCOMPARE(alert.id(), id);
        QCOMPARE(alert.orderNumber(), number);
        QCOMPARE(alert.serverName(), server);
        // An absent table id and an empty one look the same here, which lets the rows without a
        // table share an empty text as the expected value.
        QCOMPARE(alert.tableId().value_or(QString()), table);
        QCOMPARE(alert.status(), KitchenStatus::ready);
        QCOMPARE(alert.orderType(), QStringLiteral("dineIn"));
        // The creation time is the fixture's clock, since the payload has no date to offer.
        QCOMPARE(alert.createdAt(), m_fixture.clock);
        QVERIFY(alert.items().isEmpty());
        // The order exists just for the announcement. It is not shown on the TV screen, not paid
        // and not a void notice, and it never enters the stored list, as the check below confirms.
        QVERIFY(!alert.showOnTv() && !alert.isPaid() && !alert.isVoidNotice());
        QVERIFY(!alert.isVisibleOnTv());
        QVERIFY(client().kitchenOrders().isEmpty());
        // A table is flagged when the payload names one; an empty id must not end up in the set.
        QCOMPARE(client().readyAlertTableIds().contains(table), !table.isEmpty());
    }

    // ---- PRODUCT_86_UPDATED --------------------------------------------------------------------

    void product86_data()
    {
        // The flags are those of the three seeded products in list order: ids 12, 13 and 12 again.
        // A match on 12 must therefore mark the first and the last.
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<QList<bool>>("flags");
        // The camel-case id is accepted as text, and the number 1 counts as a set flag.
        QTest::newRow("text id, is86 1")
            << QJsonObject{{QStringLiteral("productId"), QStringLiteral("12")}, {QStringLiteral("is86"), 1}}
            << QList<bool>{true, false, true};
        QTest::newRow("is_86 true") << QJsonObject{{QStringLiteral("product_id"), 12},
                                                   {QStringLiteral("is_86"), true}}
                                    << QList<bool>{true, false, true};
        // When both spellings are present the snake-case one decides, so 13 is marked and not 12.
        QTest::newRow("snake id wins") << QJsonObject{{QStringLiteral("product_id"), 13},
                                                      {QStringLiteral("productId"), 12},
                                                      {QStringLiteral("is_86"), 1}}
                                       << QList<bool>{false, true, false};
        // A null under the first spelling does not block the second, so the id is taken from
        // productId.
        QTest::newRow("null snake id") << QJsonObject{{QStringLiteral("product_id"), QJsonValue()},
                                                      {QStringLiteral("productId"), 13},
                                                      {QStringLiteral("is86"), true}}
                                       << QList<bool>{false, true, false};
        // Zero is not a usable id, and 12.5 in the next row is not rounded to 12. Neither marks a
        // product.
        QTest::newRow("id 0") << QJsonObject{{QStringLiteral("product_id"), 0}, {QStringLiteral("is86"), 1}}
                              << QList<bool>{false, false, false};
        QTest::newRow("fractional id")
            << QJsonObject{{QStringLiteral("product_id"), 12.5}, {QStringLiteral("is86"), 1}}
            << QList<bool>{false, false, false};
        // The text "1" does not count as a set flag, though an id given as text is accepted.
        QTest::newRow("flag as text")
            << QJsonObject{{QStringLiteral("product_id"), 12}, {QStringLiteral("is86"), QStringLiteral("1")}}
            << QList<bool>{false, false, false};
    }
    void product86()
    {
        QFETCH(QJsonObject, payload);
        QFETCH(QList<bool>, flags);
        // None of the products carries a flag at the start, so a true in the result can come from
        // nowhere but the event.
        seedProducts({product(12, QStringLiteral("BRG-01"), QStringLiteral("Burger"), 9, 3),
                      product(13, QStringLiteral("FRT-01"), QStringLiteral("Frites"), 3, 10),
                      product(12, QStringLiteral("BRG-02"), QStringLiteral("Burger XL"), 12, 1)});
        QSignalSpy changed(&client(), &KorvaSatelliteClient::changed);
        send(QStringLiteral("PRODUCT_86_UPDATED"), payload);
        QCOMPARE(changed.count(), 1);
        QList<bool> actual;
        for (const Product &entry : client().products())
            actual.append(entry.is86());
        QCOMPARE(actual, flags);
    }

    void product86ClearsTheFlag()
    {
        // Starts from a marked product, because clearing the flag can't be seen on one that was
        // never marked.
        QJsonObject marked = product(12, QStringLiteral("BRG-01"), QStringLiteral("Burger"), 9, 3);
        marked.insert(QStringLiteral("is_86"), 1);
        seedProducts({marked});
        QVERIFY(client().products().first().is86());
        send(QStringLiteral("PRODUCT_86_UPDATED"),
             QJsonObject{{QStringLiteral("product_id"), 12}, {QStringLiteral("is_86"), false}});
        QVERIFY(!client().products().first().is86());
        // Changing the flag must carry the product's other fields along; the label stands for
        // them.
        QCOMPARE(client().products().first().label(), QStringLiteral("Burger"));
    }

    // ---- STOCK_UPDATED -------------------------------------------------------------------------

    void stock_data()
    {
        // The payload is applied to the same three products as above, two of which share id 12 but
        // have different refs.
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<QStringList>("expected");
        // Each product as "label price-ttc price-ht stock".
        const QStringList untouched{QStringLiteral("Burger 9 5 3"), QStringLiteral("Frites 3 2 10"),
                                    QStringLiteral("Burger XL 12 8 1")};
        // Matching by ref picks a single product, although another one has the same id. The ref is
        // trimmed and the stock may come as text.
        QTest::newRow("ref and stock as text")
            << QJsonObject{{QStringLiteral("ref"), QStringLiteral(" BRG-01 ")},
                           {QStringLiteral("newStock"), QStringLiteral("7.5")}}
            << QStringList{QStringLiteral("Burger 9 5 7.5"), QStringLiteral("Frites 3 2 10"),
                           QStringLiteral("Burger XL 12 8 1")};
        // A product is updated when its id or its ref matches. Here 13 matches the second and
        // BRG-02 the third, so both drop to 0, which is a real stock value and not a missing one.
        QTest::newRow("id or ref") << QJsonObject{{QStringLiteral("productId"), 13},
                                                  {QStringLiteral("ref"), QStringLiteral("BRG-02")},
                                                  {QStringLiteral("stock_reel"), 0}}
                                   << QStringList{QStringLiteral("Burger 9 5 3"),
                                                  QStringLiteral("Frites 3 2 0"),
                                                  QStringLiteral("Burger XL 12 8 0")};
        // When several spellings are present, stockReel beats newStock and priceTtc beats
        // price_ttc, so the result is 4 and 9.5. The price before tax is given in snake case as
        // text and still counts. Both products with id 12 are changed.
        QTest::newRow("camel spellings first")
            << QJsonObject{{QStringLiteral("product_id"), QStringLiteral("12")},
                           {QStringLiteral("stockReel"), 4},
                           {QStringLiteral("newStock"), 5},
                           {QStringLiteral("priceTtc"), 9.5},
                           {QStringLiteral("price_ttc"), 1},
                           {QStringLiteral("price_ht"), QStringLiteral("6")},
                           {QStringLiteral("label"), QStringLiteral("Burger maison")}}
            << QStringList{QStringLiteral("Burger maison 9.5 6 4"), QStringLiteral("Frites 3 2 10"),
                           QStringLiteral("Burger maison 9.5 6 4")};
        // Each field falls back on its own: a text that is not a number, a boolean price and a
        // null label all leave the product's value in place.
        QTest::newRow("unreadable values keep the product's")
            << QJsonObject{{QStringLiteral("productId"), 13},
                           {QStringLiteral("stockReel"), QStringLiteral("beaucoup")},
                           {QStringLiteral("priceTtc"), true},
                           {QStringLiteral("label"), QJsonValue()}}
            << untouched;
        // A blank ref names no product. It must not be taken as a match for anything, or the stock
        // of 1 would spread through the catalogue.
        QTest::newRow("nothing to match")
            << QJsonObject{{QStringLiteral("ref"), QStringLiteral("  ")}, {QStringLiteral("stockReel"), 1}}
            << untouched;
        // Only a true boolean asks for a refresh. The number 1 is ignored and the frame goes
        // through as a normal update, setting the stock of product 13 to 2.
        QTest::newRow("refresh flag not a boolean")
            << QJsonObject{{QStringLiteral("refresh_catalog"), 1},
                           {QStringLiteral("productId"), 13},
                           {QStringLiteral("stockReel"), 2}}
            << QStringList{QStringLiteral("Burger 9 5 3"), QStringLiteral("Frites 3 2 2"),
                           QStringLiteral("Burger XL 12 8 1")};
    }
    void stock()
    {
        QFETCH(QJsonObject, payload);
        QFETCH(QStringList, expected);
        QJsonArray products;
        products.append(product(12, QStringLiteral("BRG-01"), QStringLiteral("Burger"), 9, 3));
        products.append(product(13, QStringLiteral("FRT-01"), QStringLiteral("Frites"), 3, 10));
        products.append(product(12, QStringLiteral("BRG-02"), QStringLiteral("Burger XL"), 12, 1));
        for (qsizetype i = 0; i < products.size(); ++i) {
            QJsonObject entry = products.at(i).toObject();
            // Whole prices replace the derived ones, since 9 / 1.1 has no short decimal form and
            // would make the expected texts awkward. The list must stay as long as the product
            // list.
            entry.insert(QStringLiteral("price_ht"), QList<int>{5, 2, 8}.at(i));
            products.replace(i, entry);
        }
        seedProducts(products);
        QSignalSpy changed(&client(), &KorvaSatelliteClient::changed);
        send(QStringLiteral("STOCK_UPDATED"), payload);
        QCOMPARE(changed.count(), 1);
        QStringList actual;
        // Joining the fields into one text compares all the products and all their fields in a
        // single step; whole numbers print without decimals, so a stock of 3.0 appears as 3.
        for (const Product &entry : client().products())
            actual.append(QStringLiteral("%1 %2 %3 %4")
                              .arg(entry.label())
                              .arg(entry.priceTtc())
                              .arg(entry.priceHt())
                              .arg(entry.stockReel()));
        QCOMPARE(actual, expected);
    }

    void stockRefreshAsksTheMasterForASnapshot()
    {
        // A small HTTP server inside the test plays the master. It runs on the same event loop as
        // the client, so the request moves on only while the test waits in a QTRY macro or another
        // call that runs events.
        QTcpServer master;
        // No port is given, so the system picks a free one. The client learns it from the
        // preferences written below.
        QVERIFY(master.listen(QHostAddress::LocalHost));
        QByteArray request;
        connect(&master, &QTcpServer::newConnection, &master, [&master, &request] {
            QTcpSocket *socket = master.nextPendingConnection();
            // The socket is both sender and context of this connection, so the lambda goes away
            // with it. The request text is shared by all connections, since the test looks at how
            // it begins.
            connect(socket, &QTcpSocket::readyRead, socket, [socket, &request] {
                request += socket->readAll();
                // A request can arrive in several pieces. The blank line marks the end of the HTTP
                // headers, and answering before it would mean replying to a partial request.
                if (!request.contains("\r\n\r\n"))
                    return;
                // The content length of 2 is that of the body "{}", an empty snapshot. Changing
                // the body means changing the length too, or the client would wait for more or cut
                // it short.
                socket->write("HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nContent-Length: "
                              "2\r\nConnection: close\r\n\r\n{}");
                // This closes the connection once the written bytes have gone out, so the answer
                // is not lost.
                socket->disconnectFromHost();
            });
        });
        // A fixture of its own, so the master's address can be put in the preferences before this
        // client is created and initialized. The shared client already exists by now.
        ClientFixture fixture;
        fixture.preferences->setString(QStringLiteral("korva_mesh_tv_master_ip"),
                                       QStringLiteral("127.0.0.1"));
        fixture.preferences->setInteger(QStringLiteral("korva_mesh_tv_master_port"), master.serverPort());
        auto refreshing = std::make_unique<EventsClient>(fixture.services());
        // Runs the asynchronous init() to its end before going on, turning the event loop
        // meanwhile.
        QCoro::waitFor(refreshing->init());
        refreshing->applySnapshot(
            QJsonObject{{QStringLiteral("products"),
                         QJsonArray{product(12, QStringLiteral("BRG-01"), QStringLiteral("Burger"), 9, 3)}}});
        QSignalSpy changed(refreshing.get(), &KorvaSatelliteClient::changed);

        // The frame asks for a refresh and also carries a stock of 99 for product 12. The refresh
        // takes over and the 99 must not be applied.
        refreshing->handleWsMessage(
            frameText(QStringLiteral("STOCK_UPDATED"), QJsonObject{{QStringLiteral("refresh_catalog"), true},
                                                                   {QStringLiteral("productId"), 12},
                                                                   {QStringLiteral("stockReel"), 99}}));
        // The frame notifies once at once, before the snapshot has been fetched, and the stock is
        // still the seeded 3.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(refreshing->products().first().stockReel(), 3.0);
        QTRY_VERIFY(request.startsWith("GET /api/snapshot "));
        // The refresh notifies by itself once its answer is applied.
        QTRY_COMPARE(changed.count(), 2);
    }

    // ---- TABLE_UPDATED -------------------------------------------------------------------------

    void tableUpdate()
    {
        // The table may be nested under the table key, as here, or be the payload itself, as in
        // the frames that follow.
        send(QStringLiteral("TABLE_UPDATED"),
             QJsonObject{
                 {QStringLiteral("table"), QJsonObject{{QStringLiteral("id"), QStringLiteral("T1")},
                                                       {QStringLiteral("status"), QStringLiteral("occupied")},
                                                       {QStringLiteral("seats"), 4}}}});
        send(QStringLiteral("TABLE_UPDATED"),
             QJsonObject{{QStringLiteral("id"), QStringLiteral("T2")},
                         {QStringLiteral("status"), QStringLiteral("occupied")}});
        // A known id replaces its table in place: T1 remains first in the list and takes the new
        // status and seats. The French "addition" is read as a requested bill.
        send(QStringLiteral("TABLE_UPDATED"),
             QJsonObject{{QStringLiteral("id"), QStringLiteral("T1")},
                         {QStringLiteral("status"), QStringLiteral("addition")},
                         {QStringLiteral("seats"), 6}});
        // A table without an id can't be stored, so the count stays at 2.
        send(QStringLiteral("TABLE_UPDATED"),
             QJsonObject{{QStringLiteral("status"), QStringLiteral("occupied")}});
        QCOMPARE(client().tables().size(), 2);
        QCOMPARE(client().tables().at(0).id(), QStringLiteral("T1"));
        QCOMPARE(client().tables().at(0).status(), TableStatus::billRequested);
        QCOMPARE(client().tables().at(0).seats(), qint64(6));
        QCOMPARE(client().tables().at(1).id(), QStringLiteral("T2"));
    }

    void freedTableLosesItsAlert()
    {
        // Two tables are flagged, so the test can tell apart clearing one alert and clearing them
        // all.
        send(QStringLiteral("WAITER_TABLE_READY_ALERT"),
             QJsonObject{{QStringLiteral("table_id"), QStringLiteral("T1")}});
        send(QStringLiteral("WAITER_TABLE_READY_ALERT"),
             QJsonObject{{QStringLiteral("table_id"), QStringLiteral("T2")}});
        // An occupied table keeps its alert, as the count of 2 after this frame shows. Becoming
        // free is what removes it.
        send(QStringLiteral("TABLE_UPDATED"),
             QJsonObject{{QStringLiteral("id"), QStringLiteral("T2")},
                         {QStringLiteral("status"), QStringLiteral("occupied")}});
        QCOMPARE(client().readyAlertTableIds().size(), 2);
        send(QStringLiteral("TABLE_UPDATED"),
             QJsonObject{{QStringLiteral("id"), QStringLiteral("T1")},
                         {QStringLiteral("status"), QStringLiteral("libre")}});
        QCOMPARE(client().readyAlertTableIds(), QSet<QString>{QStringLiteral("T2")});
    }

    void tableListsApplyTheWholePayloadAsASnapshot()
    {
        // Order A is there to be replaced. If the handler read nothing but the tables, A would
        // still be in the list at the end.
        seedOrders({order(QStringLiteral("A"), QStringLiteral("preparing"))});
        QSignalSpy changed(&client(), &KorvaSatelliteClient::changed);
        QSignalSpy ready(&client(), &KorvaSatelliteClient::orderReady);
        // A tables list turns the frame into a snapshot, so the kitchen orders beside it are
        // applied as well. The entry 3 is not an object and is passed over.
        send(QStringLiteral("TABLE_UPDATED"),
             QJsonObject{{QStringLiteral("tables"),
                          QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("T9")}}, 3}},
                         {QStringLiteral("kitchen_orders"),
                          QJsonArray{order(QStringLiteral("B"), QStringLiteral("ready"))}}});
        drainEvents();
        // Two kinds of data change, but the frame notifies once. The new order B is ready and is
        // not announced, as for any list of orders.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(ready.count(), 0);
        QCOMPARE(client().tables().size(), 1);
        QCOMPARE(client().tables().first().id(), QStringLiteral("T9"));
        QCOMPARE(statusesOf(client().kitchenOrders()), QStringList{QStringLiteral("B:ready")});
    }

    void unreadableTableKeepsTheTables()
    {
        // The stored table has 2 seats. The next frame gives the seats as a word, which makes the
        // table unreadable, so the old value must remain, with one log line and no notification.
        send(QStringLiteral("TABLE_UPDATED"),
             QJsonObject{{QStringLiteral("id"), QStringLiteral("T1")}, {QStringLiteral("seats"), 2}});
        QSignalSpy changed(&client(), &KorvaSatelliteClient::changed);
        LogCapture log;
        send(QStringLiteral("TABLE_UPDATED"), QJsonObject{{QStringLiteral("id"), QStringLiteral("T1")},
                                                          {QStringLiteral("seats"), QStringLiteral("six")}});
        QCOMPARE(changed.count(), 0);
        QCOMPARE(log.lines().size(), 1);
        QCOMPARE(client().tables().first().seats(), qint64(2));
    }

    // ---- open tabs -----------------------------------------------------------------------------

    void openTabKeyAndLines_data()
    {
        // Each row has one tab, the key it must be stored under and the number of lines that must
        // be read from it.
        QTest::addColumn<QJsonObject>("tab");
        QTest::addColumn<QString>("key");
        QTest::addColumn<int>("lines");
        const QJsonObject line{{QStringLiteral("product_id"), 12},
                               {QStringLiteral("quantity"), 2},
                               {QStringLiteral("unit_price_ttc"), 9}};
        // The same line as JSON text, the form in which items_json carries the lines.
        const QString lineText =
            QString::fromUtf8(QJsonDocument(QJsonArray{line}).toJson(QJsonDocument::Compact));
        // The trimmed table id is the key, even though the tab has an id of its own.
        QTest::newRow("table id") << QJsonObject{{QStringLiteral("table_id"), QStringLiteral(" T1 ")},
                                                 {QStringLiteral("id"), QStringLiteral("tab-1")},
                                                 {QStringLiteral("items"), QJsonArray{line, line}}}
                                  << QStringLiteral("T1") << 2;
        // A table id of blanks counts as missing, and the tab's id becomes the key.
        QTest::newRow("blank table id, id") << QJsonObject{{QStringLiteral("table_id"), QStringLiteral("  ")},
                                                           {QStringLiteral("id"), QStringLiteral("T7")},
                                                           {QStringLiteral("items"), QJsonArray{line}}}
                                            << QStringLiteral("T7") << 1;
        // A null items key gives way to the text under items_json, which is parsed into lines.
        QTest::newRow("lines as JSON text") << QJsonObject{{QStringLiteral("table_id"), QStringLiteral("T1")},
                                                           {QStringLiteral("items"), QJsonValue()},
                                                           {QStringLiteral("items_json"), lineText}}
                                            << QStringLiteral("T1") << 1;
        // Text that can't be parsed gives no lines, but the tab itself is still stored and the
        // frame still notifies.
        QTest::newRow("lines as broken JSON text")
            << QJsonObject{{QStringLiteral("table_id"), QStringLiteral("T1")},
                           {QStringLiteral("items_json"), QStringLiteral("[{")}}
            << QStringLiteral("T1") << 0;
        // An empty list is an answer and not a gap: the tab has no lines, and items_json is not
        // consulted.
        QTest::newRow("items win over JSON text")
            << QJsonObject{{QStringLiteral("table_id"), QStringLiteral("T1")},
                           {QStringLiteral("items"), QJsonArray()},
                           {QStringLiteral("items_json"), lineText}}
            << QStringLiteral("T1") << 0;
        // The items key is never parsed as text; only items_json is. The same text under the wrong
        // key gives no lines.
        QTest::newRow("lines as a text") << QJsonObject{{QStringLiteral("table_id"), QStringLiteral("T1")},
                                                        {QStringLiteral("items"), lineText}}
                                         << QStringLiteral("T1") << 0;
    }
    void openTabKeyAndLines()
    {
        QFETCH(QJsonObject, tab);
        QFETCH(QString, key);
        QFETCH(int, lines);
        QSignalSpy changed(&client(), &KorvaSatelliteClient::changed);
        send(QStringLiteral("OPEN_TAB_UPDATED"), tab);
        QCOMPARE(changed.count(), 1);
        QCOMPARE(client().openTabItems().keys(), QStringList{key});
        QCOMPARE(client().openTabItems().value(key).size(), lines);
        // The remaining fields of the tab are kept under the same key as its lines. The two line
        // keys are taken out, so the lines are held in one place.
        const QJsonObject meta = client().openTabMeta().value(key);
        QVERIFY(!meta.contains(QStringLiteral("items")));
        QVERIFY(!meta.contains(QStringLiteral("items_json")));
        // The stored fields are as received, so the table id still has its blanks here while the
        // key is trimmed.
        QCOMPARE(meta.value(QStringLiteral("table_id")), tab.value(QStringLiteral("table_id")));
    }

    void openTabLinesUseTheCatalogue()
    {
        seedProducts({product(12, QStringLiteral("BRG-01"), QStringLiteral("Burger"), 9, 3)});
        LogCapture log;
        // Six entries of which three survive. They cover, in order: a catalogue product with
        // numbers as text, an unknown product with little detail, an unknown product with its own
        // details, a bad discount, a bad tax rate, and an entry that is not an object.
        send(QStringLiteral("OPEN_TAB_UPDATED"),
             QJsonObject{{QStringLiteral("table_id"), QStringLiteral("T1")},
                         {QStringLiteral("items"),
                          QJsonArray{QJsonObject{{QStringLiteral("product_id"), QStringLiteral("12")},
                                                 {QStringLiteral("quantity"), QStringLiteral("2")},
                                                 {QStringLiteral("unit_price_ttc"), QStringLiteral("8.5")}},
                                     QJsonObject{{QStringLiteral("product_id"), 40.9},
                                                 {QStringLiteral("unit_price_ttc"), 4}},
                                     QJsonObject{{QStringLiteral("product_id"), 41},
                                                 {QStringLiteral("product_label"), QStringLiteral("Thé")},
                                                 {QStringLiteral("product_ref"), QStringLiteral("TEA")},
                                                 {QStringLiteral("vat_rate"), 10},
                                                 {QStringLiteral("quantity"), 1},
                                                 {QStringLiteral("unit_price_ttc"), 2}},
                                     QJsonObject{{QStringLiteral("product_id"), 12},
                                                 {QStringLiteral("quantity"), 1},
                                                 {QStringLiteral("unit_price_ttc"), 9},
                                                 {QStringLiteral("discount_percent"), QStringLiteral("10")}},
                                     QJsonObject{{QStringLiteral("product_id"), 42},
                                                 {QStringLiteral("quantity"), 1},
                                                 {QStringLiteral("unit_price_ttc"), 9},
                                                 {QStringLiteral("vat_rate"), QStringLiteral("10")}},
                                     QStringLiteral("not a line")}}});
        const QList<CartItem> lines = client().openTabItems().value(QStringLiteral("T1"));
        QCOMPARE(lines.size(), 3);
        QCOMPARE(lines.at(0).product().label(), QStringLiteral("Burger"));
        QCOMPARE(lines.at(0).quantity(), 2.0);
        // The price of the line wins over the catalogue's 9, while the label comes from the
        // catalogue. An id given as the text "12" is enough to find the product.
        QCOMPARE(lines.at(0).unitPriceTtc(), 8.5);
        // An article the catalogue lacks gets a stand-in.
        QCOMPARE(lines.at(1).product().id(), qint64(40));
        QCOMPARE(lines.at(1).product().label(), QStringLiteral("Article"));
        QCOMPARE(lines.at(1).product().ref(), QStringLiteral("ITEM-40"));
        QCOMPARE(lines.at(1).product().category(), QStringLiteral("Général"));
        QCOMPARE(lines.at(1).product().vatRate(), 0.0);
        QCOMPARE(lines.at(1).product().isService(), qint64(1));
        QCOMPARE(lines.at(1).product().priceTtc(), 4.0);
        // No quantity was given, so the line counts as one piece.
        QCOMPARE(lines.at(1).quantity(), 1.0);
        QCOMPARE(lines.at(2).product().label(), QStringLiteral("Thé"));
        QCOMPARE(lines.at(2).product().ref(), QStringLiteral("TEA"));
        QCOMPARE(lines.at(2).product().vatRate(), 10.0);
        // The line with a text discount and the stand-in with a text tax rate are each skipped.
        const QStringList skipped =
            log.lines(QStringLiteral("[KorvaSatelliteClient] CartItem parse skipped: "));
        QCOMPARE(skipped.size(), 2);
        // The entry that is not an object is dropped without a log line, so the two parse failures
        // are all the log may hold.
        QCOMPARE(log.lines().size(), 2);
    }

    void openTabVersions()
    {
        // Gives T1 the version 3, which the table of versions in the next frame must overwrite.
        send(QStringLiteral("OPEN_TAB_UPDATED"),
             QJsonObject{{QStringLiteral("table_id"), QStringLiteral("T1")},
                         {QStringLiteral("tab_version"), 3}});
        // A tab can bring the versions of other tables with it. Keys are trimmed and versions may
        // be text, so " T1 " with "5" updates T1. Versions of 0, a blank key and the fractional
        // 1.5 are left out, and so is T2, whose own version is 0.
        send(QStringLiteral("OPEN_TAB_UPDATED"),
             QJsonObject{{QStringLiteral("table_id"), QStringLiteral("T2")},
                         {QStringLiteral("tab_version"), QStringLiteral("0")},
                         {QStringLiteral("open_table_versions"),
                          QJsonObject{{QStringLiteral(" T1 "), QStringLiteral("5")},
                                      {QStringLiteral("T3"), 2},
                                      {QStringLiteral("T4"), 0},
                                      {QStringLiteral("  "), 9},
                                      {QStringLiteral("T5"), 1.5}}}});
        const QHash<QString, qint64> expected{{QStringLiteral("T1"), 5}, {QStringLiteral("T3"), 2}};
        QCOMPARE(client().openTableVersions(), expected);
        // A later tab raises its own version again, this time through tab_version.
        send(QStringLiteral("OPEN_TAB_UPDATED"),
             QJsonObject{{QStringLiteral("table_id"), QStringLiteral("T1")},
                         {QStringLiteral("tab_version"), 6}});
        QCOMPARE(client().openTableVersions().value(QStringLiteral("T1")), qint64(6));
    }

    void deletingOpenTabs_data()
    {
        // Two tabs exist, T1 with the id tab-1 and T2 with the id tab-2. The remaining column must
        // be in alphabetical order, because the test sorts the keys before comparing.
        QTest::addColumn<QJsonObject>("payload");
        QTest::addColumn<QStringList>("remaining");
        QTest::newRow("by table id") << QJsonObject{{QStringLiteral("table_id"), QStringLiteral(" T1 ")}}
                                     << QStringList{QStringLiteral("T2")};
        // The id is tried as a key first, so it may simply name the table.
        QTest::newRow("by id naming the key")
            << QJsonObject{{QStringLiteral("id"), QStringLiteral("T2")}} << QStringList{QStringLiteral("T1")};
        // If the id is not a key, it is compared with the id stored among each tab's fields, which
        // leads from tab-1 to T1.
        QTest::newRow("by the tab's own id") << QJsonObject{{QStringLiteral("id"), QStringLiteral("tab-1")}}
                                             << QStringList{QStringLiteral("T2")};
        QTest::newRow("unknown id") << QJsonObject{{QStringLiteral("id"), QStringLiteral("tab-9")}}
                                    << QStringList{QStringLiteral("T1"), QStringLiteral("T2")};
        // An empty table id with no id beside it deletes nothing; it must not be taken as a wish
        // to clear everything.
        QTest::newRow("nothing named") << QJsonObject{{QStringLiteral("table_id"), QStringLiteral("")}}
                                       << QStringList{QStringLiteral("T1"), QStringLiteral("T2")};
    }
    void deletingOpenTabs()
    {
        QFETCH(QJsonObject, payload);
        QFETCH(QStringList, remaining);
        const QJsonArray line{QJsonObject{{QStringLiteral("product_id"), 1},
                                          {QStringLiteral("quantity"), 1},
                                          {QStringLiteral("unit_price_ttc"), 2}}};
        // The version has to be above 0, because a version of 0 is not stored and the check on the
        // versions would then fail for a reason unrelated to deletion.
        send(QStringLiteral("OPEN_TAB_UPDATED"),
             QJsonObject{{QStringLiteral("table_id"), QStringLiteral("T1")},
                         {QStringLiteral("id"), QStringLiteral("tab-1")},
                         {QStringLiteral("tab_version"), 2},
                         {QStringLiteral("items"), line}});
        send(QStringLiteral("OPEN_TAB_UPDATED"),
             QJsonObject{{QStringLiteral("table_id"), QStringLiteral("T2")},
                         {QStringLiteral("id"), QStringLiteral("tab-2")},
                         {QStringLiteral("tab_version"), 4},
                         {QStringLiteral("items"), line}});
        // Both tables are flagged, since deleting a tab must also clear the alert of its table.
        send(QStringLiteral("WAITER_TABLE_READY_ALERT"),
             QJsonObject{{QStringLiteral("table_id"), QStringLiteral("T1")}});
        send(QStringLiteral("WAITER_TABLE_READY_ALERT"),
             QJsonObject{{QStringLiteral("table_id"), QStringLiteral("T2")}});
        QSignalSpy changed(&client(), &KorvaSatelliteClient::changed);
        send(QStringLiteral("OPEN_TAB_DELETED"), payload);
        // One notification even when the payload matches no tab.
        QCOMPARE(changed.count(), 1);
        // The keys come from containers that promise no useful order, so they are sorted to make
        // the comparison stable. The parameter is a copy, which can be sorted without affecting
        // the caller's list.
        const auto sorted = [](QStringList keys) {
            keys.sort();
            return keys;
        };
        // Lines, fields, versions and alerts are kept apart but share the same key. A deletion
        // that misses one of the four would leave stale data for a table whose tab is gone, so all
        // four are compared.
        QCOMPARE(sorted(client().openTabItems().keys()), remaining);
        QCOMPARE(sorted(client().openTabMeta().keys()), remaining);
        QCOMPARE(sorted(client().openTableVersions().keys()), remaining);
        QCOMPARE(sorted(client().readyAlertTableIds().values()), remaining);
    }

    // ---- modifiers -----------------------------------------------------------------------------

    void normalizeBoolInts()
    {
        // Four cases in one object: a true and a false that are listed, a true that is not listed,
        // and a text that merely looks like a boolean.
        const QJsonObject source{{QStringLiteral("a"), true},
                                 {QStringLiteral("b"), false},
                                 {QStringLiteral("c"), true},
                                 {QStringLiteral("d"), QStringLiteral("true")}};
        const QJsonObject result =
            EventsClient::normalizeBoolInts(source, {QLatin1StringView("a"), QLatin1StringView("b"),
                                                     QLatin1StringView("d"), QLatin1StringView("missing")});
        // Listed booleans become 1 and 0. The unlisted c and the text under d must come out
        // unchanged, and a listed key that is absent must not be created.
        QCOMPARE(result.value(QStringLiteral("a")), QJsonValue(1));
        QCOMPARE(result.value(QStringLiteral("b")), QJsonValue(0));
        QCOMPARE(result.value(QStringLiteral("c")), QJsonValue(true));
        QCOMPARE(result.value(QStringLiteral("d")), QJsonValue(QStringLiteral("true")));
        QVERIFY(!result.contains(QStringLiteral("missing")));
        // The conversion works on a copy, so the caller's object still holds its boolean.
        QCOMPARE(source.value(QStringLiteral("a")), QJsonValue(true));
    }

    void modifierGroupsReadBooleans()
    {
        // The flags arrive as JSON booleans. Both a false and a true default are present, so a
        // reader that gives one fixed answer would fail.
        const QJsonArray groups{
            QJsonObject{{QStringLiteral("id"), QStringLiteral("g1")},
                        {QStringLiteral("is_required"), false},
                        {QStringLiteral("modifiers"),
                         QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("m1")},
                                                {QStringLiteral("is_default"), false}},
                                    QJsonObject{{QStringLiteral("id"), QStringLiteral("m2")},
                                                {QStringLiteral("is_default"), true}},
                                    QStringLiteral("skipped")}}},
            QJsonObject{{QStringLiteral("id"), QStringLiteral("g2")},
                        {QStringLiteral("modifiers"), QStringLiteral("none")}},
            7};
        const QList<ModifierGroup> read = EventsClient::parseModifierGroups(groups);
        // The number 7 is passed over, leaving two groups. The text among the modifiers of the
        // first group is passed over in the same way.
        QCOMPARE(read.size(), 2);
        QVERIFY(!read.at(0).isRequired());
        QCOMPARE(read.at(0).modifiers().size(), 2);
        QVERIFY(!read.at(0).modifiers().at(0).isDefault());
        QVERIFY(read.at(0).modifiers().at(1).isDefault());
        // A modifiers value that is not a list gives a group without modifiers and doesn't reject
        // the group.
        QVERIFY(read.at(1).modifiers().isEmpty());
    }

    void modifiersUpdated_data()
    {
        // The groups may come as a bare array or under modifier_groups, and both forms are tried
        // with a readable and an unreadable group.
        QTest::addColumn<QJsonValue>("payload");
        QTest::addColumn<int>("notifications");
        const QJsonObject bad{{QStringLiteral("id"), QStringLiteral("g")},
                              {QStringLiteral("max_selections"), QStringLiteral("deux")}};
        const QJsonObject good{{QStringLiteral("id"), QStringLiteral("g")},
                               {QStringLiteral("is_required"), true}};
        QTest::newRow("array") << QJsonValue(QJsonArray{good}) << 1;
        QTest::newRow("object") << QJsonValue(
                                       QJsonObject{{QStringLiteral("modifier_groups"), QJsonArray{good}}})
                                << 1;
        QTest::newRow("unreadable array") << QJsonValue(QJsonArray{bad}) << 0;
        QTest::newRow("unreadable object")
            << QJsonValue(QJsonObject{{QStringLiteral("modifier_groups"), QJsonArray{bad}}}) << 0;
        // The value under modifier_groups is an object and not an array, so the bad group inside
        // it is never read: no failure, and the frame notifies as usual.
        QTest::newRow("object without groups")
            << QJsonValue(QJsonObject{{QStringLiteral("modifier_groups"), bad}}) << 1;
    }
    void modifiersUpdated()
    {
        QFETCH(QJsonValue, payload);
        QFETCH(int, notifications);
        QSignalSpy changed(&client(), &KorvaSatelliteClient::changed);
        LogCapture log;
        send(QStringLiteral("MODIFIERS_UPDATED"), payload);
        QCOMPARE(changed.count(), notifications);
        // Each frame either notifies or logs one line, never both, so the expected number of log
        // lines is 1 minus the notifications.
        QCOMPARE(log.lines().size(), 1 - notifications);
    }

    // ---- BILLIARD_UPDATED ----------------------------------------------------------------------

    void billiards()
    {
        // Small helpers: this one builds a session payload, and the next reads the stored ids in
        // order, so each step can be checked in one comparison.
        const auto session = [](const QString &id) {
            return QJsonObject{{QStringLiteral("id"), id}, {QStringLiteral("games_count"), 1}};
        };
        const auto ids = [this] {
            QStringList result;
            for (const BilliardSession &entry : client().billiardSessions())
                result.append(entry.id());
            return result;
        };
        // An array replaces the whole list, and the 3 in it is passed over.
        send(QStringLiteral("BILLIARD_UPDATED"),
             QJsonArray{session(QStringLiteral("s1")), 3, session(QStringLiteral("s2"))});
        QCOMPARE(ids(), (QStringList{QStringLiteral("s1"), QStringLiteral("s2")}));
        // A single session under the session key is added at the end if its id is unknown.
        send(QStringLiteral("BILLIARD_UPDATED"),
             QJsonObject{{QStringLiteral("session"), session(QStringLiteral("s3"))}});
        // A bare session with a known id updates the stored one without moving or doubling it. The
        // two frames after it, one without an id and one that is a plain text, change nothing.
        send(QStringLiteral("BILLIARD_UPDATED"), session(QStringLiteral("s1")));
        send(QStringLiteral("BILLIARD_UPDATED"), QJsonObject{{QStringLiteral("games_count"), 2}});
        send(QStringLiteral("BILLIARD_UPDATED"), QStringLiteral("s9"));
        QCOMPARE(ids(), (QStringList{QStringLiteral("s1"), QStringLiteral("s2"), QStringLiteral("s3")}));
        // The billiard_sessions list takes precedence over the id beside it: the list becomes s4
        // alone, and s5 is not added.
        send(QStringLiteral("BILLIARD_UPDATED"),
             QJsonObject{{QStringLiteral("billiard_sessions"), QJsonArray{session(QStringLiteral("s4"))}},
                         {QStringLiteral("id"), QStringLiteral("s5")}});
        QCOMPARE(ids(), QStringList{QStringLiteral("s4")});
    }

    void unreadableSessionKeepsTheSessions()
    {
        // Stores s1, which both bad frames below must leave untouched.
        send(QStringLiteral("BILLIARD_UPDATED"),
             QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("s1")}}});
        QJsonObject bad{{QStringLiteral("id"), QStringLiteral("s2")},
                        {QStringLiteral("hourly_rate"), QStringLiteral("cher")}};
        QSignalSpy changed(&client(), &KorvaSatelliteClient::changed);
        LogCapture log;
        // A readable session s3 precedes the bad one. As s1 alone must remain, the array is read
        // in full before anything is replaced.
        send(QStringLiteral("BILLIARD_UPDATED"),
             QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("s3")}}, bad});
        send(QStringLiteral("BILLIARD_UPDATED"), QJsonObject{{QStringLiteral("session"), bad}});
        QCOMPARE(changed.count(), 0);
        // One line for each of the two frames, the array and the single session.
        QCOMPARE(log.lines().size(), 2);
        QCOMPARE(client().billiardSessions().size(), 1);
        QCOMPARE(client().billiardSessions().first().id(), QStringLiteral("s1"));
    }
};

// Provides a main() with a QCoreApplication and no GUI, which gives the tests the event loop that
// queued signals and sockets need. The moc file is included below because the Q_OBJECT class is
// defined in this source file and not in a header.
QTEST_GUILESS_MAIN(TestSatelliteClientEvents)
#include "tst_satellite_client_events.moc"
