// A paired screen that starts before its master (the TV boots faster than the POS after a power cut)
// comes back to it by itself, without taking the pairing screen away from the user meanwhile.
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUdpSocket>

#include "integration_support.h"

namespace {

/// A UDP port nobody listens on now, for this test's announcements only.
quint16 freeUdpPort()
{
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

/// The screen paired once with `master`, then restarted with the same stores while the master is off.
struct RestartedScreen {
    LiveFixture paired;
    std::unique_ptr<KorvaSatelliteClient> client;
    QList<SatelliteConnectionState> states;
    quint16 discoveryPort = freeUdpPort();

    bool pairWith(MasterSimulator &master) { return paired.connectTo(master); }
    void restart(std::chrono::milliseconds retryUnit)
    {
        paired.client->dispose();
        paired.stores.clock = QDateTime::currentDateTime(); // the master's leases run on real time
        client = std::make_unique<KorvaSatelliteClient>(paired.stores.services());
        client->authTimeout = 1500ms;
        client->webSocketOpenTimeout = 2000ms;
        client->failoverProbeTimeout = 400ms;
        client->reconnectBaseDelay = retryUnit;
        client->setDiscoveryPort(discoveryPort);
        client->scanPrefixSource = [] { return QStringList(); };
        QObject::connect(client.get(), &KorvaSatelliteClient::changed, client.get(),
                         [this] { states.append(client->state()); });
        QCoro::waitFor(client->init());
    }
};

MasterSimConfig announcing(quint16 discoveryPort)
{
    MasterSimConfig config = loopbackMaster();
    config.announce = true;
    config.announcePort = discoveryPort;
    config.announceInterval = 50ms;
    return config;
}

} // namespace

class TestResumeAfterPowerCut : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void theStoredMasterIsRetriedQuietlyUntilItAnswers()
    {
        MasterSimulator master(loopbackMaster());
        QVERIFY(master.start());
        RestartedScreen screen;
        QVERIFY(screen.pairWith(master));
        master.stop();
        screen.restart(60ms);

        // The pairing screen is up and usable: listening for masters, not busy.
        QCOMPARE(screen.client->state(), SatelliteConnectionState::discovering);
        QVERIFY(screen.client->isResumingStoredPairing());
        const qsizetype before = screen.states.size();
        QTest::qWait(300); // several quiet retries go by
        QVERIFY(!screen.states.mid(before).contains(SatelliteConnectionState::authenticating));

        // The POS is up: the screen connects by itself.
        master.clearRequests();
        QVERIFY(master.start());
        QTRY_COMPARE_WITH_TIMEOUT(screen.client->state(), SatelliteConnectionState::connected, 5000);
        QVERIFY(!screen.client->isResumingStoredPairing());
        // Asked quietly first, then connected with the stored lease (no code).
        QCOMPARE(master.requests().first().path, QStringLiteral("/api/health"));
    }

    void anAnnouncementOfTheStoredMasterConnectsAtOnce_data()
    {
        QTest::addColumn<bool>("moved");
        QTest::newRow("same address") << false;
        QTest::newRow("same master on another address") << true;
    }
    void anAnnouncementOfTheStoredMasterConnectsAtOnce()
    {
        QFETCH(bool, moved);
        RestartedScreen screen;
        MasterSimulator first(announcing(screen.discoveryPort));
        first.config().announce = false;
        QVERIFY(first.start());
        QVERIFY(screen.pairWith(first));
        first.stop();
        // Retries far apart: only the announcement can bring the screen back within the test.
        screen.restart(std::chrono::hours(1));
        QVERIFY(screen.client->isResumingStoredPairing());

        // After the power cut the POS may come back on another address (DHCP): it is known by its
        // hardware id. Here another port stands for another address.
        MasterSimConfig config = announcing(screen.discoveryPort);
        if (!moved)
            config.port = first.port();
        MasterSimulator back(config);
        QVERIFY(back.start());
        QTRY_COMPARE_WITH_TIMEOUT(screen.client->state(), SatelliteConnectionState::connected, 5000);
        QCOMPARE(screen.client->masterPort(), int(back.port()));
    }

    void anotherMasterAnnouncingIsLeftToTheUser()
    {
        RestartedScreen screen;
        MasterSimulator first(loopbackMaster());
        QVERIFY(first.start());
        QVERIFY(screen.pairWith(first));
        first.stop();
        screen.restart(std::chrono::hours(1));

        MasterSimConfig config = announcing(screen.discoveryPort);
        config.masterHwid = QStringLiteral("SIM-MASTER-OTHER");
        MasterSimulator other(config);
        QVERIFY(other.start());
        QTRY_COMPARE(screen.client->discoveredMasters().size(), 1);
        QVERIFY(other.requestsTo(QStringLiteral("/api/mesh/auth")).isEmpty());
        QCOMPARE(screen.client->state(), SatelliteConnectionState::discovering);
        QVERIFY(screen.client->isResumingStoredPairing());
    }

    void theUsersOwnConnectionTakesPrecedence()
    {
        RestartedScreen screen;
        MasterSimulator first(announcing(screen.discoveryPort));
        first.config().announce = false;
        QVERIFY(first.start());
        QVERIFY(screen.pairWith(first));
        const quint16 storedPort = first.port();
        first.stop();
        screen.restart(60ms);
        QVERIFY(screen.client->isResumingStoredPairing());

        // The user types another master, which does not answer.
        MasterSimulator unreachable(loopbackMaster());
        QVERIFY(unreachable.start());
        const quint16 deadPort = unreachable.port();
        unreachable.stop();
        QVERIFY(!QCoro::waitFor(screen.client->connectToMaster(QStringLiteral("127.0.0.1"), deadPort)));
        QVERIFY(!screen.client->isResumingStoredPairing());

        // The stored master comes back and announces itself: the screen stays with the user's choice.
        MasterSimConfig config = announcing(screen.discoveryPort);
        config.port = storedPort;
        MasterSimulator back(config);
        QVERIFY(back.start());
        QTRY_COMPARE(screen.client->discoveredMasters().size(), 1);
        QTest::qWait(300);
        QVERIFY(back.requestsTo(QStringLiteral("/api/mesh/auth")).isEmpty());
        QVERIFY(screen.client->state() != SatelliteConnectionState::connected);
        QCOMPARE(screen.client->masterPort(), int(deadPort));
    }

    void retriesEndWhenTheLeaseRunsOut()
    {
        MasterSimConfig config = loopbackMaster();
        config.leaseValidity = 3s;
        MasterSimulator master(config);
        QVERIFY(master.start());
        RestartedScreen screen;
        QVERIFY(screen.pairWith(master));
        master.stop();
        screen.restart(60ms);
        QVERIFY(screen.client->isResumingStoredPairing());
        // The screen's clock moves past the lease's end: the next retry is the last.
        screen.paired.stores.clock = QDateTime::currentDateTime().addSecs(60);
        QTRY_VERIFY(!screen.client->isResumingStoredPairing());
        master.clearRequests();
        QVERIFY(master.start());
        QTest::qWait(300);
        QVERIFY(master.requests().isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestResumeAfterPowerCut)
#include "tst_resume_after_power_cut.moc"
