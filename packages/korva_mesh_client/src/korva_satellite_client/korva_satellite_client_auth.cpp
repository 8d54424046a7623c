// Authentication with a master, the lease it grants, and forgetting the master.
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QTimer>

#include "bounded_http_exchange.h"
#include "korva_satellite_client.h"
#include "preference_store.h"
#include "satellite_client_log.h"
#include "secret_store.h"
#include "utils/currency_formatter.h"
#include "utils/json_value_reading.h"

using namespace JsonValueReading;

namespace {

// Joins both parts with a colon, so "caisse" and 8089 give "caisse:8089". The same text goes into
// the request URL and into the messages shown to the user.
QString endpointOf(const QString &ip, int port)
{
    return ip + QLatin1Char(':') + QString::number(port);
}

// Carries only the endpoint; the technical reason goes to the log in connectToMaster.
QString networkErrorMessage(const QString &endpoint)
{
    return QStringLiteral(
               "Impossible de joindre la caisse principale (%1). Vérifiez le réseau local Wi-Fi / Ethernet.")
        .arg(endpoint);
}

/// The first of `keys` present and not null, as trimmed text; empty when none is.
QString firstText(const QJsonObject &body, std::initializer_list<const char *> keys)
{
    // The first key that yields a text ends the search, even if trimming leaves it blank, so the
    // order of keys is their priority.
    for (const char *key : keys) {
        const auto text = readOptionalText(body, QLatin1StringView(key));
        if (text)
            return text->trimmed();
    }
    return {};
}

} // namespace

// The device id and app type are added on each call. Authorization appears only while a non-empty
// lease token is held, so an unpaired client sends no empty Bearer value.
QList<QPair<QByteArray, QByteArray>> KorvaSatelliteClient::authHeaders(bool includeJsonContentType) const
{
    QList<QPair<QByteArray, QByteArray>> headers;
    if (includeJsonContentType)
        headers.append({QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")});
    headers.append({QByteArrayLiteral("X-Korva-Device-Id"), m_deviceId.toUtf8()});
    headers.append({QByteArrayLiteral("X-Korva-App-Type"), appTypeCode().toUtf8()});
    if (m_leaseToken && !m_leaseToken->isEmpty())
        headers.append(
            {QByteArrayLiteral("Authorization"), QByteArrayLiteral("Bearer ") + m_leaseToken->toUtf8()});
    return headers;
}

// State and error are both set before the notification, so listeners never read a new state beside
// an old error. It leaves m_connectRunning alone; connectToMaster clears that through finish().
void KorvaSatelliteClient::fail(SatelliteConnectionState state, const QString &code, const QString &message)
{
    m_state = state;
    setError(code, message);
    safeNotifyListeners();
}

// Authenticates over HTTP, stores the granted lease, applies the snapshot, opens the WebSocket and
// then replays the offline outbox. The parameters are taken by value because the coroutine still
// needs them after it has been suspended. True means that the link opened and the replay did not
// throw.
QCoro::Task<bool> KorvaSatelliteClient::connectToMaster(QString ip, int port,
                                                        std::optional<QString> pairingCode)
{
    // Any connection but the quiet retry's own is someone's decision, which ends that retry.
    if (!std::exchange(m_resumeConnecting, false))
        stopResumingStoredPairing();
    if (m_isDisposed)
        co_return false;
    // The client can be destroyed while this coroutine waits, and only this guarded pointer can
    // tell afterwards.
    QPointer<KorvaSatelliteClient> self(this);
    const QString address = ip.trimmed();
    // Refused before the generation moves and before the old link is closed, so a blank entry does
    // not replace m_masterIp.
    if (address.isEmpty()) {
        fail(SatelliteConnectionState::disconnected, QStringLiteral("INVALID_IP"),
             QStringLiteral("Veuillez saisir une adresse IP valide pour la caisse principale."));
        co_return false;
    }

    // One connection at a time: this call supersedes any still running, which ends without touching
    // anything once it wakes up.
    const quint64 generation = ++m_connectGeneration;
    m_connectRunning = true;
    // The pointer is tested first because the other two tests read members. Example: this call
    // holds generation 5 and a second one raises the counter to 6; on waking, 6 differs from 5 and
    // this call ends. Run it after each wait, before touching the client.
    const auto superseded = [&] { return !self || m_isDisposed || m_connectGeneration != generation; };
    // Only the newest attempt may clear the running flag. An older one ending late would otherwise
    // report that nothing is running while its successor still is.
    const auto finish = [&](bool result) {
        if (self && m_connectGeneration == generation)
            m_connectRunning = false;
        return result;
    };

    // Undoes what disconnect() and enterDemoMode() set, and stops a pending reconnect that could
    // otherwise start a competing attempt.
    m_isDemoMode = false;
    m_reconnectSuppressed = false;
    if (m_reconnectTimer)
        m_reconnectTimer->stop();
    closeWebSocketOnly();

    // Set before the master has answered, so a failed attempt still leaves this address as the
    // current one in memory.
    m_masterIp = address;
    m_masterPort = port;
    m_state = SatelliteConnectionState::authenticating;
    setError(std::nullopt, std::nullopt);
    safeNotifyListeners();

    // A missing code and a blank one are treated alike: both are sent as JSON null.
    const QString code = pairingCode.value_or(QString()).trimmed();
    OrderedJsonObject request;
    request.insert(QStringLiteral("device_id"), m_deviceId)
        .insert(QStringLiteral("device_name"), m_deviceName)
        .insert(QStringLiteral("app_type"), appTypeCode())
        .insert(QStringLiteral("pairing_code"), code.isEmpty() ? QJsonValue() : QJsonValue(code))
        .insert(QStringLiteral("station_filter"),
                m_stationFilter ? QJsonValue(*m_stationFilter) : QJsonValue());
    // Unlike the nullable fields above, this one is left out altogether when no token is held.
    if (m_leaseToken && !m_leaseToken->isEmpty())
        request.insert(QStringLiteral("existing_lease_token"), *m_leaseToken);

    const QString endpoint = endpointOf(address, port);
    QNetworkRequest httpRequest(QUrl(QStringLiteral("http://%1/api/mesh/auth").arg(endpoint)));
    httpRequest.setHeader(QNetworkRequest::ContentTypeHeader, QStringLiteral("application/json"));
    // The first wait, bounded in time by authTimeout and in size by maxHttpAnswerBytes.
    const BoundedHttpAnswer answer =
        co_await BoundedHttp::send(m_httpClient, httpRequest, QByteArrayLiteral("POST"), request.toJson(),
                                   authTimeout, maxHttpAnswerBytes);
    if (superseded())
        co_return finish(false);

    // Shared by every failure that has no clearer code: no answer, unreadable body, missing lease,
    // broken snapshot or failed replay. The reason is only logged; the user gets the general
    // network message.
    const auto networkFailure = [&](const QString &why) {
        logSatelliteClient(QStringLiteral("Auth connection error (%1): %2").arg(endpoint, why));
        fail(SatelliteConnectionState::disconnected, QStringLiteral("NETWORK_ERROR"),
             networkErrorMessage(endpoint));
        return finish(false);
    };
    // Tested ahead of isAnswered() so that a timeout keeps its own code and advice instead of
    // becoming NETWORK_ERROR.
    if (answer.outcome == BoundedHttpAnswer::Outcome::timedOut) {
        fail(SatelliteConnectionState::disconnected, QStringLiteral("TIMEOUT"),
             QStringLiteral(
                 "Délai dépassé en contactant la caisse principale (%1). Vérifiez que Korva POS est ouvert.")
                 .arg(endpoint));
        co_return finish(false);
    }
    if (!answer.isAnswered())
        co_return networkFailure(answer.error);

    const int status = answer.status;
    // A refusal has its own states, such as pairing required or revoked, so it is kept apart from
    // other HTTP errors.
    if (status == 401 || status == 403) {
        co_await handleAuthRejection(tryDecodeMap(QString::fromUtf8(answer.body)), status);
        co_return finish(false);
    }
    // The master's own message wins when it sent one. A 503 without a message gives the code
    // HTTP_503 and the general sentence.
    if (status != 200 && status != 201) {
        const QString message = firstText(tryDecodeMap(QString::fromUtf8(answer.body)), {"message"});
        fail(SatelliteConnectionState::disconnected, QStringLiteral("HTTP_%1").arg(status),
             message.isEmpty()
                 ? QStringLiteral("Réponse inattendue de la caisse principale (HTTP %1).").arg(status)
                 : message);
        co_return finish(false);
    }

    // Accepted: only a whole JSON object granting a lease replaces the lease held.
    const std::optional<QJsonObject> body = decodeObject(answer.body);
    if (!body)
        co_return networkFailure(QStringLiteral("unreadable answer"));
    // The lease object is preferred, and the token text is decoded only when that object is
    // missing. A token that cannot be decoded is still accepted, with m_lease left empty.
    const QString tokenText = readText(*body, QLatin1StringView("lease_token")).trimmed();
    const QJsonValue leaseValue = body->value(QLatin1StringView("lease"));
    std::optional<LanLeaseToken> lease;
    if (leaseValue.isObject())
        lease = LanLeaseToken::fromJson(leaseValue.toObject());
    else if (!tokenText.isEmpty())
        lease = LanLeaseToken::decodeToken(tokenText);
    if (tokenText.isEmpty() && !lease)
        co_return networkFailure(QStringLiteral("accepted answer without a lease"));
    // The check above guarantees a token text or a lease, so encodeToken() is never reached
    // through an empty lease.
    m_lease = lease;
    m_leaseToken = !tokenText.isEmpty() ? tokenText : lease->encodeToken();
    // The answer's name comes first, then the lease's client name; with neither, the previous name
    // stays.
    const QString storeName = cutDisplayText(readText(*body, QLatin1StringView("store_name")).trimmed());
    if (!storeName.isEmpty())
        m_masterStoreName = storeName;
    else if (lease && !lease->clientName().trimmed().isEmpty())
        m_masterStoreName = cutDisplayText(lease->clientName().trimmed());
    // Same fallback as for the name. The member and KorvaCurrency change together, so displayed
    // amounts follow the new symbol.
    QString symbol = readText(*body, QLatin1StringView("currency_symbol")).trimmed();
    if (symbol.isEmpty() && lease)
        symbol = lease->currencySymbol().trimmed();
    if (!symbol.isEmpty()) {
        m_currencySymbol = symbol;
        KorvaCurrency::setSymbol(symbol);
    }

    // Done before the snapshot and the WebSocket, so a failure in either does not cost the client
    // the lease it was just granted.
    co_await persistConnectionState();
    if (superseded())
        co_return finish(false);
    // The snapshot is optional: anything but an object is skipped. One that throws ends the
    // attempt as a network failure.
    const QJsonValue snapshot = body->value(QLatin1StringView("snapshot"));
    if (snapshot.isObject()) {
        try {
            applySnapshot(snapshot.toObject());
        } catch (const std::exception &error) {
            co_return networkFailure(QString::fromUtf8(error.what()));
        }
    }

    const bool linked = co_await openWebSocket(address, port, generation);
    if (superseded())
        co_return finish(false);
    // fail() is not used here because it would notify at once, ahead of scheduleReconnect().
    if (!linked) {
        m_state = SatelliteConnectionState::disconnected;
        setError(
            QStringLiteral("WS_CONNECT_FAILED"),
            QStringLiteral(
                "Authentification réussie mais impossible d'ouvrir la liaison temps réel WebSocket (%1).")
                .arg(endpoint));
        // Scheduled before the listeners hear of it: they see a client that is already reconnecting.
        scheduleReconnect();
        safeNotifyListeners();
        co_return finish(false);
    }
    // Reset only once the link is open; an accepted authentication without a WebSocket leaves the
    // count as it was.
    m_reconnectAttempts = 0;
    stopResumingStoredPairing();
    co_await stopDiscovery();
    if (superseded())
        co_return finish(false);
    m_state = SatelliteConnectionState::connected;
    setError(std::nullopt, std::nullopt);
    // Clears the running flag before listeners are told, so they see a finished connection. If one
    // of them starts another, that attempt's flag is not cleared from here.
    finish(true);
    safeNotifyListeners();
    // Replayed only after the connected state is announced.
    if (!m_offlineOutbox.isEmpty()) {
        try {
            co_await flushOfflineOutbox();
        } catch (const std::exception &error) {
            // Nothing leaves the client: a replay that broke down counts as a failed connection, and
            // the link goes too, so that the state says what is true.
            if (superseded())
                co_return false;
            closeWebSocketOnly();
            co_return networkFailure(QString::fromUtf8(error.what()));
        }
    }
    // No finish() is needed here, as the flag was already cleared before the notification.
    co_return true;
}

// Turns a 401 or 403 into a state, an error code and a message. It never really waits, so the
// caller goes on without another check. A 403 with an empty body gives HTTP_403, the disconnected
// state and the default text.
QCoro::Task<> KorvaSatelliteClient::handleAuthRejection(QJsonObject body, int status)
{
    // Upper-cased so that "pairing_required" matches the constants below.
    const QString code = firstText(body, {"error_code", "code", "error"}).toUpper();
    const QString message = firstText(body, {"message", "error_message"});
    const QString errorCode = code.isEmpty() ? QStringLiteral("HTTP_%1").arg(status) : code;
    const auto orDefault = [&message](const QString &fallback) {
        return message.isEmpty() ? fallback : message;
    };
    // This case and the next share one state; only the error code tells a missing pairing code
    // from a wrong one.
    if (code == u"PAIRING_REQUIRED") {
        m_state = SatelliteConnectionState::pairingRequired;
        setError(errorCode,
                 orDefault(QStringLiteral("Code d'appairage requis par la caisse principale. Saisissez le "
                                          "code à 6 chiffres affiché dans Korva POS.")));
    } else if (code == u"INVALID_PAIRING_CODE") {
        m_state = SatelliteConnectionState::pairingRequired;
        setError(errorCode,
                 orDefault(QStringLiteral("Code d'appairage incorrect ou expiré. Vérifiez le code affiché "
                                          "sur la caisse principale.")));
    } else if (code == u"DEVICE_REVOKED") {
        m_state = SatelliteConnectionState::revoked;
        setError(errorCode,
                 orDefault(QStringLiteral("Cet appareil a été révoqué par la caisse principale. Demandez "
                                          "une réautorisation dans Korva POS.")));
        clearPersistedLease();
        // Copied so that the emitted text does not depend on later changes to m_errorMessage.
        // setError() has just filled it, so the dereference finds a value.
        const QString revokedMessage = *m_errorMessage;
        if (!m_isDisposed)
            emitOnStream([this, revokedMessage] { Q_EMIT sessionRevoked(revokedMessage); });
    } else {
        m_state = SatelliteConnectionState::disconnected;
        setError(errorCode,
                 orDefault(QStringLiteral("Accès refusé par la caisse principale (HTTP %1).").arg(status)));
    }
    safeNotifyListeners();
    co_return;
}

void KorvaSatelliteClient::cancelRunningConnection()
{
    // A running connectToMaster sees a newer generation at its next wake-up and ends untouched.
    ++m_connectGeneration;
    // Must be cleared here: the cancelled attempt's finish() sees another generation and leaves
    // the flag alone.
    m_connectRunning = false;
}

// Forgets the master both in memory and in storage. Reconnection stays suppressed until the next
// connectToMaster() lifts it.
QCoro::Task<> KorvaSatelliteClient::disconnect()
{
    QPointer<KorvaSatelliteClient> self(this);
    cancelRunningConnection();
    stopResumingStoredPairing();
    m_isDemoMode = false;
    m_reconnectSuppressed = true;
    if (m_reconnectTimer)
        m_reconnectTimer->stop();
    closeWebSocketOnly();
    co_await stopDiscovery();
    // Only destruction stops the work here. A client disposed during the wait still has its stored
    // pairing erased, but no longer changes state or notifies.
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

// The token is removed from both stores under the same key. The secret store's removal may still
// be running when this returns.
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
    // If removing the address throws, the port's removal is skipped, but the lease is cleared in
    // either case because that call sits outside the try.
    try {
        m_services.preferences->remove(kMasterIp());
        m_services.preferences->remove(kMasterPort());
    } catch (const PreferenceStoreError &) {
    }
    clearPersistedLease();
}
