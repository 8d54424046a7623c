/*
 * Checks how a satellite finds master tills: by UDP announcements, by the health document of a
 * probed address, and by the choice of subnets to scan. Most rules are tested by handing datagrams
 * straight to handleUdpDatagram(), which needs no socket; the tests of listening, stopping and
 * port sharing send real datagrams over loopback. Masters are kept in a map under "ip:port", and
 * the lists for callers and screens are sorted from the same entries. Two hand-moved times drive
 * the client: the fixture's clock decides the age of a master, its monotonic counter the spacing
 * of notifications. Timers still run in real time, so tests of them have to wait.
 */
#include <chrono>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUdpSocket>
#include <stdexcept>

#include "test_support.h"

using namespace std::chrono_literals;

// Makes the enum usable as a QTest data column, as startingMovesTheState_data() needs. The macro
// has to stand at global scope, outside the unnamed namespace.
Q_DECLARE_METATYPE(SatelliteConnectionState)

namespace {

// Builds the JSON of an announcement and adds the usual service name unless the caller gives one.
// With no other field it is still a valid announcement, whose address must then come from the
// sender.
QByteArray announcement(const QJsonObject &fields)
{
    QJsonObject object = fields;
    if (!object.contains(QStringLiteral("service")))
        object.insert(QStringLiteral("service"), QStringLiteral("korva_pos_mesh"));
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// An announcement with its own address. Since that address wins over the source of the datagram,
// callers can pass an empty source and stand for any number of hosts.
QByteArray masterAt(const QString &ip, int port, const QString &storeName)
{
    return announcement({{QStringLiteral("ip"), ip},
                         {QStringLiteral("port"), port},
                         {QStringLiteral("store_name"), storeName}});
}

/// A socket that sends announcements to the client's discovery port on loopback.
bool sendToLoopback(int port, const QList<QByteArray> &datagrams)
{
    QUdpSocket sender;
    for (const QByteArray &datagram : datagrams) {
        // writeDatagram() returns -1 on failure and the bytes sent otherwise, so one comparison
        // catches both an error and a short send. A true result says nothing about a listener:
        // sending to a closed port counts as success too.
        if (sender.writeDatagram(datagram, QHostAddress(QHostAddress::LocalHost), quint16(port)) !=
            datagram.size())
            return false;
    }
    return true;
}

} // namespace

class TestSatelliteClientDiscovery : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void datagrams_data()
    {
        QTest::addColumn<QByteArray>("datagram");
        QTest::addColumn<QString>("source");
        QTest::addColumn<QString>("expectedKey"); // empty: ignored
        QTest::addColumn<QString>("expectedStoreName");

        const QString source = QStringLiteral("192.168.1.42");
        // The service name is compared without its outer spaces and without regard to case.
        QTest::newRow("service in capitals with spaces")
            << QByteArray("{\"service\":\"  KORVA_POS_MESH \",\"ip\":\"10.0.0.9\",\"port\":9000,"
                          "\"store_name\":\"Chez Amal\"}")
            << source << QStringLiteral("10.0.0.9:9000") << QStringLiteral("Chez Amal");
        // With only an ip given, the other fields get their defaults: port 8089 and the general
        // store name.
        QTest::newRow("vantra service")
            << QByteArray("{\"service\":\"vantra_pos_mesh\",\"ip\":\"10.0.0.9\"}") << source
            << QStringLiteral("10.0.0.9:8089") << QStringLiteral("Korva POS (Caisse Principale)");
        QTest::newRow("master service")
            << QByteArray("{\"service\":\"korva_pos_master\"}") << source
            << QStringLiteral("192.168.1.42:8089") << QStringLiteral("Korva POS (Caisse Principale)");
        QTest::newRow("without ip: the source address")
            << QByteArray("{\"service\":\"korva_pos_mesh\",\"port\":8095}") << source
            << QStringLiteral("192.168.1.42:8095") << QStringLiteral("Korva POS (Caisse Principale)");
        // An ip of spaces counts as missing, so the source is used. The store name loses its outer
        // spaces: " Le Zinc " is kept as "Le Zinc".
        QTest::newRow("blank ip: the source address")
            << QByteArray("{\"service\":\"korva_pos_mesh\",\"ip\":\"   \",\"store_name\":\" Le Zinc \"}")
            << source << QStringLiteral("192.168.1.42:8089") << QStringLiteral("Le Zinc");
        QTest::newRow("port as decimal text")
            << QByteArray("{\"service\":\"korva_pos_mesh\",\"port\":\"9001\"}") << source
            << QStringLiteral("192.168.1.42:9001") << QStringLiteral("Korva POS (Caisse Principale)");
        QTest::newRow("another service")
            << QByteArray("{\"service\":\"spotify_connect\",\"ip\":\"10.0.0.9\"}") << source << QString()
            << QString();
        QTest::newRow("no service") << QByteArray("{\"ip\":\"10.0.0.9\"}") << source << QString()
                                    << QString();
        QTest::newRow("service not a text")
            << QByteArray("{\"service\":1,\"ip\":\"10.0.0.9\"}") << source << QString() << QString();
        // In UTF-8 the byte E9 opens a sequence of three bytes, but a quotation mark follows it.
        // The whole datagram is dropped, not just the store name.
        QTest::newRow("invalid UTF-8")
            << QByteArray("{\"service\":\"korva_pos_mesh\",\"store_name\":\"caf\xe9\"}") << source
            << QString() << QString();
        // The top level has to be an object; a valid announcement inside an array is not looked
        // for.
        QTest::newRow("JSON array") << QByteArray("[{\"service\":\"korva_pos_mesh\"}]") << source << QString()
                                    << QString();
        QTest::newRow("not JSON") << QByteArray("KORVA korva_pos_mesh") << source << QString() << QString();
        QTest::newRow("empty") << QByteArray() << source << QString() << QString();
        // Neither the announcement nor the source gives an address, so there is no key to file the
        // master under.
        QTest::newRow("no address at all")
            << QByteArray("{\"service\":\"korva_pos_mesh\"}") << QString() << QString() << QString();
    }
    void datagrams()
    {
        QFETCH(QByteArray, datagram);
        QFETCH(QString, source);
        QFETCH(QString, expectedKey);
        QFETCH(QString, expectedStoreName);
        ClientFixture fixture;
        auto client = fixture.makeDiscoveryClient();
        QSignalSpy notified(client.get(), &KorvaSatelliteClient::changed);

        client->handleUdpDatagram(datagram, source);

        // An ignored datagram must leave no trace: no entry in the map and no notification either.
        if (expectedKey.isEmpty()) {
            QVERIFY(client->discoveredMasterMap().isEmpty());
            QCOMPARE(notified.size(), 0);
            return;
        }
        QCOMPARE(client->discoveredMasterMap().keys(), QStringList{expectedKey});
        const DiscoveredMasterPos master = client->discoveredMasterMap().value(expectedKey);
        QCOMPARE(master.storeName(), expectedStoreName);
        // The time of discovery comes from the fixture's clock, not from the datagram, so it can
        // be compared exactly.
        QCOMPARE(master.discoveredAt(), fixture.clock);
        QCOMPARE(notified.size(), 1);
    }

    void theListHoldsAtMostSixtyFourMasters()
    {
        ClientFixture fixture;
        auto client = fixture.makeDiscoveryClient();
        const auto announce = [&](int host) {
            client->handleUdpDatagram(masterAt(QStringLiteral("10.0.%1.%2").arg(host / 250).arg(host % 250),
                                               8089, QStringLiteral("Caisse %1").arg(host)),
                                      {});
        };
        for (int host = 0; host < 64; ++host) {
            announce(host);
            // One second between announcements gives every master a different age, so it is
            // certain which one is the oldest.
            fixture.clock = fixture.clock.addSecs(1);
        }
        // Host 0 was last heard 64 seconds ago, beyond the 25 seconds that pruning allows, and is
        // still here. Handling a datagram limits the number of masters, not their age.
        QCOMPARE(client->discoveredMasterMap().size(), 64);
        // The oldest speaks again: it is now the freshest, and the next newcomer displaces the second oldest.
        announce(0);
        fixture.clock = fixture.clock.addSecs(1);
        // Host 0 was renewed at second 64, which leaves host 1, heard at second 1, as the oldest.
        // It has to make room for host 500.
        announce(500);
        QCOMPARE(client->discoveredMasterMap().size(), 64);
        QVERIFY(client->discoveredMasterMap().contains(QStringLiteral("10.0.0.0:8089")));
        QVERIFY(!client->discoveredMasterMap().contains(QStringLiteral("10.0.0.1:8089")));
        QVERIFY(client->discoveredMasterMap().contains(QStringLiteral("10.0.2.0:8089")));

        // A flood from 20,000 addresses still leaves 64 masters: the last ones heard.
        for (int host = 1000; host < 21000; ++host) {
            // The 20,000 steps of 1 ms add up to 20 seconds, less than the maximum age of 25, so
            // it is the limit of 64 that removes masters during the flood.
            fixture.clock = fixture.clock.addMSecs(1);
            announce(host);
        }
        QCOMPARE(client->discoveredMasterMap().size(), 64);
        QVERIFY(client->discoveredMasterMap().contains(QStringLiteral("10.0.83.249:8089"))); // host 20999
        QCOMPARE(client->discoveredMasters().size(), 64);
    }

    void announcementNotificationsAreThrottled()
    {
        ClientFixture fixture;
        auto client = fixture.makeDiscoveryClient();
        // Pins the normal interval before the next line shortens it for the test.
        QCOMPARE(client->discoveryNotifyInterval, std::chrono::milliseconds(250));
        client->discoveryNotifyInterval = std::chrono::milliseconds(30);
        QSignalSpy notified(client.get(), &KorvaSatelliteClient::changed);
        // The first change shows at once; those that follow within the interval wait for one more.
        for (int host = 1; host <= 1000; ++host)
            client->handleUdpDatagram(masterAt(QStringLiteral("10.0.1.%1").arg(host % 250), 8089 + host / 250,
                                               QStringLiteral("Caisse")),
                                      {});
        QCOMPARE(notified.size(), 1);
        // Waiting lets the timer run in real time. It sends one signal for all the changes held
        // back since the first.
        QTRY_COMPARE(notified.size(), 2);
        QCOMPARE(client->discoveredMasterMap().size(), 64);
        // Once the interval has passed on the monotonic clock, the next change shows at once again.
        fixture.monotonicMs += 30;
        client->handleUdpDatagram(masterAt(QStringLiteral("10.0.9.9"), 8089, QStringLiteral("Nouvelle")), {});
        QCOMPARE(notified.size(), 3);
    }

    void largeDatagramsAreNotRead()
    {
        ClientFixture fixture;
        auto client = fixture.makeDiscoveryClient();
        QCoro::waitFor(client->startDiscovery());
        // The port is asked for after starting, because it is known only once the socket is bound;
        // 0 means that nothing is listening.
        const quint16 port = quint16(client->listeningDiscoveryPort());
        QVERIFY(port != 0);
        QUdpSocket sender;
        QByteArray padded = masterAt(QStringLiteral("127.0.0.7"), 8089, QString(9000, QLatin1Char('x')));
        // Guards the test itself: the name of 9000 characters must keep the datagram above 8192
        // bytes, or its absence below would prove nothing about size.
        QVERIFY(padded.size() > 8 * 1024);
        sender.writeDatagram(padded, QHostAddress::LocalHost, port);
        // Sent second and from the same socket. Once this small one has been taken in, the large
        // one has had its turn, so its absence means that it was skipped and not merely late.
        sender.writeDatagram(masterAt(QStringLiteral("127.0.0.8"), 8089, QStringLiteral("Petite")),
                             QHostAddress::LocalHost, port);
        QTRY_VERIFY(client->discoveredMasterMap().contains(QStringLiteral("127.0.0.8:8089")));
        QVERIFY(!client->discoveredMasterMap().contains(QStringLiteral("127.0.0.7:8089")));
    }

    void announcedAgainReplacesTheEntry()
    {
        ClientFixture fixture;
        auto client = fixture.makeDiscoveryClient();
        client->handleUdpDatagram(masterAt(QStringLiteral("10.0.0.9"), 8089, QStringLiteral("Avant")), {});
        // Ten seconds pass between the two announcements, so the check of the time below fails if
        // only the name were replaced.
        fixture.clock = fixture.clock.addSecs(10);
        client->handleUdpDatagram(masterAt(QStringLiteral("10.0.0.9"), 8089, QStringLiteral("Après")), {});
        // Another port on the same address is another master.
        client->handleUdpDatagram(masterAt(QStringLiteral("10.0.0.9"), 8090, QStringLiteral("Bis")), {});

        QCOMPARE(client->discoveredMasterMap().size(), 2);
        const DiscoveredMasterPos master =
            client->discoveredMasterMap().value(QStringLiteral("10.0.0.9:8089"));
        QCOMPARE(master.storeName(), QStringLiteral("Après"));
        QCOMPARE(master.discoveredAt(), fixture.clock);
    }

    void pruning_data()
    {
        QTest::addColumn<int>("silentSeconds");
        QTest::addColumn<bool>("kept");
        QTest::newRow("just announced") << 0 << true;
        // The limit is inclusive: a master silent for 25 seconds stays, one silent for 26 goes.
        QTest::newRow("exactly the maximum age") << 25 << true;
        QTest::newRow("older than the maximum age") << 26 << false;
    }
    void pruning()
    {
        QFETCH(int, silentSeconds);
        QFETCH(bool, kept);
        ClientFixture fixture;
        auto client = fixture.makeDiscoveryClient();
        client->handleUdpDatagram(masterAt(QStringLiteral("10.0.0.9"), 8089, QStringLiteral("Silencieux")),
                                  {});
        fixture.clock = fixture.clock.addSecs(silentSeconds);
        // Heard at the moment of pruning, this master has age 0 and must stay in every row. It
        // shows that pruning judges each entry by itself.
        client->handleUdpDatagram(masterAt(QStringLiteral("10.0.0.8"), 8089, QStringLiteral("Bavard")), {});
        QSignalSpy notified(client.get(), &KorvaSatelliteClient::changed);

        client->pruneDiscoveredMasters();

        QCOMPARE(client->discoveredMasterMap().contains(QStringLiteral("10.0.0.9:8089")), kept);
        QVERIFY(client->discoveredMasterMap().contains(QStringLiteral("10.0.0.8:8089")));
        // The signal is expected at once, although the monotonic counter has not moved since the
        // first announcement: pruning does not wait for the interval of the announcements. When
        // nothing is dropped, nothing is signalled.
        QCOMPARE(notified.size(), kept ? 0 : 1);
    }

    void thePruneTimerDropsSilentMasters()
    {
        ClientFixture fixture;
        auto client = fixture.makeDiscoveryClient();
        // Set before startDiscovery(), which is what gets the pruning going, so the timer runs at
        // this pace from its first turn.
        client->discoveryPruneInterval = 10ms;
        QCoro::waitFor(client->startDiscovery());
        client->handleUdpDatagram(masterAt(QStringLiteral("10.0.0.9"), 8089, QStringLiteral("Silencieux")),
                                  {});
        QSignalSpy notified(client.get(), &KorvaSatelliteClient::changed);

        // Time for several turns of the timer while the fixture's clock stands still. The master
        // does not age, so it has to survive them all.
        QTest::qWait(50);
        QCOMPARE(client->discoveredMasters().size(), 1);
        fixture.clock = fixture.clock.addSecs(26);
        QTRY_VERIFY(client->discoveredMasters().isEmpty());
        // The timer keeps running on an empty list, but only the turn that dropped the master may
        // notify.
        QCOMPARE(notified.size(), 1);

        // Stopped, nothing is pruned any more.
        client->handleUdpDatagram(masterAt(QStringLiteral("10.0.0.8"), 8089, QStringLiteral("Reste")), {});
        QCoro::waitFor(client->stopDiscovery());
        fixture.clock = fixture.clock.addSecs(60);
        QTest::qWait(50);
        // The master is now 60 seconds old and still listed, which also shows that reading the
        // list does not filter by age.
        QCOMPARE(client->discoveredMasters().size(), 1);
    }

    void ordering_data()
    {
        QTest::addColumn<QList<QByteArray>>("datagrams");
        QTest::addColumn<QStringList>("expectedKeys");
        QTest::newRow("by store name, ignoring case")
            << QList<QByteArray>{masterAt(QStringLiteral("10.0.0.1"), 8089, QStringLiteral("zinc")),
                                 masterAt(QStringLiteral("10.0.0.2"), 8089, QStringLiteral("Bistro")),
                                 masterAt(QStringLiteral("10.0.0.3"), 8089, QStringLiteral("amal"))}
            << QStringList{QStringLiteral("10.0.0.3:8089"), QStringLiteral("10.0.0.2:8089"),
                           QStringLiteral("10.0.0.1:8089")};
        QTest::newRow("names differing in case only: by ip as text")
            << QList<QByteArray>{masterAt(QStringLiteral("10.0.0.20"), 8089, QStringLiteral("CHEZ AMAL")),
                                 masterAt(QStringLiteral("10.0.0.3"), 8089, QStringLiteral("chez amal")),
                                 masterAt(QStringLiteral("10.0.0.100"), 8089, QStringLiteral("Chez Amal"))}
            << QStringList{QStringLiteral("10.0.0.100:8089"), QStringLiteral("10.0.0.20:8089"),
                           QStringLiteral("10.0.0.3:8089")};
    }
    void ordering()
    {
        QFETCH(QList<QByteArray>, datagrams);
        QFETCH(QStringList, expectedKeys);
        ClientFixture fixture;
        auto client = fixture.makeDiscoveryClient();
        for (const QByteArray &datagram : datagrams)
            client->handleUdpDatagram(datagram, {});

        QCOMPARE(masterKeys(client->discoveredMasters()), expectedKeys);
        // The list for screens must follow the same order as the typed one, so a row shown there
        // matches the entry at the same index.
        const QVariantList list = client->discoveredMasterList();
        QStringList listKeys;
        for (const QVariant &entry : list)
            listKeys.append(entry.toMap().value(QStringLiteral("key")).toString());
        QCOMPARE(listKeys, expectedKeys);
    }

    void theListForScreens()
    {
        ClientFixture fixture;
        auto client = fixture.makeDiscoveryClient();
        client->handleUdpDatagram(announcement({{QStringLiteral("ip"), QStringLiteral("10.0.0.9")},
                                                {QStringLiteral("port"), 9000},
                                                {QStringLiteral("store_name"), QStringLiteral("Le Zinc")},
                                                {QStringLiteral("pairing_code_required"), true}}),
                                  {});
        // Read by name through the meta-object, the way QML does. If the property were missing,
        // property() would give an invalid value, the list would be empty and the size check would
        // fail.
        const QVariantList list = client->property("discoveredMasterList").toList();
        QCOMPARE(list.size(), 1);
        // The whole map is compared, so a renamed, missing or additional field fails the test.
        // Screens get names like storeName, not the store_name of the announcement.
        const QVariantMap expected{
            {QStringLiteral("ip"), QStringLiteral("10.0.0.9")},
            {QStringLiteral("port"), 9000},
            {QStringLiteral("storeName"), QStringLiteral("Le Zinc")},
            {QStringLiteral("pairingCodeRequired"), true},
            {QStringLiteral("key"), QStringLiteral("10.0.0.9:9000")},
        };
        QCOMPARE(list.first().toMap(), expected);
    }

    void subnetPrefixes_data()
    {
        QTest::addColumn<QStringList>("addresses");
        QTest::addColumn<QStringList>("expected");
        // The first three parts of an address form its prefix. All three addresses are usable, but
        // the result stops at two, so the one that is not private falls away.
        QTest::newRow("private first, in the order found, at most two")
            << QStringList{QStringLiteral("10.0.0.5"), QStringLiteral("192.168.1.20"),
                           QStringLiteral("100.64.0.7")}
            << QStringList{QStringLiteral("10.0.0"), QStringLiteral("192.168.1")};
        QTest::newRow("a public prefix after a private one")
            << QStringList{QStringLiteral("100.64.0.7"), QStringLiteral("192.168.1.20")}
            << QStringList{QStringLiteral("192.168.1"), QStringLiteral("100.64.0")};
        // Both ends are tested from outside: 172.15 and 172.32 are not private. 172.31.4 therefore
        // moves to the front, 172.15.0 follows as the first of the others, and 172.32.0 exceeds
        // the limit of two.
        QTest::newRow("172.16 to 172.31 are private")
            << QStringList{QStringLiteral("172.15.0.2"), QStringLiteral("172.32.0.2"),
                           QStringLiteral("172.31.4.2")}
            << QStringList{QStringLiteral("172.31.4"), QStringLiteral("172.15.0")};
        // The last address shows that only 169.254 is skipped as link-local, not everything that
        // begins with 169.
        QTest::newRow("loopback, link-local and IPv6 skipped")
            << QStringList{QStringLiteral("127.0.0.1"), QStringLiteral("169.254.3.4"), QStringLiteral("::1"),
                           QStringLiteral("fe80::1"), QStringLiteral("169.10.0.1")}
            << QStringList{QStringLiteral("169.10.0")};
        QTest::newRow("duplicates once, texts trimmed")
            << QStringList{QStringLiteral(" 192.168.1.20 "), QStringLiteral("192.168.1.21")}
            << QStringList{QStringLiteral("192.168.1")};
        QTest::newRow("not four parts, or not numbers")
            << QStringList{QStringLiteral("192.168.1"), QStringLiteral("a.b.c.d"),
                           QStringLiteral("1.2.3.4.5"), QString()}
            << QStringList{};
        QTest::newRow("no address") << QStringList{} << QStringList{};
    }
    void subnetPrefixes()
    {
        QFETCH(QStringList, addresses);
        QFETCH(QStringList, expected);
        // The addresses are passed in, so the result does not depend on the network interfaces of
        // the machine running the test.
        QCOMPARE(KorvaSatelliteClient::detectLocalSubnetPrefixes(addresses), expected);
    }

    void scanPrefixesFromTheEnvironment_data()
    {
        QTest::addColumn<QByteArray>("value");
        QTest::addColumn<QStringList>("expected");
        QTest::newRow("one") << QByteArray("127.0.1") << QStringList{QStringLiteral("127.0.1")};
        QTest::newRow("two, spaced, repeated")
            << QByteArray(" 127.0.1 , 127.0.2,127.0.1")
            << QStringList{QStringLiteral("127.0.1"), QStringLiteral("127.0.2")};
        // A prefix has exactly three numeric parts. A name, a blank and a full address of four
        // parts are each left out, without spoiling the valid entry after them.
        QTest::newRow("names and blanks left out")
            << QByteArray("example.com,,127.0.3.4,127.0.4") << QStringList{QStringLiteral("127.0.4")};
        // A variable that is set but empty switches the scan off; it does not fall back to the
        // prefixes of the local interfaces.
        QTest::newRow("set but empty: nothing to scan") << QByteArray("") << QStringList{};
    }
    void scanPrefixesFromTheEnvironment()
    {
        QFETCH(QByteArray, value);
        QFETCH(QStringList, expected);
        // Set before the client is made, so the value is in place whenever the prefix source reads
        // it.
        qputenv("KORVA_SCAN_PREFIXES", value);
        ClientFixture fixture;
        auto client = fixture.makeDiscoveryClient();
        const QStringList prefixes = client->scanPrefixSource();
        // Removed before the comparison, because a failing QCOMPARE returns from the function at
        // once and would leave the variable set for the tests that follow.
        qunsetenv("KORVA_SCAN_PREFIXES");
        QCOMPARE(prefixes, expected);
    }

    void aScanWithoutPrefixesProbesNothing_data()
    {
        QTest::addColumn<bool>("throws");
        QTest::addColumn<QStringList>("expectedLog");
        QTest::newRow("no prefix") << false << QStringList();
        QTest::newRow("the source fails")
            << true << QStringList{QStringLiteral("[KorvaSatelliteClient] Subnet scan error: no interfaces")};
    }
    void aScanWithoutPrefixesProbesNothing()
    {
        QFETCH(bool, throws);
        QFETCH(QStringList, expectedLog);
        ClientFixture fixture;
        auto client = fixture.makeDiscoveryClient();
        // Replaces the source of prefixes by one that gives none or throws. An exception has to
        // end inside the scan as a line in the log, not reach the caller.
        client->scanPrefixSource = [throws]() -> QStringList {
            if (throws)
                throw std::runtime_error("no interfaces");
            return {};
        };
        QList<bool> scanningWhenNotified;
        // Notes the flag at the moment of each signal. Expecting true and then false means that
        // screens hear of both the start and the end, even when the source throws and no address
        // is probed.
        QObject::connect(client.get(), &KorvaSatelliteClient::changed, client.get(),
                         [&] { scanningWhenNotified.append(client->isScanningSubnet()); });
        LogCapture log;

        QVERIFY(QCoro::waitFor(client->scanLocalSubnet()).isEmpty());

        QCOMPARE(scanningWhenNotified, (QList<bool>{true, false}));
        QCOMPARE(log.lines(), expectedLog);
    }

    void healthDocuments_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::addColumn<QString>("expectedKey"); // empty: rejected
        QTest::newRow("app name") << QByteArray("{\"app\":\"Korva POS\",\"ip\":\"10.0.0.9\",\"port\":9000}")
                                  << QStringLiteral("10.0.0.9:9000");
        // The name only has to contain the word, in any case. With no ip or port in the document,
        // the probed address and 8089 fill in.
        QTest::newRow("app name of the sister product")
            << QByteArray("{\"app\":\"VANTRA caisse\"}") << QStringLiteral("192.168.1.42:8089");
        QTest::newRow("service") << QByteArray("{\"service\":\"KORVA_POS_MASTER\"}")
                                 << QStringLiteral("192.168.1.42:8089");
        // Protocol 2 and "online" together are enough without a name or service. The port may be a
        // number or decimal text, here "8100".
        QTest::newRow("protocol 2, online")
            << QByteArray("{\"protocol\":2,\"status\":\"online\",\"port\":\"8100\"}")
            << QStringLiteral("192.168.1.42:8100");
        // Every other sign of a master is absent here, so the offline status alone decides and the
        // document is rejected.
        QTest::newRow("protocol 2 but offline, nothing else")
            << QByteArray("{\"app\":\"Caisse\",\"service\":\"http\",\"protocol\":2,\"status\":\"offline\"}")
            << QString();
        QTest::newRow("protocol 3, online")
            << QByteArray("{\"protocol\":3,\"status\":\"online\"}") << QString();
        // Unlike the port, the protocol has to be a JSON number; the text "2" does not count.
        QTest::newRow("protocol as text")
            << QByteArray("{\"protocol\":\"2\",\"status\":\"online\"}") << QString();
        QTest::newRow("ip 0.0.0.0: the probed address")
            << QByteArray("{\"app\":\"korva\",\"ip\":\"0.0.0.0\"}") << QStringLiteral("192.168.1.42:8089");
        QTest::newRow("blank ip: the probed address")
            << QByteArray("{\"app\":\"korva\",\"ip\":\"  \",\"port\":9001}")
            << QStringLiteral("192.168.1.42:9001");
        QTest::newRow("unreadable port: 8089")
            << QByteArray("{\"app\":\"korva\",\"port\":\"http\"}") << QStringLiteral("192.168.1.42:8089");
        QTest::newRow("empty object") << QByteArray("{}") << QString();
        QTest::newRow("other server") << QByteArray("{\"app\":\"nginx\",\"status\":\"online\"}") << QString();
    }
    void healthDocuments()
    {
        QFETCH(QByteArray, document);
        QFETCH(QString, expectedKey);
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(1800000000000);
        // The reader needs neither a client nor a socket: document, probed address and time are
        // all passed in, which is why the time can be compared exactly afterwards.
        const std::optional<DiscoveredMasterPos> master = DiscoveryClient::readHealthDocument(
            QJsonDocument::fromJson(document).object(), QStringLiteral("192.168.1.42"), now);
        if (expectedKey.isEmpty()) {
            QVERIFY(!master);
            return;
        }
        QVERIFY(master);
        QCOMPARE(master->ip() + QLatin1Char(':') + QString::number(master->port()), expectedKey);
        QCOMPARE(master->discoveredAt(), now);
    }

    void startingMovesTheState_data()
    {
        QTest::addColumn<SatelliteConnectionState>("before");
        QTest::addColumn<SatelliteConnectionState>("after");
        QTest::addColumn<int>("notifications");
        QTest::newRow("disconnected")
            << SatelliteConnectionState::disconnected << SatelliteConnectionState::discovering << 1;
        // Starting again while already discovering still notifies once, though the state stays the
        // same.
        QTest::newRow("discovering") << SatelliteConnectionState::discovering
                                     << SatelliteConnectionState::discovering << 1;
        // States that mean more than "not connected" must survive: a search running in the
        // background may not hide a pairing request, a revocation or a live connection, and it
        // stays silent.
        QTest::newRow("pairing required")
            << SatelliteConnectionState::pairingRequired << SatelliteConnectionState::pairingRequired << 0;
        QTest::newRow("revoked") << SatelliteConnectionState::revoked << SatelliteConnectionState::revoked
                                 << 0;
        QTest::newRow("connected") << SatelliteConnectionState::connected
                                   << SatelliteConnectionState::connected << 0;
    }
    void startingMovesTheState()
    {
        QFETCH(SatelliteConnectionState, before);
        QFETCH(SatelliteConnectionState, after);
        QFETCH(int, notifications);
        ClientFixture fixture;
        auto client = fixture.makeDiscoveryClient();
        // Done before the spy is attached, so a signal caused by this setup is not counted.
        client->setConnectionState(before);
        QSignalSpy notified(client.get(), &KorvaSatelliteClient::changed);

        QCoro::waitFor(client->startDiscovery());

        QCOMPARE(client->state(), after);
        QCOMPARE(notified.size(), notifications);
        // Whatever the state, the socket has to be open: keeping the state does not mean that the
        // search is refused.
        QVERIFY(client->listeningDiscoveryPort() > 0);
    }

    void listensForAnnouncements()
    {
        ClientFixture fixture;
        auto client = fixture.makeDiscoveryClient();
        QCoro::waitFor(client->startDiscovery());
        const int port = client->listeningDiscoveryPort();
        QVERIFY(port > 0);

        // A burst: every datagram is read, not only the first of a read event.
        QVERIFY(sendToLoopback(
            port, {announcement({{QStringLiteral("port"), 9001}}), QByteArray("not an announcement"),
                   announcement({{QStringLiteral("port"), 9002}}),
                   masterAt(QStringLiteral("10.0.0.9"), 8089, QStringLiteral("Le Zinc"))}));
        // Four datagrams give three masters. The unreadable one in the middle must not stop the
        // reading of those behind it, and the two without an ip differ only by their port.
        QTRY_COMPARE(client->discoveredMasterMap().size(), 3);
        QVERIFY(client->discoveredMasterMap().contains(QStringLiteral("127.0.0.1:9001")));
        QVERIFY(client->discoveredMasterMap().contains(QStringLiteral("127.0.0.1:9002")));
        QVERIFY(client->discoveredMasterMap().contains(QStringLiteral("10.0.0.9:8089")));
    }

    void startingAgainReplacesTheSocket()
    {
        ClientFixture fixture;
        auto client = fixture.makeDiscoveryClient();
        QCoro::waitFor(client->startDiscovery());
        QCoro::waitFor(client->startDiscovery());
        // Asked for after the second start, because the first socket is gone and its port need not
        // be the same.
        const int port = client->listeningDiscoveryPort();
        QVERIFY(port > 0);
        QVERIFY(sendToLoopback(port, {announcement({{QStringLiteral("port"), 9001}})}));
        QTRY_COMPARE(client->discoveredMasterMap().size(), 1);
        QTest::qWait(30);
        QCOMPARE(client->discoveredMasterMap().size(), 1);
    }

    void twoSatellitesShareTheDiscoveryPort()
    {
        ClientFixture fixture;
        auto first = fixture.makeDiscoveryClient();
        QCoro::waitFor(first->startDiscovery());
        auto second = fixture.makeDiscoveryClient();
        // Has to be set before starting. It is the port on which the first client really listens,
        // so both sockets have to share it.
        second->setDiscoveryPort(first->listeningDiscoveryPort());
        LogCapture log;
        QCoro::waitFor(second->startDiscovery());
        QCOMPARE(second->listeningDiscoveryPort(), first->listeningDiscoveryPort());
        // A failed bind writes a line to the log, so an empty log confirms that sharing the port
        // went through without one.
        QCOMPARE(log.lines(), QStringList());
    }

    void stoppingKeepsMastersAndState()
    {
        ClientFixture fixture;
        auto client = fixture.makeDiscoveryClient();
        QCoro::waitFor(client->startDiscovery());
        // Kept for later, since listeningDiscoveryPort() gives 0 once discovery has stopped.
        const int port = client->listeningDiscoveryPort();
        QVERIFY(sendToLoopback(port, {announcement({{QStringLiteral("port"), 9001}})}));
        QTRY_COMPARE(client->discoveredMasterMap().size(), 1);
        QSignalSpy notified(client.get(), &KorvaSatelliteClient::changed);

        QCoro::waitFor(client->stopDiscovery());

        QCOMPARE(client->listeningDiscoveryPort(), 0);
        QCOMPARE(client->state(), SatelliteConnectionState::discovering);
        QCOMPARE(client->discoveredMasterMap().size(), 1);
        QCOMPARE(notified.size(), 0);
        // The send still succeeds with nobody listening. The wait that follows gives a socket left
        // open by mistake the time to read it.
        QVERIFY(sendToLoopback(port, {announcement({{QStringLiteral("port"), 9002}})}));
        QTest::qWait(30);
        QCOMPARE(client->discoveredMasterMap().size(), 1);
    }

    void aTakenPortLeavesTheStateDiscovering()
    {
        // Bound without address reuse, the port cannot be shared.
        QUdpSocket holder;
        // Port 0 lets the system choose a free one. The holder lives to the end of the test, so
        // the port stays taken during the start and the checks.
        QVERIFY(holder.bind(QHostAddress(QHostAddress::LocalHost), 0, QUdpSocket::DontShareAddress));
        ClientFixture fixture;
        auto client = fixture.makeDiscoveryClient();
        client->setDiscoveryPort(holder.localPort());
        client->discoveryPruneInterval = 10ms;
        // Prepares the last check: this master will be 60 seconds old, beyond the limit of 25, so
        // a single turn of the prune timer would remove it.
        client->handleUdpDatagram(announcement({}), QStringLiteral("10.0.0.9"));
        fixture.clock = fixture.clock.addSecs(60);
        LogCapture log;

        QCoro::waitFor(client->startDiscovery());

        QCOMPARE(client->state(), SatelliteConnectionState::discovering);
        QCOMPARE(client->listeningDiscoveryPort(), 0);
        const QStringList lines = log.lines();
        QCOMPARE(lines.size(), 1);
        QVERIFY2(
            lines.first().startsWith(
                QStringLiteral("[KorvaSatelliteClient] Unable to bind UDP :%1: ").arg(holder.localPort())),
            qPrintable(lines.first()));
        // The line has to be longer than its fixed beginning, which means that a reason for the
        // failure follows the colon. Its wording depends on the system and is not compared.
        QVERIFY(
            lines.first().size() >
            QStringLiteral("[KorvaSatelliteClient] Unable to bind UDP :%1: ").arg(holder.localPort()).size());
        // No pruning without a socket.
        QTest::qWait(50);
        QCOMPARE(client->discoveredMasterMap().size(), 1);
    }

    void disposedDoesNothing()
    {
        ClientFixture fixture;
        auto client = fixture.makeDiscoveryClient();
        client->dispose();
        // The coroutine still has to finish after disposal, or waitFor() would not return. It ends
        // without opening a socket or moving the state.
        QCoro::waitFor(client->startDiscovery());
        QCOMPARE(client->state(), SatelliteConnectionState::disconnected);
        QCOMPARE(client->listeningDiscoveryPort(), 0);
        QVERIFY(QCoro::waitFor(client->scanLocalSubnet()).isEmpty());
        QVERIFY(!client->isScanningSubnet());
    }

    void disposingClosesTheSocket()
    {
        ClientFixture fixture;
        auto client = fixture.makeDiscoveryClient();
        QCoro::waitFor(client->startDiscovery());
        const int port = client->listeningDiscoveryPort();
        // Attached before dispose(), unlike a spy meant for later events only: disposing itself
        // may not notify either.
        QSignalSpy notified(client.get(), &KorvaSatelliteClient::changed);
        client->dispose();
        QCOMPARE(client->listeningDiscoveryPort(), 0);
        // Sent to the port remembered from before. Nothing may be taken in during the wait, so the
        // socket has to be closed by dispose() itself and not only when the client is destroyed.
        QVERIFY(sendToLoopback(port, {announcement({{QStringLiteral("port"), 9001}})}));
        QTest::qWait(30);
        QVERIFY(client->discoveredMasterMap().isEmpty());
        QCOMPARE(notified.size(), 0);
    }
};

// A QCoreApplication is enough here: it provides the event loop that the UDP sockets, timers and
// coroutines need, without a display.
QTEST_GUILESS_MAIN(TestSatelliteClientDiscovery)
#include "tst_satellite_client_discovery.moc"
