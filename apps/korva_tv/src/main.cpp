#include <QApplication>
#include <QDir>
#include <QQmlApplicationEngine>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QStandardPaths>

#include "command_line.h"
#include "frame_pacing.h"
#include "key_map.h"
#include "korva_fonts.h"
#include "korva_qml_plugins.h"
#include "korva_tv_app.h"
#include "screenshot_capture.h"
#include "settings_preference_store.h"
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

} // namespace

int main(int argc, char *argv[])
{
    QApplication::setOrganizationName(QStringLiteral("Korva"));
    QApplication::setApplicationName(QStringLiteral("Korva TV"));
    QApplication::setApplicationDisplayName(QStringLiteral("Korva TV"));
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

    // A widgets application: the platform's alert sound is only reachable through it.
    QApplication application(argc, argv);
    // Made before anything that holds the link or the preferences: from here on, being told to stop
    // ends the event loop and goes through dispose() below, as closing the window does.
    TerminationSignals terminationSignals;
    QObject::connect(&terminationSignals, &TerminationSignals::received, &application, [](int signalNumber) {
        logTvApp(QStringLiteral("Stopping on ") + TerminationSignals::name(signalNumber));
        // exit(), not quit(): a window must not be able to refuse.
        QCoreApplication::exit(0);
    });
    KorvaFonts::registerBundledFonts();
    KorvaTvApp::Services services = KorvaTvApp::platformServices(registerPlatformServices());
    services.provisionedMaster = options->connectTo;
    services.demo = options->demo;
    KorvaTvApp korva(std::chrono::seconds(10), std::move(services));
    korva.start();

    QQmlApplicationEngine engine;
    engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
    QObject::connect(&korva, &KorvaTvApp::localeChanged, &engine, &QQmlEngine::retranslate);
    engine.setInitialProperties({{QStringLiteral("app"), QVariant::fromValue(&korva)}});
    engine.load(QUrl(QStringLiteral("qrc:/qt/qml/Korva/Tv/qml/Main.qml")));
    auto *window = engine.rootObjects().isEmpty() ? nullptr : qobject_cast<QQuickWindow *>(engine.rootObjects().first());
    if (!window) {
        logTvApp(QStringLiteral("The main window could not be created"));
        return 1;
    }

    new KorvaKeyMap(window);
    if (options->windowSize)
        window->resize(*options->windowSize);
    if (options->fullScreen)
        window->showFullScreen();
    if (!options->screenshotFile.isEmpty())
        new ScreenshotCapture(window, options->screenshotFile, options->screenshotDelayMs, options->screenshotWhenShown);

    const int status = QCoreApplication::exec();
    korva.dispose();
    return status;
}
