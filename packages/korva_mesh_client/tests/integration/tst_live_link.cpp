/*
 * Runs the satellite client against simulated masters on loopback and checks how an open link
 * reacts to order changes, clock jumps, revocation, a lost master and snapshot errors. A test
 * starts its masters, pairs a LiveFixture through connectTo, then changes the master or the
 * fixture's clocks and waits for the client to follow. Masters and client are local to the test,
 * so nothing carries over between tests but the standard-paths test mode. Effects that cross the
 * link are polled with QTRY macros, while spies and recorders are attached before the action that
 * should trigger them.
 */
#include <QJsonArray>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "integration_support.h"
#include "simulated_kitchen.h"

namespace {

// Gives the order and its single item the same status, so the two never disagree. The item id is
// derived from the order id: "ko-live" yields "ko-live-1".
QJsonObject takeawayOrder(const QString &id, const QString &status)
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("order_number"), QStringLiteral("A42")},
        {QStringLiteral("order_type"), QStringLiteral("takeaway")},
        {QStringLiteral("status"), status},
        {QStringLiteral("items"), QJsonArray{QJsonObject{{QStringLiteral("id"), id + QStringLiteral("-1")},
                                                         {QStringLiteral("station"), QStringLiteral("grill")},
                                                         {QStringLiteral("status"), status}}}}};
}

} // namespace

class TestLiveLink : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sends QStandardPaths to test locations, so that a run does not touch the user's own settings
    // or data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void anOrderBecomingReadyIsAnnouncedAfterTheChange()
    {
        MasterSimulator master(loopbackMaster());
        QVERIFY(master.start());
        LiveFixture live;
        QVERIFY(live.connectTo(master));
        master.kitchen()->createOrder(takeawayOrder(QStringLiteral("ko-live"), QStringLiteral("preparing")));
        // The new order has to reach the client before the recorders below are connected;
        // otherwise the change caused by its creation could be recorded in place of the one caused
        // by the bump.
        QTRY_VERIFY(live.client->counterPreparingOrders().size() >= 1);

        // Both slots append to one list, so positions show which signal came first: "changed" must
        // stand ahead of "ko-live". A listener to orderReady can then read lists that are already
        // up to date.
        QStringList order;
        connect(live.client.get(), &KorvaSatelliteClient::changed, this,
                [&] { order.append(QStringLiteral("changed")); });
        connect(live.client.get(), &KorvaSatelliteClient::orderReady, this,
                [&](const KitchenOrder &ready) { order.append(ready.id()); });
        // Starts false, so a bump that reports no matching order fails the test here instead of in
        // the wait that follows.
        bool found = false;
        master.kitchen()->bump(QJsonObject{{QStringLiteral("order_id"), QStringLiteral("ko-live")},
                                           {QStringLiteral("status"), QStringLiteral("ready")}},
                               &found);
        QVERIFY(found);
        QTRY_VERIFY(order.contains(QStringLiteral("ko-live")));
        QCOMPARE(order.first(), QStringLiteral("changed"));
        QCOMPARE(live.client->counterReadyOrders().first().id(), QStringLiteral("ko-live"));
    }

    void heartbeatWindowRunsOnTheMonotonicClock()
    {
        MasterSimulator master(loopbackMaster());
        QVERIFY(master.start());
        LiveFixture live;
        QVERIFY(live.connectTo(master));
        // PINGs go out and PONGs come back while the master answers.
        QTRY_VERIFY(!master.linkMessages().isEmpty());
        // From here no PONG arrives, so the age of the last one depends only on the clock the
        // client reads, which the steps below move.
        master.setAnswersPings(false);

        // The wall clock steps by an hour either way (NTP on a box without a real-time clock): still PINGs.
        for (const int hours : {3, -3}) {
            // 3 * 3600 puts the wall clock 10,800 seconds ahead, and the second pass puts it as
            // far behind. A window measured on that clock would expire in the first pass.
            live.clockOffset = QDateTime::currentDateTime().addSecs(hours * 3600);
            const qsizetype before = master.linkMessages().size();
            // Asks for at least three new messages: with 5 before, the wait ends at 8. One or two
            // might have been on their way already; three show that the client keeps sending.
            QTRY_VERIFY(master.linkMessages().size() > before + 2);
            QCOMPARE(live.client->state(), SatelliteConnectionState::connected);
        }
        live.clockOffset = QDateTime();

        // 60 s without a PONG is within the window.
        live.monotonicOffsetMs = 60'000;
        const qsizetype before = master.linkMessages().size();
        QTRY_VERIFY(master.linkMessages().size() > before + 2);
        QCOMPARE(live.client->state(), SatelliteConnectionState::connected);

        LogCapture log;
        // States are collected on each notification because the client reconnects by itself, and
        // polling state() could miss a short disconnection.
        QList<SatelliteConnectionState> states;
        connect(live.client.get(), &KorvaSatelliteClient::changed, this,
                [&] { states.append(live.client->state()); });
        // Replaces the 60 s offset rather than adding to it: the monotonic clock is now 200 s
        // ahead, past the window.
        live.monotonicOffsetMs = 200'000;
        QTRY_VERIFY(states.contains(SatelliteConnectionState::disconnected));
        QVERIFY(log.all().contains(QStringLiteral("Heartbeat timeout")));
        // The master is still there: the reconnection brings the link back.
        master.setAnswersPings(true);
        // The monotonic offset is still 200 s here, so the link has to come back without the clock
        // returning to its earlier value.
        QTRY_COMPARE(live.client->state(), SatelliteConnectionState::connected);
    }

    void revocationAndLeaseRefreshArriveLive()
    {
        MasterSimulator master(loopbackMaster());
        QVERIFY(master.start());
        LiveFixture live;
        QVERIFY(live.connectTo(master));
        // Dereferencing the optional relies on connectTo having left the client with a lease.
        const QString firstToken = *live.client->leaseToken();
        QTest::qWait(5); // leases carry millisecond stamps: make the refreshed one differ
        master.refreshLease(live.client->deviceId());
        QTRY_VERIFY(live.client->leaseToken() != firstToken);
        // The stored token is polled on its own because the client may hold the new lease before
        // the store does. After a restart, a stale stored token would be the one read back.
        QTRY_COMPARE(live.stores.secrets->secrets().value(QStringLiteral("korva_mesh_tv_lease_token")),
                     *live.client->leaseToken());

        // The spy has to exist before the revocation, since it counts only what is emitted after
        // its creation.
        QSignalSpy revoked(live.client.get(), &KorvaSatelliteClient::sessionRevoked);
        master.revoke(live.client->deviceId(), QStringLiteral("Écran retiré par le gérant"));
        QTRY_COMPARE(live.client->state(), SatelliteConnectionState::revoked);
        QCOMPARE(live.client->errorCodeText(), QStringLiteral("DEVICE_REVOKED"));
        QCOMPARE(live.client->errorMessageText(), QStringLiteral("Écran retiré par le gérant"));
        // Revocation must clear the lease in memory as well as the stored token, which is polled
        // below.
        QVERIFY(!live.client->lease().has_value());
        QTRY_COMPARE(revoked.size(), 1);
        QTRY_VERIFY(!live.stores.secrets->secrets().contains(QStringLiteral("korva_mesh_tv_lease_token")));
        // The absence of a retry cannot be polled for, so the test leaves 150 ms in which one
        // could be scheduled. A revoked client must stay down, unlike one that has merely lost its
        // master.
        QTest::qWait(150);
        QVERIFY(!live.client->pendingReconnectDelay().has_value());
    }

    void failoverToAConfirmedStandby()
    {
        MasterSimulator standby(loopbackMaster());
        // The standby starts first because its address, port included, has to be in the primary's
        // configuration before the primary is built.
        QVERIFY(standby.start());
        MasterSimConfig primaryConfig = loopbackMaster();
        primaryConfig.standbyUrl = standby.baseUrl();
        MasterSimulator primary(primaryConfig);
        QVERIFY(primary.start());
        LiveFixture live;
        QVERIFY(live.connectTo(primary));
        // The test never gives the client the standby's address, so this list can only come from
        // the primary.
        QCOMPARE(live.client->standbyUrls(), QStringList{standby.baseUrl()});

        primary.stop();
        // Both masters are on loopback, so the port tells them apart.
        QTRY_COMPARE(live.client->masterPort(), int(standby.port()));
        QTRY_COMPARE(live.client->state(), SatelliteConnectionState::connected);
        QVERIFY(!standby.requestsTo(QStringLiteral("/api/snapshot")).isEmpty());
        // The new port must also be saved, so that a later start goes to the standby and not to
        // the stopped primary.
        QCOMPARE(live.stores.preferences->integer(QStringLiteral("korva_mesh_tv_master_port")),
                 qint64(standby.port()));
    }

    void failoverToAStandbyOnIpv6()
    {
        MasterSimConfig standbyConfig = loopbackMaster();
        standbyConfig.address = QHostAddress(QHostAddress::LocalHostIPv6);
        MasterSimulator standby(standbyConfig);
        if (!standby.start())
            QSKIP("No IPv6 loopback on this machine");
        const QString standbyUrl = QStringLiteral("http://[::1]:%1").arg(standby.port());
        MasterSimConfig primaryConfig = loopbackMaster();
        primaryConfig.standbyUrl = standbyUrl;
        MasterSimulator primary(primaryConfig);
        QVERIFY(primary.start());
        LiveFixture live;
        QVERIFY(live.connectTo(primary));
        QCOMPARE(live.client->standbyUrls(), QStringList{standbyUrl});

        primary.stop();
        QTRY_COMPARE(live.client->masterPort(), int(standby.port()));
        QTRY_COMPARE(live.client->state(), SatelliteConnectionState::connected);
        QCOMPARE(live.client->masterIpText(), QStringLiteral("[::1]"));
    }

    void unconfirmedStandbyThatFailsIsLeft()
    {
        MasterSimulator standby(loopbackMaster());
        QVERIFY(standby.start());
        // The standby answers the board probe with TV_TOKEN_REQUIRED only, and refuses the connection.
        standby.setFault(QStringLiteral("/api/snapshot"), SimFault::answer(503, "{}"));
        standby.setFault(QStringLiteral("/api/tv/board"),
                         SimFault::answer(401, "{\"error_code\":\"TV_TOKEN_REQUIRED\"}"));
        // The authentication request is received and recorded but gets no answer, so the client
        // starts on the standby and cannot finish.
        standby.setFault(QStringLiteral("/api/mesh/auth"), SimFault::timeout());
        MasterSimConfig primaryConfig = loopbackMaster();
        primaryConfig.standbyUrl = standby.baseUrl();
        MasterSimulator primary(primaryConfig);
        QVERIFY(primary.start());
        LiveFixture live;
        QVERIFY(live.connectTo(primary));
        const int primaryPort = primary.port();

        primary.stop();
        // Proves that the standby was really tried; without this, a client that never left the
        // primary would also pass the port check below.
        QTRY_VERIFY(!standby.requestsTo(QStringLiteral("/api/mesh/auth")).isEmpty());
        // The standby did not take: the address goes back to the primary and the retries go on.
        QTRY_VERIFY(live.client->reconnectAttempts() >= 3);
        QTRY_COMPARE(live.client->masterPort(), primaryPort);
        // The primary is still stopped, so going back to its address must not be taken for a
        // connection.
        QVERIFY(live.client->state() != SatelliteConnectionState::connected);
    }

    void snapshotRefreshOverHttpAndItsErrors()
    {
        MasterSimulator master(loopbackMaster());
        QVERIFY(master.start());
        LiveFixture live;
        QVERIFY(live.connectTo(master));

        master.setSnapshotOverrides(
            {{QStringLiteral("store_name"), QStringLiteral("  Le Nouveau Comptoir ")}});
        // Created after the connection, so it counts the refresh alone: one snapshot gives one
        // notification, however many keys it holds.
        QSignalSpy notified(live.client.get(), &KorvaSatelliteClient::changed);
        QCoro::waitFor(live.client->refreshSnapshot());
        QCOMPARE(live.client->storeName(), QStringLiteral("Le Nouveau Comptoir"));
        QCOMPARE(notified.size(), 1);

        // A failing key stops the snapshot there: what came before is applied, what follows is not.
        master.setSnapshotOverrides({{QStringLiteral("store_name"), QStringLiteral("Plus tard")},
                                     {QStringLiteral("kds_warning_minutes"), QStringLiteral("douze")},
                                     {QStringLiteral("kitchen_orders"), QJsonArray()}});
        // QJsonObject sorts its keys, so the order written above is not what counts: store_name
        // sorts last and is still applied, which means the client reads keys in an order of its
        // own. Had the empty kitchen_orders been applied, the count would fall to 0.
        const qsizetype ordersBefore = live.client->kitchenOrders().size();
        LogCapture log;
        QCoro::waitFor(live.client->refreshSnapshot());
        QCOMPARE(live.client->storeName(), QStringLiteral("Plus tard"));
        QCOMPARE(live.client->kitchenOrders().size(), ordersBefore);
        QVERIFY(log.all().contains(QStringLiteral("HTTP snapshot refresh failed: ")));

        // A refused lease goes through the authentication rules.
        master.setFault(QStringLiteral("/api/snapshot"),
                        SimFault::answer(401, "{\"error_code\":\"DEVICE_REVOKED\"}"));
        // The refusal arrives over HTTP here, yet must lead to the same revoked state as a
        // revocation sent over the live link.
        QCoro::waitFor(live.client->refreshSnapshot());
        QCOMPARE(live.client->state(), SatelliteConnectionState::revoked);
    }
};

// Sockets and timers need an event loop but no window, so a core application is enough. The moc
// include below is required because the Q_OBJECT class is declared in a .cpp.
QTEST_GUILESS_MAIN(TestLiveLink)
#include "tst_live_link.moc"
