#include "korva_satellite_client.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTimer>
#include <QUdpSocket>
#include <QUuid>
#include <QWebSocket>

#include "keychain_secret_store.h"
#include "media_cache_service.h"
#include "network_access.h"
#include "satellite_client_log.h"
#include "settings_preference_store.h"
#include "utils/currency_formatter.h"

Q_LOGGING_CATEGORY(lcKorvaSatelliteClient, "korva.satellite_client")

void logSatelliteClient(const QString &line)
{
    qCDebug(lcKorvaSatelliteClient).noquote() << QStringLiteral("[KorvaSatelliteClient] ") + line;
}

KorvaSatelliteClient::Services KorvaSatelliteClient::platformServices()
{
    return Services{
        .preferences = std::make_shared<SettingsPreferenceStore>(),
        .secrets = std::make_shared<KeychainSecretStore>(),
        .clock = [] { return QDateTime::currentDateTime(); },
    };
}

KorvaSatelliteClient::KorvaSatelliteClient(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_clock(m_services.clock ? m_services.clock : [] { return QDateTime::currentDateTime(); })
    , m_deviceId(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_deviceName(deriveDeviceName(m_deviceId))
    , m_currencySymbol(KorvaCurrency::symbol())
    , m_httpClient(new QNetworkAccessManager(this))
    , m_mediaCache(new KorvaMediaCacheService(this))
{
}

KorvaSatelliteClient::~KorvaSatelliteClient()
{
    dispose();
}

QString KorvaSatelliteClient::deriveDeviceName(const QString &deviceId)
{
    return QStringLiteral("TV App-") + deviceId.left(4).toUpper();
}

QString KorvaSatelliteClient::prefsPrefix() const
{
    return QStringLiteral("korva_mesh_") + satelliteAppTypeCode(m_appType) + QLatin1Char('_');
}

QString KorvaSatelliteClient::storeName() const
{
    if (!m_masterStoreName.isEmpty())
        return m_masterStoreName;
    if (!m_visualIdentity.brandName().isEmpty())
        return m_visualIdentity.brandName();
    if (m_lease)
        return m_lease->clientName();
    return QStringLiteral("Korva POS");
}

QJsonObject KorvaSatelliteClient::tryDecodeMap(const QString &text)
{
    if (text.trimmed().isEmpty())
        return {};
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return {};
    return document.object();
}

void KorvaSatelliteClient::setError(std::optional<QString> code, std::optional<QString> message)
{
    m_errorCode = std::move(code);
    m_errorMessage = std::move(message);
}

void KorvaSatelliteClient::safeNotifyListeners()
{
    if (!m_isDisposed)
        Q_EMIT changed();
}

void KorvaSatelliteClient::emitOnStream(std::function<void()> emission)
{
    if (!m_streamsOpen)
        return;
    // Listeners run after the current change has been notified, as a stream delivers.
    QMetaObject::invokeMethod(
        this,
        [this, emission = std::move(emission)] {
            if (m_streamsOpen)
                emission();
        },
        Qt::QueuedConnection);
}

void KorvaSatelliteClient::dispose()
{
    if (m_isDisposed)
        return;
    m_isDisposed = true;
    m_reconnectSuppressed = true;

    // Timers and subscriptions first, then the sockets they feed on.
    for (QTimer *timer : {m_heartbeatTimer.data(), m_reconnectTimer.data(), m_discoveryPruneTimer.data()}) {
        if (timer)
            timer->stop();
    }
    QObject::disconnect(m_discoverySubscription);
    if (m_udpSocket) {
        m_udpSocket->close();
        m_udpSocket->deleteLater();
    }
    QObject::disconnect(m_linkSubscription);
    if (m_webSocket) {
        m_webSocket->abort();
        m_webSocket->deleteLater();
    }
    m_streamsOpen = false;
    closeNetworkAccessManager(m_httpClient);
    if (m_mediaCache)
        m_mediaCache->dispose();
    // Release the listeners.
    QObject::disconnect(this, &KorvaSatelliteClient::changed, nullptr, nullptr);
}
