#include "korva_desktop_updater.h"

#include <QTimer>

#include "preference_store.h"

KorvaDesktopUpdater::Services
KorvaDesktopUpdater::platformServices(std::shared_ptr<PreferenceStore> preferences)
{
    Services services;
    services.preferences = std::move(preferences);
    return services; // TODO
}

KorvaDesktopUpdater::KorvaDesktopUpdater(QObject *parent)
    : KorvaDesktopUpdater(platformServices(nullptr), Timing{}, parent)
{
}

KorvaDesktopUpdater::KorvaDesktopUpdater(Services services, Timing timing, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_timing(timing)
    , m_manifestUrl(QString::fromLatin1(defaultManifestUrl))
{
}

KorvaDesktopUpdater::~KorvaDesktopUpdater()
{
    dispose();
}

QCoro::Task<> KorvaDesktopUpdater::start()
{
    if (m_disposed || m_started)
        co_return;
    m_started = true;
}

QCoro::Task<std::optional<KorvaDesktopUpdateInfo>> KorvaDesktopUpdater::checkForUpdates()
{
    co_return m_availableUpdate; // TODO
}

QCoro::Task<std::optional<KorvaDesktopUpdateInfo>> KorvaDesktopUpdater::runCheck()
{
    co_return m_availableUpdate;
}

void KorvaDesktopUpdater::armAutomaticChecks() {}

void KorvaDesktopUpdater::readBundleVersion() {}

int KorvaDesktopUpdater::compareSemver(const QString &a, const QString &b)
{
    Q_UNUSED(a);
    Q_UNUSED(b);
    return 0; // TODO
}

bool KorvaDesktopUpdater::hasUpdate() const
{
    return m_availableUpdate && m_availableUpdate->downloadUrl;
}

bool KorvaDesktopUpdater::shouldShowBanner() const
{
    return hasUpdate() && (m_availableUpdate->mandatory || m_dismissedKey != m_availableUpdate->bannerKey());
}

void KorvaDesktopUpdater::dismissBanner()
{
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
    return m_initialTimer || m_periodicTimer;
}

QString KorvaDesktopUpdater::archiveFileName(KorvaDesktopAppId app, qint64 nowMs, const QString &downloadUrl)
{
    Q_UNUSED(downloadUrl);
    return QStringLiteral("korva_") + korvaDesktopAppKey(app) + QStringLiteral("_update_") +
           QString::number(nowMs) + QStringLiteral("_update.zip"); // TODO
}

void KorvaDesktopUpdater::setAvailableUpdate(std::optional<KorvaDesktopUpdateInfo> update)
{
    m_availableUpdate = std::move(update);
    notify();
}

void KorvaDesktopUpdater::setDownloadState(bool downloading, double progress)
{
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
    m_disposed = true;
    delete m_initialTimer;
    delete m_periodicTimer;
    QObject::disconnect(this, &KorvaDesktopUpdater::changed, nullptr, nullptr);
}
