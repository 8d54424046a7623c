#include <atomic>
#include <memory>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QScreen>
#include <QStandardPaths>

#include "command_line.h"
#include "frame_pacing.h"
#include "key_map.h"
#include "kiosk_screen.h"
#include "korva_fonts.h"
#include "korva_qml_plugins.h"
#include "korva_tv_app.h"
#include "master_network_access_factory.h"
#include "reduced_motion.h"
#include "render_backend.h"
#include "screenshot_capture.h"
#include "settings_preference_store.h"
#include "systemd_notifier.h"
#include "termination_signals.h"
#include "tv_app_log.h"

namespace {

/// The preference store and the application directories; a failure is logged and start-up goes on.
std::shared_ptr<SettingsPreferenceStore> registerPlatformServices()
{
    auto preferences = std::make_shared<SettingsPreferenceStore>();
    if (!preferences->isWritable())
        logTvApp(QStringLiteral("Preference store unavailable: ") + preferences->fileName());
    const QString dataDirectory = QStandardPaths::writableLocation(QStandardPaths::AppDataLocation);
    if (dataDirectory.isEmpty() || !QDir().mkpath(dataDirectory))
        logTvApp(QStringLiteral("Application data directory unavailable: ") + dataDirectory);
    return preferences;
}

/// Logs the first frame, and the first frame of the call board over a live link, in milliseconds since
/// the process entry: a slow start shows in the log (bench_start reads these lines).
void logStartMilestones(QQuickWindow *window, KorvaTvApp &korva, QElapsedTimer sinceEntry)
{
    struct Milestones {
        std::atomic<bool> boardHome{false};
        std::atomic<bool> liveBoardHome{false};
        // Read and written on the thread that renders.
        bool firstFrameLogged = false;
        bool liveBoardLogged = false;
        bool frameShowsBoard = false;
        bool frameShowsLiveBoard = false;
    };
    auto milestones = std::make_shared<Milestones>();
    const auto follow = [milestones, &korva] {
        const bool board = korva.homeScreenKey() == KorvaTvApp::callBoardScreenKey();
        milestones->boardHome = board;
        milestones->liveBoardHome = board && korva.client()->isConnected() && !korva.client()->isDemoMode();
    };
    follow();
    QObject::connect(&korva, &KorvaTvApp::homeScreenKeyChanged, window, follow);
    QObject::connect(korva.client(), &KorvaSatelliteClient::changed, window, follow);
    // What a frame shows is settled when it synchronises with the items (the GUI thread waits then).
    QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window,
        [milestones] {
            milestones->frameShowsBoard = milestones->boardHome;
            milestones->frameShowsLiveBoard = milestones->liveBoardHome;
        },
        Qt::DirectConnection);
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [milestones, sinceEntry] {
            if (!milestones->firstFrameLogged) {
                milestones->firstFrameLogged = true;
                logTvApp(QStringLiteral("First frame %1 ms after start: the %2")
                             .arg(QString::number(sinceEntry.elapsed()),
                                  milestones->frameShowsBoard ? QStringLiteral("call board")
                                                              : QStringLiteral("pairing screen")));
            }
            if (milestones->frameShowsLiveBoard && !milestones->liveBoardLogged) {
                milestones->liveBoardLogged = true;
                logTvApp(
                    QStringLiteral("Live call board on screen %1 ms after start").arg(sinceEntry.elapsed()));
            }
        },
        Qt::DirectConnection);
}

} // namespace

int main(int argc, char *argv[])
{
    QElapsedTimer sinceEntry;
    sinceEntry.start();
    QApplication::setOrganizationName(QStringLiteral("Korva"));
    QApplication::setApplicationName(QStringLiteral("Korva TV"));
    QApplication::setApplicationDisplayName(QStringLiteral("Korva TV"));
    // Names the installed korva-tv.desktop, whose icon the desktop then shows for the window.
    QApplication::setDesktopFileName(QStringLiteral("korva-tv"));
    QQuickStyle::setStyle(QStringLiteral("Material"));
    requestPromptFrames();

    // Read before the application exists, so that --help needs no display.
    QStringList arguments;
    for (int i = 0; i < argc; ++i)
        arguments.append(QString::fromLocal8Bit(argv[i]));
    QString error;
    const auto options = KorvaTvOptions::parse(arguments, &error);
    if (!options) {
        fprintf(stderr, "%s\n", qPrintable(error));
        return 1;
    }
    if (!options->helpText.isEmpty()) {
        fprintf(stdout, "%s", qPrintable(options->helpText));
        return 0;
    }
    if (!options->versionText.isEmpty()) {
        fprintf(stdout, "%s\n", qPrintable(options->versionText));
        return 0;
    }

    // A widgets application: the platform's alert sound is only reachable through it.
    QApplication application(argc, argv);
    // Asked now, answered by the time the first screen animates.
    ReducedMotion::prefetch();
    // Before any window: without a GPU, the software scene graph (QT_QUICK_BACKEND, QSG_RHI_BACKEND
    // override).
    logTvApp(QStringLiteral("Scene graph: ") + RenderBackend::chooseAndApply().reason);
    // Made before anything that holds the link or the preferences: from here on, being told to stop
    // ends the event loop and goes through dispose() below, as closing the window does.
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &application, [](int signalNumber) {
        logTvApp(QStringLiteral("Stopping on ") + TerminationSignals::name(signalNumber));
        // exit(), not quit(): a window must not be able to refuse.
        QCoreApplication::exit(0);
    });
    KorvaFonts::registerBundledFonts();
    const std::shared_ptr<SettingsPreferenceStore> preferences = registerPlatformServices();
    const bool kiosk = KioskScreen::kioskRequested(options->kiosk, preferences.get());
    QScreen *screen = KioskScreen::choose(options->screenNumber);
    KorvaTvApp::Services services = KorvaTvApp::platformServices(preferences);
    services.provisionedMaster = options->connectTo;
    services.demo = options->demo;
    KorvaTvApp korva(std::chrono::seconds(10), std::move(services));
    korva.start();

    // Made before the engine, which it must outlive: what a screen fetches from the master (a picture
    // not cached yet) carries the lease, and nothing sent anywhere else does.
    MasterNetworkAccessFactory networkAccess(korva.client());
    QQmlApplicationEngine engine;
    engine.setNetworkAccessManagerFactory(&networkAccess);
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(&korva, &KorvaTvApp::localeChanged, &engine, &QQmlEngine::retranslate);
    QVariantMap initialProperties{{QStringLiteral("app"), QVariant::fromValue(&korva)}};
    // Made at the size it is shown at: made at its default size and then resized, the window would
    // lay out every screen and text twice before its first frame.
    const bool fillsScreen = (options->fullScreen || kiosk) && screen;
    const QSize shownSize = fillsScreen ? screen->size() : options->windowSize.value_or(QSize());
    if (shownSize.isValid()) {
        initialProperties.insert(QStringLiteral("width"), shownSize.width());
        initialProperties.insert(QStringLiteral("height"), shownSize.height());
    }
    if (screen && (fillsScreen || options->screenNumber)) {
        initialProperties.insert(QStringLiteral("screen"), QVariant::fromValue(screen));
        initialProperties.insert(QStringLiteral("x"), screen->geometry().x());
        initialProperties.insert(QStringLiteral("y"), screen->geometry().y());
    }
    engine.setInitialProperties(initialProperties);
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Korva/Tv/qml/Main.qml")));
    auto *window =
        engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window) {
        logTvApp(QStringLiteral("The main window could not be created"));
        return 1;
    }

    logStartMilestones(window, korva, sinceEntry);
    new KorvaKeyMap(window);
    if (options->windowSize && !fillsScreen)
        window->resize(*options->windowSize);
    if (kiosk)
        KioskScreen::applyKiosk(window);
    else if (options->fullScreen)
        window->showFullScreen();
    if (!options->screenshotFile.isEmpty())
        new ScreenshotCapture(window, options->screenshotFile, options->screenshotDelayMs,
                              options->screenshotWhenShown);
    // Under korva-tv.service: ready once the first frame is on screen, then pinged from this thread, so
    // that a frozen event loop lets systemd's watchdog restart the application.
    KorvaSystemdNotifier systemd;
    QObject::connect(window, &QQuickWindow::frameSwapped, &systemd, &KorvaSystemdNotifier::notifyReady,
                     Qt::SingleShotConnection);

    const int status = QCoreApplication::exec();
    systemd.notifyStopping();
    korva.dispose();
    // What dispose() aborted ends in a later turn of the event loop (the coroutines of the downloads in
    // flight, the deleteLater()s): given that turn, nothing is left suspended when the application ends.
    QCoreApplication::sendPostedEvents();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    return status;
}
