// A master that misbehaves on the wire: answers cut short, unreadable, trickled, redirected or too
// large, and messages too large for the link. The pairing survives each, and the board comes back.
#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "integration_support.h"
#include "simulated_kitchen.h"

namespace {

// Runs the satellite client against simulated masters on loopback and checks what it keeps when an
// answer or a message goes wrong. The fault tests pair through a fixture, plant one fault on the
// authentication or snapshot path, call the client again, then compare its state, its lease and
// the requests the masters recorded. Further tests exceed the link's message limit, overlap two
// connection attempts, and disconnect in the middle of one. Each test builds its own masters and
// client, so none depends on another having run.
const QString kAuth = QStringLiteral("/api/mesh/auth");
const QString kSnapshot = QStringLiteral("/api/snapshot");
const QString kStoredToken = QStringLiteral("korva_mesh_tv_lease_token");

// A new value needs a case in faultOf and a row in addFaultRows; without the case it would yield a
// default SimFault, and without the row no test would use it.
enum class Fault { reset, cutShort, notJson, jsonArray, withoutLease, trickle, redirect, tooLarge };

/// The fault as the master plays it; `elsewhere` is where a redirect points.
SimFault faultOf(Fault fault, const QString &elsewhere, const QString &path)
{
    switch (fault) {
    case Fault::reset:
        return SimFault{.resetAfterPartialBody = true};
    case Fault::cutShort:
        return SimFault{.truncateBody = true};
    case Fault::notJson:
        return SimFault::answer(200, "<html><body>OK</body></html>");
    case Fault::jsonArray:
        // Valid JSON that even holds a lease_token, so only the array at the top level can make
        // the client refuse it.
        return SimFault::answer(200, "[{\"lease_token\":\"x\"}]");
    case Fault::withoutLease:
        return SimFault::answer(200, "{\"store_name\":\"Sans bail\"}");
    case Fault::trickle:
        // The 60 ms step is far shorter than the 500 ms deadlines the tests set, so the deadline
        // has to bound the whole answer, not just one pause.
        return SimFault::trickle(60ms);
    case Fault::redirect:
        // The same path on a second running master, so a client that followed the redirect would
        // leave a request there for the tests to find.
        return SimFault::redirect((elsewhere + path).toUtf8());
    case Fault::tooLarge:
        // Well-formed JSON of 262,144 padding bytes plus its wrapper, twice the 131,072 bytes
        // setUp allows, so size is the only reason to refuse it.
        return SimFault::answer(200, "{\"padding\":\"" + QByteArray(256 * 1024, 'x') + "\"}");
    }
    return {};
}

// Both fault tests share these rows, but only the authentication test reads errorCode. TIMEOUT
// relies on that test's short deadline, and HTTP_302 shows the redirect reported as an answer in
// itself.
void addFaultRows()
{
    QTest::addColumn<Fault>("fault");
    QTest::addColumn<QString>("errorCode");
    QTest::newRow("reset after part of the body") << Fault::reset << QStringLiteral("NETWORK_ERROR");
    QTest::newRow("closed before its announced length") << Fault::cutShort << QStringLiteral("NETWORK_ERROR");
    QTest::newRow("not JSON") << Fault::notJson << QStringLiteral("NETWORK_ERROR");
    QTest::newRow("a JSON array") << Fault::jsonArray << QStringLiteral("NETWORK_ERROR");
    QTest::newRow("accepted without a lease") << Fault::withoutLease << QStringLiteral("NETWORK_ERROR");
    QTest::newRow("trickled past the deadline") << Fault::trickle << QStringLiteral("TIMEOUT");
    QTest::newRow("redirected to another host") << Fault::redirect << QStringLiteral("HTTP_302");
    QTest::newRow("larger than allowed") << Fault::tooLarge << QStringLiteral("NETWORK_ERROR");
}

/// A paired client: connected once to a master that asks for a code.
struct PairedFixture {
    // Members are destroyed in reverse order, so the client in `live` goes before the two masters
    // it may still be talking to.
    MasterSimulator master{withCode()};
    MasterSimulator elsewhere{loopbackMaster()};
    LiveFixture live;
    QString token;

    static MasterSimConfig withCode()
    {
        MasterSimConfig config = loopbackMaster();
        config.pairingCode = QStringLiteral("246810");
        return config;
    }
    // Must succeed before anything else in the fixture is used: it starts both masters, pairs with
    // the code and records the token that leaseKept later compares against.
    bool setUp()
    {
        if (!master.start() || !elsewhere.start())
            return false;
        // Set before the first connection, and low enough for small test data to exceed them:
        // 131,072 bytes against the 256 KiB answer, 65,536 against the 100 KiB brand name.
        live.client->maxHttpAnswerBytes = 128 * 1024;
        live.client->maxLinkMessageBytes = 64 * 1024;
        if (!QCoro::waitFor(live.client->connectToMaster(QStringLiteral("127.0.0.1"), master.port(),
                                                         QStringLiteral("246810"))))
            return false;
        // A missing lease becomes an empty string and fails the setup, so later comparisons never
        // run against an empty token.
        token = live.client->leaseToken().value_or(QString());
        return !token.isEmpty();
    }
    // Passes no pairing code although this master asks for one, so success has to come from the
    // lease already held.
    bool connectAgain()
    {
        return QCoro::waitFor(live.client->connectToMaster(QStringLiteral("127.0.0.1"), master.port()));
    }
    // Checks the token in memory, the decoded lease and the stored secret, since losing any one of
    // them would count as a lost pairing.
    bool leaseKept() const
    {
        return live.client->leaseToken() == token && live.client->lease().has_value() &&
               live.stores.secrets->secrets().value(kStoredToken) == token;
    }
    // Counts over the master's whole record of link messages, so callers take a count beforehand
    // and look for an increase.
    qsizetype linkSnapshotRequests() const
    {
        return std::count_if(master.linkMessages().begin(), master.linkMessages().end(),
                             [](const QJsonObject &m) {
                                 return m.value(QLatin1StringView("event")).toString() == u"SNAPSHOT_SYNC";
                             });
    }
};

} // namespace

class TestWireFaults : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void authenticationAnswerThatDidNotFullyArrive_data() { addFaultRows(); }
    void authenticationAnswerThatDidNotFullyArrive()
    {
        QFETCH(Fault, fault);
        QFETCH(QString, errorCode);
        PairedFixture fixture;
        QVERIFY(fixture.setUp());
        // Shortened only after setUp, so pairing keeps its normal deadline while the trickle row
        // ends quickly.
        fixture.live.client->authTimeout = 500ms;
        fixture.master.setFault(kAuth, faultOf(fault, fixture.elsewhere.baseUrl(), kAuth));

        QVERIFY(!fixture.connectAgain());
        QCOMPARE(fixture.live.client->errorCodeText(), errorCode);
        QCOMPARE(fixture.live.client->state(), SatelliteConnectionState::disconnected);
        QVERIFY(!fixture.live.client->errorMessageText().isEmpty());
        QVERIFY(fixture.leaseKept());
        // Nothing reached the host a redirect names, least of all the lease.
        QVERIFY(fixture.elsewhere.requests().isEmpty());

        // The master mended: the lease still held gets the board back without a code.
        fixture.master.clearFaults();
        fixture.live.client->authTimeout = 1500ms;
        QVERIFY(fixture.connectAgain());
        QCOMPARE(fixture.live.client->state(), SatelliteConnectionState::connected);
        // The master's record also holds the pairing and the failed attempt, so the last request
        // is the one that proves the lease was presented.
        QCOMPARE(fixture.master.requestsTo(kAuth).last().jsonBody().value(
                     QLatin1StringView("existing_lease_token")),
                 QJsonValue(fixture.token));
    }

    void snapshotAnswerThatDidNotFullyArrive_data() { addFaultRows(); }
    void snapshotAnswerThatDidNotFullyArrive()
    {
        QFETCH(Fault, fault);
        if (fault == Fault::withoutLease)
            QSKIP("a snapshot carries no lease");
        PairedFixture fixture;
        QVERIFY(fixture.setUp());
        fixture.live.client->snapshotTimeout = 500ms;
        const QString before = fixture.live.client->storeName();
        fixture.master.setFault(kSnapshot, faultOf(fault, fixture.elsewhere.baseUrl(), kSnapshot));
        const qsizetype linkRequests = fixture.linkSnapshotRequests();
        // Created after setUp, so it counts only the notifications caused by the refresh.
        QSignalSpy notified(fixture.live.client.get(), &KorvaSatelliteClient::changed);
        LogCapture log;

        QCoro::waitFor(fixture.live.client->refreshSnapshot());
        // Nothing applied from the broken answer; the request goes over the link instead.
        QCOMPARE(notified.size(), 0);
        // Checked with no event loop run since the refresh returned, so a good snapshot arriving
        // later over the link cannot blur the result.
        QCOMPARE(fixture.live.client->storeName(), before);
        QTRY_COMPARE(fixture.linkSnapshotRequests(), linkRequests + 1);
        // The redirect row is exempt from this log line only; it must still fall back to the link
        // like the others.
        if (fault != Fault::redirect)
            QVERIFY(log.all().contains(QStringLiteral("HTTP snapshot refresh failed: ")));
        QVERIFY(fixture.elsewhere.requests().isEmpty());
        QCOMPARE(fixture.live.client->state(), SatelliteConnectionState::connected);
        QVERIFY(fixture.leaseKept());
        // Searching for the first 24 characters also catches a token that was logged in shortened
        // form.
        QVERIFY(!log.all().contains(fixture.token.left(24)));
    }

    void aMessageTooLargeForTheLinkIsRefusedAndTheLinkComesBack()
    {
        PairedFixture fixture;
        QVERIFY(fixture.setUp());
        QSignalSpy opened(&fixture.master, &MasterSimulator::linkOpened);
        QList<SatelliteConnectionState> states;
        // Records the state at each notification, because the drop may be too brief for a polling
        // check to see.
        connect(fixture.live.client.get(), &KorvaSatelliteClient::changed, this,
                [&] { states.append(fixture.live.client->state()); });
        const QString brandName(100 * 1024, QLatin1Char('N'));
        fixture.master.broadcastEvent(QStringLiteral("VISUAL_IDENTITY_UPDATED"),
                                      QJsonObject{{QStringLiteral("brand_name"), brandName}});

        // Waiting for the drop first matters: the client is still connected just after the
        // broadcast, so the next check alone could pass at once.
        QTRY_VERIFY(states.contains(SatelliteConnectionState::disconnected));
        QTRY_COMPARE(fixture.live.client->state(), SatelliteConnectionState::connected);
        QCOMPARE(opened.size(), 1);
        QVERIFY(fixture.live.client->visualIdentity().brandName() != brandName);
        QVERIFY(fixture.live.client->lease().has_value());

        // The link works again: a message within the bound is applied.
        fixture.master.broadcastEvent(QStringLiteral("VISUAL_IDENTITY_UPDATED"),
                                      QJsonObject{{QStringLiteral("brand_name"), QStringLiteral("Atlas")}});
        QTRY_COMPARE(fixture.live.client->visualIdentity().brandName(), QStringLiteral("Atlas"));
    }

    void aBrandTextLongerThanAScreenNeedsIsCut()
    {
        PairedFixture fixture;
        QVERIFY(fixture.setUp());
        // 5,000 characters fit well within the 65,536-byte link limit, so the message is delivered
        // and only the text limit applies, leaving 2,000.
        const QString slogan(5000, QLatin1Char('s'));
        fixture.master.broadcastEvent(QStringLiteral("VISUAL_IDENTITY_UPDATED"),
                                      QJsonObject{{QStringLiteral("brand_name"), QStringLiteral("Atlas")},
                                                  {QStringLiteral("brand_slogan"), slogan}});
        QTRY_COMPARE(fixture.live.client->visualIdentity().brandName(), QStringLiteral("Atlas"));
        QCOMPARE(fixture.live.client->visualIdentity().brandSlogan(), slogan.left(2000));
    }

    void oneConnectionAtATime()
    {
        MasterSimulator master(loopbackMaster());
        QVERIFY(master.start());
        LiveFixture live;
        QSignalSpy opened(&master, &MasterSimulator::linkOpened);
        QSignalSpy ready(live.client.get(), &KorvaSatelliteClient::orderReady);

        // OK pressed twice: the second call supersedes the first, which ends without touching anything.
        QCoro::Task<bool> first = live.client->connectToMaster(QStringLiteral("127.0.0.1"), master.port());
        // QCoro tasks start running when called, so both attempts are under way before either is
        // awaited.
        QCoro::Task<bool> second = live.client->connectToMaster(QStringLiteral("127.0.0.1"), master.port());
        QVERIFY(!QCoro::waitFor(std::move(first)));
        QVERIFY(QCoro::waitFor(std::move(second)));
        QCOMPARE(live.client->state(), SatelliteConnectionState::connected);
        QVERIFY(!live.client->isConnecting());

        // One link, so each event is applied once: one chime, one spotlight.
        bool found = false;
        master.kitchen()->createOrder(QJsonObject{{QStringLiteral("id"), QStringLiteral("ko-once")},
                                                  {QStringLiteral("order_number"), QStringLiteral("B7")},
                                                  {QStringLiteral("order_type"), QStringLiteral("takeaway")},
                                                  {QStringLiteral("status"), QStringLiteral("preparing")}});
        master.kitchen()->bump(QJsonObject{{QStringLiteral("order_id"), QStringLiteral("ko-once")},
                                           {QStringLiteral("status"), QStringLiteral("ready")}},
                               &found);
        QVERIFY(found);
        // This passes at the first signal and would miss a duplicate arriving later, hence the
        // second count after the barrier.
        QTRY_COMPARE(ready.size(), 1);
        // A later message as a barrier: anything sent before it on any link has arrived by then.
        master.setVisualIdentity(QJsonObject{{QStringLiteral("brand_name"), QStringLiteral("Barrière")}});
        QTRY_COMPARE(live.client->visualIdentity().brandName(), QStringLiteral("Barrière"));
        QCOMPARE(ready.size(), 1);
        // `opened` counts links ever made and linkCount those still open; together they rule out a
        // second link that was opened and then closed.
        QCOMPARE(opened.size(), 1);
        QCOMPARE(master.linkCount(), 1);
    }

    void disconnectEndsARunningConnection()
    {
        MasterSimulator master(loopbackMaster());
        QVERIFY(master.start());
        // Holds the answer back for 200 ms, leaving time to disconnect while authentication is
        // pending.
        master.setFault(kAuth, SimFault{.delay = 200ms});
        LiveFixture live;
        QSignalSpy opened(&master, &MasterSimulator::linkOpened);
        QCoro::Task<bool> connecting =
            live.client->connectToMaster(QStringLiteral("127.0.0.1"), master.port());
        // Waits until the request has reached the master, so the disconnect interrupts a running
        // attempt and not one that has yet to send anything.
        QTRY_COMPARE(master.requestsTo(kAuth).size(), 1);
        QCoro::waitFor(live.client->disconnect());

        // The answer arrives after "Changer de caisse": it changes nothing.
        QVERIFY(!QCoro::waitFor(std::move(connecting)));
        QCOMPARE(live.client->state(), SatelliteConnectionState::disconnected);
        // Unlike a wire fault, a deliberate disconnect forgets the pairing: address, lease and
        // stored token all go.
        QVERIFY(!live.client->masterIp() && !live.client->lease());
        QVERIFY(!live.stores.secrets->secrets().contains(kStoredToken));
        QCOMPARE(opened.size(), 0);
    }

    void aLaterConnectionClosesTheLinkOfTheEarlierOne()
    {
        MasterSimulator master(loopbackMaster());
        QVERIFY(master.start());
        LiveFixture live;
        QVERIFY(live.connectTo(master));
        // Attached between the two connections, so the one closure it counts is the first link's,
        // with no explicit disconnect in between.
        QSignalSpy closed(&master, &MasterSimulator::linkClosed);
        QVERIFY(live.connectTo(master));
        QTRY_COMPARE(closed.size(), 1);
        QTRY_COMPARE(master.linkCount(), 1);
    }
};

// Runs on a core application without a GUI, so no display is needed.
QTEST_GUILESS_MAIN(TestWireFaults)
#include "tst_wire_faults.moc"
