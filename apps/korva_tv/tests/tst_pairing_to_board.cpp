// The application from the pairing screen to the board, against a simulated master announcing on loopback.
#include <memory>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>
#include <QUdpSocket>

#include "item_tree.h"
#include "key_map.h"
#include "korva_fonts.h"
#include "korva_qml_plugins.h"
#include "korva_tv_app.h"
#include "master_network_access_factory.h"
#include "master_simulator.h"
#include "memory_preference_store.h"
#include "memory_secret_store.h"
#include "qml_warning_support.h"

namespace {

using namespace std::chrono_literals;

/// A UDP port nobody listens on now, for this test's announcements only.
int freeUdpPort()
{
    // Binding to port 0 makes the system pick a free port, which localPort() then reads back. The
    // socket closes on return, so the port is free again for whoever is given the number.
    QUdpSocket probe;
    probe.bind(QHostAddress::LocalHost, 0);
    return probe.localPort();
}

/// The application as main() builds it, with in-memory stores, a private announcement port and no scan.
struct PairingApp {
    // Both stores start empty for each fixture and are captured by createClient below, so a test
    // never sees a device or master stored by an earlier one.
    std::shared_ptr<MemoryPreferenceStore> preferences = std::make_shared<MemoryPreferenceStore>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    // Fixed for the life of the fixture. The client is set to this port and announcingMaster()
    // must be given the same one, or the master's announcements never reach this client.
    const int discoveryPort = freeUdpPort();
    // Filled by createClient, with the parent it is handed as owner. The QPointer turns null if
    // that owner deletes the client, so it never dangles.
    QPointer<KorvaSatelliteClient> client;
    // Members are destroyed in reverse order: the engine, declared later, goes first while the
    // application its QML was given as a property still exists.
    std::unique_ptr<KorvaTvApp> app;
    std::unique_ptr<MasterNetworkAccessFactory> networkAccess; // outlives the engine
    QQmlApplicationEngine engine;
    QPointer<QQuickWindow> window;

    /// `provisioned`: the master --connect names.
    explicit PairingApp(std::optional<QPair<QString, int>> provisioned = std::nullopt)
    {
        KorvaTvApp::Services services{
            .preferences = preferences,
            .createClient =
                [this](QObject *parent) {
                    // The client is fully set up before it is returned, so the application never
                    // works with one that still has the default port, scan or timeouts.
                    client = new KorvaSatelliteClient(
                        {preferences, secrets, [] { return QDateTime::currentDateTime(); }}, parent);
                    client->setDiscoveryPort(discoveryPort);
                    // No prefixes to scan, so a master can become a card only through its
                    // announcement on discoveryPort.
                    client->scanPrefixSource = [] { return QStringList{}; };
                    // Each step gives up after 2 s, below the 5 s the tests wait for the board.
                    client->authTimeout = 2000ms;
                    client->webSocketOpenTimeout = 2000ms;
                    client->snapshotTimeout = 2000ms;
                    // A short first delay lets a reconnection succeed within the 700 ms grace that
                    // the blip test sets.
                    client->reconnectBaseDelay = 40ms;
                    return client.data();
                },
            .createUpdater = [](QObject *parent) { return new KorvaDesktopUpdater(parent); },
            .provisionedMaster = provisioned,
        };
        app = std::make_unique<KorvaTvApp>(10s, services);
        app->start();
        networkAccess = std::make_unique<MasterNetworkAccessFactory>(app->client());
        // The factory has to be in place before load(), since the engine uses it for the network
        // access its QML asks for.
        engine.setNetworkAccessManagerFactory(networkAccess.get());
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // Initial properties apply to the root objects that load() creates, so setting them later
        // would leave `app` unset in Main.qml.
        engine.setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(app.get())}});
        engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Korva/Tv/qml/Main.qml")));
        // A QML file that fails to load leaves no root object and `window` null. Tests therefore
        // check `window` first, before activate() or a key press uses it.
        if (!engine.rootObjects().isEmpty())
            window = qobject_cast<QQuickWindow *>(engine.rootObjects().first());
        if (window) {
            window->resize(1280, 720);
            new KorvaKeyMap(window);
        }
    }
    // Runs before any member is destroyed, so the application shuts down while its client, stores
    // and QML engine are all still there.
    ~PairingApp() { app->dispose(); }

    QQuickItem *find(const QString &objectName) const
    {
        // Searches the tree anew at each call and gives null when the item is absent, so tests can
        // poll it while screens are created and replaced.
        return window ? KorvaItemTree::firstItemNamed(window->contentItem(), objectName) : nullptr;
    }
    /// Gives the item the focus and presses OK on it, as a remote does.
    void activate(QQuickItem *item)
    {
        // The key goes to the window, which passes it to the item with active focus; without this
        // line OK would land on whatever had the focus before.
        item->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(window.data(), Qt::Key_Return);
    }
};

// The configuration only; the caller makes and starts the simulator. An announcement every 100 ms
// gives the client many chances to hear one within the 5 s that activateCardOf() waits.
MasterSimConfig announcingMaster(int discoveryPort)
{
    MasterSimConfig config = MasterSimConfig::forTests();
    config.announce = true;
    config.announcePort = quint16(discoveryPort);
    config.announceInterval = 100ms;
    config.storeName = QStringLiteral("Burger Atlas Maarif");
    return config;
}

QString cardName(const MasterSimulator &master)
{
    return QStringLiteral("korva_master_card_127.0.0.1:%1").arg(master.port());
}

/// Waits for the master's card and presses OK on it.
bool activateCardOf(PairingApp &fixture, const MasterSimulator &master)
{
    // Gives up with false after 5 s, so that the caller's QVERIFY fails in the test itself and
    // activate() never gets a null item.
    if (!QTest::qWaitFor([&] { return fixture.find(cardName(master)) != nullptr; }, 5000))
        return false;
    fixture.activate(fixture.find(cardName(master)));
    return true;
}

/// Pairs with the master through its card and waits for the board.
bool boardOf(PairingApp &fixture, const MasterSimulator &master)
{
    // The board is awaited only if the card was found and pressed. The two waits follow each
    // other, so a failure may take up to 10 s to show.
    return activateCardOf(fixture, master) &&
           QTest::qWaitFor([&] { return fixture.app->homeScreenKey() == KorvaTvApp::callBoardScreenKey(); },
                           5000);
}

} // namespace

// Each test makes its own PairingApp and MasterSimulator over real loopback sockets, so most
// checks poll with QTRY macros: a pairing step ends only after several turns of the event loop.
class TestPairingToBoard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A QML warning (a binding loop, a script error) fails the test function it shows in.
    void init() { QmlWarnings::failOnQmlWarnings(); }
    void cleanup() { QmlWarnings::failOnQmlWarnings(); }

    void initTestCase()
    {
        // Sends QStandardPaths to test locations, away from the user's own files.
        QStandardPaths::setTestModeEnabled(true);
        KorvaFonts::registerBundledFonts();
    }

    void anAnnouncedMasterBecomesACardThatConnects()
    {
        PairingApp fixture;
        QVERIFY(fixture.window);
        MasterSimulator master(announcingMaster(fixture.discoveryPort));
        QVERIFY(master.start());

        QVERIFY(activateCardOf(fixture, master));
        // The key and the screen are awaited apart, because the key can change before QML has
        // built the screen for it.
        QTRY_COMPARE_WITH_TIMEOUT(fixture.app->homeScreenKey(), KorvaTvApp::callBoardScreenKey(), 5000);
        QTRY_VERIFY(fixture.find(QStringLiteral("tv_call_board_screen")));
        // Shows that the link is to the announced master, whose port the client could learn only
        // from the announcement.
        QCOMPARE(fixture.client->masterPort(), int(master.port()));
    }

    void aMasterAskingForACodeOpensTheCodePanel()
    {
        PairingApp fixture;
        QVERIFY(fixture.window);
        MasterSimConfig config = announcingMaster(fixture.discoveryPort);
        config.pairingCode = QStringLiteral("482913");
        MasterSimulator master(config);
        QVERIFY(master.start());

        QVERIFY(activateCardOf(fixture, master));
        QTRY_VERIFY(fixture.find(QStringLiteral("korva_pairing_code_panel")));
        QQuickItem *code = fixture.find(QStringLiteral("korva_pairing_code_field"));
        QVERIFY(code);
        // Digits typed before the field has the focus would go to another item and the code would
        // arrive incomplete.
        QTRY_VERIFY(code->hasActiveFocus());
        for (const char digit : QByteArrayLiteral("482913"))
            QTest::keyClick(fixture.window.data(), digit);
        QTest::keyClick(fixture.window.data(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.app->homeScreenKey(), KorvaTvApp::callBoardScreenKey(), 5000);
    }

    void connectingAtStartToAMasterAskingForACodeFillsItsAddress()
    {
        // Port 0 is never used here, as announcing is switched off on the next line: the address
        // can come only from the provisioned master.
        MasterSimConfig config = announcingMaster(0);
        config.announce = false;
        config.pairingCode = QStringLiteral("482913");
        MasterSimulator master(config);
        QVERIFY(master.start());
        // The master is started first because its port must be known when the fixture is built;
        // the fixture connects from within its constructor.
        PairingApp fixture(QPair<QString, int>(QStringLiteral("127.0.0.1"), master.port()));
        QVERIFY(fixture.window);

        QTRY_VERIFY(fixture.find(QStringLiteral("korva_pairing_code_panel")));
        QTRY_COMPARE(fixture.find(QStringLiteral("korva_pairing_ip_field"))->property("text").toString(),
                     QStringLiteral("127.0.0.1"));
        QCOMPARE(fixture.find(QStringLiteral("korva_pairing_port_field"))->property("text").toString(),
                 QString::number(master.port()));
        QQuickItem *code = fixture.find(QStringLiteral("korva_pairing_code_field"));
        QTRY_VERIFY(code->hasActiveFocus());
        for (const char digit : QByteArrayLiteral("482913"))
            QTest::keyClick(fixture.window.data(), digit);
        QTest::keyClick(fixture.window.data(), Qt::Key_Return);
        QTRY_COMPARE_WITH_TIMEOUT(fixture.app->homeScreenKey(), KorvaTvApp::callBoardScreenKey(), 5000);
    }

    void theBoardRidesOutABlipUntilTheGraceRunsOut()
    {
        PairingApp fixture;
        QVERIFY(fixture.window);
        // Set before the link drops. 700 ms leaves room for a reconnection that starts at 40 ms,
        // yet runs out well inside the 5 s wait further down.
        fixture.app->offlineGrace = 700ms;
        MasterSimulator master(announcingMaster(fixture.discoveryPort));
        QVERIFY(master.start());
        QVERIFY(boardOf(fixture, master));
        QTRY_VERIFY(fixture.find(QStringLiteral("tv_call_board_screen")));
        // Goes null if the board is destroyed, so the later comparison fails for a rebuilt board
        // even if that one has the same name.
        const QPointer<QQuickItem> board = fixture.find(QStringLiteral("tv_call_board_screen"));
        QSignalSpy homeChanges(fixture.app.get(), &KorvaTvApp::homeScreenKeyChanged);

        // The master's plug pulled for a moment: the same board stays, with its reconnection badge.
        master.stop();
        QTRY_VERIFY(!fixture.client->isConnected());
        QVERIFY(fixture.client->isReconnecting());
        QTRY_VERIFY(fixture.find(QStringLiteral("tv_ticker_reconnecting_badge"))->isVisible());
        QVERIFY(master.start());
        QTRY_COMPARE_WITH_TIMEOUT(fixture.client->state(), SatelliteConnectionState::connected, 5000);
        // Not even a brief trip to the pairing screen and back is allowed: it would count two
        // changes although the final key is the same.
        QCOMPARE(homeChanges.size(), 0);
        QCOMPARE(fixture.find(QStringLiteral("tv_call_board_screen")), board.data());
        QTRY_VERIFY(!fixture.find(QStringLiteral("tv_ticker_reconnecting_badge"))->isVisible());

        // Gone for longer than the grace: the setup screen, and the board again once it is back.
        master.stop();
        QTRY_COMPARE_WITH_TIMEOUT(fixture.app->homeScreenKey(), KorvaTvApp::pairingScreenKey(), 5000);
        // The client keeps trying while the setup screen shows, which is why restarting the master
        // brings the board back without a card being pressed.
        QVERIFY(fixture.client->isReconnecting());
        QVERIFY(master.start());
        QTRY_COMPARE_WITH_TIMEOUT(fixture.app->homeScreenKey(), KorvaTvApp::callBoardScreenKey(), 5000);
    }

    void aDisconnectLeavesTheBoardAtOnce()
    {
        PairingApp fixture;
        QVERIFY(fixture.window);
        MasterSimulator master(announcingMaster(fixture.discoveryPort));
        QVERIFY(master.start());
        QVERIFY(boardOf(fixture, master));
        QSignalSpy homeChanges(fixture.app.get(), &KorvaTvApp::homeScreenKeyChanged);
        // Runs the event loop until the disconnection is complete. The key is then compared
        // without polling: no grace applies to a disconnect that was asked for.
        QCoro::waitFor(fixture.client->disconnect());
        QCOMPARE(fixture.app->homeScreenKey(), KorvaTvApp::pairingScreenKey());
        QCOMPARE(homeChanges.size(), 1);
    }

    void aRevokedScreenShowsTheBannerAndCanChangeMaster()
    {
        PairingApp fixture;
        QVERIFY(fixture.window);
        MasterSimulator master(announcingMaster(fixture.discoveryPort));
        QVERIFY(master.start());
        QVERIFY(boardOf(fixture, master));

        // The master knows the screen by its device id, so the pairing has to be complete before
        // this call.
        master.revoke(fixture.client->deviceId(), QStringLiteral("Retiré par le gérant"));
        QTRY_COMPARE_WITH_TIMEOUT(fixture.app->homeScreenKey(), KorvaTvApp::pairingScreenKey(), 5000);
        QTRY_VERIFY(fixture.find(QStringLiteral("korva_pairing_revoked_banner")));

        QQuickItem *change = fixture.find(QStringLiteral("korva_pairing_change_master_btn"));
        QVERIFY(change);
        fixture.activate(change);
        // Changing master forgets the stored address, and only then can the client go back to
        // discovering and the banner go away.
        QTRY_VERIFY(fixture.client->masterIp().value_or(QString()).isEmpty());
        QTRY_COMPARE(fixture.client->stateName(), QStringLiteral("discovering"));
        QTRY_VERIFY(!fixture.find(QStringLiteral("korva_pairing_revoked_banner")));
    }
};

QTEST_MAIN(TestPairingToBoard)
#include "tst_pairing_to_board.moc"
