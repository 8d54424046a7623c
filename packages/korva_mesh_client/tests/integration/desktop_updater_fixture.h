#pragma once

// An updater whose every outside service is the test's: the loopback update server, a temporary
// directory, a bundle declaring the running build, and short timers.
#include <chrono>
#include <memory>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include "korva_desktop_updater.h"
#include "loopback_update_server.h"
#include "memory_preference_store.h"

namespace {

using namespace std::chrono_literals;

const QByteArray manifestPath = "/korva/pos/version.json";

/// A manifest for the TV's section, written with single quotes; `macos` holds the section's macOS keys.
inline QByteArray manifestJson(const QByteArray &version, int build,
                               const QByteArray &macos = "'macos':{'url':'https://x.test/a.zip'}",
                               const QByteArray &extra = {})
{
    QByteArray text = "{'version':'" + version + "','buildNumber':" + QByteArray::number(build) + extra +
                      ",'suite':{'tv':{" + macos + "}}}";
    return text.replace('\'', '"');
}

struct UpdaterFixture {
    LoopbackUpdateServer server;
    QTemporaryDir root;
    std::shared_ptr<MemoryPreferenceStore> preferences = std::make_shared<MemoryPreferenceStore>();
    QProcessEnvironment environment;
    KorvaDesktopUpdater::Timing timing{
        .initialCheckDelay = 20ms, .checkInterval = 40ms, .checkTimeout = 5000ms, .exitDelay = 10ms};
    qint64 nowMs = 1767000000000;

    UpdaterFixture()
    {
        environment.insert(QString::fromLatin1(KorvaDesktopUpdater::manifestUrlVariable),
                           server.url(manifestPath));
        QDir(root.path()).mkpath(QStringLiteral("tmp"));
    }

    QString temporaryDirectory() const { return root.path() + QStringLiteral("/tmp"); }
    QStringList temporaryFiles() const
    {
        return QDir(temporaryDirectory()).entryList(QDir::Files | QDir::Hidden | QDir::System);
    }

    /// The executable of a bundle whose Info.plist declares this build.
    QString bundleExecutable(const QString &version, qint64 build) const
    {
        const QString contents = root.path() + QStringLiteral("/Korva TV.app/Contents");
        QDir().mkpath(contents + QStringLiteral("/MacOS"));
        QFile plist(contents + QStringLiteral("/Info.plist"));
        if (plist.open(QIODevice::WriteOnly | QIODevice::Truncate))
            plist.write(QStringLiteral("<plist><dict><key>CFBundleShortVersionString</key><string>%1</string>"
                                       "<key>CFBundleVersion</key><string>%2</string></dict></plist>")
                            .arg(version)
                            .arg(build)
                            .toUtf8());
        return contents + QStringLiteral("/MacOS/Korva TV");
    }

    KorvaDesktopUpdater::Services services() const
    {
        KorvaDesktopUpdater::Services services;
        services.preferences = preferences;
        services.environment = environment;
        services.executablePath = bundleExecutable(QStringLiteral("2.1.5"), 88);
        services.temporaryDirectory = temporaryDirectory();
        services.processId = [] { return qint64(4242); };
        services.nowMsSinceEpoch = [this] { return nowMs; };
        return services;
    }

    /// Started as the running build 2.1.5 (88), with no automatic checks.
    std::unique_ptr<KorvaDesktopUpdater> makeStarted()
    {
        KorvaDesktopUpdater::Services quiet = services();
        quiet.environment.insert(QString::fromLatin1(KorvaDesktopUpdater::disableChecksVariable),
                                 QStringLiteral("1"));
        auto updater = std::make_unique<KorvaDesktopUpdater>(quiet, timing);
        QCoro::waitFor(updater->start());
        return updater;
    }

    /// The manifest answer and one check, for an updater holding an update.
    std::optional<KorvaDesktopUpdateInfo> check(KorvaDesktopUpdater &updater, const CannedAnswer &answer)
    {
        server.answers.insert(manifestPath, answer);
        return QCoro::waitFor(updater.checkForUpdates());
    }
};

} // namespace
