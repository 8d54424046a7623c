// The simulator's replay paths and their idempotency keys: a change sent again is answered, not made again.
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>

#include "master_simulator.h"
#include "simulated_kitchen.h"

namespace {

// What the checks need from a reply, copied out so that the reply itself can be released. A body
// that is not a JSON object gives an empty object, and lookups in it then fail the comparisons.
struct Answer {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

// Sends the request and waits in a local event loop, which keeps this thread's events running
// until the reply has finished.
Answer post(QNetworkAccessManager &http, const QString &url,
            const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &body)
{
    QNetworkRequest request{QUrl(url)};
    // A transfer silent for 5 seconds is aborted, which also finishes the reply; without this
    // limit an answer that never comes would leave the loop below running.
    request.setTransferTimeout(5000);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    QNetworkReply *reply = http.post(request, body);
    QEventLoop loop;
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // The status is 0 when no HTTP answer arrived, as the missing attribute converts to 0. The
    // body must be read before the reply is released.
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->error(),
                  reply->readAll()};
    reply->deleteLater();
    return answer;
}

// The order must be held, since the optional is dereferenced directly. An item index past the end
// gives an empty string.
QString itemStatus(const SimulatedKitchen &kitchen, const QString &orderId, int item = 0)
{
    return kitchen.order(orderId)
        ->value(QLatin1StringView("items"))
        .toArray()
        .at(item)
        .toObject()
        .value(QLatin1StringView("status"))
        .toString();
}

QString orderStatus(const SimulatedKitchen &kitchen, const QString &orderId)
{
    return kitchen.order(orderId)->value(QLatin1StringView("status")).toString();
}

// Argument 0 of the recorded signal is the event name; each comparison adds 1 or 0 to the count.
qsizetype eventsNamed(const QSignalSpy &spy, const QString &name)
{
    qsizetype count = 0;
    for (const QList<QVariant> &arguments : spy)
        count += arguments.at(0).toString() == name;
    return count;
}

/// A master with one order (two grill lines) and a lease for "dev-1".
struct ReplayFixture {
    MasterSimulator master{MasterSimConfig::forTests()};
    QString token;

    // Must have returned true before headers() is used, because the token is set here. The order
    // is created before a test attaches its spy, so its KITCHEN_ORDER_NEW is not among the counted
    // events.
    bool start()
    {
        if (!master.start())
            return false;
        // Both lines are preparing, so the status derived from them agrees with the one given, and
        // a bump to ready is a visible change.
        master.kitchen()->createOrder(QJsonObject{
            {QStringLiteral("id"), QStringLiteral("ko-1")},
            {QStringLiteral("order_number"), QStringLiteral("A12")},
            {QStringLiteral("order_type"), QStringLiteral("takeaway")},
            {QStringLiteral("status"), QStringLiteral("preparing")},
            {QStringLiteral("items"),
             QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("it-1")},
                                    {QStringLiteral("station"), QStringLiteral("grill")},
                                    {QStringLiteral("status"), QStringLiteral("preparing")}},
                        QJsonObject{{QStringLiteral("id"), QStringLiteral("it-2")},
                                    {QStringLiteral("station"), QStringLiteral("grill")},
                                    {QStringLiteral("status"), QStringLiteral("preparing")}}}},
        });
        // Device id and app type are the same as those headers() sends along with this token.
        token = master.issueLeaseToken(QStringLiteral("dev-1"), QStringLiteral("TV"), QStringLiteral("tv"));
        return true;
    }
    // With an empty key the idempotency header is left out altogether, which leaves the key in the
    // body as the only one.
    QList<QPair<QByteArray, QByteArray>> headers(const QByteArray &key) const
    {
        QList<QPair<QByteArray, QByteArray>> list{{"Content-Type", "application/json"},
                                                  {"X-Korva-Device-Id", "dev-1"},
                                                  {"X-Korva-App-Type", "tv"},
                                                  {"Authorization", "Bearer " + token.toUtf8()}};
        if (!key.isEmpty())
            list.append({"X-Idempotency-Key", key});
        return list;
    }
};

// Tells the shared test body which preparation and which checks belong to a row.
enum class Change { bump, toggle, recall, tabItems, tabMerge };

} // namespace

// Lets the test table carry Change values through QVariant. The macro specialises a Qt template,
// so it stands outside the unnamed namespace.
Q_DECLARE_METATYPE(Change)

class TestMasterReplays : public QObject {
    Q_OBJECT

    QNetworkAccessManager m_http;

private Q_SLOTS:
    // One row for each kind of change, all with key k-1. QFETCH finds the columns by name, so
    // names and types here must match those in the test.
    void repeatedKeyMakesTheChangeOnce_data()
    {
        QTest::addColumn<Change>("change");
        QTest::addColumn<QString>("path");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<bool>("keyInHeader");
        QTest::newRow("bump") << Change::bump << QStringLiteral("/api/kds/orders/ko-1/bump")
                              << QByteArray(R"({"order_id":"ko-1","status":"ready","idempotency_key":"k-1"})")
                              << true;
        // Same request as the row above but without the header: the key in the body has to be
        // enough.
        QTest::newRow("bump, key in the body only")
            << Change::bump << QStringLiteral("/api/kds/orders/ko-1/bump")
            << QByteArray(R"({"order_id":"ko-1","status":"ready","idempotency_key":"k-1"})") << false;
        // Without a status a toggle flips the line: made twice, it would be back where it started.
        QTest::newRow("toggle") << Change::toggle << QStringLiteral("/api/kds/orders/ko-1/items/it-1/toggle")
                                << QByteArray(
                                       R"({"order_id":"ko-1","item_id":"it-1","idempotency_key":"k-1"})")
                                << true;
        QTest::newRow("recall") << Change::recall << QStringLiteral("/api/kds/orders/ko-1/recall")
                                << QByteArray(R"({"order_id":"ko-1","idempotency_key":"k-1"})") << true;
        // The tab rows send the same body to two paths; they differ in what a second key does to
        // the list of lines.
        QTest::newRow("tab items")
            << Change::tabItems << QStringLiteral("/api/tabs/T4/items")
            << QByteArray(R"({"table_id":"T4","items":[{"line_id":"l1"}],"idempotency_key":"k-1"})") << true;
        QTest::newRow("tab merge")
            << Change::tabMerge << QStringLiteral("/api/tabs/T4/items/merge")
            << QByteArray(R"({"table_id":"T4","items":[{"line_id":"l1"}],"idempotency_key":"k-1"})") << true;
    }
    // Sends the same request twice, with the kitchen changed in between where a repeat would
    // otherwise not show, then checks that the second answer equals the first and that nothing
    // more happened.
    void repeatedKeyMakesTheChangeOnce()
    {
        QFETCH(Change, change);
        QFETCH(QString, path);
        QFETCH(QByteArray, body);
        QFETCH(bool, keyInHeader);
        ReplayFixture fixture;
        QVERIFY(fixture.start());
        SimulatedKitchen &kitchen = *fixture.master.kitchen();
        const QString order = QStringLiteral("ko-1");
        // A recall of an order already preparing would change nothing and raise no event, so the
        // order is made ready first. This comes before the spy, which therefore does not count
        // this bump.
        if (change == Change::recall)
            kitchen.bump(QJsonObject{{QStringLiteral("order_id"), order},
                                     {QStringLiteral("status"), QStringLiteral("ready")}});
        QSignalSpy events(&kitchen, &SimulatedKitchen::eventRaised);
        const auto headers = fixture.headers(keyInHeader ? QByteArray("k-1") : QByteArray());
        const QString url = fixture.master.baseUrl() + path;

        const Answer first = post(m_http, url, headers, body);
        QCOMPARE(first.status, 200);
        // The kitchen moves on meanwhile, so that the change made a second time would show.
        if (change == Change::bump)
            kitchen.recall(QJsonObject{{QStringLiteral("order_id"), order}});
        // Toggles and tab changes need no such step: a second flip shows in the line's status, a
        // second tab change in the version.
        if (change == Change::recall)
            kitchen.bump(QJsonObject{{QStringLiteral("order_id"), order},
                                     {QStringLiteral("status"), QStringLiteral("ready")}});
        // Taken after the step in between, which raises an event of its own, so that only the
        // second request is measured.
        const qsizetype eventsBefore = events.size();
        const Answer second = post(m_http, url, headers, body);
        QCOMPARE(second.status, first.status);
        // The stored answer comes back byte for byte, even when it no longer describes the
        // kitchen: the repeated bump still says ready while the order is preparing again.
        QCOMPARE(second.body, first.body);
        QCOMPARE(events.size(), eventsBefore); // nothing made, nothing pushed
        // Both requests reached the master, so the second answer did come from its replay path.
        QCOMPARE(fixture.master.requestsTo(path).size(), 2);

        switch (change) {
        case Change::bump:
            // The one event is from the first request; the recall in between goes by another name.
            QCOMPARE(eventsNamed(events, QStringLiteral("KITCHEN_ORDER_BUMPED")), 1);
            // The order is still as the recall in between left it; a bump made again would have
            // turned it ready.
            QCOMPARE(orderStatus(kitchen, order), QStringLiteral("preparing"));
            break;
        case Change::toggle:
            QCOMPARE(eventsNamed(events, QStringLiteral("KITCHEN_ITEM_TOGGLED")), 1);
            // One flip takes the line from preparing to ready; a second would have taken it back.
            QCOMPARE(itemStatus(kitchen, order), QStringLiteral("ready"));
            break;
        case Change::recall:
            QCOMPARE(eventsNamed(events, QStringLiteral("KITCHEN_ORDER_RECALLED")), 1);
            // Left ready by the bump in between; a recall made again would show as preparing.
            QCOMPARE(orderStatus(kitchen, order), QStringLiteral("ready"));
            break;
        case Change::tabItems:
        case Change::tabMerge: {
            // Read from the repeated answer: the first change moved the version to 1 and the
            // repeat did not move it further.
            QCOMPARE(second.json().value(QLatin1StringView("tab_version")).toInt(), 1);
            // Another key is another change: the version moves by one, not by two.
            const Answer other = post(m_http, url, fixture.headers("k-2"), body);
            QCOMPARE(other.json().value(QLatin1StringView("tab_version")).toInt(), 2);
            // The same single line is sent under the second key: the merge path then holds it
            // twice, while the plain items path still holds one.
            QCOMPARE(other.json().value(QLatin1StringView("items")).toArray().size(),
                     change == Change::tabMerge ? 2 : 1);
            break;
        }
        }
    }

    // The empty body stands for a fault with no body of its own, for which the simulator's code is
    // expected; the other rows expect their own code back.
    void scriptedRefusalMakesNoChange_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("code");
        QTest::newRow("server error") << 503 << QByteArray() << QStringLiteral("SIMULATED_REFUSAL");
        QTest::newRow("conflict") << 409 << QByteArray(R"({"error_code":"ORDER_LOCKED"})")
                                  << QStringLiteral("ORDER_LOCKED");
        QTest::newRow("lease refused")
            << 401 << QByteArray(R"({"error_code":"INVALID_LEASE"})") << QStringLiteral("INVALID_LEASE");
    }
    void scriptedRefusalMakesNoChange()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(QString, code);
        ReplayFixture fixture;
        QVERIFY(fixture.start());
        const QString path = QStringLiteral("/api/kds/orders/ko-1/bump");
        // Limited to one request, so the same path answers normally when the change is sent again.
        SimFault fault{.status = status, .remaining = 1};
        // Left unset for the row without a body, so that the simulator fills in its own answer.
        if (!body.isEmpty())
            fault.body = body;
        fixture.master.setFault(path, fault);
        QSignalSpy events(fixture.master.kitchen(), &SimulatedKitchen::eventRaised);
        const QByteArray change = R"({"order_id":"ko-1","status":"ready","idempotency_key":"k-1"})";

        const Answer refused = post(m_http, fixture.master.baseUrl() + path, fixture.headers("k-1"), change);
        QCOMPARE(refused.status, status);
        QCOMPARE(refused.json().value(QLatin1StringView("error_code")).toString(), code);
        // No event and an unchanged order together show that the refusal came before the kitchen
        // was touched.
        QCOMPARE(events.size(), 0);
        QCOMPARE(orderStatus(*fixture.master.kitchen(), QStringLiteral("ko-1")), QStringLiteral("preparing"));

        // The key was not taken by the refusal: the same change, sent again, is made now.
        const Answer accepted = post(m_http, fixture.master.baseUrl() + path, fixture.headers("k-1"), change);
        QCOMPARE(accepted.status, 200);
        QCOMPARE(eventsNamed(events, QStringLiteral("KITCHEN_ORDER_BUMPED")), 1);
        QCOMPARE(orderStatus(*fixture.master.kitchen(), QStringLiteral("ko-1")), QStringLiteral("ready"));
    }

    void redirectMakesNoChange()
    {
        ReplayFixture fixture;
        QVERIFY(fixture.start());
        const QString path = QStringLiteral("/api/kds/orders/ko-1/bump");
        SimFault fault = SimFault::redirect("http://127.0.0.1:9/api/kds/orders/ko-1/bump");
        // Only the first request is redirected; the one sent at the end must reach the kitchen.
        fault.remaining = 1;
        fixture.master.setFault(path, fault);
        QSignalSpy events(fixture.master.kitchen(), &SimulatedKitchen::eventRaised);
        const QByteArray change = R"({"order_id":"ko-1","status":"ready","idempotency_key":"k-1"})";
        // Built here rather than with post() so that the redirect policy can be set: the client
        // must hand over the 302 itself instead of following it.
        QNetworkRequest request{QUrl(fixture.master.baseUrl() + path)};
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        for (const auto &[name, value] : fixture.headers("k-1"))
            request.setRawHeader(name, value);
        QNetworkReply *reply = m_http.post(request, change);
        // Keeps events running while it waits, and fails the test if the reply does not finish in
        // time.
        QTRY_VERIFY(reply->isFinished());
        // Only schedules the deletion, so the reply can still be read in the checks below; nothing
        // uses it once post() runs an event loop again.
        reply->deleteLater();

        // Whatever stood in front of the master answered: the kitchen never saw the change.
        QCOMPARE(reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), 302);
        QCOMPARE(reply->rawHeader("Location"), QByteArray("http://127.0.0.1:9/api/kds/orders/ko-1/bump"));
        QCOMPARE(events.size(), 0);
        QCOMPARE(orderStatus(*fixture.master.kitchen(), QStringLiteral("ko-1")), QStringLiteral("preparing"));

        // Nor was its key taken: the same change, sent again, is made now.
        const Answer accepted = post(m_http, fixture.master.baseUrl() + path, fixture.headers("k-1"), change);
        QCOMPARE(accepted.status, 200);
        QCOMPARE(eventsNamed(events, QStringLiteral("KITCHEN_ORDER_BUMPED")), 1);
        QCOMPARE(orderStatus(*fixture.master.kitchen(), QStringLiteral("ko-1")), QStringLiteral("ready"));
    }

    // Covers a change that is made although its answer is cut off on the way: the client cannot
    // tell, sends it again with the same key, and must get the full answer.
    void lostAnswerIsGivenAgain()
    {
        ReplayFixture fixture;
        QVERIFY(fixture.start());
        const QString path = QStringLiteral("/api/kds/orders/ko-1/bump");
        // Cuts one answer only; the next request on this path is answered whole.
        fixture.master.setFault(path, SimFault{.resetAfterPartialBody = true, .remaining = 1});
        QSignalSpy events(fixture.master.kitchen(), &SimulatedKitchen::eventRaised);
        const QByteArray change = R"({"order_id":"ko-1","status":"ready","idempotency_key":"k-1"})";

        const Answer cut = post(m_http, fixture.master.baseUrl() + path, fixture.headers("k-1"), change);
        // Qt's client may send a request again by itself when the connection drops under it (it does
        // so when the reset overtakes the part of the answer sent): then the replay answers it.
        if (cut.error == QNetworkReply::NoError)
            QCOMPARE(cut.status, 200);
        QCOMPARE(events.size(), 1); // made, though its answer never arrived whole

        const Answer again = post(m_http, fixture.master.baseUrl() + path, fixture.headers("k-1"), change);
        QCOMPARE(again.status, 200);
        // The repeat carries the outcome of the bump, so a client that lost the first answer still
        // learns the order's status.
        QCOMPARE(again.json().value(QLatin1StringView("order_status")).toString(), QStringLiteral("ready"));
        QCOMPARE(events.size(), 1);
    }
};

QTEST_MAIN(TestMasterReplays)
#include "tst_master_replays.moc"
