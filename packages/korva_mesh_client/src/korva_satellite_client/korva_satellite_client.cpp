/*
 * Sets the client up, supplies the small helpers its other operations share, and shuts it down.
 * Visible changes go out at once through a guarded notification, while event streams are queued
 * for a later turn of the event loop. Shutdown raises its flags before it touches timers, sockets
 * or listeners, so whatever those steps set off finds the client already disposed.
 */
#include "korva_satellite_client.h"

#include <QElapsedTimer>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTimer>
#include <QUdpSocket>
#include <QUuid>
#include <QWebSocket>

#include "bounded_http_exchange.h"
#include "fallback_secret_store.h"
#include "file_secret_store.h"
#include "keychain_secret_store.h"
#include "media_cache_service.h"
#include "network_access.h"
#include "satellite_client_log.h"
#include "settings_preference_store.h"
#include "utils/currency_formatter.h"

Q_LOGGING_CATEGORY(lcKorvaSatelliteClient, "korva.satellite_client")

namespace {
qint64 steadyMilliseconds()
{
    // Started once, by the first call, and shared by every client; readings count from that moment
    // and mean something only as differences.
    static const QElapsedTimer started = [] {
        QElapsedTimer timer;
        timer.start();
        return timer;
    }();
    return started.elapsed();
}
} // namespace

void logSatelliteClient(const QString &line)
{
    qCDebug(lcKorvaSatelliteClient).noquote() << QStringLiteral("[KorvaSatelliteClient] ") + line;
}

KorvaSatelliteClient::Services KorvaSatelliteClient::platformServices()
{
    return Services{
        .preferences = std::make_shared<SettingsPreferenceStore>(),
        // The lease file stands in only while no credential store answers (no Secret Service, no keychain).
        .secrets = std::make_shared<FallbackSecretStore>(
            std::make_shared<KeychainSecretStore>(),
            std::make_shared<FileSecretStore>(FileSecretStore::defaultDirectory())),
        .clock = [] { return QDateTime::currentDateTime(); },
    };
}

// Members initialise in the order the class declares them: the clocks test m_services because the
// parameter has been moved from by then, and the name needs the id set before it. The random id
// stands until a stored identity is restored.
KorvaSatelliteClient::KorvaSatelliteClient(Services services, QObject *parent)
    : QObject(parent)
    , m_services(std::move(services))
    , m_clock(m_services.clock ? m_services.clock : [] { return QDateTime::currentDateTime(); })
    , m_monotonicClock(m_services.monotonicClock ? m_services.monotonicClock : steadyMilliseconds)
    , m_deviceId(QUuid::createUuid().toString(QUuid::WithoutBraces))
    , m_deviceName(deriveDeviceName(m_deviceId))
    , m_currencySymbol(KorvaCurrency::symbol())
    , m_httpClient(BoundedHttp::createManager(this))
    , m_mediaCache(new KorvaMediaCacheService(this))
{
}

KorvaSatelliteClient::~KorvaSatelliteClient()
{
    // Runs while the members still exist; the QObject base deletes the child sockets and timers
    // only afterwards.
    dispose();
}

QString KorvaSatelliteClient::deriveDeviceName(const QString &deviceId)
{
    // An id beginning "3f9a" gives "TV App-3F9A".
    return QStringLiteral("TV App-") + deviceId.left(4).toUpper();
}

QString KorvaSatelliteClient::prefsPrefix() const
{
    // Every per-app preference key starts with this, so changing it leaves values already saved
    // out of reach.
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
    // Failure and an empty object look alike here; callers that must tell them apart use
    // decodeObject.
    return decodeObject(text.toUtf8()).value_or(QJsonObject());
}

std::optional<QJsonObject> KorvaSatelliteClient::decodeObject(const QByteArray &body)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(body, &error);
    // A body such as "[1]" parses without error, so the object test is what turns it away.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return document.object();
}

void KorvaSatelliteClient::setError(std::optional<QString> code, std::optional<QString> message)
{
    // Both are replaced together, so passing none clears an old error; notifying is left to the
    // caller.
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
            // Checked again because dispose may run between queueing and delivery. With this as
            // context, Qt also drops the call if the client is destroyed first.
            if (m_streamsOpen)
                emission();
        },
        Qt::QueuedConnection);
}

void KorvaSatelliteClient::dispose()
{
    // The destructor calls this again after an explicit dispose.
    if (m_isDisposed)
        return;
    m_isDisposed = true;
    m_reconnectSuppressed = true;

    // Timers and subscriptions first, then the sockets they feed on.
    for (QTimer *timer : {m_heartbeatTimer.data(), m_reconnectTimer.data(), m_discoveryPruneTimer.data(),
                          m_resumeTimer.data(), m_discoveryNotifyTimer.data()}) {
        if (timer)
            timer->stop();
    }
    // Qualified because the class's own disconnect(), which forgets the master, hides QObject's.
    QObject::disconnect(m_discoverySubscription);
    if (m_udpSocket) {
        m_udpSocket->close();
        // Deferred deletion allows for dispose being called from within one of the socket's own
        // signals.
        m_udpSocket->deleteLater();
    }
    QObject::disconnect(m_linkSubscription);
    // The master hears that this screen is going away instead of waiting for a missed PING, also on a
    // link still opening, which it may already count as open. The process may end before the event
    // loop runs again, so each close frame is handed to the system now.
    const auto webSockets = findChildren<QWebSocket *>(Qt::FindDirectChildrenOnly);
    for (QWebSocket *socket : webSockets) {
        // Cut before closing, so that the close does not call back into this client.
        QObject::disconnect(socket, nullptr, this, nullptr);
        if (socket->state() == QAbstractSocket::UnconnectedState)
            continue;
        socket->close(QWebSocketProtocol::CloseCodeGoingAway);
        socket->flush();
    }
    if (m_webSocket)
        m_webSocket->deleteLater();
    // Stream emissions already queued are dropped when their turn comes.
    m_streamsOpen = false;
    closeNetworkAccessManager(m_httpClient);
    if (m_mediaCache)
        m_mediaCache->dispose();
    // Release the listeners.
    QObject::disconnect(this, &KorvaSatelliteClient::changed, nullptr, nullptr);
}
