// Authentication with a master, the lease it grants, and forgetting the master.
#include "korva_satellite_client.h"

#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

#include "preference_store.h"
#include "satellite_client_log.h"
#include "secret_store.h"
#include "utils/currency_formatter.h"
#include "utils/json_value_reading.h"

using namespace JsonValueReading;

namespace {

QString endpointOf(const QString &ip, int port)
{
    return ip + QLatin1Char(':') + QString::number(port);
}

QString networkErrorMessage(const QString &endpoint)
{
    return QStringLiteral("Impossible de joindre la caisse principale (%1). Vérifiez le réseau local Wi-Fi / Ethernet.")
        .arg(endpoint);
}

/// The first of `keys` present and not null, as trimmed text; empty when none is.
QString firstText(const QJsonObject &body, std::initializer_list<const char *> keys)
{
    for (const char *key : keys) {
        const auto text = readOptionalText(body, QLatin1StringView(key));
        if (text)
            return text->trimmed();
    }
    return {};
}

} // namespace

QList<QPair<QByteArray, QByteArray>> KorvaSatelliteClient::authHeaders(bool includeJsonContentType) const
{
    QList<QPair<QByteArray, QByteArray>> headers;
    if (includeJsonContentType)
        headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    headers.append({QByteArrayLiteral("X-Korva-Device-Id"), m_deviceId.toUtf8()});
    headers.append({QByteArrayLiteral("X-Korva-App-Type"), appTypeCode().toUtf8()});
    if (m_leaseToken && !m_leaseToken->isEmpty())
        headers.append({QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + m_leaseToken->toUtf8()});
    return headers;
}

void KorvaSatelliteClient::fail(SatelliteConnectionState state, const QString &code, const QString &message)
{
    m_state = state;
    setError(code, message);
    safeNotifyListeners();
}

QCoro::Task<bool> KorvaSatelliteClient::connectToMaster(QString ip, int port, std::optional<QString> pairingCode)
{
    if (m_isDisposed)
        co_return false;
    QPointer<KorvaSatelliteClient> self(this);
    const QString address = ip.trimmed();
    if (address.isEmpty()) {
        fail(SatelliteConnectionState::disconnected, QStringLiteral("INVALID_IP"),
             QStringLiteral("Veuillez saisir une adresse IP valide pour la caisse principale."));
        co_return false;
    }

    m_isDemoMode = false;
    m_reconnectSuppressed = false;
    if (m_reconnectTimer)
        m_reconnectTimer->stop();
    closeWebSocketOnly();

    m_masterIp = address;
    m_masterPort = port;
    m_state = SatelliteConnectionState::authenticating;
    setError(std::nullopt, std::nullopt);
    safeNotifyListeners();

    const QString code = pairingCode.value_or(QString()).trimmed();
    OrderedJsonObject request;
    request.insert(QStringLiteral("device_id"), m_deviceId)
        .insert(QStringLiteral("device_name"), m_deviceName)
        .insert(QStringLiteral("app_type"), appTypeCode())
        .insert(QStringLiteral("pairing_code"), code.isEmpty() ? QJsonValue() : QJsonValue(code))
        .insert(QStringLiteral("station_filter"), m_stationFilter ? QJsonValue(*m_stationFilter) : QJsonValue());
    if (m_leaseToken && !m_leaseToken->isEmpty())
        request.insert(QStringLiteral("existing_lease_token"), *m_leaseToken);

    const QString endpoint = endpointOf(address, port);
    QNetworkRequest httpRequest(QUrl(QStringLiteral("http://%1/api/mesh/auth").arg(endpoint)));
    httpRequest.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    httpRequest.setTransferTimeout(int(authTimeout.count()));
    QPointer<QNetworkReply> reply = m_httpClient->post(httpRequest, request.toJson());
    co_await qCoro(reply.data()).waitForFinished();
    if (!self || m_isDisposed || !reply)
        co_return false;
    reply->deleteLater();

    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    if (status == 0) {
        // No HTTP answer at all: the transfer time-out ends as a cancelled request.
        if (reply->error() == QNetworkReply::OperationCanceledError) {
            fail(SatelliteConnectionState::disconnected, QStringLiteral("TIMEOUT"),
                 QStringLiteral("Délai dépassé en contactant la caisse principale (%1). Vérifiez que Korva POS est ouvert.")
                     .arg(endpoint));
        } else {
            logSatelliteClient(QStringLiteral("Auth connection error (%1): %2").arg(endpoint, reply->errorString()));
            fail(SatelliteConnectionState::disconnected, QStringLiteral("NETWORK_ERROR"), networkErrorMessage(endpoint));
        }
        co_return false;
    }
    const QJsonObject body = tryDecodeMap(QString::fromUtf8(reply->readAll()));

    if (status == 401 || status == 403) {
        co_await handleAuthRejection(body, status);
        co_return false;
    }
    if (status != 200 && status != 201) {
        const QString message = firstText(body, {"message"});
        fail(SatelliteConnectionState::disconnected, QStringLiteral("HTTP_%1").arg(status),
             message.isEmpty() ? QStringLiteral("Réponse inattendue de la caisse principale (HTTP %1).").arg(status)
                               : message);
        co_return false;
    }

    // Accepted.
    const QString tokenText = readText(body, QLatin1StringView("lease_token")).trimmed();
    const QJsonValue leaseValue = body.value(QLatin1StringView("lease"));
    std::optional<LanLeaseToken> lease;
    if (leaseValue.isObject())
        lease = LanLeaseToken::fromJson(leaseValue.toObject());
    else if (!tokenText.isEmpty())
        lease = LanLeaseToken::decodeToken(tokenText);
    m_lease = lease;
    m_leaseToken = !tokenText.isEmpty() ? std::optional<QString>(tokenText)
                   : lease             ? std::optional<QString>(lease->encodeToken())
                                       : std::nullopt;
    const QString storeName = readText(body, QLatin1StringView("store_name")).trimmed();
    if (!storeName.isEmpty())
        m_masterStoreName = storeName;
    else if (lease && !lease->clientName().trimmed().isEmpty())
        m_masterStoreName = lease->clientName().trimmed();
    QString symbol = readText(body, QLatin1StringView("currency_symbol")).trimmed();
    if (symbol.isEmpty() && lease)
        symbol = lease->currencySymbol().trimmed();
    if (!symbol.isEmpty()) {
        m_currencySymbol = symbol;
        KorvaCurrency::setSymbol(symbol);
    }

    co_await persistConnectionState();
    if (!self || m_isDisposed)
        co_return false;
    const QJsonValue snapshot = body.value(QLatin1StringView("snapshot"));
    if (snapshot.isObject()) {
        try {
            applySnapshot(snapshot.toObject());
        } catch (const std::exception &error) {
            logSatelliteClient(QStringLiteral("Auth connection error (%1): %2").arg(endpoint, QString::fromUtf8(error.what())));
            fail(SatelliteConnectionState::disconnected, QStringLiteral("NETWORK_ERROR"), networkErrorMessage(endpoint));
            co_return false;
        }
    }

    const bool linked = co_await openWebSocket(address, port);
    if (!self || m_isDisposed)
        co_return false;
    if (!linked) {
        fail(SatelliteConnectionState::disconnected, QStringLiteral("WS_CONNECT_FAILED"),
             QStringLiteral("Authentification réussie mais impossible d'ouvrir la liaison temps réel WebSocket (%1).")
                 .arg(endpoint));
        scheduleReconnect();
        co_return false;
    }
    m_reconnectAttempts = 0;
    co_await stopDiscovery();
    if (!self || m_isDisposed)
        co_return false;
    m_state = SatelliteConnectionState::connected;
    setError(std::nullopt, std::nullopt);
    safeNotifyListeners();
    if (!m_offlineOutbox.isEmpty())
        co_await flushOfflineOutbox();
    co_return true;
}

QCoro::Task<> KorvaSatelliteClient::handleAuthRejection(QJsonObject body, int status)
{
    const QString code = firstText(body, {"error_code", "code", "error"}).toUpper();
    const QString message = firstText(body, {"message", "error_message"});
    const QString errorCode = code.isEmpty() ? QStringLiteral("HTTP_%1").arg(status) : code;
    const auto orDefault = [&message](const QString &fallback) { return message.isEmpty() ? fallback : message; };
    if (code == u"PAIRING_REQUIRED") {
        m_state = SatelliteConnectionState::pairingRequired;
        setError(errorCode, orDefault(QStringLiteral("Code d'appairage requis par la caisse principale. Saisissez le "
                                                     "code à 6 chiffres affiché dans Korva POS.")));
    } else if (code == u"INVALID_PAIRING_CODE") {
        m_state = SatelliteConnectionState::pairingRequired;
        setError(errorCode, orDefault(QStringLiteral("Code d'appairage incorrect ou expiré. Vérifiez le code affiché "
                                                     "sur la caisse principale.")));
    } else if (code == u"DEVICE_REVOKED") {
        m_state = SatelliteConnectionState::revoked;
        setError(errorCode, orDefault(QStringLiteral("Cet appareil a été révoqué par la caisse principale. Demandez "
                                                     "une réautorisation dans Korva POS.")));
        clearPersistedLease();
        const QString revokedMessage = *m_errorMessage;
        if (!m_isDisposed)
            emitOnStream([this, revokedMessage] { Q_EMIT sessionRevoked(revokedMessage); });
    } else {
        m_state = SatelliteConnectionState::disconnected;
        setError(errorCode, orDefault(QStringLiteral("Accès refusé par la caisse principale (HTTP %1).").arg(status)));
    }
    safeNotifyListeners();
    co_return;
}

QCoro::Task<> KorvaSatelliteClient::disconnect()
{
    QPointer<KorvaSatelliteClient> self(this);
    m_isDemoMode = false;
    m_reconnectSuppressed = true;
    if (m_reconnectTimer)
        m_reconnectTimer->stop();
    closeWebSocketOnly();
    co_await stopDiscovery();
    if (!self)
        co_return;
    m_masterIp.reset();
    m_masterPort = 8089;
    m_lease.reset();
    m_leaseToken.reset();
    m_openTableVersions.clear();
    clearPersistedMasterAndLease();
    if (m_isDisposed)
        co_return;
    m_state = SatelliteConnectionState::disconnected;
    setError(std::nullopt, std::nullopt);
    safeNotifyListeners();
}

void KorvaSatelliteClient::clearPersistedLease()
{
    // Removal failures are ignored: the token is refused by the master anyway.
    std::shared_ptr<SecretStore> secrets = m_services.secrets;
    secrets->remove(kLeaseToken()); // started, not awaited
    try {
        m_services.preferences->remove(kLeaseToken());
    } catch (const PreferenceStoreError &) {
    }
}

void KorvaSatelliteClient::clearPersistedMasterAndLease()
{
    try {
        m_services.preferences->remove(kMasterIp());
        m_services.preferences->remove(kMasterPort());
    } catch (const PreferenceStoreError &) {
    }
    clearPersistedLease();
}
