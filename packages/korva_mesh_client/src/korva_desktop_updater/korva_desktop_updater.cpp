/*
 * Runs the updater's life from its services to its disposal and keeps the state the screens read.
 * The constructor fills in missing services and settles the manifest URL; start() then reads the
 * bundle's version and arms the timers that call checkForUpdates(). State changes are stored first
 * and announced through notify(), which falls silent once m_disposed is set. dispose() stops the
 * timers, removes an unfinished archive and aborts running requests.
 */
#include "korva_desktop_updater.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QDir>
#include <QFile>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QProcess>
#include <QTimer>
#include <QUrl>
#include <utility>

#include "download_checks.h"
#include "korva_bundle_version.h"
#include "korva_codesign_team_id.h"
#include "korva_update_network_access.h"
#include "preference_store.h"

namespace {

QString applicationFilePath()
{
    // Qt knows the path only while an application object exists; without one it stays empty.
    return QCoreApplication::instance() ? QCoreApplication::applicationFilePath() : QString();
}

/// Aborts the requests of a manager. Their waiters resume in a later turn of the event loop, maybe
/// after the updater is gone: the manager, owner of the requests, is detached to outlive it until
/// then, and the waiter deletes it as usual.
void abortRequests(QNetworkAccessManager *access)
{
    // The managers are held in QPointers, so null simply means that no request is left to abort.
    if (!access)
        return;
    access->setParent(nullptr);
    // The list is a copy taken before the first abort(), which emits finished() at once: a handler
    // may change the manager's children during the loop.
    const QList<QNetworkReply *> replies = access->findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies)
        reply->abort();
}

/// The empty services that have a harmless platform default get it.
KorvaDesktopUpdater::Services completed(KorvaDesktopUpdater::Services services)
{
    // Only empty entries are filled, so a second pass changes nothing. Services from
    // platformServices() do pass twice, there and in the constructor.
    if (!services.createNetworkAccess)
        services.createNetworkAccess = &KorvaUpdateNetworkAccess::create;
    if (services.temporaryDirectory.isEmpty())
        services.temporaryDirectory = QDir::tempPath();
    if (!services.processId)
        services.processId = [] { return qint64(QCoreApplication::applicationPid()); };
    if (!services.nowMsSinceEpoch)
        services.nowMsSinceEpoch = [] { return QDateTime::currentMSecsSinceEpoch(); };
    return services;
}

} // namespace

KorvaDesktopUpdater::Services
KorvaDesktopUpdater::platformServices(std::shared_ptr<PreferenceStore> preferences)
{
    Services services;
    services.preferences = std::move(preferences);
    services.executablePath = applicationFilePath();
    services.readTeamId = &KorvaCodesignTeamId::read;
    services.startDetached = [](const QString &program, const QStringList &arguments,
                                const QString &workingDirectory) {
        return QProcess::startDetached(program, arguments, workingDirectory);
    };
    services.exitApplication = [](int exitCode) { QCoreApplication::exit(exitCode); };
#ifdef Q_OS_MACOS
    // start() reads this flag and arms no timers when it is false.
    services.installsUpdates = true;
#else
    services.installsUpdates = false;
#endif
    return completed(std::move(services));
}

// Without a preference store the automatic check preference counts as never set, which leaves the
// checks on.
KorvaDesktopUpdater::KorvaDesktopUpdater(QObject *parent)
    : KorvaDesktopUpdater(platformServices(nullptr), Timing{}, parent)
{
}

KorvaDesktopUpdater::KorvaDesktopUpdater(Services services, Timing timing, QObject *parent)
    : QObject(parent)
    , m_services(completed(std::move(services)))
    , m_timing(timing)
    , m_manifestUrl(QString::fromLatin1(defaultManifestUrl))
{
    const QString configured =
        m_services.environment.value(QString::fromLatin1(manifestUrlVariable)).trimmed();
    // A variable that is unset or blank keeps the default URL.
    if (!configured.isEmpty())
        m_manifestUrl = configured;
    m_currentVersion = m_currentVersion.trimmed();
}

KorvaDesktopUpdater::~KorvaDesktopUpdater()
{
    dispose();
}

QCoro::Task<> KorvaDesktopUpdater::start()
{
    // A second call does nothing, so the timers are armed by one start at most.
    if (m_disposed || m_started)
        co_return;
    m_started = true;
    // Comes before the tests that may end the start, so that the running version is right even
    // where automatic checks are off.
    readBundleVersion();

    if (!m_services.installsUpdates)
        co_return;
    // Only "1" turns the checks off, blanks around it allowed; "0" or "true" leaves them on.
    if (m_services.environment.value(QString::fromLatin1(disableChecksVariable)).trimmed() ==
        QLatin1String("1"))
        co_return;

    std::optional<bool> autoCheck;
    try {
        if (m_services.preferences)
            autoCheck = m_services.preferences->boolean(QString::fromLatin1(autoCheckPreference));
    } catch (const PreferenceStoreError &) {
        // An unreadable preference is one never set.
        autoCheck.reset();
    }
    // An optional equals false only when it holds false, so a preference never set goes on to the
    // timers; "!autoCheck" would stop there instead. The updater may be disposed by now, as
    // readBundleVersion() can emit changed() to a handler that does so.
    if (autoCheck == false || m_disposed)
        co_return;
    armAutomaticChecks();
}

void KorvaDesktopUpdater::armAutomaticChecks()
{
    // The QPointers are null on the first call, and deleting null does nothing.
    delete m_initialTimer;
    delete m_periodicTimer;

    m_initialTimer = new QTimer(this);
    m_initialTimer->setSingleShot(true);
    connect(m_initialTimer, &QTimer::timeout, this, [this] {
        if (!m_disposed)
            checkForUpdates();
    });
    // Both timers count from the same moment: with the default timing the checks come after 4
    // seconds, then at 4 hours, 8 hours and so on.
    m_initialTimer->start(m_timing.initialCheckDelay);

    m_periodicTimer = new QTimer(this);
    connect(m_periodicTimer, &QTimer::timeout, this, [this] {
        // A tick during a download is dropped, not postponed; the next one comes a full interval
        // later.
        if (!m_disposed && !m_isDownloading)
            checkForUpdates();
    });
    m_periodicTimer->start(m_timing.checkInterval);
}

void KorvaDesktopUpdater::readBundleVersion()
{
    const std::optional<QString> bundle = KorvaBundlePaths::bundleOf(m_services.executablePath);
    // Outside a bundle, or with an Info.plist that is missing or cannot be opened, the version and
    // build number compiled in stay.
    if (!bundle)
        return;
    QFile plist(*bundle + QStringLiteral("/Contents/Info.plist"));
    if (!plist.exists() || !plist.open(QIODevice::ReadOnly))
        return;
    // raise() gets the members themselves, so copies are needed to tell whether it changed either
    // and changed() is due.
    const QString before = m_currentVersion;
    const qint64 buildBefore = m_currentBuildNumber;
    KorvaBundleVersion::fromInfoPlist(QString::fromUtf8(plist.readAll()))
        .raise(m_currentVersion, m_currentBuildNumber);
    if (m_currentVersion != before || m_currentBuildNumber != buildBefore)
        notify();
}

bool KorvaDesktopUpdater::hasUpdate() const
{
    // An update whose manifest gave no usable URL is kept in m_availableUpdate but not offered.
    return m_availableUpdate && m_availableUpdate->downloadUrl;
}

bool KorvaDesktopUpdater::shouldShowBanner() const
{
    // A mandatory update ignores an earlier dismissal. Otherwise, after "2.2.0+91" was dismissed,
    // that build stays hidden and "2.2.0+92" brings the banner back. With nothing dismissed the
    // empty optional differs from any key.
    return hasUpdate() && (m_availableUpdate->mandatory || m_dismissedKey != m_availableUpdate->bannerKey());
}

void KorvaDesktopUpdater::dismissBanner()
{
    // A mandatory update cannot be dismissed.
    if (!m_availableUpdate || m_availableUpdate->mandatory)
        return;
    m_dismissedKey = m_availableUpdate->bannerKey();
    notify();
}

QVariant KorvaDesktopUpdater::availableUpdateValue() const
{
    return m_availableUpdate ? QVariant::fromValue(*m_availableUpdate) : QVariant();
}

bool KorvaDesktopUpdater::automaticChecksArmed() const
{
    // The first timer still exists after it has fired, so this stays true until dispose() deletes
    // both.
    return m_initialTimer || m_periodicTimer;
}

QString KorvaDesktopUpdater::archiveFileName(KorvaDesktopAppId app, qint64 nowMs, const QString &downloadUrl)
{
    // The segment is decoded on its own, so that an encoded "/" stays inside it and is refused below.
    const QString encodedPath = QUrl(downloadUrl).path(QUrl::FullyEncoded);
    // Takes what follows the last "/" of the path, without the query: ".../korva.zip?x=1" gives
    // "korva.zip".
    QString segment = QUrl::fromPercentEncoding(encodedPath.section(QLatin1Char('/'), -1).toUtf8());
    // Bounded too: the name goes beside the application's prefix on file systems of 255 bytes a name.
    const bool plainName = KorvaDownloadChecks::isPlainFileName(segment) && segment.toUtf8().size() <= 200;
    // A refused name does not stop the download: the fixed one takes its place, and the time in
    // front still tells downloads apart.
    if (!plainName)
        segment = QStringLiteral("update.zip");
    return QStringLiteral("korva_") + korvaDesktopAppKey(app) + QStringLiteral("_update_") +
           QString::number(nowMs) + QLatin1Char('_') + segment;
}

void KorvaDesktopUpdater::setAvailableUpdate(std::optional<KorvaDesktopUpdateInfo> update)
{
    m_availableUpdate = std::move(update);
    notify();
}

void KorvaDesktopUpdater::setDownloadState(bool downloading, double progress)
{
    // Both values are set before the one emission, so a listener never sees the new flag with the
    // old progress.
    m_isDownloading = downloading;
    m_downloadProgress = progress;
    notify();
}

void KorvaDesktopUpdater::setStatusMessage(std::optional<QString> message)
{
    m_statusMessage = std::move(message);
    notify();
}

void KorvaDesktopUpdater::notify()
{
    if (!m_disposed)
        Q_EMIT changed();
}

void KorvaDesktopUpdater::dispose()
{
    if (m_disposed)
        return;
    // Set before anything is cancelled, so that code reached through the aborts finds the updater
    // disposed and notify() stays silent.
    m_disposed = true;
    // The QPointers turn null with this, and automaticChecksArmed() becomes false.
    delete m_initialTimer;
    delete m_periodicTimer;
    // The running check and download end as cancelled and find the updater disposed; the archive goes
    // now, whether or not the event loop runs again.
    if (m_abandonDownload)
        std::exchange(m_abandonDownload, {})();
    abortRequests(m_checkAccess);
    abortRequests(m_downloadAccess);
    // Cuts off every receiver of changed(), whoever connected it; connections to downloadEnded()
    // are left alone.
    QObject::disconnect(this, &KorvaDesktopUpdater::changed, nullptr, nullptr);
}
