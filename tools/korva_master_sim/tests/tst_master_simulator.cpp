/*
 * Drives an in-process master simulator over real HTTP, WebSocket and UDP sockets and checks its
 * answers, its pushed events and its own record of requests. A typical test takes a config, starts
 * a simulator, has it issue a lease token directly, sends that token with fetch() or in a
 * WebSocket URL, then compares the answer with the simulator's state. Client and simulator share
 * the test's event loop, so a wait has to keep that loop running: fetch() spins a local one and
 * the link tests use the QTRY macros. The simulator is started before its port or base URL is
 * read.
 */
#include <QCryptographicHash>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QSignalSpy>
#include <QTest>
#include <QTimer>
#include <QUdpSocket>
#include <QWebSocket>

#include "master_simulator.h"
#include "media_fixtures.h"
#include "models/satellite_mesh_models.h"
#include "simulated_kitchen.h"

namespace {

// What is kept of a reply after the reply itself is released. The status stays 0 when no HTTP
// status line arrived, which is how a dropped or timed-out request shows. json() gives an empty
// object for a body that is not a JSON object, so a later lookup fails its comparison instead of
// crashing.
struct Answer {
    int status = 0;
    QNetworkReply::NetworkError error = QNetworkReply::NoError;
    QByteArray body;
    QJsonObject json() const { return QJsonDocument::fromJson(body).object(); }
};

/// One request, waited for (the simulator answers within the test's own event loop).
Answer fetch(QNetworkAccessManager &http, const QByteArray &method, const QString &url,
             const QList<QPair<QByteArray, QByteArray>> &headers = {}, const QByteArray &body = {},
             int timeoutMs = 5000)
{
    QNetworkRequest request{QUrl(url)};
    // This ends the wait for a simulator that never answers: Qt aborts the transfer, the reply
    // still emits finished(), and the error reads OperationCanceledError. Without it the local
    // loop below would never quit.
    request.setTransferTimeout(timeoutMs);
    for (const auto &[name, value] : headers)
        request.setRawHeader(name, value);
    // The method is passed as plain bytes, so the same helper serves both GET and POST.
    QNetworkReply *reply = http.sendCustomRequest(request, method, body);
    QEventLoop loop;
    // Connecting after the send is early enough, because the reply does its network work from the
    // event loop, which only runs again in exec().
    QObject::connect(reply, &QNetworkReply::finished, &loop, &QEventLoop::quit);
    loop.exec();
    // Everything is copied out before the reply goes. A missing status attribute is an invalid
    // QVariant, and toInt() turns that into 0.
    Answer answer{reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(), reply->error(),
                  reply->readAll()};
    reply->deleteLater();
    return answer;
}

// Builds the pairing request. A default QJsonValue is JSON null, so without a code the key
// pairing_code is still sent, holding null. The existing_lease_token key works the other way: it
// is left out altogether when the token is empty.
QByteArray authBody(const QString &deviceId, const QJsonValue &pairingCode = QJsonValue(),
                    const QString &existingToken = {})
{
    QJsonObject body{{QStringLiteral("device_id"), deviceId},
                     {QStringLiteral("device_name"), QStringLiteral("TV App-TEST")},
                     {QStringLiteral("app_type"), QStringLiteral("tv")},
                     {QStringLiteral("pairing_code"), pairingCode},
                     {QStringLiteral("station_filter"), QJsonValue()}};
    if (!existingToken.isEmpty())
        body.insert(QStringLiteral("existing_lease_token"), existingToken);
    return QJsonDocument(body).toJson(QJsonDocument::Compact);
}

const QList<QPair<QByteArray, QByteArray>> jsonHeader{{"Content-Type", "application/json"}};

// The device id is fixed to dev-1 whatever token comes in, so the tests that use these headers
// issue their leases to dev-1 as well.
QList<QPair<QByteArray, QByteArray>> bearer(const QString &token)
{
    return {{"X-Korva-Device-Id", "dev-1"},
            {"X-Korva-App-Type", "tv"},
            {"Authorization", "Bearer " + token.toUtf8()}};
}

// Returned by value, so a test may change a field of its copy without affecting the tests that
// follow.
MasterSimConfig loopbackConfig()
{
    return MasterSimConfig::forTests();
}

} // namespace

// Qt Test runs each private slot as a test, except those ending in _data, which fill the table of
// rows for the slot they are named after. The simulators live on the stack of one test or row, so
// leases, faults and recorded requests do not carry over; only the network manager is shared.
class TestMasterSimulator : public QObject {
    Q_OBJECT

    QNetworkAccessManager m_http;

private Q_SLOTS:
    // The app name is matched loosely, by a lower-cased substring, while service, protocol and
    // status have to match exactly.
    void healthIsAcceptedByTheDiscoveryRules()
    {
        MasterSimulator master(loopbackConfig());
        QVERIFY(master.start());
        const Answer answer = fetch(m_http, "GET", master.baseUrl() + QStringLiteral("/api/health"));
        QCOMPARE(answer.status, 200);
        const QJsonObject json = answer.json();
        QVERIFY(json.value(QLatin1StringView("app")).toString().toLower().contains(QStringLiteral("korva")));
        QCOMPARE(json.value(QLatin1StringView("service")).toString(), QStringLiteral("korva_pos_mesh"));
        QCOMPARE(json.value(QLatin1StringView("protocol")).toInt(), 2);
        QCOMPARE(json.value(QLatin1StringView("status")).toString(), QStringLiteral("online"));
        // Compared with the port the running simulator reports rather than with a constant, so the
        // body has to name the port that is really in use.
        QCOMPARE(json.value(QLatin1StringView("port")).toInt(), master.port());
    }

    void refusesToListenOnTheLanUnlessAsked()
    {
        MasterSimConfig config = loopbackConfig();
        // This address means every IPv4 interface of the machine. start() has to refuse it for a
        // config that did not ask for that, and the error text has to name the allow-lan setting
        // so the user knows what to change.
        config.address = QHostAddress(QStringLiteral("0.0.0.0"));
        MasterSimulator master(config);
        QString error;
        QVERIFY(!master.start(&error));
        QVERIFY(error.contains(QStringLiteral("allow-lan")));
    }

    // An invalid QVariant stands for "not set": no code configured on the master, or a null
    // pairing code in the request. An empty expected error code marks a row that must succeed.
    void authentication_data()
    {
        QTest::addColumn<QVariant>("configuredCode");
        QTest::addColumn<QVariant>("givenCode");
        QTest::addColumn<bool>("revoked");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("open master") << QVariant() << QVariant() << false << 201 << QString();
        QTest::newRow("code required, none given") << QVariant(QStringLiteral("123456")) << QVariant()
                                                   << false << 401 << QStringLiteral("PAIRING_REQUIRED");
        // Two spaces count as no code at all, so the expected error is PAIRING_REQUIRED and not
        // INVALID_PAIRING_CODE.
        QTest::newRow("blank code") << QVariant(QStringLiteral("123456")) << QVariant(QStringLiteral("  "))
                                    << false << 401 << QStringLiteral("PAIRING_REQUIRED");
        QTest::newRow("wrong code") << QVariant(QStringLiteral("123456"))
                                    << QVariant(QStringLiteral("654321")) << false << 401
                                    << QStringLiteral("INVALID_PAIRING_CODE");
        // The given code carries a space on each side and must still match 123456, so surrounding
        // blanks may not take part in the comparison.
        QTest::newRow("right code") << QVariant(QStringLiteral("123456"))
                                    << QVariant(QStringLiteral(" 123456 ")) << false << 201 << QString();
        // No pairing code is configured here, so the 403 can only come from the revocation.
        QTest::newRow("revoked device")
            << QVariant() << QVariant() << true << 403 << QStringLiteral("DEVICE_REVOKED");
    }
    // Runs one pairing request per row. A refusal is checked by status and error code only; a
    // success goes on to check the lease, the snapshot that comes with it, and that the simulator
    // accepts the lease it has just handed out.
    void authentication()
    {
        QFETCH(QVariant, configuredCode);
        QFETCH(QVariant, givenCode);
        QFETCH(bool, revoked);
        QFETCH(int, status);
        QFETCH(QString, code);
        MasterSimConfig config = loopbackConfig();
        if (configuredCode.isValid())
            config.pairingCode = configuredCode.toString();
        MasterSimulator master(config);
        QVERIFY(master.start());
        // Revoked before the device has ever paired, so the refusal cannot depend on an earlier
        // lease.
        if (revoked)
            master.revoke(QStringLiteral("dev-1"));
        const Answer answer =
            fetch(m_http, "POST", master.baseUrl() + QStringLiteral("/api/mesh/auth"), jsonHeader,
                  authBody(QStringLiteral("dev-1"),
                           givenCode.isValid() ? QJsonValue(givenCode.toString()) : QJsonValue()));
        QCOMPARE(answer.status, status);
        // The rows that expect an error stop here, as their answers carry no lease to look at.
        if (!code.isEmpty()) {
            QCOMPARE(answer.json().value(QLatin1StringView("error_code")).toString(), code);
            return;
        }
        const QJsonObject json = answer.json();
        // The token is decoded as a client would do it, so a change to the token format on one
        // side only fails here.
        const auto lease =
            LanLeaseToken::decodeToken(json.value(QLatin1StringView("lease_token")).toString());
        QVERIFY(lease.has_value());
        QCOMPARE(lease->deviceId(), QStringLiteral("dev-1"));
        QVERIFY(lease->isValidNow());
        // The lease is also sent as a plain object beside the encoded token, and both have to name
        // the same device.
        QCOMPARE(json.value(QLatin1StringView("lease"))
                     .toObject()
                     .value(QLatin1StringView("device_id"))
                     .toString(),
                 QStringLiteral("dev-1"));
        QVERIFY(!json.value(QLatin1StringView("store_name")).toString().isEmpty());
        QVERIFY(json.value(QLatin1StringView("snapshot"))
                    .toObject()
                    .contains(QLatin1StringView("kitchen_orders")));
        // An empty string from checkToken() means the token is accepted. The token is decoded and
        // encoded again first, which shows that the round trip keeps everything the check relies
        // on.
        QVERIFY(master.checkToken(lease->encodeToken()).isEmpty());
    }

    // The master demands a code and both requests send null for it, so only the existing lease can
    // decide the outcome.
    void anExistingLeaseIsAcceptedWithoutACode()
    {
        MasterSimConfig config = loopbackConfig();
        config.pairingCode = QStringLiteral("123456");
        MasterSimulator master(config);
        QVERIFY(master.start());
        const QString token =
            master.issueLeaseToken(QStringLiteral("dev-1"), QStringLiteral("TV"), QStringLiteral("tv"));
        const Answer again = fetch(m_http, "POST", master.baseUrl() + QStringLiteral("/api/mesh/auth"),
                                   jsonHeader, authBody(QStringLiteral("dev-1"), QJsonValue(), token));
        // A lease that is already held gives 200, whereas a newly granted one gives 201 in
        // authentication().
        QCOMPARE(again.status, 200);
        // Another device's lease does not open the door.
        const Answer stranger = fetch(m_http, "POST", master.baseUrl() + QStringLiteral("/api/mesh/auth"),
                                      jsonHeader, authBody(QStringLiteral("dev-2"), QJsonValue(), token));
        QCOMPARE(stranger.status, 401);
    }

    // The token column holds keywords as well as literal tokens: "valid" and "forged" are replaced
    // in the test itself, "abc" is sent as it stands, and an empty string sends no headers.
    void bearerLeaseIsChecked_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<QString>("token");
        QTest::addColumn<int>("status");
        QTest::addColumn<QString>("code");
        QTest::newRow("snapshot without token")
            << QStringLiteral("/api/snapshot") << QString() << 401 << QStringLiteral("MISSING_TOKEN");
        QTest::newRow("snapshot with garbage") << QStringLiteral("/api/snapshot") << QStringLiteral("abc")
                                               << 401 << QStringLiteral("INVALID_LEASE");
        QTest::newRow("snapshot with a forged lease")
            << QStringLiteral("/api/snapshot") << QStringLiteral("forged") << 401
            << QStringLiteral("INVALID_LEASE");
        QTest::newRow("snapshot") << QStringLiteral("/api/snapshot") << QStringLiteral("valid") << 200
                                  << QString();
        // The error code for a missing token depends on the path: the board answers
        // TV_TOKEN_REQUIRED where the snapshot answers MISSING_TOKEN.
        QTest::newRow("board without token")
            << QStringLiteral("/api/tv/board") << QString() << 401 << QStringLiteral("TV_TOKEN_REQUIRED");
        QTest::newRow("board") << QStringLiteral("/api/tv/board") << QStringLiteral("valid") << 200
                               << QString();
    }
    void bearerLeaseIsChecked()
    {
        QFETCH(QString, path);
        QFETCH(QString, token);
        QFETCH(int, status);
        QFETCH(QString, code);
        MasterSimulator master(loopbackConfig());
        QVERIFY(master.start());
        QString sent = token;
        // A good token cannot be written into the data table, because it has to be issued by the
        // simulator that this row has just started.
        if (token == u"valid")
            sent =
                master.issueLeaseToken(QStringLiteral("dev-1"), QStringLiteral("TV"), QStringLiteral("tv"));
        // Well formed, for the right device and with a far-off end of validity, so neither a
        // parsing error nor expiry explains the refusal. It shows that a lease built outside the
        // simulator is not accepted on its contents alone.
        if (token == u"forged")
            sent = LanLeaseToken({.deviceId = QStringLiteral("dev-1"), .validUntilMs = 4102444800000})
                       .encodeToken();
        // With no token the device and app type headers are dropped too, not just Authorization.
        const Answer answer = fetch(m_http, "GET", master.baseUrl() + path,
                                    sent.isEmpty() ? QList<QPair<QByteArray, QByteArray>>{} : bearer(sent));
        QCOMPARE(answer.status, status);
        // The two successful answers have different shapes: the snapshot is nested under a
        // "snapshot" key, while the board has its orders at the top level.
        if (!code.isEmpty())
            QCOMPARE(answer.json().value(QLatin1StringView("error_code")).toString(), code);
        else if (path == u"/api/snapshot")
            QVERIFY(answer.json()
                        .value(QLatin1StringView("snapshot"))
                        .toObject()
                        .contains(QLatin1StringView("products")));
        else
            QVERIFY(answer.json().value(QLatin1StringView("kitchen_orders")).isArray());
    }

    // Takes one link through its life: a refused handshake, an accepted one, ping, sync,
    // revocation and closing. The expected message counts of 1, 2 and 3 build on each other, so a
    // step added in between shifts those after it.
    void webSocketHandshake()
    {
        MasterSimulator master(loopbackConfig());
        QVERIFY(master.start());
        const QString token =
            master.issueLeaseToken(QStringLiteral("dev-1"), QStringLiteral("TV"), QStringLiteral("tv"));

        QWebSocket refused;
        QSignalSpy refusedConnected(&refused, &QWebSocket::connected);
        // QWebSocket has both a getter and a signal called error, so the overload has to be picked
        // by its argument.
        QSignalSpy refusedError(&refused, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error));
        refused.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?token=nope&app_type=tv&device_id=dev-1")
                              .arg(master.port())));
        QTRY_VERIFY(refusedError.size() > 0);
        // Checked after the error has arrived, when the handshake is settled, so a zero here means
        // refused and not merely still pending.
        QCOMPARE(refusedConnected.size(), 0);
        QCOMPARE(master.linkCount(), 0);

        QWebSocket link;
        QStringList received;
        connect(&link, &QWebSocket::textMessageReceived, this,
                [&](const QString &text) { received.append(text); });
        QUrl url(QStringLiteral("ws://127.0.0.1:%1/ws").arg(master.port()));
        QUrlQuery query;
        // addQueryItem() expects encoded text and leaves a plus sign alone. Encoding the token
        // first keeps characters such as plus, ampersand or equals from being read as a space or
        // as a separator in the query.
        query.addQueryItem(QStringLiteral("token"), QString::fromLatin1(QUrl::toPercentEncoding(token)));
        query.addQueryItem(QStringLiteral("app_type"), QStringLiteral("tv"));
        query.addQueryItem(QStringLiteral("device_id"), QStringLiteral("dev-1"));
        query.addQueryItem(QStringLiteral("device_name"), QStringLiteral("TV+App"));
        url.setQuery(query);
        // Both spies are attached before open(), so neither side's signal can be missed.
        QSignalSpy opened(&master, &MasterSimulator::linkOpened);
        QSignalSpy linkConnected(&link, &QWebSocket::connected);
        link.open(url);
        QTRY_COMPARE(opened.size(), 1);
        // The master counts the link open once it has answered the upgrade; the client only once it has read
        // that answer, and a message sent before then is lost.
        QTRY_COMPARE(linkConnected.size(), 1);
        QCOMPARE(opened.first().first().toString(), QStringLiteral("dev-1"));
        // The upgrade request is recorded like an ordinary one. It is the last entry because the
        // refused attempt came before it.
        QCOMPARE(master.requests().last().query.queryItemValue(QStringLiteral("app_type")),
                 QStringLiteral("tv"));

        link.sendTextMessage(QStringLiteral("{\"event\":\"PING\",\"device_id\":\"dev-1\"}"));
        QTRY_COMPARE(received.size(), 1);
        QCOMPARE(QJsonDocument::fromJson(received.first().toUtf8())
                     .object()
                     .value(QLatin1StringView("event"))
                     .toString(),
                 QStringLiteral("PONG"));

        // With answers switched off the first message must stay without a reply. The sync request
        // behind it serves as a marker: messages on one link keep their order, so a stray PONG
        // would arrive as the second message and fail the event check below.
        master.setAnswersPings(false);
        link.sendTextMessage(QStringLiteral("{\"event\":\"PING\"}"));
        link.sendTextMessage(QStringLiteral("{\"event\":\"SNAPSHOT_SYNC\",\"device_id\":\"dev-1\"}"));
        QTRY_COMPARE(received.size(), 2);
        const QJsonObject sync = QJsonDocument::fromJson(received.last().toUtf8()).object();
        QCOMPARE(sync.value(QLatin1StringView("event")).toString(), QStringLiteral("SNAPSHOT_SYNC"));
        QVERIFY(sync.value(QLatin1StringView("payload"))
                    .toObject()
                    .contains(QLatin1StringView("visual_identity")));

        // Revoking a device with an open link has to push a message over that link, not just
        // refuse its next request. The reason text is passed along but not compared here.
        master.revoke(QStringLiteral("dev-1"), QStringLiteral("Écran retiré"));
        QTRY_COMPARE(received.size(), 3);
        QCOMPARE(QJsonDocument::fromJson(received.last().toUtf8())
                     .object()
                     .value(QLatin1StringView("event"))
                     .toString(),
                 QStringLiteral("SESSION_REVOKED"));

        // The spy starts only after the revocation. A link that was already down by now would
        // leave it at zero, so the test also expects the link to last until closeLinks().
        QSignalSpy closed(&link, &QWebSocket::disconnected);
        master.closeLinks();
        QTRY_COMPARE(closed.size(), 1);
    }

    void masterPingsItsLinks()
    {
        MasterSimConfig config = loopbackConfig();
        // Short enough for a ping to arrive well within the default waiting time of QTRY_VERIFY.
        config.pingInterval = std::chrono::milliseconds(50);
        MasterSimulator master(config);
        QVERIFY(master.start());
        const QString token =
            master.issueLeaseToken(QStringLiteral("dev-9"), QStringLiteral("TV"), QStringLiteral("tv"));
        // This client sends no message of its own, so the first text it receives is one the master
        // started.
        QWebSocket link;
        QStringList received;
        connect(&link, &QWebSocket::textMessageReceived, this,
                [&](const QString &text) { received.append(text); });
        // The port goes in first and the token last, and that order matters. An encoded token can
        // contain sequences such as %2B, whose %2 a later arg() call would take for a place marker
        // and overwrite.
        link.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?token=%2&app_type=tv&device_id=dev-9")
                           .arg(master.port())
                           .arg(QString::fromLatin1(QUrl::toPercentEncoding(token)))));
        QTRY_VERIFY(!received.isEmpty());
        QCOMPARE(QJsonDocument::fromJson(received.first().toUtf8())
                     .object()
                     .value(QLatin1StringView("event"))
                     .toString(),
                 QStringLiteral("PING"));
    }

    // Sends the same bump twice under one idempotency key and expects one change: a single event,
    // and a second answer with the same bytes as the first.
    void replaysAreIdempotent()
    {
        MasterSimulator master(loopbackConfig());
        QVERIFY(master.start());
        const QJsonObject order = master.kitchen()->createOrder(QJsonObject{
            {QStringLiteral("id"), QStringLiteral("ko-1")},
            {QStringLiteral("order_number"), QStringLiteral("A12")},
            {QStringLiteral("order_type"), QStringLiteral("takeaway")},
            {QStringLiteral("items"),
             QJsonArray{QJsonObject{{QStringLiteral("id"), QStringLiteral("it-1")},
                                    {QStringLiteral("station"), QStringLiteral("grill")}}}},
        });
        // Attached after createOrder(), so an event from creating the order is not counted and the
        // expected total of 1 belongs to the bumps alone.
        QSignalSpy events(master.kitchen(), &SimulatedKitchen::eventRaised);
        const QString token =
            master.issueLeaseToken(QStringLiteral("dev-1"), QStringLiteral("TV"), QStringLiteral("tv"));
        auto headers = bearer(token);
        // The key travels in this header and again in the body, with the same value in both. Two
        // posts with different keys would be two separate actions, not a replay.
        headers.append(qMakePair(QByteArray("X-Idempotency-Key"), QByteArray("key-1")));
        headers.append(qMakePair(QByteArray("Content-Type"), QByteArray("application/json")));
        const QByteArray body = "{\"order_id\":\"ko-1\",\"status\":\"ready\",\"idempotency_key\":\"key-1\"}";
        const QString url = master.baseUrl() + QStringLiteral("/api/kds/orders/ko-1/bump");
        const Answer first = fetch(m_http, "POST", url, headers, body);
        const Answer second = fetch(m_http, "POST", url, headers, body);
        QCOMPARE(first.status, 200);
        // The whole body is compared, not just the status, so a replay may not differ in any
        // field, not even in a time or a counter.
        QCOMPARE(second.body, first.body);
        QCOMPARE(events.size(), 1);
        QCOMPARE(first.json().value(QLatin1StringView("order_status")).toString(), QStringLiteral("ready"));
        QCOMPARE(
            master.requestsTo(QStringLiteral("/api/kds/orders/ko-1/bump")).last().header("X-Idempotency-Key"),
            QByteArray("key-1"));

        // Sent without an idempotency key. It is the first write to tab T4 on this simulator, so
        // the version comes back as 1 with the one item.
        const Answer tab = fetch(m_http, "POST", master.baseUrl() + QStringLiteral("/api/tabs/T4/items"),
                                 bearer(token), "{\"table_id\":\"T4\",\"items\":[{\"line_id\":\"l1\"}]}");
        QCOMPARE(tab.json().value(QLatin1StringView("tab_version")).toInt(), 1);
        QCOMPARE(tab.json().value(QLatin1StringView("items")).toArray().size(), 1);
        Q_UNUSED(order);
    }

    // Follows the first manifest entry to its file and checks the digest, then looks at an altered
    // body, an unknown name and a request without a lease.
    void mediaIsServedAsAnnounced()
    {
        MasterSimulator master(loopbackConfig());
        QVERIFY(master.start());
        const QString token =
            master.issueLeaseToken(QStringLiteral("dev-1"), QStringLiteral("TV"), QStringLiteral("tv"));
        QVERIFY(!master.mediaManifest().isEmpty());
        const QJsonObject asset = master.mediaManifest().first().toObject();
        const QString url = master.baseUrl() + asset.value(QLatin1StringView("relative_url")).toString();
        const Answer file = fetch(m_http, "GET", url, bearer(token));
        QCOMPARE(file.status, 200);
        QCOMPARE(QString::fromLatin1(QCryptographicHash::hash(file.body, QCryptographicHash::Sha256).toHex()),
                 asset.value(QLatin1StringView("sha256")).toString());

        // The fault matches any media path but is used up after one request, so the requests
        // further down are not altered.
        master.setFault(QStringLiteral("/api/media/*"), SimFault{.wrongDigest = true, .remaining = 1});
        const Answer altered = fetch(m_http, "GET", url, bearer(token));
        // Same length but different bytes: a client that compares only the size would not notice,
        // so this fault calls for a digest check.
        QCOMPARE(altered.body.size(), file.body.size());
        QVERIFY(altered.body != file.body);

        // The slashes are percent-encoded so that the client does not resolve the dots away before
        // sending. The name reaches the simulator intact and has to end in a 404, even with a
        // valid lease.
        QCOMPARE(fetch(m_http, "GET", master.baseUrl() + QStringLiteral("/api/media/..%2F..%2Fetc%2Fpasswd"),
                       bearer(token))
                     .status,
                 404);
        // The same URL that gave 200 above gives 401 without headers, so media needs a lease as
        // well.
        QCOMPARE(fetch(m_http, "GET", url).status, 401);
    }

    void snapshotAnnouncesTheMediaItsIdentityNames()
    {
        MasterSimulator master(loopbackConfig());
        QVERIFY(master.start());
        const QString token =
            master.issueLeaseToken(QStringLiteral("dev-1"), QStringLiteral("TV"), QStringLiteral("tv"));
        const QJsonObject snapshot =
            fetch(m_http, "GET", master.baseUrl() + QStringLiteral("/api/snapshot"), bearer(token))
                .json()
                .value(QLatin1StringView("snapshot"))
                .toObject();
        const QJsonArray manifest = snapshot.value(QLatin1StringView("media_manifest")).toArray();
        QCOMPARE(manifest.size(), MediaFixtures::generatedFileNames().size());
        // The snapshot sent over HTTP has to carry the same manifest, in the same order, as the
        // simulator reports directly.
        QCOMPARE(manifest, master.mediaManifest());

        QStringList references;
        // Each announced file is downloaded, so an entry whose size or digest does not fit the
        // served bytes fails here. The original paths are collected on the way for the check of
        // the identity further down.
        for (const QJsonValue &value : manifest) {
            const QJsonObject entry = value.toObject();
            const Answer file = fetch(
                m_http, "GET", master.baseUrl() + entry.value(QLatin1StringView("relative_url")).toString(),
                bearer(token));
            QCOMPARE(file.status, 200);
            QCOMPARE(file.body.size(), entry.value(QLatin1StringView("size_bytes")).toInteger());
            QCOMPARE(
                QString::fromLatin1(QCryptographicHash::hash(file.body, QCryptographicHash::Sha256).toHex()),
                entry.value(QLatin1StringView("sha256")).toString());
            references.append(entry.value(QLatin1StringView("original_path")).toString());
        }

        // The identity names its logo and slides as the master does, by their original paths.
        const QJsonObject identity = snapshot.value(QLatin1StringView("visual_identity")).toObject();
        QCOMPARE(identity.value(QLatin1StringView("logo_path")).toString(),
                 QStringLiteral("media/brand/logo.png"));
        QStringList slides;
        for (const QJsonValue &banner : identity.value(QLatin1StringView("promo_banners")).toArray())
            slides.append(banner.toObject().value(QLatin1StringView("image_path")).toString());
        QVERIFY(slides.contains(QStringLiteral("media/brand/slides/smash_burger.jpg")));
        QVERIFY(slides.contains(QStringLiteral("media/brand/slides/tacos.jpg")));
        // Each slide named by the identity needs an entry in the manifest, or a client would have
        // no URL to fetch it from. The message prints the path that is missing.
        for (const QString &slide : std::as_const(slides))
            QVERIFY2(references.contains(slide), qPrintable(slide));
    }

    void publishedMediaIsPushedWithTheChangedManifest()
    {
        MasterSimulator master(loopbackConfig());
        QVERIFY(master.start());
        const QString token =
            master.issueLeaseToken(QStringLiteral("dev-1"), QStringLiteral("TV"), QStringLiteral("tv"));
        QWebSocket link;
        QList<QJsonObject> received;
        connect(&link, &QWebSocket::textMessageReceived, this, [&](const QString &text) {
            received.append(QJsonDocument::fromJson(text.toUtf8()).object());
        });
        QSignalSpy connected(&link, &QWebSocket::connected);
        link.open(QUrl(QStringLiteral("ws://127.0.0.1:%1/ws?token=%2&app_type=tv&device_id=dev-1")
                           .arg(master.port())
                           .arg(QString::fromLatin1(QUrl::toPercentEncoding(token)))));
        // Both ends must see the link as open before anything is published, because a push made
        // earlier would not reach this client.
        QTRY_COMPARE(connected.size(), 1);
        QTRY_COMPARE(master.linkCount(), 1);
        const qsizetype before = master.mediaManifest().size();

        // Two rounds under one file name, with 10 and then 19 bytes, so both size and digest have
        // to change in the manifest entry.
        for (const QByteArray &bytes : {QByteArray("first menu"), QByteArray("second menu, longer")}) {
            // The original path is Windows style, with a drive letter and backslashes, and has to
            // reach the manifest unchanged.
            master.publishMedia(QStringLiteral("menu_du_jour.jpg"), bytes,
                                QStringLiteral("D:\\Brand\\menu.jpg"));
            QTRY_VERIFY(!received.isEmpty());
            // Taken out of the list and not just read, so with one event per publication the next
            // round waits on an empty list and cannot be satisfied by the old event.
            const QJsonObject event = received.takeLast();
            QCOMPARE(event.value(QLatin1StringView("event")).toString(),
                     QStringLiteral("VISUAL_IDENTITY_UPDATED"));
            const QJsonObject payload = event.value(QLatin1StringView("payload")).toObject();
            QCOMPARE(payload.value(QLatin1StringView("brand_name")),
                     master.visualIdentity().value(QLatin1StringView("brand_name")));
            const QJsonArray manifest = payload.value(QLatin1StringView("media_manifest")).toArray();
            QCOMPARE(manifest.size(), before + 1); // the second publication replaces the first
            // The published file is expected in last place, behind the entries that were there
            // before.
            QCOMPARE(manifest.last().toObject(),
                     MediaFixtures::manifestEntryFor(QStringLiteral("menu_du_jour.jpg"), bytes,
                                                     QStringLiteral("D:\\Brand\\menu.jpg")));
            // The push, the snapshot and the download have to agree: a client that missed the
            // event must find the same manifest and the same bytes later.
            QCOMPARE(master.snapshot().value(QLatin1StringView("media_manifest")).toArray(), manifest);
            QCOMPARE(fetch(m_http, "GET", master.baseUrl() + QStringLiteral("/api/media/menu_du_jour.jpg"),
                           bearer(token))
                         .body,
                     bytes);
        }
    }

    void overlappingRequestsAreRecorded()
    {
        MasterSimulator master(loopbackConfig());
        QVERIFY(master.start());
        // The delay holds each answer back long enough for the next request to arrive, otherwise
        // the three might be served one after the other and never overlap.
        master.setFault(QStringLiteral("/api/health"), SimFault{.delay = std::chrono::milliseconds(150)});
        QList<QNetworkReply *> replies;
        // Sent without waiting in between. Three is below the number of parallel connections Qt
        // opens to one host, so none of them is queued on the client side.
        for (int i = 0; i < 3; ++i)
            replies.append(
                m_http.get(QNetworkRequest(QUrl(master.baseUrl() + QStringLiteral("/api/health")))));
        QTRY_VERIFY(std::all_of(replies.begin(), replies.end(),
                                [](QNetworkReply *reply) { return reply->isFinished(); }));
        qDeleteAll(replies);
        QCOMPARE(fetch(m_http, "GET", master.baseUrl() + QStringLiteral("/api/health")).status, 200);

        QList<int> waiting;
        for (const RecordedRequest &request : master.requests())
            waiting.append(request.unansweredBefore);
        // Each value is the number of requests still unanswered when that one came in. The three
        // sent together find 0, 1 and 2 waiting; the one sent after they had all finished finds 0.
        QCOMPARE(waiting, (QList<int>{0, 1, 2, 0}));
        // The same record grouped into rounds: 0, 1, 2 make one round of three requests, and the
        // final 0 starts a round of one.
        QCOMPARE(overlapRounds(master.requests()), (QList<int>{3, 1}));
    }

    // The kind column is the number that faults() turns into a SimFault, because the order of rows
    // and the chain of conditions there have to agree. A status of 0 means that no HTTP answer
    // arrived.
    void faults_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<int>("status");
        QTest::addColumn<int>("error");
        QTest::newRow("status 500") << 0 << 500 << int(QNetworkReply::InternalServerError);
        // Qt has an error value of its own for 500 but none for 502, which is reported as
        // UnknownServerError.
        QTest::newRow("html body") << 1 << 502 << int(QNetworkReply::UnknownServerError);
        // It is the client that gives up here: its transfer timeout cancels the request, hence
        // OperationCanceledError.
        QTest::newRow("no answer") << 2 << 0 << int(QNetworkReply::OperationCanceledError);
        QTest::newRow("dropped") << 3 << 0 << int(QNetworkReply::RemoteHostClosedError);
        QTest::newRow("late but within the time limit") << 4 << 200 << int(QNetworkReply::NoError);
    }
    void faults()
    {
        QFETCH(int, kind);
        QFETCH(int, status);
        QFETCH(int, error);
        MasterSimulator master(loopbackConfig());
        QVERIFY(master.start());
        const SimFault fault = kind == 0   ? SimFault::answer(500, "{\"message\":\"boom\"}")
                               : kind == 1 ? SimFault::html(502)
                               : kind == 2 ? SimFault::timeout()
                               : kind == 3 ? SimFault{.closeWithoutAnswer = true}
                                           : SimFault{.delay = std::chrono::milliseconds(100)};
        master.setFault(QStringLiteral("/api/health"), fault);
        // The limit of 1500 ms lies well above the 100 ms delay of the late row, which must
        // succeed, and below the default of 5000 ms, so the row without an answer ends sooner.
        const Answer answer =
            fetch(m_http, "GET", master.baseUrl() + QStringLiteral("/api/health"), {}, {}, 1500);
        QCOMPARE(answer.status, status);
        QCOMPARE(int(answer.error), error);
        if (kind == 1)
            QVERIFY(answer.body.startsWith("<html>"));
        // The simulator itself has to survive each fault: with the faults cleared, the same
        // instance answers normally again.
        master.clearFaults();
        QCOMPARE(fetch(m_http, "GET", master.baseUrl() + QStringLiteral("/api/health")).status, 200);
    }

    void truncatedBodyIsAnError()
    {
        MasterSimulator master(loopbackConfig());
        QVERIFY(master.start());
        master.setFault(QStringLiteral("/api/health"), SimFault{.truncateBody = true});
        const Answer answer = fetch(m_http, "GET", master.baseUrl() + QStringLiteral("/api/health"));
        // A body cut short must surface as a network error, so a client cannot take the part it
        // received for a complete answer.
        QVERIFY(answer.error != QNetworkReply::NoError);
        QVERIFY(QJsonDocument::fromJson(answer.body).isNull());
    }

    void announcesOnLoopback()
    {
        QUdpSocket listener;
        // Port 0 lets the system pick a free port. The socket has to be bound before the config is
        // filled in, since only then is the number known.
        QVERIFY(listener.bind(QHostAddress(QHostAddress::LocalHost), 0));
        MasterSimConfig config = loopbackConfig();
        config.announce = true;
        config.announcePort = listener.localPort();
        config.announceInterval = std::chrono::milliseconds(50);
        MasterSimulator master(config);
        QVERIFY(master.start());
        QTRY_VERIFY(listener.hasPendingDatagrams());
        // Sized to the waiting datagram, because readDatagram() throws away whatever does not fit
        // into the buffer.
        QByteArray datagram(int(listener.pendingDatagramSize()), '\0');
        QHostAddress sender;
        listener.readDatagram(datagram.data(), datagram.size(), &sender);
        const QJsonObject json = QJsonDocument::fromJson(datagram).object();
        QCOMPARE(json.value(QLatin1StringView("service")).toString(), QStringLiteral("korva_pos_mesh"));
        // The announcement names the port of the HTTP server, not the UDP port it was sent to, so
        // a listener can connect from this alone.
        QCOMPARE(json.value(QLatin1StringView("port")).toInt(), master.port());
        QVERIFY(sender.isLoopback());
    }

    void standbyAcceptsThePrimarysLeases()
    {
        // The standby starts first because the primary's config needs its URL.
        MasterSimulator standby(loopbackConfig());
        QVERIFY(standby.start());
        MasterSimConfig primaryConfig = loopbackConfig();
        primaryConfig.standbyUrl = standby.baseUrl();
        MasterSimulator primary(primaryConfig);
        QVERIFY(primary.start());
        QCOMPARE(primary.snapshot().value(QLatin1StringView("standby_secondary_host_url")).toString(),
                 standby.baseUrl());
        const QString token =
            primary.issueLeaseToken(QStringLiteral("dev-1"), QStringLiteral("TV"), QStringLiteral("tv"));
        // The standby issued nothing itself and still has to accept the token, so a client can
        // move over to it without pairing again.
        QCOMPARE(
            fetch(m_http, "GET", standby.baseUrl() + QStringLiteral("/api/tv/board"), bearer(token)).status,
            200);

        // A restart comes back on the same port with the same state.
        const quint16 port = primary.port();
        // The port was read before the restart and has to stay the same, since clients keep the
        // old URL. The token issued before must still be accepted too.
        QVERIFY(primary.restart());
        QCOMPARE(primary.port(), port);
        QCOMPARE(
            fetch(m_http, "GET", primary.baseUrl() + QStringLiteral("/api/snapshot"), bearer(token)).status,
            200);
    }
};

// The class with Q_OBJECT is defined in this source file, so the generated moc code is included
// below it, where the class is already known.
QTEST_MAIN(TestMasterSimulator)
#include "tst_master_simulator.moc"
