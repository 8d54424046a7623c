// The offline outbox replayed against the master simulator: order, keys, refusals, and the mirror.
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "integration_support.h"
#include "simulated_kitchen.h"

namespace {

// Replays stored changes from a client to a simulated master on loopback and checks both ends. A
// test seeds the simulator's kitchen, puts entries into the preference store as JSON, loads them
// into the client and starts a flush, directly or by connecting. The simulator's recorded requests
// show what was sent and in what order; the client's outbox, its stored copy and its mirrored
// orders show what the answers did. Order matters in the set-up: seeding comes before connecting
// so that the mirror starts from those orders, and because connecting itself replays the outbox,
// tests that flush by hand store their entries afterwards.
const QString bumpPath1 = QStringLiteral("/api/kds/orders/ko-1/bump");
const QString bumpPath2 = QStringLiteral("/api/kds/orders/ko-2/bump");
const QString bumpPath3 = QStringLiteral("/api/kds/orders/ko-3/bump");

// The creation time is the same for each entry, so it cannot tell two entries apart: the order the
// tests expect is the order of the list passed to storeOutbox.
QJsonObject entry(const QString &key, const QString &path, const QJsonObject &body)
{
    return {{QStringLiteral("idempotency_key"), key},
            {QStringLiteral("path"), path},
            {QStringLiteral("body"), body},
            {QStringLiteral("created_at"), QStringLiteral("2026-12-20T10:00:00.000")}};
}

// Names no station, so the bump concerns the whole order. For "ko-2" the path becomes
// /api/kds/orders/ko-2/bump, the same text as bumpPath2; the two must stay equal because faults
// are set and requests are compared by path.
QJsonObject bumpEntry(const QString &key, const QString &orderId)
{
    return entry(
        key, QStringLiteral("/api/kds/orders/%1/bump").arg(orderId),
        {{QStringLiteral("order_id"), orderId}, {QStringLiteral("status"), QStringLiteral("ready")}});
}

/// Pick-up orders ko-1, ko-2 and ko-3, each with two grill lines, still being prepared. No media: their
/// downloads would notify the listeners at moments of their own.
void seedKitchen(MasterSimulator &master)
{
    master.setSnapshotOverrides({{QStringLiteral("media_manifest"), QJsonArray()}});
    // For n = 2 this makes order ko-2, numbered A2, with lines ko-2-a and ko-2-b. Two lines per
    // order let the toggle test tell a finished line from a finished order.
    for (int n = 1; n <= 3; ++n) {
        const QString id = QStringLiteral("ko-%1").arg(n);
        master.kitchen()->createOrder(QJsonObject{
            {QStringLiteral("id"), id},
            {QStringLiteral("order_number"), QStringLiteral("A%1").arg(n)},
            {QStringLiteral("order_type"), QStringLiteral("takeaway")},
            {QStringLiteral("status"), QStringLiteral("preparing")},
            {QStringLiteral("items"),
             QJsonArray{QJsonObject{{QStringLiteral("id"), id + QStringLiteral("-a")},
                                    {QStringLiteral("station"), QStringLiteral("grill")},
                                    {QStringLiteral("status"), QStringLiteral("preparing")}},
                        QJsonObject{{QStringLiteral("id"), id + QStringLiteral("-b")},
                                    {QStringLiteral("station"), QStringLiteral("grill")},
                                    {QStringLiteral("status"), QStringLiteral("preparing")}}}},
        });
    }
}

/// Puts the entries in the preference store and loads them, as start-up does.
void storeOutbox(LiveFixture &live, const QList<QJsonObject> &entries)
{
    QJsonArray array;
    for (const QJsonObject &item : entries)
        array.append(item);
    // Replaces whatever was stored under the key, so a second call does not add to the first. The
    // load is awaited below because the client replays its own list in memory, which the write
    // alone does not fill.
    live.stores.preferences->setString(
        KorvaSatelliteClient::outboxPreferenceKey(),
        QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
    QCoro::waitFor(live.client->loadOfflineOutbox());
}

// An entry without a key gives an empty string instead of being skipped, so a comparison still
// notices that the entry is there.
QStringList keysOf(const QJsonArray &entries)
{
    QStringList keys;
    for (const QJsonValue &item : entries)
        keys.append(item.toObject().value(QLatin1StringView("idempotency_key")).toString());
    return keys;
}

// Reads the list the client holds in memory. persistedKeys reads the stored copy; tests check
// both, since a removal made in one place might not have reached the other.
QStringList outboxKeys(const KorvaSatelliteClient &client)
{
    QJsonArray array;
    for (const QJsonObject &item : client.offlineOutbox())
        array.append(item);
    return keysOf(array);
}

/// The keys kept in the preference store; none when the key is gone.
std::optional<QStringList> persistedKeys(const ClientFixture &stores)
{
    const auto stored = stores.preferences->string(KorvaSatelliteClient::outboxPreferenceKey());
    // A missing key and an empty list are different results: a stored "[]", or text that does not
    // parse as JSON, gives an empty list, which does not equal nullopt. Tests can therefore
    // require that the key itself is gone.
    if (!stored)
        return std::nullopt;
    return keysOf(QJsonDocument::fromJson(stored->toUtf8()).array());
}

/// The paths of the replays the master received, in order.
QStringList replayedPaths(const MasterSimulator &master)
{
    QStringList paths;
    for (const RecordedRequest &request : master.requests()) {
        // Authentication is a POST too, so it has to be left out by its path; snapshot and health
        // requests drop out by their method. A new POST outside the outbox would show up here as a
        // replay.
        if (request.method == "POST" && request.path != u"/api/mesh/auth")
            paths.append(request.path);
    }
    return paths;
}

// Returns a copy taken at the time of the call, so a test that waits for a later change has to
// call it again. Empty when the mirror holds no order with that id.
std::optional<KitchenOrder> mirroredOrder(const KorvaSatelliteClient &client, const QString &id)
{
    for (const KitchenOrder &order : client.kitchenOrders()) {
        if (order.id() == id)
            return order;
    }
    return std::nullopt;
}

QStringList readyOrderIds(const KorvaSatelliteClient &client)
{
    QStringList ids;
    for (const KitchenOrder &order : client.kitchenOrders()) {
        if (order.status() == KitchenStatus::ready)
            ids.append(order.id());
    }
    // Sorted so that comparisons do not depend on the order in which the mirror keeps its orders.
    ids.sort();
    return ids;
}

// Asks the simulator, not the mirror: the two differ while an answer is lost or a snapshot is
// pending. The id must be one the kitchen holds, because the result of the lookup is dereferenced
// directly.
QString masterOrderStatus(const MasterSimulator &master, const QString &id)
{
    return master.kitchen()->order(id)->value(QLatin1StringView("status")).toString();
}

qsizetype eventsNamed(const QSignalSpy &spy, const QString &name)
{
    qsizetype count = 0;
    // The event's name is expected as the first argument of the spied signal. Each comparison adds
    // 1 when it matches and 0 otherwise.
    for (const QList<QVariant> &arguments : spy)
        count += arguments.at(0).toString() == name;
    return count;
}

/// Connected once (lease and mirror in hand), then cut from the link with no reconnection due: what
/// the mirror shows afterwards can only come from the replays' answers.
bool connectThenLoseTheLink(LiveFixture &live, MasterSimulator &master)
{
    if (!live.connectTo(master))
        return false;
    // Set before the links are closed, so the hour is already in force when the client notices the
    // loss. A reconnection would replay the outbox by itself and fetch a snapshot, which would
    // hide what the flush under test did.
    live.client->reconnectBaseDelay = std::chrono::hours(1);
    master.closeLinks();
    return QTest::qWaitFor([&] { return live.client->state() == SatelliteConnectionState::disconnected; },
                           5000);
}

// Selects a row's entries in one switch and its expectations in another. A new value needs a case
// in both, and a row in the data function.
enum class Result { bump, toggle, recall, tabItems, tabMerge, tabVersionNotANumber };

/// A preference store that breaks down in a way nobody expects when the outbox is written.
class BrokenOutboxStore final : public PreferenceStore {
public:
    // The inner store is shared with the test, which can therefore put an outbox into it directly,
    // past the overrides that throw. Reads and other keys are passed through, so the client starts
    // up and loads its entries normally.
    explicit BrokenOutboxStore(std::shared_ptr<MemoryPreferenceStore> inner)
        : m_inner(std::move(inner))
    {
    }
    bool contains(const QString &key) const override { return m_inner->contains(key); }
    std::optional<QString> string(const QString &key) const override { return m_inner->string(key); }
    std::optional<qint64> integer(const QString &key) const override { return m_inner->integer(key); }
    std::optional<bool> boolean(const QString &key) const override { return m_inner->boolean(key); }
    // Throws for the outbox key before anything reaches the inner store, so the old stored text
    // stays as it was. This is the path taken when entries remain after a removal.
    void setString(const QString &key, const QString &value) override
    {
        if (key == KorvaSatelliteClient::outboxPreferenceKey())
            throw std::logic_error("store broke down");
        m_inner->setString(key, value);
    }
    void setInteger(const QString &key, qint64 value) override { m_inner->setInteger(key, value); }
    void setBoolean(const QString &key, bool value) override { m_inner->setBoolean(key, value); }
    // Has to fail like setString: an outbox that becomes empty is not written as an empty list,
    // its key is removed.
    void remove(const QString &key) override
    {
        if (key == KorvaSatelliteClient::outboxPreferenceKey())
            throw std::logic_error("store broke down");
        m_inner->remove(key);
    }

private:
    std::shared_ptr<MemoryPreferenceStore> m_inner;
};

} // namespace

// These declarations let the types travel through QVariant, which the test table's columns and
// QFETCH use. They must stand at global scope, after the types are complete and before the class
// that uses them.
Q_DECLARE_METATYPE(SimFault)
Q_DECLARE_METATYPE(std::optional<SimFault>)
Q_DECLARE_METATYPE(Result)

class TestOfflineOutbox : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Points the writable standard locations at test directories, so a run does not touch the
    // user's own files.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Three bumps; the master answers the second as the row says.
    void answersDecideWhatStays_data()
    {
        // Each row gives the second answer and its results: the paths that reached the master, the
        // keys left in the outbox, and the orders shown ready. The number of ready orders is also
        // the expected return value of the flush, so a row cannot state the two separately.
        QTest::addColumn<std::optional<SimFault>>("fault");
        QTest::addColumn<QStringList>("sent");
        QTest::addColumn<QStringList>("kept");
        QTest::addColumn<QStringList>("readyInMirror");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("errorCode");
        QTest::addColumn<int>("notifications");
        QTest::addColumn<int>("pausedLines");
        const QStringList all{bumpPath1, bumpPath2, bumpPath3};
        const QStringList firstTwo{bumpPath1, bumpPath2};
        const QStringList lastTwo{QStringLiteral("k2"), QStringLiteral("k3")};
        const QStringList oneAndThree{QStringLiteral("ko-1"), QStringLiteral("ko-3")};
        const QStringList onlyOne{QStringLiteral("ko-1")};
        const int disconnected = int(SatelliteConnectionState::disconnected);
        // With remaining set to 1 the fault is spent on a single request, and the path then
        // answers normally again.
        const auto refusal = [](int status, const char *body) {
            return std::optional<SimFault>(
                SimFault{.status = status, .body = QByteArray(body), .remaining = 1});
        };

        // An empty optional leaves the simulator to its ordinary answers. Three accepted entries
        // still give a single notification: the listeners are told once per replay, not once per
        // entry.
        QTest::newRow("all accepted")
            << std::optional<SimFault>() << all << QStringList()
            << QStringList{QStringLiteral("ko-1"), QStringLiteral("ko-2"), QStringLiteral("ko-3")}
            << disconnected << QString() << 1 << 0;
        // A server failure may pass, so the replay stops and keeps k2 at the head with k3 behind
        // it; sending k3 first would break the order. An answer did arrive, so no pause is logged.
        QTest::newRow("503 on the second")
            << refusal(503, "{}") << firstTwo << lastTwo << onlyOne << disconnected << QString() << 1 << 0;
        // A final refusal of this one change: k2 is dropped without being applied and the replay
        // goes on. Three requests are sent, two count as replayed, and ko-2 does not become ready.
        QTest::newRow("409 with a code of its own")
            << refusal(409, R"({"error_code":"ORDER_LOCKED"})") << all << QStringList() << oneAndThree
            << disconnected << QString() << 1 << 0;
        // Same status as the lease refusal below but the opposite result, so the code in the body
        // decides, not the 401 alone. Here the entry is dropped and the connection's error stays
        // empty.
        QTest::newRow("401 with a code that is not about the lease")
            << refusal(401, R"({"code":"station_closed"})") << all << QStringList() << oneAndThree
            << disconnected << QString() << 1 << 0;
        // The refusal's own notification, then the one for the entry replayed before it.
        QTest::newRow("401 INVALID_LEASE")
            << refusal(401, R"({"error_code":"INVALID_LEASE"})") << firstTwo << lastTwo << onlyOne
            << disconnected << QStringLiteral("INVALID_LEASE") << 2 << 0;
        // With no code to read, a 403 counts against the device and not against the entry: the
        // outbox is kept, and the error text is built from the status, giving HTTP_403.
        QTest::newRow("403 without a code") << refusal(403, "{}") << firstTwo << lastTwo << onlyOne
                                            << disconnected << QStringLiteral("HTTP_403") << 2 << 0;
        // The code is accepted under "code" as well as "error_code", and is trimmed and put in
        // capitals before it is compared: " device_revoked " becomes DEVICE_REVOKED. The entries
        // are kept even though the device is now revoked.
        QTest::newRow("403 device revoked, under code")
            << refusal(403, R"({"code":" device_revoked "})") << firstTwo << lastTwo << onlyOne
            << int(SatelliteConnectionState::revoked) << QStringLiteral("DEVICE_REVOKED") << 2 << 0;
        QTest::newRow("401 pairing required")
            << refusal(401, R"({"error_code":"PAIRING_REQUIRED"})") << firstTwo << lastTwo << onlyOne
            << int(SatelliteConnectionState::pairingRequired) << QStringLiteral("PAIRING_REQUIRED") << 2 << 0;
        // Not the master's answer: whatever redirected it never passed the change on.
        QTest::newRow("redirected by something in front of the master")
            << std::optional<SimFault>(
                   SimFault{.redirectTo = QByteArray("http://127.0.0.1:9/"), .remaining = 1})
            << firstTwo << lastTwo << onlyOne << disconnected << QString() << 1 << 0;
        // Made by the master, but the answer is lost: kept, to go again with the same key.
        QTest::newRow("answer cut short")
            << std::optional<SimFault>(SimFault{.resetAfterPartialBody = true, .remaining = 1}) << firstTwo
            << lastTwo << onlyOne << disconnected << QString() << 1 << 1;
        QTest::newRow("no answer in time")
            << std::optional<SimFault>(SimFault{.noAnswer = true, .remaining = 1}) << firstTwo << lastTwo
            << onlyOne << disconnected << QString() << 1 << 1;
    }
    void answersDecideWhatStays()
    {
        QFETCH(std::optional<SimFault>, fault);
        QFETCH(QStringList, sent);
        QFETCH(QStringList, kept);
        QFETCH(QStringList, readyInMirror);
        QFETCH(int, state);
        QFETCH(QString, errorCode);
        QFETCH(int, notifications);
        QFETCH(int, pausedLines);
        MasterSimulator master(loopbackMaster());
        QVERIFY(master.start());
        seedKitchen(master);
        LiveFixture live;
        // Bounds the row where no answer comes: the client gives up after 300 ms and the test does
        // not have to sit through a longer wait.
        live.client->outboxReplayTimeout = 300ms;
        QVERIFY(connectThenLoseTheLink(live, master));
        // Nothing is ready before the flush, so an order found ready afterwards owes it to a
        // replay.
        QVERIFY(readyOrderIds(*live.client).isEmpty());
        QJsonObject first = bumpEntry(QStringLiteral("k1"), QStringLiteral("ko-1"));
        // A key left in the body is the entry's key once sent.
        QJsonObject firstBody = first.value(QLatin1StringView("body")).toObject();
        firstBody.insert(QStringLiteral("idempotency_key"), QStringLiteral("stale"));
        first.insert(QStringLiteral("body"), firstBody);
        storeOutbox(live, {first, bumpEntry(QStringLiteral("k2"), QStringLiteral("ko-2")),
                           bumpEntry(QStringLiteral("k3"), QStringLiteral("ko-3"))});
        if (fault)
            master.setFault(bumpPath2, *fault);
        // The loop at the end derives the expected key from the position of each POST,
        // authentication included. Without this the connection's own request would be counted as
        // k1.
        master.clearRequests();
        // Created after connecting and loading, so that their notifications are not counted with
        // those of the replay.
        QSignalSpy notified(live.client.get(), &KorvaSatelliteClient::changed);
        LogCapture log;

        const int replayed = QCoro::waitFor(live.client->flushOfflineOutbox());

        QCOMPARE(replayedPaths(master), sent);
        // Counts the accepted entries, not those sent or removed: in the 409 row three go out and
        // none is left, but the result is 2.
        QCOMPARE(replayed, readyInMirror.size());
        QCOMPARE(outboxKeys(*live.client), kept);
        QCOMPARE(persistedKeys(live.stores),
                 kept.isEmpty() ? std::nullopt : std::optional<QStringList>(kept));
        // Applied from the answers themselves: no link brought these changes.
        QCOMPARE(readyOrderIds(*live.client), readyInMirror);
        QCOMPARE(int(live.client->state()), state);
        QCOMPARE(live.client->errorCodeText(), errorCode);
        QCOMPARE(notified.size(), notifications);
        QCOMPARE(log.lines()
                     .filter(QStringLiteral("[KorvaSatelliteClient] Outbox replay paused on ") + bumpPath2 +
                             QStringLiteral(": "))
                     .size(),
                 pausedLines);
        // Together with the check above, this means that nothing else was logged: a refusal the
        // master did answer leaves no line.
        QCOMPARE(log.lines().size(), pausedLines);
        QVERIFY(!live.client->outboxFlushInProgress());

        int n = 0;
        for (const RecordedRequest &request : master.requests()) {
            if (request.method != "POST")
                continue;
            // The nth POST must carry the nth key, in the header and in the body alike. For the
            // first one this also proves that the "stale" key placed in its body was replaced by
            // k1.
            const QByteArray key = "k" + QByteArray::number(++n);
            QCOMPARE(request.header("X-Idempotency-Key"), key);
            QCOMPARE(request.jsonBody().value(QLatin1StringView("idempotency_key")).toString(),
                     QString::fromUtf8(key));
            // The lease is read after the flush, so the rows that end revoked or in need of
            // pairing also require the client to hold the same lease it sent.
            QCOMPARE(request.header("Authorization"),
                     "Bearer " + live.client->leaseToken().value_or(QString()).toUtf8());
            QCOMPARE(request.header("Content-Type"), QByteArray("application/json"));
            QCOMPARE(request.header("X-Korva-Device-Id"), live.client->deviceId().toUtf8());
            QCOMPARE(request.header("X-Korva-App-Type"), QByteArray("tv"));
        }
    }

    void answersReachTheMirrorAtOnce_data()
    {
        QTest::addColumn<Result>("result");
        QTest::newRow("bump of one station") << Result::bump;
        QTest::newRow("line toggled") << Result::toggle;
        QTest::newRow("recall") << Result::recall;
        QTest::newRow("tab lines") << Result::tabItems;
        QTest::newRow("tab lines merged") << Result::tabMerge;
        QTest::newRow("tab version that is not a number") << Result::tabVersionNotANumber;
    }
    void answersReachTheMirrorAtOnce()
    {
        QFETCH(Result, result);
        MasterSimulator master(loopbackMaster());
        QVERIFY(master.start());
        seedKitchen(master);
        // Done before the client connects, so its first snapshot already shows ko-1 ready and the
        // recall has something to undo.
        if (result == Result::recall)
            master.kitchen()->bump(QJsonObject{{QStringLiteral("order_id"), QStringLiteral("ko-1")}});
        LiveFixture live;
        QVERIFY(connectThenLoseTheLink(live, master));
        const QString table = QStringLiteral("T4");
        const QJsonArray lines{QJsonObject{{QStringLiteral("line_id"), QStringLiteral("l1")},
                                           {QStringLiteral("product_id"), 9001},
                                           {QStringLiteral("product_label"), QStringLiteral("Thé")},
                                           {QStringLiteral("quantity"), 2},
                                           {QStringLiteral("unit_price_ttc"), 15}}};
        // The id is padded on purpose. The path uses T4 and the checks below look the tab up under
        // "T4", so the spaces must not end up in the mirror's key.
        const QJsonObject tabBody{{QStringLiteral("table_id"), QStringLiteral(" T4 ")},
                                  {QStringLiteral("items"), lines}};
        const QString itemsPath = QStringLiteral("/api/tabs/T4/items");
        QList<QJsonObject> entries;
        switch (result) {
        case Result::bump:
            // Names a station this time. Both lines of ko-1 belong to the grill, so bumping that
            // station finishes the whole order.
            entries.append(entry(QStringLiteral("k1"), bumpPath1,
                                 {{QStringLiteral("order_id"), QStringLiteral("ko-1")},
                                  {QStringLiteral("status"), QStringLiteral("ready")},
                                  {QStringLiteral("station"), QStringLiteral("grill")}}));
            break;
        case Result::toggle:
            entries.append(entry(QStringLiteral("k1"),
                                 QStringLiteral("/api/kds/orders/ko-1/items/ko-1-a/toggle"),
                                 {{QStringLiteral("order_id"), QStringLiteral("ko-1")},
                                  {QStringLiteral("item_id"), QStringLiteral("ko-1-a")},
                                  {QStringLiteral("status"), QStringLiteral("ready")}}));
            break;
        case Result::recall:
            // Checks the starting point: if the mirror did not show ko-1 ready here, finding it in
            // preparation after the recall would prove nothing.
            QCOMPARE(mirroredOrder(*live.client, QStringLiteral("ko-1"))->status(), KitchenStatus::ready);
            entries.append(entry(QStringLiteral("k1"), QStringLiteral("/api/kds/orders/ko-1/recall"),
                                 {{QStringLiteral("order_id"), QStringLiteral("ko-1")}}));
            break;
        case Result::tabItems:
            entries.append(entry(QStringLiteral("k1"), itemsPath, tabBody));
            break;
        case Result::tabMerge:
            entries.append(entry(QStringLiteral("k1"), itemsPath, tabBody));
            entries.append(entry(QStringLiteral("k2"), itemsPath + QStringLiteral("/merge"), tabBody));
            break;
        case Result::tabVersionNotANumber:
            // The status is a success, so the entry is settled, but the version cannot be read as
            // a number. The second entry, an ordinary bump, is there to show that the replay does
            // not go on after that.
            master.setFault(itemsPath, SimFault{.status = 200,
                                                .body = QByteArray(R"({"tab_version":"deux","items":[]})"),
                                                .remaining = 1});
            entries.append(entry(QStringLiteral("k1"), itemsPath, tabBody));
            entries.append(bumpEntry(QStringLiteral("k2"), QStringLiteral("ko-1")));
            break;
        }
        storeOutbox(live, entries);
        LogCapture log;

        const int replayed = QCoro::waitFor(live.client->flushOfflineOutbox());

        const std::optional<KitchenOrder> order = mirroredOrder(*live.client, QStringLiteral("ko-1"));
        QVERIFY(order);
        switch (result) {
        case Result::bump:
            QCOMPARE(replayed, 1);
            QCOMPARE(order->status(), KitchenStatus::ready);
            QCOMPARE(order->items().at(1).status(), KitchenStatus::ready);
            // ko-1 is a takeaway order, so once ready it must also appear in the list for the
            // counter, not just change its status.
            QCOMPARE(live.client->counterReadyOrders().size(), 1);
            QCOMPARE(live.client->counterReadyOrders().first().id(), QStringLiteral("ko-1"));
            break;
        case Result::toggle:
            QCOMPARE(replayed, 1);
            QCOMPARE(order->items().at(0).status(), KitchenStatus::ready);
            QCOMPARE(order->items().at(1).status(), KitchenStatus::preparing);
            QCOMPARE(order->status(), KitchenStatus::preparing); // the master's order_status
            break;
        case Result::recall:
            QCOMPARE(replayed, 1);
            QCOMPARE(order->status(), KitchenStatus::preparing);
            break;
        case Result::tabItems:
        case Result::tabMerge: {
            // Each accepted entry raises the tab's version by one, and the merge adds its line
            // instead of replacing the first. One entry gives version 1 with one line; two give
            // version 2 with two lines, the first still l1 with quantity 2.
            const int count = result == Result::tabMerge ? 2 : 1;
            QCOMPARE(replayed, count);
            QCOMPARE(live.client->openTableVersions().value(table), qint64(count));
            const QList<CartItem> items = live.client->openTabItems().value(table);
            QCOMPARE(items.size(), count);
            QCOMPARE(items.first().quantity(), 2.0);
            QCOMPARE(items.first().lineId(), QStringLiteral("l1"));
            break;
        }
        case Result::tabVersionNotANumber:
            // Removed before its answer was read; the replay stops there, as on a failed request.
            QCOMPARE(replayed, 1);
            QCOMPARE(outboxKeys(*live.client), QStringList{QStringLiteral("k2")});
            QCOMPARE(persistedKeys(live.stores), QStringList{QStringLiteral("k2")});
            QVERIFY(!live.client->openTableVersions().contains(table));
            QVERIFY(!live.client->openTabItems().contains(table));
            QCOMPARE(order->status(), KitchenStatus::preparing);
            QCOMPARE(replayedPaths(master), QStringList{itemsPath});
            QCOMPARE(log.lines().size(), 1);
            QVERIFY(log.lines().first().startsWith(
                QStringLiteral("[KorvaSatelliteClient] Outbox replay paused on ") + itemsPath +
                QStringLiteral(": ")));
            // Leaves before the shared checks below, which require an empty outbox and no pause in
            // the log; this case ends with k2 kept and one pause.
            return;
        }
        QVERIFY(live.client->offlineOutbox().isEmpty());
        QCOMPARE(persistedKeys(live.stores), std::nullopt);
        QVERIFY(log.lines().filter(QStringLiteral("paused")).isEmpty());
    }

    // Looks at the stored copy during the replay and not just at its end. A program stopped
    // between two requests then finds in the store just the entries that are not settled yet.
    void writtenBackAfterEveryRemoval()
    {
        MasterSimulator master(loopbackMaster());
        QVERIFY(master.start());
        seedKitchen(master);
        LiveFixture live;
        QVERIFY(connectThenLoseTheLink(live, master));
        storeOutbox(live, {bumpEntry(QStringLiteral("k1"), QStringLiteral("ko-1")),
                           bumpEntry(QStringLiteral("k2"), QStringLiteral("ko-2")),
                           bumpEntry(QStringLiteral("k3"), QStringLiteral("ko-3"))});
        // Dropped for good: written back as well.
        master.setFault(bumpPath2, SimFault::answer(409, R"({"error_code":"ORDER_LOCKED"})"));
        QList<std::optional<QStringList>> storedAtEachRequest;
        connect(&master, &MasterSimulator::requestReceived, this, [&](const RecordedRequest &request) {
            if (request.method == "POST")
                storedAtEachRequest.append(persistedKeys(live.stores));
        });

        // Two, for k1 and k3: the refused k2 leaves the outbox but is not counted.
        QCOMPARE(QCoro::waitFor(live.client->flushOfflineOutbox()), 2);

        // One list per request, read as it arrives: all three keys at first, k1 gone by the second
        // request, and k2 gone by the third although it was refused.
        const QList<std::optional<QStringList>> expected{
            QStringList{QStringLiteral("k1"), QStringLiteral("k2"), QStringLiteral("k3")},
            QStringList{QStringLiteral("k2"), QStringLiteral("k3")}, QStringList{QStringLiteral("k3")}};
        QCOMPARE(storedAtEachRequest, expected);
        QCOMPARE(persistedKeys(live.stores), std::nullopt);
    }

    void connectingReplaysTheOutboxFirst()
    {
        MasterSimulator master(loopbackMaster());
        QVERIFY(master.start());
        seedKitchen(master);
        LiveFixture live;
        // Stored before connecting, unlike in the tests that flush by hand: here the connection
        // has to start the replay.
        storeOutbox(live, {bumpEntry(QStringLiteral("k1"), QStringLiteral("ko-1")),
                           bumpEntry(QStringLiteral("k2"), QStringLiteral("ko-2"))});

        QVERIFY(live.connectTo(master));

        // Awaited by the connection: done when it returns.
        QVERIFY(live.client->offlineOutbox().isEmpty());
        QCOMPARE(persistedKeys(live.stores), std::nullopt);
        QCOMPARE(live.client->state(), SatelliteConnectionState::connected);
        QCOMPARE(masterOrderStatus(master, QStringLiteral("ko-1")), QStringLiteral("ready"));
        QCOMPARE(masterOrderStatus(master, QStringLiteral("ko-2")), QStringLiteral("ready"));
        // After the authentication, with its lease, then a fresh snapshot.
        QTRY_VERIFY(!master.requestsTo(QStringLiteral("/api/snapshot")).isEmpty());
        QStringList order;
        for (const RecordedRequest &request : master.requests()) {
            if (!request.webSocket)
                order.append(request.path);
        }
        // The exact list matters. A snapshot taken before the bumps would show the orders as they
        // were, and a repeated path would mean that an entry went out twice.
        QCOMPARE(order, (QStringList{QStringLiteral("/api/mesh/auth"), bumpPath1, bumpPath2,
                                     QStringLiteral("/api/snapshot")}));
        QCOMPARE(master.requestsTo(bumpPath1).first().header("Authorization"),
                 "Bearer " + live.client->leaseToken()->toUtf8());
    }

    void lostAnswerIsMadeOnceByTheMaster_data()
    {
        QTest::addColumn<SimFault>("fault");
        QTest::newRow("answer cut short") << SimFault{.resetAfterPartialBody = true, .remaining = 1};
        // Ten times the 300 ms allowed for a replay: the client gives up long before the answer,
        // while the bump has already been made.
        QTest::newRow("answer too late") << SimFault{.delay = 3s, .remaining = 1};
    }
    void lostAnswerIsMadeOnceByTheMaster()
    {
        QFETCH(SimFault, fault);
        MasterSimulator master(loopbackMaster());
        QVERIFY(master.start());
        seedKitchen(master);
        LiveFixture live;
        live.client->outboxReplayTimeout = 300ms;
        QVERIFY(live.connectTo(master));
        // Stored once connected, so the first attempt is the flush below and the second is the
        // next connection's.
        storeOutbox(live, {bumpEntry(QStringLiteral("k1"), QStringLiteral("ko-1"))});
        master.setFault(bumpPath1, fault);
        QSignalSpy events(master.kitchen(), &SimulatedKitchen::eventRaised);
        LogCapture log;

        // Zero although the master did make the change: the client counts what it knows to be
        // accepted.
        QCOMPARE(QCoro::waitFor(live.client->flushOfflineOutbox()), 0);
        // Made by the master, unknown to the satellite: kept, to go again with the same key.
        QCOMPARE(eventsNamed(events, QStringLiteral("KITCHEN_ORDER_BUMPED")), 1);
        QCOMPARE(outboxKeys(*live.client), QStringList{QStringLiteral("k1")});
        QCOMPARE(persistedKeys(live.stores), QStringList{QStringLiteral("k1")});
        QCOMPARE(log.lines().filter(QStringLiteral("Outbox replay paused on ") + bumpPath1).size(), 1);
        // The kitchen moves on, so that the bump made a second time would show.
        master.kitchen()->recall(QJsonObject{{QStringLiteral("order_id"), QStringLiteral("ko-1")}});

        QVERIFY(live.connectTo(master));

        QVERIFY(live.client->offlineOutbox().isEmpty());
        // The answer is the first one again, applied at once, though the kitchen has moved on since...
        QCOMPARE(mirroredOrder(*live.client, QStringLiteral("ko-1"))->status(), KitchenStatus::ready);
        const QList<RecordedRequest> sent = master.requestsTo(bumpPath1);
        // Both attempts carry the same key and body, which is how the master recognises the second
        // one. It repeats its first answer without bumping again: still one event, and the order
        // stays recalled.
        QCOMPARE(sent.size(), 2);
        QCOMPARE(sent.at(1).header("X-Idempotency-Key"), sent.at(0).header("X-Idempotency-Key"));
        QCOMPARE(sent.at(1).jsonBody(), sent.at(0).jsonBody());
        QCOMPARE(eventsNamed(events, QStringLiteral("KITCHEN_ORDER_BUMPED")), 1);
        QCOMPARE(masterOrderStatus(master, QStringLiteral("ko-1")), QStringLiteral("preparing"));
        // ...and the snapshot that follows the replay brings the recall back.
        QTRY_COMPARE(mirroredOrder(*live.client, QStringLiteral("ko-1"))->status(), KitchenStatus::preparing);
    }

    void nothingIsSent_data()
    {
        // The number selects the set-up steps in the test body: 0 enters demo mode, 1 skips the
        // connection, 2 disposes the client, 3 stores no entry. In the first three an entry is
        // waiting, so something else must hold the replay back.
        QTest::addColumn<int>("kind");
        QTest::newRow("demo mode") << 0;
        QTest::newRow("no master known") << 1;
        QTest::newRow("disposed") << 2;
        QTest::newRow("empty outbox") << 3;
    }
    void nothingIsSent()
    {
        QFETCH(int, kind);
        MasterSimulator master(loopbackMaster());
        QVERIFY(master.start());
        seedKitchen(master);
        LiveFixture live;
        if (kind != 1)
            QVERIFY(live.connectTo(master));
        // Follows the connection, which would otherwise replay the entry and leave nothing for the
        // flush to hold back.
        if (kind != 3)
            storeOutbox(live, {bumpEntry(QStringLiteral("k1"), QStringLiteral("ko-1"))});
        if (kind == 0)
            live.client->enterDemoMode();
        if (kind == 2)
            live.client->dispose();
        // Read after the switch to demo mode or the disposal, so the comparison below covers the
        // flush alone and not what those calls may do to the outbox.
        const QStringList before = outboxKeys(*live.client);

        QCOMPARE(QCoro::waitFor(live.client->flushOfflineOutbox()), 0);
        // Anything sent would have reached the master by the time a request of the test's own does.
        QNetworkAccessManager http;
        // The probe is a GET, so replayedPaths does not count it as a replay.
        QNetworkReply *probe =
            http.get(QNetworkRequest(QUrl(master.baseUrl() + QStringLiteral("/api/health"))));
        QTRY_VERIFY(probe->isFinished());
        probe->deleteLater();

        QVERIFY(replayedPaths(master).isEmpty());
        QCOMPARE(outboxKeys(*live.client), before);
        QVERIFY(!live.client->outboxFlushInProgress());
    }

    void oneReplayAtATime()
    {
        MasterSimulator master(loopbackMaster());
        QVERIFY(master.start());
        seedKitchen(master);
        LiveFixture live;
        QVERIFY(connectThenLoseTheLink(live, master));
        storeOutbox(live, {bumpEntry(QStringLiteral("k1"), QStringLiteral("ko-1")),
                           bumpEntry(QStringLiteral("k2"), QStringLiteral("ko-2"))});

        // A QCoro task starts running when it is called, up to its first suspension. The flush is
        // therefore already in progress on the next line, before anything waits for it.
        QCoro::Task<int> running = live.client->flushOfflineOutbox();
        QVERIFY(live.client->outboxFlushInProgress());
        // The second call returns 0 at once and does not join the running one, whose own result is
        // still 2. The paths below show that each entry was sent a single time.
        QCOMPARE(QCoro::waitFor(live.client->flushOfflineOutbox()), 0);
        QCOMPARE(QCoro::waitFor(std::move(running)), 2);

        QCOMPARE(replayedPaths(master), (QStringList{bumpPath1, bumpPath2}));
        QVERIFY(!live.client->outboxFlushInProgress());
    }

    // An entry whose answer arrives after disposal counts as unanswered: k1 stays in the outbox
    // and k2 is not sent.
    void disposingStopsTheReplay()
    {
        MasterSimulator master(loopbackMaster());
        QVERIFY(master.start());
        seedKitchen(master);
        LiveFixture live;
        QVERIFY(live.connectTo(master));
        storeOutbox(live, {bumpEntry(QStringLiteral("k1"), QStringLiteral("ko-1")),
                           bumpEntry(QStringLiteral("k2"), QStringLiteral("ko-2"))});
        // The client is disposed while the master holds its first replay.
        master.setFault(bumpPath1, SimFault{.delay = 100ms});
        // Disposes from inside the simulator's signal, while the flush is suspended waiting for
        // the answer. The 100 ms delay makes that answer come after the disposal.
        connect(&master, &MasterSimulator::requestReceived, this, [&](const RecordedRequest &request) {
            if (request.path == bumpPath1)
                live.client->dispose();
        });

        QCOMPARE(QCoro::waitFor(live.client->flushOfflineOutbox()), 0);

        QCOMPARE(replayedPaths(master), QStringList{bumpPath1});
        QCOMPARE(outboxKeys(*live.client), (QStringList{QStringLiteral("k1"), QStringLiteral("k2")}));
        QVERIFY(!live.client->outboxFlushInProgress());
    }

    void brokenStoreEndsTheReplay()
    {
        MasterSimulator master(loopbackMaster());
        QVERIFY(master.start());
        seedKitchen(master);
        // The client is built by hand here because its preference store has to be replaced before
        // construction.
        ClientFixture stores;
        KorvaSatelliteClient::Services services = stores.services();
        services.preferences = std::make_shared<BrokenOutboxStore>(stores.preferences);
        // The simulator's leases run on real time, so the client must judge them by the real clock
        // and not by the fixture's.
        services.clock = [] { return QDateTime::currentDateTime(); };
        KorvaSatelliteClient client(services);
        client.setDiscoveryPort(0);
        QCoro::waitFor(client.init());
        // Written to the inner store: going through the client's own store would throw at once.
        // Reading still works, so both entries load, and the failure comes when the first removal
        // is written back.
        stores.preferences->setString(
            KorvaSatelliteClient::outboxPreferenceKey(),
            QString::fromUtf8(
                QJsonDocument(QJsonArray{bumpEntry(QStringLiteral("k1"), QStringLiteral("ko-1")),
                                         bumpEntry(QStringLiteral("k2"), QStringLiteral("ko-2"))})
                    .toJson(QJsonDocument::Compact)));
        QCoro::waitFor(client.loadOfflineOutbox());
        QCOMPARE(client.offlineOutbox().size(), 2);
        LogCapture log;

        // Passed on to the connection, which reports it instead of letting it out.
        QVERIFY(!QCoro::waitFor(client.connectToMaster(QStringLiteral("127.0.0.1"), master.port())));

        QVERIFY(!client.outboxFlushInProgress());
        QCOMPARE(client.state(), SatelliteConnectionState::disconnected);
        QCOMPARE(client.errorCodeText(), QStringLiteral("NETWORK_ERROR"));
        QCOMPARE(log.lines().filter(QStringLiteral("store broke down")).size(), 1);
        // The failed connection must not leave a link open behind it; closing takes a moment,
        // hence the retry.
        QTRY_COMPARE(master.linkCount(), 0);
        // Nor does a replay started by hand leave the client stuck in one.
        bool thrown = false;
        // The coroutine uses variables captured by the lambda, so the lambda must outlive it. It
        // does, because waitFor blocks until the coroutine ends, within the same full expression.
        // The exception is caught inside, so the test goes on to its checks.
        QCoro::waitFor([&]() -> QCoro::Task<> {
            try {
                co_await client.flushOfflineOutbox();
            } catch (const std::logic_error &) {
                thrown = true;
            }
        }());
        QVERIFY(thrown);
        QVERIFY(!client.outboxFlushInProgress());
    }
};

// The generated code is included below because the Q_OBJECT class is defined in this source file
// and not in a header; the include has to come after the class.
QTEST_MAIN(TestOfflineOutbox)
#include "tst_offline_outbox.moc"
