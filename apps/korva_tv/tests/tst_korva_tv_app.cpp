/*
 * Takes the Korva TV application object from start() to dispose(), first by itself and then behind
 * its real Main.qml window. The tests run it on in-memory stores and on a client whose connection
 * state they can set by hand. Each scenario builds an AppFixture, takes its services, replaces a
 * factory or flag where needed, and only then constructs the app. Window tests go on to create the
 * network factory, the engine and the window in that order, so the engine is destroyed before the
 * factory and the app it uses. State moves from the client through the app's home screen key to
 * the screen in the window, and the tests check both ends.
 */
#include <memory>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "display_sleep_guard.h"
#include "key_map.h"
#include "korva_fonts.h"
#include "korva_qml_plugins.h"
#include "korva_tv_app.h"
#include "master_network_access_factory.h"
#include "memory_preference_store.h"
#include "memory_secret_store.h"
#include "qml_warning_support.h"

namespace {

/// A client whose connection the test decides.
class ScriptedClient : public KorvaSatelliteClient {
public:
    using KorvaSatelliteClient::KorvaSatelliteClient;
    // Counts how often start-up reached discovery. Start-up is not awaited by start(), so tests
    // wait on this number with QTRY instead of reading it at once.
    int initDiscoveryStarts = 0;
    // Finishes at once without finding anything, so discovery itself never moves the connection
    // state.
    QCoro::Task<> startDiscovery() override
    {
        ++initDiscoveryStarts;
        co_return;
    }
    // Sets the state before notifying, so that listeners already read the new one. Several tests
    // check the home screen or the object tree right after this call, without running the event
    // loop, so the change has to arrive synchronously.
    void become(SatelliteConnectionState state)
    {
        setConnectionState(state);
        safeNotifyListeners();
    }
};

// Must outlive the app built on it, because the client factory captures this object. The tests
// therefore declare it before the app.
struct AppFixture {
    // Shared by the app, the client and the test, so a test can store a value before start() and
    // read back what start-up wrote.
    std::shared_ptr<MemoryPreferenceStore> preferences = std::make_shared<MemoryPreferenceStore>();
    // Null until the app calls the client factory, and null again once the client is deleted; the
    // fixture does not own it.
    QPointer<ScriptedClient> client;

    // Returns a new value on each call, so a test can change its copy, for example set demo or
    // swap createUpdater, before handing it to the app.
    KorvaTvApp::Services services()
    {
        return {
            .preferences = preferences,
            .createClient =
                [this](QObject *parent) {
                    // The client gets the same preference store as the app but a secret store of
                    // its own, so no secret carries over from one test to the next.
                    client = new ScriptedClient({preferences, std::make_shared<MemorySecretStore>(),
                                                 [] { return QDateTime::currentDateTime(); }},
                                                parent);
                    return client.data();
                },
            .createUpdater = [](QObject *parent) { return new KorvaDesktopUpdater(parent); },
        };
    }
};

/// An updater that offers a build of its own, as a check that found one would.
class OfferingUpdater : public KorvaDesktopUpdater {
public:
    explicit OfferingUpdater(QObject *parent)
        : KorvaDesktopUpdater(Services{}, Timing{}, parent)
    {
    }
    // Hands the update straight to setAvailableUpdate, so the pill can be tested without a check
    // over the network.
    void offer()
    {
        KorvaDesktopUpdateInfo update;
        update.version = QStringLiteral("2.2.0");
        update.buildNumber = 91;
        update.downloadUrl = QStringLiteral("https://updates.example/korva-tv-2.2.0.zip");
        // Sixty-four characters, the length of a SHA-256 digest written in hexadecimal.
        update.sha256 = QString(64, QLatin1Char('0'));
        setAvailableUpdate(update);
    }
};

/// The application's main window, as main() loads it; `networkAccess` outlives the engine.
QQuickWindow *loadMainWindow(QQmlApplicationEngine &engine, KorvaTvApp &app,
                             MasterNetworkAccessFactory &networkAccess)
{
    // Set before load(), since the engine asks the factory for a manager when it first needs the
    // network. The engine does not take ownership of it.
    engine.setNetworkAccessManagerFactory(&networkAccess);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    // Initial properties reach the root object while it is being created, so bindings on app never
    // see it unset. They have to be given before load().
    engine.setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(&app)}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Korva/Tv/qml/Main.qml")));
    // A failed load leaves no root object, and the caller then gets null, as it does for a root
    // that is not a window. The window belongs to the engine and is gone when the engine is.
    return engine.rootObjects().size() == 1 ? qobject_cast<QQuickWindow *>(engine.rootObjects().first())
                                            : nullptr;
}

} // namespace

class TestKorvaTvApp : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A QML warning (a binding loop, a script error) fails the test function it shows in.
    void init() { QmlWarnings::failOnQmlWarnings(); }
    void cleanup() { QmlWarnings::failOnQmlWarnings(); }

    void initTestCase()
    {
        // Runs once before all tests and moves the standard paths to test locations, so a run does
        // not touch the user's own settings.
        QStandardPaths::setTestModeEnabled(true);
        KorvaFonts::registerBundledFonts();
    }

    // The last column is the number of localeChanged signals expected from start(). The app begins
    // in French, so just the rows that end in ar_MA expect one. Blanks and case are ignored: "
    // ar_MA " and "AR" both give ar_MA, while "en" and "de_DE" leave fr_FR.
    void storedLocale_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<int>("changes");
        QTest::newRow("absent") << QVariant() << QStringLiteral("fr_FR") << 0;
        QTest::newRow("blank") << QVariant(QStringLiteral("   ")) << QStringLiteral("fr_FR") << 0;
        QTest::newRow("ar") << QVariant(QStringLiteral("ar")) << QStringLiteral("ar_MA") << 1;
        QTest::newRow("AR upper case") << QVariant(QStringLiteral("AR")) << QStringLiteral("ar_MA") << 1;
        QTest::newRow("ar_MA with blanks")
            << QVariant(QStringLiteral("  ar_MA ")) << QStringLiteral("ar_MA") << 1;
        QTest::newRow("the word arabic")
            << QVariant(QStringLiteral("Arabic")) << QStringLiteral("ar_MA") << 1;
        QTest::newRow("fr is the current one")
            << QVariant(QStringLiteral("fr")) << QStringLiteral("fr_FR") << 0;
        QTest::newRow("en") << QVariant(QStringLiteral("en")) << QStringLiteral("fr_FR") << 0;
        QTest::newRow("de") << QVariant(QStringLiteral("de_DE")) << QStringLiteral("fr_FR") << 0;
        QTest::newRow("not a text") << QVariant(42) << QStringLiteral("fr_FR") << 0;
    }
    void storedLocale()
    {
        QFETCH(QVariant, stored);
        QFETCH(QString, expected);
        QFETCH(int, changes);
        AppFixture fixture;
        // An invalid variant stands for a missing key, so nothing is stored. The final comparison
        // then holds for that row too, because looking up a missing key gives an invalid variant
        // again.
        if (stored.isValid())
            fixture.preferences->setRaw(KorvaTvApp::localePreferenceKey(), stored);
        KorvaTvApp app(std::chrono::seconds(10), fixture.services());
        // Connected before start(), where the stored locale takes effect; a later spy would miss
        // the signal.
        QSignalSpy localeChanged(&app, &KorvaTvApp::localeChanged);
        app.start();
        QCOMPARE(app.locale().name(), expected);
        QCOMPARE(localeChanged.size(), changes);
        QCOMPARE(app.rightToLeft(), expected == u"ar_MA");
        // The default locale belongs to the whole process and the rows run one after another, so a
        // French row after an Arabic one also shows that the earlier locale does not linger.
        QCOMPARE(QLocale().name(), expected);
        // Only read, never written.
        QCOMPARE(fixture.preferences->values().value(KorvaTvApp::localePreferenceKey()), stored);
        app.dispose();
    }

    // The preference is in seconds and the app's value in milliseconds, so 300 becomes 300000. A
    // missing or unreadable value falls back to 120000, and a negative one is held at zero: -4
    // gives 0, not -4000.
    void offlineGraceFromThePreferences_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<qint64>("expectedMs");
        QTest::newRow("absent") << QVariant() << qint64(120000);
        QTest::newRow("five minutes") << QVariant(300) << qint64(300000);
        QTest::newRow("none") << QVariant(0) << qint64(0);
        QTest::newRow("negative") << QVariant(-4) << qint64(0);
        QTest::newRow("not a number") << QVariant(QStringLiteral("beaucoup")) << qint64(120000);
    }
    void offlineGraceFromThePreferences()
    {
        QFETCH(QVariant, stored);
        QFETCH(qint64, expectedMs);
        AppFixture fixture;
        if (stored.isValid())
            fixture.preferences->setRaw(KorvaTvApp::offlineGracePreferenceKey(), stored);
        KorvaTvApp app(std::chrono::seconds(10), fixture.services());
        app.start();
        QCOMPARE(qint64(app.offlineGrace.count()), expectedMs);
        app.dispose();
    }

    void startUpAttachesTheClientAndStartsTheUpdater()
    {
        AppFixture fixture;
        KorvaTvApp app(std::chrono::milliseconds(10000), fixture.services());
        app.start();
        QVERIFY(fixture.client);
        QVERIFY(app.ownsClient());
        QCOMPARE(app.client(), fixture.client.data());
        QVERIFY(app.updater()->isStarted());
        QCOMPARE(app.spotlightDurationMs(), 10000);
        // init ran up to discovery without being awaited.
        QTRY_COMPARE(fixture.client->initDiscoveryStarts, 1);
        // A missing entry is turned into an empty string, so an absent device id and a blank one
        // both fail here.
        QVERIFY(!fixture.preferences->string(QStringLiteral("korva_mesh_tv_device_id"))
                     .value_or(QString())
                     .isEmpty());

        // Called twice on purpose: a second dispose() must do no harm. The updater and client are
        // still queried afterwards, so dispose() shuts them down without deleting them.
        app.dispose();
        app.dispose();
        QVERIFY(app.updater()->isDisposed());
        QVERIFY(fixture.client->isDisposed());
    }

    void demoModeShowsTheBoardWithoutAMaster()
    {
        AppFixture fixture;
        KorvaTvApp::Services services = fixture.services();
        services.demo = true;
        KorvaTvApp app(std::chrono::seconds(10), services);
        app.start();
        QTRY_COMPARE(app.homeScreenKey(), KorvaTvApp::callBoardScreenKey());
        QVERIFY(fixture.client->isDemoMode());
        // The demo has to bring orders of its own, since no master is there to send any.
        QVERIFY(!fixture.client->counterPreparingOrders().isEmpty());
        app.dispose();
    }

    void demoShowsTheBoardInItsFirstFrame()
    {
        AppFixture fixture;
        KorvaTvApp::Services services = fixture.services();
        services.demo = true;
        KorvaTvApp app(std::chrono::seconds(10), services);
        app.start();
        // Decided before the event loop runs, so before any frame.
        QCOMPARE(app.homeScreenKey(), KorvaTvApp::callBoardScreenKey());
        QVERIFY(fixture.client->isDemoMode());
        MasterNetworkAccessFactory networkAccess(app.client());
        QQmlApplicationEngine engine;
        QQuickWindow *window = loadMainWindow(engine, app, networkAccess);
        QVERIFY(window);
        // Remembers a pairing screen seen in any frame, even if it is gone again by the time of
        // the final check.
        bool pairingSeen = false;
        int frames = 0;
        connect(window, &QQuickWindow::afterAnimating, this, [&] {
            pairingSeen = pairingSeen || window->findChild<QQuickItem *>(QStringLiteral("tv_pairing_screen"));
        });
        // The signal can come from the render thread. With this test object as context the lambda
        // runs on the test's own thread, so the counter needs no lock.
        connect(window, &QQuickWindow::frameSwapped, this, [&] { ++frames; });
        QVERIFY(window->findChild<QQuickItem *>(QStringLiteral("tv_call_board_screen")));
        QVERIFY(QTest::qWaitForWindowExposed(window));
        QTRY_VERIFY(frames > 0);
        // Through the client's start-up, which ends by starting the demo afresh.
        QTRY_VERIFY(fixture.client->initDiscoveryStarts > 0);
        QVERIFY(window->findChild<QQuickItem *>(QStringLiteral("tv_call_board_screen")));
        QVERIFY(!pairingSeen);
        QCOMPARE(app.homeScreenKey(), KorvaTvApp::callBoardScreenKey());
        app.dispose();
    }

    void thePairingScreensDemoButtonShowsTheDemoBoard()
    {
        AppFixture fixture;
        KorvaTvApp app(std::chrono::seconds(10), fixture.services());
        app.start();
        MasterNetworkAccessFactory networkAccess(app.client());
        QQmlApplicationEngine engine;
        QQuickWindow *window = loadMainWindow(engine, app, networkAccess);
        QVERIFY(window);
        // A fixed size makes the button's height and the click position below predictable.
        window->resize(1280, 720);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        auto *button = window->findChild<QQuickItem *>(QStringLiteral("korva_demo_mode_btn"));
        QVERIFY(button);
        QVERIFY(button->height() >= 48);
        // The click is given in window coordinates, so the button's centre is first mapped from
        // its own coordinates to the scene.
        QTest::mouseClick(window, Qt::LeftButton, {},
                          button->mapToScene(button->boundingRect().center()).toPoint());
        QTRY_COMPARE(app.homeScreenKey(), KorvaTvApp::callBoardScreenKey());
        QVERIFY(fixture.client->isDemoMode());
        QTRY_VERIFY(window->findChild<QQuickItem *>(QStringLiteral("tv_call_board_screen")));
        auto *title = window->findChild<QQuickItem *>(QStringLiteral("tv_header_title"));
        QVERIFY(title);
        QCOMPARE(title->property("text").toString(), fixture.client->storeName());
        app.dispose();
    }

    void theUpdatePillLiesClearOfEveryScreenAndTheRemoteReachesIt()
    {
        AppFixture fixture;
        KorvaTvApp::Services services = fixture.services();
        QPointer<OfferingUpdater> updater;
        // Replaces the fixture's updater factory before the app is constructed, and keeps a
        // pointer so that the test can trigger the offer itself.
        services.createUpdater = [&updater](QObject *parent) {
            return updater = new OfferingUpdater(parent);
        };
        KorvaTvApp app(std::chrono::seconds(10), services);
        app.start();
        MasterNetworkAccessFactory networkAccess(app.client());
        QQmlApplicationEngine engine;
        QQuickWindow *window = loadMainWindow(engine, app, networkAccess);
        QVERIFY(window);
        new KorvaKeyMap(window);
        window->resize(1280, 720);
        QVERIFY(QTest::qWaitForWindowExposed(window));
        const auto find = [window](const char *name) {
            return window->findChild<QQuickItem *>(QLatin1StringView(name));
        };
        // Maps each item's rectangle to the scene, because items under different parents cannot be
        // compared in their own coordinates.
        const auto sceneRect = [](QQuickItem *item) {
            return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        };
        // The pill exists from the start and is merely hidden, so the later lookups return an item
        // before the offer as well.
        QVERIFY(find("korva_desktop_update_pill"));
        QVERIFY(!find("korva_desktop_update_pill")->isVisible());

        updater->offer();
        QTRY_VERIFY(find("korva_desktop_update_pill")->isVisible());
        QQuickItem *pill = find("korva_desktop_update_banner");
        QVERIFY(pill);
        // On the pairing screen: the stage's first row starts below the pill.
        QQuickItem *scan = find("korva_subnet_scan_btn");
        QVERIFY(scan);
        // Waits, as the layout may need a moment to make room once the pill has appeared.
        QTRY_VERIFY(!sceneRect(pill).intersects(sceneRect(scan)));

        fixture.client->become(SatelliteConnectionState::connected);
        QTRY_VERIFY(find("tv_call_board_screen"));
        // On the board: the clock and the settings button move out of its way.
        for (const char *name : {"tv_header_clock", "tv_settings_button"})
            QTRY_VERIFY2(!sceneRect(pill).intersects(sceneRect(find(name))), name);

        // With the remote only: from the board to the pill, OK opens the dialog, Back closes it.
        QTRY_VERIFY(window->activeFocusItem());
        // Stops as soon as the pill has focus. The limit of six presses ends the loop if focus
        // never gets there, and the comparison after it then fails.
        for (int step = 0; step < 6 && window->activeFocusItem() != find("korva_desktop_update_pill"); ++step)
            QTest::keyClick(window, Qt::Key_Right);
        QCOMPARE(window->activeFocusItem(), find("korva_desktop_update_pill"));
        QTest::keyClick(window, Qt::Key_Return);
        QQuickItem *install = find("korva_desktop_update_install_btn");
        QVERIFY(install);
        QTRY_COMPARE(window->activeFocusItem(), install);
        QTest::keyClick(window, Qt::Key_Escape);
        QTRY_VERIFY(!install->isVisible());
        app.dispose();
    }

    void homeFollowsTheConnectionWithFreshScreens()
    {
        AppFixture fixture;
        KorvaTvApp app(std::chrono::seconds(10), fixture.services());
        app.start();
        MasterNetworkAccessFactory networkAccess(app.client());
        QQmlApplicationEngine engine;
        QQuickWindow *window = loadMainWindow(engine, app, networkAccess);
        QVERIFY(window);
        const auto find = [window](const char *name) {
            // A QPointer turns null when its screen is destroyed, which is how this test sees that
            // old screens really go away.
            return QPointer<QQuickItem>(window->findChild<QQuickItem *>(QLatin1StringView(name)));
        };

        QPointer<QQuickItem> pairing = find("tv_pairing_screen");
        QVERIFY(pairing);
        QVERIFY(!find("tv_call_board_screen"));

        QSignalSpy homeChanged(&app, &KorvaTvApp::homeScreenKeyChanged);
        fixture.client->become(SatelliteConnectionState::discovering);
        fixture.client->become(SatelliteConnectionState::authenticating);
        // Discovering and authenticating both stay on the pairing screen: no signal, and the very
        // same item rather than a rebuilt one.
        QCOMPARE(homeChanged.size(), 0);
        QCOMPARE(find("tv_pairing_screen"), pairing);

        fixture.client->become(SatelliteConnectionState::connected);
        QPointer<QQuickItem> firstBoard = find("tv_call_board_screen");
        QVERIFY(firstBoard);
        // The new screen is there at once, but the old one may be deleted later from the event
        // loop, hence the wait.
        QTRY_VERIFY(!pairing);

        fixture.client->become(SatelliteConnectionState::disconnected);
        QTRY_VERIFY(!firstBoard);
        QVERIFY(find("tv_pairing_screen"));

        fixture.client->become(SatelliteConnectionState::connected);
        QPointer<QQuickItem> secondBoard = find("tv_call_board_screen");
        QVERIFY(secondBoard);
        // Three changes: pairing to board, back to pairing, and to the board again. The two
        // intermediate states added none.
        QCOMPARE(homeChanged.size(), 3);
        app.dispose();
    }

    void theScreenStaysOnWhileTheBoardShows()
    {
        AppFixture fixture;
        KorvaTvApp::Services services = fixture.services();
        QPointer<KorvaDisplaySleepGuard> guard;
        int guardsMade = 0;
        // Over no bus: the guard only remembers what it was asked.
        services.createDisplaySleepGuard = [&](QObject *parent) {
            ++guardsMade;
            guard = new KorvaDisplaySleepGuard(KorvaDisplaySleepGuard::Buses{}, parent);
            return guard.data();
        };
        KorvaTvApp app(std::chrono::seconds(10), services);
        app.start();
        // The factory has run exactly once by the end of start(); the same count at the end shows
        // that changing screens and disposing make no second guard.
        QCOMPARE(guardsMade, 1);
        QVERIFY(guard);
        QCOMPARE(app.homeScreenKey(), KorvaTvApp::pairingScreenKey());
        // Just started on the pairing screen: on for its grace, ten minutes.
        QVERIFY(guard->isInhibited());

        fixture.client->become(SatelliteConnectionState::connected);
        QCOMPARE(app.homeScreenKey(), KorvaTvApp::callBoardScreenKey());
        QVERIFY(guard->isInhibited());
        fixture.client->become(SatelliteConnectionState::disconnected);
        QCOMPARE(app.homeScreenKey(), KorvaTvApp::pairingScreenKey());
        // Losing the connection brings the pairing screen back but does not release the display at
        // once.
        QVERIFY(guard->isInhibited());

        app.dispose();
        // The guard outlives dispose(), which must release the display itself and not leave that
        // to the destructor.
        QVERIFY(guard);
        QVERIFY(guard->isDisposed());
        QVERIFY(!guard->isInhibited());
        QCOMPARE(guardsMade, 1);
    }

    void arabicMirrorsTheLayout()
    {
        AppFixture fixture;
        fixture.preferences->setString(KorvaTvApp::localePreferenceKey(), QStringLiteral("ar"));
        KorvaTvApp app(std::chrono::seconds(10), fixture.services());
        app.start();
        MasterNetworkAccessFactory networkAccess(app.client());
        QQmlApplicationEngine engine;
        QQuickWindow *window = loadMainWindow(engine, app, networkAccess);
        QVERIFY(window);
        window->resize(1280, 720);
        // The badge sits top-left in French; mirrored, it moves to the right-hand side.
        QQuickItem *badge = window->findChild<QQuickItem *>(QStringLiteral("korva_pairing_badge"));
        QVERIFY(badge);
        // Takes the badge's left edge in scene coordinates; in a window 1280 wide it has to lie
        // beyond 640.
        QTRY_VERIFY(badge->mapToScene(QPointF(0, 0)).x() > window->width() / 2);
        QCOMPARE(QGuiApplication::layoutDirection(), Qt::RightToLeft);
        QCOMPARE(window->property("locale").value<QLocale>().name(), QStringLiteral("ar_MA"));
        app.dispose();
        // The layout direction belongs to the whole application and would outlast this test's app,
        // so it is put back.
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }
};

// The test class is declared in a .cpp file, so its moc output is included here to supply the
// meta-object that lets Qt Test find the slots.
QTEST_MAIN(TestKorvaTvApp)
#include "tst_korva_tv_app.moc"
