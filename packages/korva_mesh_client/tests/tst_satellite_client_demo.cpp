/*
 * Checks the offline demo of the satellite client: entering it must leave the client looking
 * connected and filled with a sample restaurant, without any connection attempt or change to the
 * preferences. Each test builds its own ClientFixture and takes a client from it, so no test
 * depends on the state left by another. The fixture's clock gives the client its time, which lets
 * ages in the demo data be compared exactly. The client is declared after the fixture and so is
 * destroyed first, while the clock it reads still exists.
 */
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "test_support.h"
#include "utils/currency_formatter.h"

namespace {

// Reduces orders to their numbers, keeping sequence and duplicates, so a single QCOMPARE checks
// both which tickets are listed and in what order. An empty list gives an empty result.
QStringList numbers(const QList<KitchenOrder> &orders)
{
    QStringList result;
    for (const KitchenOrder &entry : orders)
        result.append(entry.orderNumber());
    return result;
}

} // namespace

class TestSatelliteClientDemo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Test mode makes QStandardPaths return separate test locations, so paths taken from it do not
    // point at the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void entersConnectedOfflineStateWithOneNotification()
    {
        ClientFixture fixture;
        auto client = fixture.makeClient();
        // The spy has to exist before the demo starts, because a signal emitted earlier is lost to
        // it. A count of 1 means that state, shop details and orders are announced together, not
        // one by one.
        QSignalSpy notified(client.get(), &KorvaSatelliteClient::changed);

        client->enterDemoMode();

        QCOMPARE(notified.count(), 1);
        QCOMPARE(client->state(), SatelliteConnectionState::connected);
        QVERIFY(client->isConnected());
        QVERIFY(client->isDemoMode());
        QVERIFY(client->reconnectSuppressed());
        QVERIFY(!client->pendingReconnectDelay().has_value());
        QVERIFY(!client->errorCode().has_value());
        QVERIFY(!client->errorMessage().has_value());
        QVERIFY(client->masterIp().has_value());
        QVERIFY(!client->masterIp()->isEmpty());
        QCOMPARE(client->masterPort(), 8089);
        QCOMPARE(client->masterStoreName(), QStringLiteral("Bistro Korva Démo"));
        QCOMPARE(client->storeName(), QStringLiteral("Bistro Korva Démo"));
        QCOMPARE(client->currencySymbol(), QStringLiteral("DH"));
        // Asked of the formatter directly, not through the client: amounts formatted anywhere in
        // the program must carry the same symbol as the client reports.
        QCOMPARE(KorvaCurrency::symbol(), QStringLiteral("DH"));
        QCOMPARE(client->kdsWarningMinutes(), 8);
    }

    void demoAnnouncesItsReadyTicketOnceItShows_data()
    {
        QTest::addColumn<QString>("then");
        // The empty value matches neither branch of the test, so this row shows the plain course:
        // one entry, one announcement.
        QTest::newRow("left alone") << QString();
        QTest::newRow("entered again") << QStringLiteral("again");
        QTest::newRow("disposed") << QStringLiteral("dispose");
    }
    void demoAnnouncesItsReadyTicketOnceItShows()
    {
        QFETCH(QString, then);
        ClientFixture fixture;
        auto client = fixture.makeClient();
        // Shortened before entering, so that the call is scheduled with it. The wait of 120 ms
        // below is four times this delay, long enough for a leftover call from a first entry to
        // arrive too and be counted.
        client->demoCallDelay = std::chrono::milliseconds(30);
        QSignalSpy ready(client.get(), &KorvaSatelliteClient::orderReady);
        client->enterDemoMode();
        // Nothing may be emitted from inside enterDemoMode(); the call comes later, from the event
        // loop that qWait() runs.
        QVERIFY(ready.isEmpty());
        if (then == u"again")
            client->enterDemoMode();
        else if (then == u"dispose")
            client->dispose();
        QTest::qWait(120);
        // Disposing has to cancel the call that is still pending, so even after the full wait
        // nothing arrives.
        if (then == u"dispose") {
            QVERIFY(ready.isEmpty());
            return;
        }
        // One announcement per ticket waiting at the counter, for the last entry only; nobody collects it.
        QCOMPARE(ready.size(), 1);
        QCOMPARE(ready.first().first().value<KitchenOrder>().orderNumber(), QStringLiteral("#106"));
    }

    void mirrorsTheWholeDemoRestaurant()
    {
        ClientFixture fixture;
        auto client = fixture.makeClient();
        client->enterDemoMode();

        QCOMPARE(client->categoryNames(),
                 QStringList({QStringLiteral("Entrées"), QStringLiteral("Burgers & Grill"),
                              QStringLiteral("Boissons"), QStringLiteral("Desserts")}));
        QCOMPARE(client->categories().size(), 4);
        // Display order counts from 0, so the fourth category carries 3.
        QCOMPARE(client->categories().at(3).displayOrder(), 3);
        QCOMPARE(client->products().size(), 10);
        QCOMPARE(client->products().at(3).ref(), QStringLiteral("BRG-02"));
        QCOMPARE(client->products().at(3).priceTtc(), 145.0);
        QCOMPARE(client->products().at(3).vatRate(), 10.0);
        QCOMPARE(client->tables().size(), 8);
        QCOMPARE(client->tables().at(4).id(), QStringLiteral("demo_b1"));
        QCOMPARE(client->tables().at(4).tableKind(), TableKind::billiardPool);
        QCOMPARE(client->tables().at(1).activeOrderId(), std::optional<QString>(QStringLiteral("demo_ko_1")));
        // Seating times are set back from the clock at entry, here 14 minutes or 840 seconds. The
        // expected value is wrapped in an optional to give both sides of QCOMPARE the same type.
        QCOMPARE(client->tables().at(0).seatedAt(),
                 std::optional<QDateTime>(fixture.clock.addSecs(-14 * 60)));
        QVERIFY(!client->tables().at(3).seatedAt().has_value());
        // Tabs are keyed by table id, and five of the eight tables have one. For an unknown key
        // value() gives an empty list, so the size is checked before at(2) reads the third line.
        QCOMPARE(client->openTabItems().size(), 5);
        QCOMPARE(client->openTabItems().value(QStringLiteral("demo_t2")).size(), 3);
        QVERIFY(client->openTabItems().value(QStringLiteral("demo_t2")).at(2).isHeld());
        QCOMPARE(client->openTabItems().value(QStringLiteral("demo_t7")).at(0).sentToKitchenQty(), 4.0);
        QCOMPARE(client->openTabMeta().size(), 5);
        QCOMPARE(client->openTabMeta()
                     .value(QStringLiteral("demo_t3"))
                     .value(QStringLiteral("guest_count"))
                     .toInt(),
                 4);
        QCOMPARE(client->billiardSessions().size(), 1);
        QCOMPARE(client->billiardSessions().at(0).id(), QStringLiteral("demo_billiard_1"));
        QVERIFY(client->openTableVersions().isEmpty());
        QVERIFY(client->readyAlertTableIds().isEmpty());

        QCOMPARE(client->kitchenOrders().size(), 4);
        const KitchenOrder &first = client->kitchenOrders().at(0);
        QCOMPARE(first.orderNumber(), QStringLiteral("#101"));
        QCOMPARE(first.createdAt(), fixture.clock.addSecs(-3 * 60));
        QCOMPARE(first.items().at(0).productLabel(),
                 QStringLiteral("Entrecôte Grillée 300g & Frites Maison"));
        QCOMPARE(first.items().at(0).kitchenOrderId(), QStringLiteral("demo_ko_1"));
        QCOMPARE(client->kitchenOrders().at(1).tentNumber(), std::optional<QString>(QStringLiteral("14")));
        QCOMPARE(client->kitchenOrders().at(3).items().at(0).preparedAt(),
                 std::optional<QDateTime>(fixture.clock));
    }

    void boardShowsThePickUpTickets()
    {
        ClientFixture fixture;
        auto client = fixture.makeClient();
        client->enterDemoMode();

        // The sequence counts as well: #105 has to stand before #104.
        QCOMPARE(numbers(client->counterPreparingOrders()),
                 QStringList({QStringLiteral("#105"), QStringLiteral("#104")}));
        QCOMPARE(numbers(client->counterReadyOrders()), QStringList({QStringLiteral("#106")}));
    }

    void identityCarriesBrandAndSlides()
    {
        ClientFixture fixture;
        auto client = fixture.makeClient();
        client->enterDemoMode();

        const RestaurantVisualIdentity &identity = client->visualIdentity();
        QCOMPARE(identity.brandName(), QStringLiteral("Bistro Korva Démo"));
        QCOMPARE(identity.primaryColorHex(), QStringLiteral("#D97706"));
        QCOMPARE(identity.secondaryColorHex(), QStringLiteral("#10B981"));
        QVERIFY(identity.tvTickerMessage().startsWith(QStringLiteral("Bienvenue au Bistro Korva Démo")));
        QCOMPARE(identity.presetId(), RestaurantVisualIdentity::defaults().presetId());
        QCOMPARE(identity.promoBanners().size(), 2);
        QCOMPARE(identity.promoBanners().at(0).id(), QStringLiteral("demo_banner_1"));
        QCOMPARE(identity.promoBanners().at(0).priceText(), QStringLiteral("109,00 DH"));
        QCOMPARE(identity.promoBanners().at(1).priceText(), QStringLiteral("59,00 DH"));
        QCOMPARE(identity.promoBanners().at(1).linkedCategory(),
                 std::optional<QString>(QStringLiteral("Desserts")));
        // Two decimals, a decimal comma and the symbol after the amount: the same text as the
        // price on the first banner.
        QCOMPARE(KorvaCurrency::format(109), QStringLiteral("109,00 DH"));
    }

    void refreshInDemoModeOnlyNotifies()
    {
        ClientFixture fixture;
        auto client = fixture.makeClient();
        client->enterDemoMode();
        // Created after entering, so the notification of the entry itself is not in the count and
        // the 1 below belongs to the refresh alone.
        QSignalSpy notified(client.get(), &KorvaSatelliteClient::changed);

        QCoro::waitFor(client->refreshSnapshot());

        QCOMPARE(notified.count(), 1);
        QCOMPARE(client->state(), SatelliteConnectionState::connected);
        QCOMPARE(client->kitchenOrders().size(), 4);
    }

    void nothingGoesToTheNetworkNorThePreferences()
    {
        ClientFixture fixture;
        auto client = fixture.makeClient();
        const auto before = fixture.preferences->values();

        client->enterDemoMode();
        // Runs the event loop for a moment, so that a connection or discovery start put off to a
        // timer would show up in the checks below.
        QTest::qWait(20);

        QVERIFY(client->connectCalls.isEmpty());
        QCOMPARE(client->discoveryStarts, 0);
        QVERIFY(client->offlineOutbox().isEmpty());
        QVERIFY(!client->pendingReconnectDelay().has_value());
        QCOMPARE(fixture.preferences->values(), before);
    }

    void enteringTwiceRefreshesTimesAndNotifiesAgain()
    {
        ClientFixture fixture;
        auto client = fixture.makeClient();
        QSignalSpy notified(client.get(), &KorvaSatelliteClient::changed);
        client->enterDemoMode();
        // Moves time on by ten minutes. The first ticket must again be 180 seconds old after the
        // second entry; data kept from the first entry would make it 780 seconds old.
        fixture.clock = fixture.clock.addSecs(600);
        client->enterDemoMode();

        QCOMPARE(notified.count(), 2);
        QCOMPARE(client->kitchenOrders().size(), 4);
        QCOMPARE(client->kitchenOrders().at(0).createdAt(), fixture.clock.addSecs(-3 * 60));
    }

    void doesNothingOnceDisposed()
    {
        ClientFixture fixture;
        auto client = fixture.makeClient();
        client->dispose();
        // Attached after dispose(), so only a signal caused by the attempt to enter the demo could
        // be counted.
        QSignalSpy notified(client.get(), &KorvaSatelliteClient::changed);

        client->enterDemoMode();

        QCOMPARE(notified.count(), 0);
        QVERIFY(!client->isDemoMode());
        QCOMPARE(client->state(), SatelliteConnectionState::disconnected);
        QVERIFY(client->kitchenOrders().isEmpty());
        QVERIFY(client->masterStoreName().isEmpty());
    }
};

// Runs the tests under a QCoreApplication: timers and qWait() get their event loop, and no display
// is needed. The moc file is included because the Q_OBJECT class is declared in a source file.
QTEST_GUILESS_MAIN(TestSatelliteClientDemo)
#include "tst_satellite_client_demo.moc"
