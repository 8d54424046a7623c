// Lease events pushed by the master: refreshed, revoked; and the answer to its PINGs.
#include <QTimer>

#include "korva_satellite_client.h"
#include "utils/json_value_reading.h"

using namespace JsonValueReading;

void KorvaSatelliteClient::answerPing()
{
    OrderedJsonObject pong;
    pong.insert(QStringLiteral("event"), QStringLiteral("PONG"));
    sendOnLink(pong); // a failure to answer is not an error
}

void KorvaSatelliteClient::applyLeaseRefreshed(const QJsonObject &payload)
{
    const QString tokenText = readText(payload, QLatin1StringView("lease_token")).trimmed();
    const QJsonValue leaseValue = payload.value(QLatin1StringView("lease"));
    std::optional<LanLeaseToken> lease;
    if (leaseValue.isObject())
        lease = LanLeaseToken::fromJson(leaseValue.toObject());
    else if (!tokenText.isEmpty())
        lease = LanLeaseToken::decodeToken(tokenText);
    if (!lease)
        return;
    m_lease = lease;
    m_leaseToken = tokenText.isEmpty() ? lease->encodeToken() : tokenText;
    // Persisted in the background; the listeners learn of the new lease once it is stored.
    QCoro::connect(persistConnectionState(), this, [this] { safeNotifyListeners(); });
}

void KorvaSatelliteClient::applySessionRevoked(const QJsonObject &payload)
{
    const QString target = readText(payload, QLatin1StringView("device_id")).trimmed();
    if (!target.isEmpty() && target != m_deviceId)
        return; // meant for another device
    QString message = readText(payload, QLatin1StringView("reason")).trimmed();
    if (message.isEmpty())
        message = readText(payload, QLatin1StringView("message")).trimmed();
    if (message.isEmpty())
        message = QStringLiteral("Session révoquée par la caisse principale Korva POS.");
    if (m_reconnectTimer)
        m_reconnectTimer->stop();
    m_state = SatelliteConnectionState::revoked;
    setError(QStringLiteral("DEVICE_REVOKED"), message);
    m_lease.reset();
    m_leaseToken.reset();
    closeWebSocketOnly();
    clearPersistedLease();
    if (m_isDisposed)
        return;
    emitOnStream([this, message] { Q_EMIT sessionRevoked(message); });
    safeNotifyListeners();
}
