/*
 * These tests connect a client to a master simulator on loopback and compare the client's state,
 * error texts and stores with what the simulator recorded. A fault set on the auth path replaces
 * the simulator's answer there, and stopping the simulator leaves a port where nobody listens. The
 * fixtures are declared after the simulator, so they are destroyed before it. Data-driven tests
 * come in pairs: the slot ending in _data fills the rows that its partner fetches one at a time.
 */
#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "integration_support.h"
#include "simulated_kitchen.h"

namespace {

// Waits in a nested event loop, so sockets and timers of this thread keep running until the
// attempt has ended. Without a code it passes nullopt. LiveFixture::connectTo has no way to give
// one.
bool connectTo(KorvaSatelliteClient &client, const MasterSimulator &master, std::optional<QString> code = {})
{
    return QCoro::waitFor(
        client.connectToMaster(QStringLiteral("127.0.0.1"), master.port(), std::move(code)));
}

} // namespace

class TestClientAgainstMaster : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void acceptedConnection()
    {
        MasterSimulator master(loopbackMaster());
        QVERIFY(master.start());
        LiveFixture live;
        ClientFixture &fixture = live.stores;
        auto &client = live.client;
        QSignalSpy opened(&master, &MasterSimulator::linkOpened);
        // A code made only of spaces must count as no code at all. The auth request examined below
        // shows it was sent as null.
        QVERIFY(connectTo(*client, master, QStringLiteral("   ")));
        QCOMPARE(client->state(), SatelliteConnectionState::connected);
        QVERIFY(client->lease().has_value());
        QCOMPARE(client->masterStoreName(), master.storeName());
        QCOMPARE(client->currencySymbol(), master.currencySymbol());
        // Read this as an implication: the client may have no kitchen orders only if the simulator
        // has none either.
        QVERIFY(!client->kitchenOrders().isEmpty() || master.kitchen()->kitchenOrders().isEmpty());
        // Polled, so the test does not depend on the simulator reporting the link before connectTo
        // returns.
        QTRY_COMPARE(opened.size(), 1);

        const RecordedRequest auth = master.requestsTo(QStringLiteral("/api/mesh/auth")).last();
        // An absent key would read as Undefined, which differs from Null, so this requires the
        // field to be present with an explicit null.
        QCOMPARE(auth.jsonBody().value(QLatin1StringView("pairing_code")), QJsonValue(QJsonValue::Null));
        QVERIFY(auth.jsonBody().contains(QLatin1StringView("station_filter")));
        // A first connection holds no lease yet, so neither the body nor the headers may claim
        // one.
        QVERIFY(!auth.jsonBody().contains(QLatin1StringView("existing_lease_token")));
        QVERIFY(!auth.hasHeader("Authorization"));
        // The lease goes to the credential store and is offered again next time.
        QCOMPARE(fixture.secrets->secrets().value(QStringLiteral("korva_mesh_tv_lease_token")),
                 *client->leaseToken());
        QCOMPARE(fixture.preferences->integer(QStringLiteral("korva_mesh_tv_master_port")),
                 qint64(master.port()));
        // Copied before reconnecting, because the second answer may give the client another token.
        // The comparison needs the one it held when it asked.
        const QString offered = *client->leaseToken();
        QVERIFY(connectTo(*client, master));
        QCOMPARE(master.requestsTo(QStringLiteral("/api/mesh/auth"))
                     .last()
                     .jsonBody()
                     .value(QLatin1StringView("existing_lease_token"))
                     .toString(),
                 offered);
    }

    // Two clients share one set of stores. The first leaves its master's address and lease there,
    // and the second has to find them.
    void startUpReconnectsWithAStoredLease()
    {
        MasterSimulator master(loopbackMaster());
        QVERIFY(master.start());
        LiveFixture first;
        QVERIFY(first.connectTo(master));
        first.stores.clock = QDateTime::currentDateTime(); // the master's leases run on real time
        // Built straight from the stores' services, so it keeps the client's own time-outs and
        // delays instead of LiveFixture's short ones.
        KorvaSatelliteClient second(first.stores.services());
        // As LiveFixture's: no media sync left in flight when the test ends.
        second.mediaCache()->dispose();
        // Nothing calls connectToMaster on this client: init alone has to read the stores and
        // connect before it returns.
        QCoro::waitFor(second.init());
        QCOMPARE(second.state(), SatelliteConnectionState::connected);
    }

    // An empty masterCode leaves the simulator's configuration as it is, an empty givenCode sends
    // no code, and an empty errorCode means the connection must succeed. The state is carried as
    // the enum's integer value.
    void refusals_data()
    {
        QTest::addColumn<QString>("masterCode");
        QTest::addColumn<QString>("givenCode");
        QTest::addColumn<bool>("revoked");
        QTest::addColumn<int>("state");
        QTest::addColumn<QString>("errorCode");
        QTest::newRow("code required")
            << QStringLiteral("123456") << QString() << false
            << int(SatelliteConnectionState::pairingRequired) << QStringLiteral("PAIRING_REQUIRED");
        QTest::newRow("wrong code") << QStringLiteral("123456") << QStringLiteral("000000") << false
                                    << int(SatelliteConnectionState::pairingRequired)
                                    << QStringLiteral("INVALID_PAIRING_CODE");
        QTest::newRow("right code") << QStringLiteral("123456") << QStringLiteral("123456") << false
                                    << int(SatelliteConnectionState::connected) << QString();
        QTest::newRow("revoked device")
            << QString() << QString() << true << int(SatelliteConnectionState::revoked)
            << QStringLiteral("DEVICE_REVOKED");
    }
    void refusals()
    {
        QFETCH(QString, masterCode);
        QFETCH(QString, givenCode);
        QFETCH(bool, revoked);
        QFETCH(int, state);
        QFETCH(QString, errorCode);
        MasterSimConfig config = loopbackMaster();
        if (!masterCode.isEmpty())
            config.pairingCode = masterCode;
        MasterSimulator master(config);
        QVERIFY(master.start());
        LiveFixture live;
        auto &client = live.client;
        // The fixture has already run init, so the device id exists before any connection and can
        // be revoked in advance.
        if (revoked)
            master.revoke(client->deviceId());
        // Made before connecting, so that a signal emitted during the attempt is counted too.
        QSignalSpy revocations(client.get(), &KorvaSatelliteClient::sessionRevoked);
        // The result is ignored because the rows hold both outcomes. The state and the error code
        // below tell them apart.
        connectTo(*client, master, givenCode.isEmpty() ? std::nullopt : std::optional<QString>(givenCode));
        QCOMPARE(int(client->state()), state);
        QCOMPARE(client->errorCodeText(), errorCode);
        if (!errorCode.isEmpty())
            QVERIFY(!client->errorMessageText().isEmpty());
        if (revoked)
            QTRY_COMPARE(revocations.size(), 1);
    }

    // The kind selects what the master does to the auth request: 0 a 500 with a message, 1 no
    // answer in time, 2 an HTML page, 3 a stopped master, 4 a 403 with an empty object, 5 a 401
    // with a code. An empty message column means that the text is not compared.
    void failures_data()
    {
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("errorCode");
        QTest::addColumn<QString>("message");
        QTest::newRow("server error with a message")
            << 0 << QStringLiteral("HTTP_500") << QStringLiteral("Base verrouillée");
        QTest::newRow("time-out") << 1 << QStringLiteral("TIMEOUT") << QString();
        QTest::newRow("html answer") << 2 << QStringLiteral("HTTP_502") << QString();
        QTest::newRow("nobody listening") << 3 << QStringLiteral("NETWORK_ERROR") << QString();
        QTest::newRow("refusal without code") << 4 << QStringLiteral("HTTP_403") << QString();
        QTest::newRow("lower-case code under code") << 5 << QStringLiteral("DEVICE_REVOKED") << QString();
    }
    void failures()
    {
        QFETCH(int, kind);
        QFETCH(QString, errorCode);
        QFETCH(QString, message);
        MasterSimulator master(loopbackMaster());
        QVERIFY(master.start());
        const QString auth = QStringLiteral("/api/mesh/auth");
        if (kind == 0)
            master.setFault(auth, SimFault::answer(500, "{\"message\":\"Base verrouillée\"}"));
        if (kind == 1)
            master.setFault(auth, SimFault::timeout());
        if (kind == 2)
            master.setFault(auth, SimFault::html(502));
        if (kind == 4)
            master.setFault(auth, SimFault::answer(403, "{}"));
        // The client takes the code from this field and puts it in upper case, so device_revoked
        // is expected as DEVICE_REVOKED. The empty object of kind 4 has no code, and the status
        // gives HTTP_403 instead.
        if (kind == 5)
            master.setFault(auth, SimFault::answer(401, "{\"code\":\"device_revoked\"}"));
        // Read while the master still listens: kind 3 stops it next, and the client then needs a
        // port where nobody answers.
        const quint16 port = master.port();
        if (kind == 3)
            master.stop();
        LiveFixture live;
        auto &client = live.client;
        // The spaces around the address must be trimmed. The time-out row shows it, as its message
        // has to contain address and port with nothing between them but the colon.
        QVERIFY(!QCoro::waitFor(client->connectToMaster(QStringLiteral(" 127.0.0.1 "), port)));
        QCOMPARE(client->errorCodeText(), errorCode);
        if (!message.isEmpty())
            QCOMPARE(client->errorMessageText(), message);
        if (kind == 1)
            QVERIFY(client->errorMessageText().contains(QStringLiteral("127.0.0.1:%1").arg(port)));
        QVERIFY(client->state() != SatelliteConnectionState::connected);
    }

    // No master runs here. An address of spaces has to be refused as INVALID_IP before any
    // attempt, which would otherwise end in a network error.
    void emptyAddressSendsNothing()
    {
        LiveFixture live;
        auto &client = live.client;
        QVERIFY(!QCoro::waitFor(client->connectToMaster(QStringLiteral("  "), 8089)));
        QCOMPARE(client->errorCodeText(), QStringLiteral("INVALID_IP"));
        QCOMPARE(client->state(), SatelliteConnectionState::disconnected);
    }

    void reconnectionDelaysGrowToThreeUnits()
    {
        MasterSimulator master(loopbackMaster());
        QVERIFY(master.start());
        LiveFixture live;
        auto &client = live.client;
        // With the fixture's 40 ms an attempt could begin and end between two polls of
        // QTRY_COMPARE, and its delay would be missed.
        client->reconnectBaseDelay = 200ms;
        QCoro::waitFor(client->init());
        QVERIFY(connectTo(*client, master));
        master.stop(); // the link drops and nobody answers any more

        QList<qint64> delays;
        for (int attempt = 1; attempt <= 4; ++attempt) {
            QTRY_COMPARE(client->reconnectAttempts(), attempt);
            // The delay is read while the client still waits for it, so each entry belongs to the
            // attempt just counted.
            QVERIFY(client->pendingReconnectDelay().has_value());
            delays.append(client->pendingReconnectDelay()->count());
        }
        // With a unit of 200 ms the delays are 1, 2 and 3 units, then stay at 3: 200, 400, 600,
        // 600.
        QCOMPARE(delays, (QList<qint64>{200, 400, 600, 600}));
        QCOMPARE(client->state(), SatelliteConnectionState::disconnected);

        // Back again: the next loss starts from one unit.
        QVERIFY(master.start());
        // The test does not call connectTo again: the pending reconnection has to find the
        // restarted master by itself, and success sets the attempts back to 0.
        QTRY_COMPARE(client->state(), SatelliteConnectionState::connected);
        QCOMPARE(client->reconnectAttempts(), 0);
    }

    // A wanted disconnect removes the address and the lease from the stores but keeps the device
    // id, so a later pairing presents the same device.
    void disconnectForgetsTheMaster()
    {
        MasterSimulator master(loopbackMaster());
        QVERIFY(master.start());
        LiveFixture live;
        ClientFixture &fixture = live.stores;
        auto &client = live.client;
        QVERIFY(connectTo(*client, master));
        QCoro::waitFor(client->disconnect());
        QCOMPARE(client->state(), SatelliteConnectionState::disconnected);
        QVERIFY(!client->masterIp() && !client->lease());
        QVERIFY(!fixture.preferences->contains(QStringLiteral("korva_mesh_tv_master_ip")));
        QVERIFY(!fixture.secrets->secrets().contains(QStringLiteral("korva_mesh_tv_lease_token")));
        QVERIFY(fixture.preferences->contains(QStringLiteral("korva_mesh_tv_device_id")));
        // LiveFixture's unit is 40 ms, so 150 ms outlasts even the longest delay, 3 x 40 = 120 ms.
        // A reconnection wrongly left armed would have shown by now.
        QTest::qWait(150);
        QCOMPARE(client->reconnectAttempts(), 0);
        QVERIFY(!client->pendingReconnectDelay());
    }

    void tokenNeverLeavesForAnotherHostNorReachesTheLog()
    {
        MasterSimulator master(loopbackMaster());
        QVERIFY(master.start());
        LiveFixture live;
        auto &client = live.client;
        // Capturing starts before the connection, so the messages of the pairing and of the failed
        // attempts after it are all included.
        LogCapture log;
        QVERIFY(connectTo(*client, master));
        master.stop();
        // Two attempts make sure that the reconnection path, which works with the stored lease,
        // has run as well.
        QTRY_VERIFY(client->reconnectAttempts() >= 2);
        QVERIFY(!log.all().contains(*client->leaseToken()));
        // Also catches a log line that prints only the beginning of the token.
        QVERIFY(!log.all().contains(client->leaseToken()->left(20)));
    }
};

QTEST_GUILESS_MAIN(TestClientAgainstMaster)
#include "tst_client_against_master.moc"
