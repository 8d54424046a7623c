/*
 * Checks how a client finds masters, by probing /api/health across subnet prefixes and by
 * listening to UDP announcements, and that connecting ends the listening. Scan tests go through
 * ScanFixture, which puts several masters on different loopback addresses but on one port, because
 * the client has a single probe port. Masters must be added before a scan starts or a key is
 * built, since both depend on that shared port. Results are compared as "address:port" keys, and
 * discovery times come from the fixture's settable clock.
 */
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "integration_support.h"

namespace {

const QString kPrefix = QStringLiteral("127.0.1");

/// Masters on loopback addresses other than 127.0.0.1, all on one port, and a client that scans
/// their prefixes only.
struct ScanFixture {
    // The order of these members matters: the client is built from the stores in its initializer,
    // and since members are destroyed in reverse order, the stores outlive it.
    ClientFixture stores;
    std::unique_ptr<DiscoveryClient> client = stores.makeDiscoveryClient();
    std::vector<std::unique_ptr<MasterSimulator>> masters;

    explicit ScanFixture(QStringList prefixes = {kPrefix})
    {
        // The list is captured by value because the constructor's parameter is gone by the time a
        // scan calls this function.
        client->scanPrefixSource = [prefixes] { return prefixes; };
        client->healthProbeTimeout = 2000ms;
    }
    /// Starts a master at the address; every master shares the first one's port.
    MasterSimulator *addMaster(const QString &address, const QString &storeName)
    {
        MasterSimConfig config = loopbackMaster();
        config.address = QHostAddress(address);
        config.storeName = storeName;
        // Only the first master uses the port setting from loopbackMaster(). If it ends up on
        // 41000, the later ones are told to use 41000 too, on their own addresses.
        if (!masters.empty())
            config.port = masters.front()->port();
        auto master = std::make_unique<MasterSimulator>(config);
        QString error;
        // A failed start, for instance on an address the system does not offer, gives null and a
        // warning. Callers check the pointer themselves, because QVERIFY cannot be used in a
        // function that returns a value.
        if (!master->start(&error)) {
            qWarning() << "master at" << address << "did not start:" << error;
            return nullptr;
        }
        client->healthProbePort = master->port();
        masters.push_back(std::move(master));
        // The raw pointer stays valid when the vector grows, since only the unique_ptr moves and
        // not the simulator. The fixture keeps ownership.
        return masters.back().get();
    }
    QString key(const QString &address) const
    {
        return address + QLatin1Char(':') + QString::number(masters.front()->port());
    }
};

} // namespace

class TestMasterDiscovery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void healthProbe_data()
    {
        // Zero and empty values stand for "leave as is" throughout the table, so a row spells out
        // only what differs from a healthy master.
        QTest::addColumn<int>("status");      // 0: the simulator's own
        QTest::addColumn<QByteArray>("body"); // empty: the simulator's own
        QTest::addColumn<bool>("noAnswer");
        QTest::addColumn<bool>("dropped");
        QTest::addColumn<bool>("stopped");
        QTest::addColumn<QString>("expectedIp"); // empty: none
        QTest::addColumn<int>("expectedPort");   // 0: the master's

        const QString address = QStringLiteral("127.0.1.7");
        QTest::newRow("a master") << 0 << QByteArray() << false << false << false << address << 0;
        QTest::newRow("announced as 0.0.0.0") << 0 << QByteArray("{\"app\":\"Korva POS\",\"ip\":\"0.0.0.0\"}")
                                              << false << false << false << address << 8089;
        // What the body announces wins over the address that was probed, and a port written as the
        // string "9100" is read as the number 9100.
        QTest::newRow("another address and port")
            << 0 << QByteArray("{\"service\":\"korva_pos_mesh\",\"ip\":\"10.0.0.9\",\"port\":\"9100\"}")
            << false << false << false << QStringLiteral("10.0.0.9") << 9100;
        QTest::newRow("not 200") << 503 << QByteArray() << false << false << false << QString() << 0;
        QTest::newRow("not JSON") << 0 << QByteArray("<html>korva</html>") << false << false << false
                                  << QString() << 0;
        // Valid JSON with status 200 is not enough: neither the app name nor a service marks this
        // answer as a master.
        QTest::newRow("offline, no accepted app or service")
            << 0 << QByteArray("{\"app\":\"Caisse\",\"protocol\":2,\"status\":\"maintenance\"}") << false
            << false << false << QString() << 0;
        QTest::newRow("no answer in time") << 0 << QByteArray() << true << false << false << QString() << 0;
        QTest::newRow("connection dropped") << 0 << QByteArray() << false << true << false << QString() << 0;
        QTest::newRow("nothing listening") << 0 << QByteArray() << false << false << true << QString() << 0;
    }
    void healthProbe()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, body);
        QFETCH(bool, noAnswer);
        QFETCH(bool, dropped);
        QFETCH(bool, stopped);
        QFETCH(QString, expectedIp);
        QFETCH(int, expectedPort);
        ScanFixture fixture;
        MasterSimulator *master = fixture.addMaster(QStringLiteral("127.0.1.7"), QStringLiteral("Chez Amal"));
        QVERIFY(master);
        // Shortens the fixture's 2 s limit, so the row without an answer ends quickly.
        fixture.client->healthProbeTimeout = 150ms;
        SimFault fault;
        // Set only when the row gives one, which leaves the default of SimFault in place for 0.
        // The body below works the same way.
        if (status)
            fault.status = status;
        if (!body.isEmpty())
            fault.body = body;
        fault.noAnswer = noAnswer;
        fault.closeWithoutAnswer = dropped;
        master->setFault(QStringLiteral("/api/health"), fault);
        // Stopping comes after addMaster has given the client the port, so the probe goes to an
        // address and port where nobody listens any more.
        if (stopped)
            master->stop();

        const std::optional<DiscoveredMasterPos> found =
            QCoro::waitFor(fixture.client->probeMasterHealth(QStringLiteral("127.0.1.7")));

        if (expectedIp.isEmpty()) {
            // An error status, an unusable body, a timeout and a refused connection all end as an
            // empty optional, so a caller handles one kind of failure.
            QVERIFY(!found);
            return;
        }
        QVERIFY(found);
        QCOMPARE(found->ip(), expectedIp);
        QCOMPARE(found->port(), expectedPort ? qint64(expectedPort) : qint64(master->port()));
        // The time stamp must come from the fixture's clock, not the system's; the ageing of
        // announced masters is tested by moving that same clock.
        QCOMPARE(found->discoveredAt(), fixture.stores.clock);
        const RecordedRequest request = master->requestsTo(QStringLiteral("/api/health")).last();
        QCOMPARE(request.method, QByteArray("GET"));
        // A probe goes to hosts not yet known to be masters, so it must carry neither the lease
        // nor the device id.
        QVERIFY(!request.hasHeader("Authorization"));
        QVERIFY(!request.hasHeader("X-Korva-Device-Id"));
    }

    void theScanFindsMastersInTheOrderFound()
    {
        ScanFixture fixture({kPrefix, QStringLiteral("127.0.2")});
        // Three batches of the first prefix hold a master, and the second prefix one more.
        QVERIFY(fixture.addMaster(QStringLiteral("127.0.1.40"), QStringLiteral("Amal")));
        QVERIFY(fixture.addMaster(QStringLiteral("127.0.1.7"), QStringLiteral("Zinc")));
        QVERIFY(fixture.addMaster(QStringLiteral("127.0.1.3"), QStringLiteral("Bistro")));
        QVERIFY(fixture.addMaster(QStringLiteral("127.0.2.254"), QStringLiteral("Annexe")));
        // Records the scanning flag as a listener sees it during the signal, so the last entry
        // shows that the flag is already down when the end is announced.
        QList<bool> scanningWhenNotified;
        QObject::connect(fixture.client.get(), &KorvaSatelliteClient::changed, fixture.client.get(),
                         [&] { scanningWhenNotified.append(fixture.client->isScanningSubnet()); });

        const QList<DiscoveredMasterPos> found = QCoro::waitFor(fixture.client->scanLocalSubnet());

        // The masters were added as .40, .7, .3, but the result follows the scan: addresses rise
        // within a prefix, and the second prefix comes after the first.
        const QStringList inOrderFound{
            fixture.key(QStringLiteral("127.0.1.3")), fixture.key(QStringLiteral("127.0.1.7")),
            fixture.key(QStringLiteral("127.0.1.40")), fixture.key(QStringLiteral("127.0.2.254"))};
        QCOMPARE(masterKeys(found), inOrderFound);
        // The client's own list is sorted by store name instead: Amal, Annexe, Bistro, Zinc.
        const QStringList byName{
            fixture.key(QStringLiteral("127.0.1.40")), fixture.key(QStringLiteral("127.0.2.254")),
            fixture.key(QStringLiteral("127.0.1.3")), fixture.key(QStringLiteral("127.0.1.7"))};
        QCOMPARE(masterKeys(fixture.client->discoveredMasters()), byName);
        QCOMPARE(found.first().storeName(), QStringLiteral("Bistro"));
        QCOMPARE(found.first().discoveredAt(), fixture.stores.clock);
        // Start, the three batches that found a master, end.
        QCOMPARE(scanningWhenNotified, (QList<bool>{true, true, true, true, false}));
        QVERIFY(!fixture.client->isScanningSubnet());
        for (const auto &master : fixture.masters)
            QCOMPARE(master->requestsTo(QStringLiteral("/api/health")).size(), 1);
    }

    void probesRunInBatchesOf32()
    {
        ScanFixture fixture;
        // .1 to .32 make the first batch; .33 opens the second.
        MasterSimulator *first = fixture.addMaster(QStringLiteral("127.0.1.1"), QStringLiteral("Un"));
        MasterSimulator *last =
            fixture.addMaster(QStringLiteral("127.0.1.32"), QStringLiteral("Trente-deux"));
        MasterSimulator *next =
            fixture.addMaster(QStringLiteral("127.0.1.33"), QStringLiteral("Trente-trois"));
        QVERIFY(first && last && next);
        // Holding both ends of the first batch for 300 ms makes the boundary visible in the
        // request times; .33 is not held.
        const auto held = SimFault{.delay = 300ms};
        first->setFault(QStringLiteral("/api/health"), held);
        last->setFault(QStringLiteral("/api/health"), held);
        QElapsedTimer clock;
        QHash<QString, qint64> askedAt;
        for (MasterSimulator *master : {first, last, next}) {
            // The master is captured by value because the loop variable changes on each pass,
            // while the map and the clock are shared by reference.
            QObject::connect(master, &MasterSimulator::requestReceived, master, [&, master] {
                askedAt.insert(master->config().address.toString(), clock.elapsed());
            });
        }

        clock.start();
        const QList<DiscoveredMasterPos> found = QCoro::waitFor(fixture.client->scanLocalSubnet());

        // Checked before the times are read: value() gives 0 for a master that was never asked,
        // which would look like a very early request.
        QCOMPARE(found.size(), 3);
        const qint64 firstAsked = askedAt.value(QStringLiteral("127.0.1.1"));
        const qint64 lastAsked = askedAt.value(QStringLiteral("127.0.1.32"));
        const qint64 nextAsked = askedAt.value(QStringLiteral("127.0.1.33"));
        // The two held probes ran together; the next batch waited for both answers.
        QVERIFY2(qAbs(lastAsked - firstAsked) < 200,
                 qPrintable(QStringLiteral("%1 %2").arg(firstAsked).arg(lastAsked)));
        // 290 is the 300 ms hold less 10 ms for timer rounding: requests at 5 and 8 ms mean that
        // .33 may not be asked before 298. The 200 ms limit above stays below the hold, so probes
        // run one after the other would exceed it.
        QVERIFY2(nextAsked >= qMax(firstAsked, lastAsked) + 290,
                 qPrintable(QStringLiteral("%1 %2 %3").arg(firstAsked).arg(lastAsked).arg(nextAsked)));
    }

    void aSecondScanWhileOneRunsAnswersAtOnce()
    {
        ScanFixture fixture;
        MasterSimulator *master = fixture.addMaster(QStringLiteral("127.0.1.9"), QStringLiteral("Zinc"));
        QVERIFY(master);
        master->setFault(QStringLiteral("/api/health"), SimFault{.delay = 200ms});
        // Puts one master in the list before the scan, so the second call has something to return.
        // The datagram names no port, hence 8089 in the key below.
        fixture.client->handleUdpDatagram("{\"service\":\"korva_pos_mesh\",\"store_name\":\"Annonce\"}",
                                          QStringLiteral("10.0.0.9"));

        QCoro::Task<QList<DiscoveredMasterPos>> running = fixture.client->scanLocalSubnet();
        // The scan has already begun when the call returns, before anything waits on the task; the
        // second call depends on this to find it running.
        QVERIFY(fixture.client->isScanningSubnet());
        QCoro::Task<QList<DiscoveredMasterPos>> second = fixture.client->scanLocalSubnet();
        // Ready without any event loop turn: the second call neither waits for the running scan
        // nor starts its own.
        QVERIFY(second.isReady());
        QCOMPARE(masterKeys(QCoro::waitFor(std::move(second))), QStringList{QStringLiteral("10.0.0.9:8089")});

        const QList<DiscoveredMasterPos> found = QCoro::waitFor(std::move(running));
        // A scan returns only what it found itself. The announced master is missing here but
        // counts in the client's full list, which therefore holds 2.
        QCOMPARE(masterKeys(found), QStringList{fixture.key(QStringLiteral("127.0.1.9"))});
        // A single request shows that the second call sent no probes of its own.
        QCOMPARE(master->requestsTo(QStringLiteral("/api/health")).size(), 1);
        QCOMPARE(fixture.client->discoveredMasters().size(), 2);
    }

    void disposingEndsTheScanQuietly()
    {
        ScanFixture fixture;
        MasterSimulator *held = fixture.addMaster(QStringLiteral("127.0.1.5"), QStringLiteral("Zinc"));
        // .100 belongs to the batch .97 to .128, which cannot start while .5 keeps the first one
        // open. It serves to show whether the scan goes on after disposal.
        MasterSimulator *later = fixture.addMaster(QStringLiteral("127.0.1.100"), QStringLiteral("Amal"));
        QVERIFY(held && later);
        held->setFault(QStringLiteral("/api/health"), SimFault::timeout());
        QSignalSpy asked(held, &MasterSimulator::requestReceived);
        QCoro::Task<QList<DiscoveredMasterPos>> running = fixture.client->scanLocalSubnet();
        // Waits until the probe has reached the master, so that disposal hits a scan with a
        // request in flight.
        QTRY_COMPARE(asked.size(), 1);
        // Created after the scan began, so the notification of its start is not counted.
        QSignalSpy notified(fixture.client.get(), &KorvaSatelliteClient::changed);

        fixture.client->dispose();
        // The suspended scan still has to finish after disposal, with an empty list; a task that
        // never completed would block here.
        const QList<DiscoveredMasterPos> found = QCoro::waitFor(std::move(running));

        QVERIFY(found.isEmpty());
        QCOMPARE(notified.size(), 0);
        QVERIFY(later->requestsTo(QStringLiteral("/api/health")).isEmpty());
    }

    void announcementsOfTheSimulator()
    {
        ClientFixture stores;
        auto client = stores.makeDiscoveryClient();
        // Shortens the interval between prunings before discovery starts, so the silent master is
        // dropped soon after the clock moves.
        client->discoveryPruneInterval = 10ms;
        QCoro::waitFor(client->startDiscovery());
        QVERIFY(client->listeningDiscoveryPort() > 0);
        MasterSimConfig config = loopbackMaster();
        config.announce = true;
        // The client has to be listening first, because the master needs its actual port to know
        // where to announce.
        config.announcePort = quint16(client->listeningDiscoveryPort());
        config.announceInterval = 20ms;
        config.pairingCode = QStringLiteral("123456");
        MasterSimulator master(config);
        QVERIFY(master.start());
        const QString key = QStringLiteral("127.0.0.1:") + QString::number(master.port());

        QTRY_VERIFY(client->discoveredMasterMap().contains(key));
        const DiscoveredMasterPos found = client->discoveredMasterMap().value(key);
        QCOMPARE(found.storeName(), master.storeName());
        QVERIFY(found.pairingCodeRequired());
        QCOMPARE(found.masterHwid(), config.masterHwid);

        // A master that falls silent is forgotten once too old.
        master.stop();
        // Moving the fixture's clock by 26 s replaces a real wait. The master is stopped
        // beforehand, or an announcement 20 ms later would stamp the entry with the new time.
        stores.clock = stores.clock.addSecs(26);
        QTRY_VERIFY(client->discoveredMasterMap().isEmpty());
    }

    void connectingStopsDiscovery()
    {
        MasterSimConfig config = loopbackMaster();
        config.pairingCode = QStringLiteral("482913");
        MasterSimulator master(config);
        QVERIFY(master.start());
        ClientFixture stores;
        auto client = stores.makeDiscoveryClient();
        stores.clock = QDateTime::currentDateTime(); // the master's leases run on real time
        // The master's media stay out: a sync still downloading when the test ends would never end.
        client->mediaCache()->dispose();
        client->authTimeout = 1500ms;
        client->webSocketOpenTimeout = 2000ms;
        QCoro::waitFor(client->startDiscovery());
        QVERIFY(client->listeningDiscoveryPort() > 0);

        // The pin matches the master's pairing code; the last check follows it into the
        // authentication request, where it travels as pairing_code.
        const QString payload =
            QStringLiteral("korva://pair?ip=127.0.0.1&port=%1&pin=482913&store=Chez+Amal").arg(master.port());
        QVERIFY(QCoro::waitFor(client->connectFromPairingPayload(payload)));

        QCOMPARE(client->state(), SatelliteConnectionState::connected);
        // A port of 0 means the client no longer listens. It was above 0 before pairing, so it is
        // the connection that ended discovery.
        QCOMPARE(client->listeningDiscoveryPort(), 0);
        QCOMPARE(master.requestsTo(QStringLiteral("/api/mesh/auth"))
                     .last()
                     .jsonBody()
                     .value(QLatin1StringView("pairing_code"))
                     .toString(),
                 QStringLiteral("482913"));
    }
};

QTEST_GUILESS_MAIN(TestMasterDiscovery)
#include "tst_master_discovery.moc"
