#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <QObject>
#include <QPointer>
#include <QProcessEnvironment>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <qcoro/qcorotask.h>
#include <QtQml/qqmlregistration.h>

#include "korva_build_info.h"
#include "korva_desktop_app_id.h"
#include "korva_desktop_update_info.h"

class PreferenceStore;
class QNetworkAccessManager;
class QTimer;

/// @brief The desktop self-updater: knows the running build, checks the maker's manifest for a
/// newer one, downloads and verifies it, and hands over to the install script.
///
/// Automatic checks (first after initialCheckDelay, then every checkInterval, skipped while
/// downloading) are off when KORVA_DISABLE_UPDATE_CHECKS=1 or the preference
/// "korva_desktop_auto_check_updates" is false; KORVA_UPDATE_MANIFEST_URL replaces the manifest URL.
/// Requests carry no cookie and no credentials. The install script only accepts a new bundle signed by
/// the running one's team, so no Team ID means no install. Every change ends in one changed() emission,
/// none once disposed.
class KorvaDesktopUpdater : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application owns its one updater")

    Q_PROPERTY(QString currentVersion READ currentVersion NOTIFY changed)
    Q_PROPERTY(qint64 currentBuildNumber READ currentBuildNumber NOTIFY changed)
    Q_PROPERTY(bool isChecking READ isChecking NOTIFY changed)
    Q_PROPERTY(bool isDownloading READ isDownloading NOTIFY changed)
    Q_PROPERTY(double downloadProgress READ downloadProgress NOTIFY changed)
    Q_PROPERTY(QString statusMessage READ statusMessageText NOTIFY changed)
    Q_PROPERTY(bool hasUpdate READ hasUpdate NOTIFY changed)
    Q_PROPERTY(bool shouldShowBanner READ shouldShowBanner NOTIFY changed)
    /// The available update as a KorvaDesktopUpdateInfo, or undefined.
    Q_PROPERTY(QVariant availableUpdate READ availableUpdateValue NOTIFY changed)

public:
    /// The maker's manifest, used unless KORVA_UPDATE_MANIFEST_URL says otherwise.
    static constexpr auto defaultManifestUrl = "https://updates.korva.app/korva/pos/version.json";
    static constexpr auto disableChecksVariable = "KORVA_DISABLE_UPDATE_CHECKS";
    static constexpr auto manifestUrlVariable = "KORVA_UPDATE_MANIFEST_URL";
    static constexpr auto autoCheckPreference = "korva_desktop_auto_check_updates";

    /// What the updater reaches outside itself; tests replace each part. Left empty, the network, clocks,
    /// process id and temporary directory are the platform's; readTeamId, startDetached and
    /// exitApplication then do nothing (no team, nothing started, no exit).
    struct Services {
        /// Read for "korva_desktop_auto_check_updates"; may be null (the preference counts as absent).
        std::shared_ptr<PreferenceStore> preferences;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        /// A manager for one check or one download: no cookies, no credentials.
        std::function<QNetworkAccessManager *(QObject *parent)> createNetworkAccess;
        /// Absolute path of the running executable.
        QString executablePath;
        /// The user's temporary directory, where the archive, the script and its log go.
        QString temporaryDirectory;
        std::function<qint64()> processId;
        std::function<qint64()> nowMsSinceEpoch;
        /// The running bundle's signing Team ID ("codesign -dv"); none when unsigned or ad hoc.
        std::function<std::optional<QString>(const QString &bundlePath)> readTeamId;
        /// Starts a program detached from this process; false when it could not be started.
        std::function<bool(const QString &program, const QStringList &arguments,
                           const QString &workingDirectory)>
            startDetached;
        /// Ends the application (the real one quits the event loop with this code).
        std::function<void(int exitCode)> exitApplication;
        /// The PATH line of the install script; tests put stand-ins first.
        QString scriptPathLine;
        /// Whether this platform installs the manifest's builds (macOS bundles). Elsewhere, a Debian
        /// package for one, the system's package manager updates the application: no automatic checks.
        bool installsUpdates = true;
    };

    struct Timing {
        std::chrono::milliseconds initialCheckDelay{4000};
        std::chrono::milliseconds checkInterval{std::chrono::hours(4)};
        std::chrono::milliseconds checkTimeout{25000};
        /// Between starting the install script and leaving.
        std::chrono::milliseconds exitDelay{300};
    };

    /// The platform's services: the real network, process, temporary directory and codesign.
    static Services platformServices(std::shared_ptr<PreferenceStore> preferences);

    explicit KorvaDesktopUpdater(QObject *parent = nullptr);
    KorvaDesktopUpdater(Services services, Timing timing, QObject *parent = nullptr);
    ~KorvaDesktopUpdater() override;

    /// Reads the bundle's version, then arms the automatic checks unless they are turned off.
    QCoro::Task<> start();
    /// The newer build the manifest offers, or none; a check already running is shared. Never throws.
    QCoro::Task<std::optional<KorvaDesktopUpdateInfo>> checkForUpdates();

    /// Downloads the available update's archive to the temporary directory and verifies its digest;
    /// true when it is ready in downloadedPath(). `onProgress` gets 0–1 per chunk when the length is known.
    /// A download already running is shared (its result, without progress), and an archive already
    /// verified for the same build is used again.
    virtual QCoro::Task<bool> downloadUpdate(std::function<void(double)> onProgress = {});
    /// Writes and starts the install script, then leaves the application. False (with statusMessage
    /// saying why) when the script could not be written or started, or the running build has no
    /// signing team to check the new one against; the application then keeps running.
    virtual QCoro::Task<bool> restartToUpdate();

    /// True when the file's SHA-256 is `expected` (any case, blanks around); true for a blank digest.
    /// Reads the file piece by piece; compares every character.
    static QCoro::Task<bool> verifyFileSha256(QString filePath, QString expected);
    /// -1, 0 or 1 over the first three numeric components; "+build" and "-pre" ignored.
    static int compareSemver(const QString &a, const QString &b);

    bool hasUpdate() const;
    bool shouldShowBanner() const;
    Q_INVOKABLE void dismissBanner();

    /// Idempotent: cancels the timers and any download, releases the listeners.
    void dispose();

    KorvaDesktopAppId appId() const { return m_appId; }
    QString manifestUrl() const { return m_manifestUrl; }
    QString currentVersion() const { return m_currentVersion; }
    qint64 currentBuildNumber() const { return m_currentBuildNumber; }
    bool isStarted() const { return m_started; }
    bool isDisposed() const { return m_disposed; }
    bool isChecking() const { return m_isChecking; }
    bool isDownloading() const { return m_isDownloading; }
    double downloadProgress() const { return m_downloadProgress; }
    std::optional<QString> downloadedPath() const { return m_downloadedPath; }
    const std::optional<KorvaDesktopUpdateInfo> &availableUpdate() const { return m_availableUpdate; }
    std::optional<QString> dismissedKey() const { return m_dismissedKey; }
    std::optional<QString> statusMessage() const { return m_statusMessage; }
    QString statusMessageText() const { return m_statusMessage.value_or(QString()); }
    QVariant availableUpdateValue() const;
    /// Whether the automatic checks are armed.
    bool automaticChecksArmed() const;

    /// The archive's file name in the temporary directory for a download at `nowMs`.
    static QString archiveFileName(KorvaDesktopAppId app, qint64 nowMs, const QString &downloadUrl);

Q_SIGNALS:
    void changed();
    /// A download ended: whether its archive is ready.
    void downloadEnded(bool ready);

protected:
    /// For stand-ins of the download and restart in tests of the screens.
    void setAvailableUpdate(std::optional<KorvaDesktopUpdateInfo> update);
    void setDownloadState(bool downloading, double progress);
    void setStatusMessage(std::optional<QString> message);
    void notify();

private:
    QCoro::Task<bool> fetchArchive(std::function<void(double)> onProgress);
    /// Fetches the manifest and sets availableUpdate (and statusMessage) from it; on any failure
    /// leaves both as they were. False when the manifest URL is not one.
    QCoro::Task<bool> runCheck();
    void armAutomaticChecks();
    void readBundleVersion();
    /// Ends a failed download: no archive left, not downloading, the status says why.
    void endDownload(const QString &statusMessage);
    /// Writes the install script at `scriptPath`, owner-only, in place of whatever was there; the
    /// reason in French when it could not.
    std::optional<QString> writeInstallScript(const QString &scriptPath, const QString &text) const;

    Services m_services;
    Timing m_timing;
    KorvaDesktopAppId m_appId = KorvaDesktopAppId::tv;
    QString m_manifestUrl;
    QString m_currentVersion = QString::fromLatin1(KorvaBuildInfo::version);
    qint64 m_currentBuildNumber = KorvaBuildInfo::buildNumber;
    bool m_disposed = false;
    bool m_started = false;
    bool m_isChecking = false;
    bool m_isDownloading = false;
    double m_downloadProgress = 0;
    std::optional<QString> m_downloadedPath;
    /// The build (bannerKey) the downloaded archive is for.
    QString m_downloadedFor;
    std::optional<KorvaDesktopUpdateInfo> m_availableUpdate;
    std::optional<QString> m_dismissedKey;
    std::optional<QString> m_statusMessage;
    QPointer<QTimer> m_initialTimer;
    QPointer<QTimer> m_periodicTimer;
    /// The running check's and download's managers, whose requests dispose aborts.
    QPointer<QNetworkAccessManager> m_checkAccess;
    QPointer<QNetworkAccessManager> m_downloadAccess;
    /// Deletes the archive being written; set while a download runs, for dispose.
    std::function<void()> m_abandonDownload;
    /// Between starting the install script and leaving: a second restart would start another.
    bool m_restarting = false;
};
