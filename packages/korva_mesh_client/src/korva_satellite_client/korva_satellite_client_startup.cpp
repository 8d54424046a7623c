// Start-up and persistence of the connection settings.
#include "korva_satellite_client.h"
#include "media_cache_service.h"
#include "preference_store.h"
#include "satellite_client_log.h"
#include "secret_store.h"
#include "utils/currency_formatter.h"
#include "utils/json_value_reading.h"

namespace {
QString trimmedOrEmpty(const std::optional<QString> &text)
{
    return text.value_or(QString()).trimmed();
}

/// Said once per client: every persist would repeat it. The lines name where the lease is, never the token.
void logOnce(bool &logged, const QString &line)
{
    if (logged)
        return;
    logged = true;
    logSatelliteClient(line);
}

/// Neither the credential store nor the lease file answered (a secret store result that failed).
QString kNotSaved()
{
    return QStringLiteral("Credential store and lease file unavailable: ");
}
} // namespace

QCoro::Task<> KorvaSatelliteClient::init()
{
    if (m_isDisposed)
        co_return;
    QPointer<KorvaSatelliteClient> self(this);

    try {
        restoreIdentity();
        restoreStationFilter();
        restoreMasterAddress();
        co_await restoreLease();
    } catch (const PreferenceStoreError &error) {
        if (self)
            logSatelliteClient(QStringLiteral("Failed loading preferences: ") + error.message());
    }
    if (!self || m_isDisposed)
        co_return;

    co_await loadOfflineOutbox();
    if (!self || m_isDisposed)
        co_return;
    co_await m_mediaCache->ensureCacheDirectory();
    if (!self || m_isDisposed)
        co_return;
    safeNotifyListeners();

    if (m_lease && m_lease->isValidAt(now()) && !trimmedOrEmpty(m_masterIp).isEmpty()) {
        const bool connected = co_await connectToMaster(*m_masterIp, m_masterPort);
        if (!self || m_isDisposed)
            co_return;
        // A master that asks for a code or revoked the device leaves the user to decide.
        if (connected || m_state == SatelliteConnectionState::connected ||
            m_state == SatelliteConnectionState::pairingRequired ||
            m_state == SatelliteConnectionState::revoked)
            co_return;
        // Unreachable for now (the TV booted before the POS): keep trying it while the pairing screen
        // waits for the user. A connection the user started meanwhile decides instead; the masters
        // heard meanwhile stay listed should it fail.
        if (m_state == SatelliteConnectionState::disconnected)
            startResumingStoredPairing();
    }
    co_await startDiscovery();
}

void KorvaSatelliteClient::restoreIdentity()
{
    PreferenceStore &prefs = *m_services.preferences;
    const QString storedId = trimmedOrEmpty(prefs.string(kDeviceId()));
    if (!storedId.isEmpty())
        m_deviceId = storedId;
    else
        prefs.setString(kDeviceId(), m_deviceId);

    const QString storedName = trimmedOrEmpty(prefs.string(kDeviceName()));
    if (!storedName.isEmpty()) {
        m_deviceName = storedName;
    } else {
        m_deviceName = deriveDeviceName(m_deviceId);
        prefs.setString(kDeviceName(), m_deviceName);
    }
}

void KorvaSatelliteClient::restoreStationFilter()
{
    PreferenceStore &prefs = *m_services.preferences;
    const QString stored = trimmedOrEmpty(prefs.string(kStationFilter()));
    if (!stored.isEmpty())
        m_stationFilter = stored;
    else if (!trimmedOrEmpty(m_stationFilter).isEmpty())
        prefs.setString(kStationFilter(), m_stationFilter->trimmed());
}

void KorvaSatelliteClient::restoreMasterAddress()
{
    PreferenceStore &prefs = *m_services.preferences;
    const QString storedIp = trimmedOrEmpty(prefs.string(kMasterIp()));
    if (!storedIp.isEmpty())
        m_masterIp = storedIp;
    m_masterPort = int(prefs.integer(kMasterPort()).value_or(8089));
}

QCoro::Task<> KorvaSatelliteClient::restoreLease()
{
    QPointer<KorvaSatelliteClient> self(this);
    const std::optional<QString> stored = co_await takeStoredLeaseToken();
    if (!self || m_isDisposed)
        co_return;
    const QString token = trimmedOrEmpty(stored);
    if (token.isEmpty())
        co_return;
    // A token that does not decode is ignored and stays where it is.
    if (const auto lease = LanLeaseToken::decodeToken(token))
        adoptLease(*lease, token);
}

QCoro::Task<std::optional<QString>> KorvaSatelliteClient::takeStoredLeaseToken()
{
    QPointer<KorvaSatelliteClient> self(this);
    std::shared_ptr<SecretStore> secrets = m_services.secrets;
    PreferenceStore &prefs = *m_services.preferences;

    // A token left in plain preferences by an earlier version moves to the secret store; it leaves the
    // preferences only once its new home confirmed, so that a failed move never loses the pairing.
    if (const std::optional<QString> legacy = prefs.string(kLeaseToken())) {
        const QString token = legacy->trimmed();
        if (!token.isEmpty()) {
            const SecretStore::WriteResult written = co_await secrets->write(kLeaseToken(), token);
            if (!self || m_isDisposed)
                co_return std::nullopt;
            if (!written.ok) {
                logOnce(m_credentialStoreWarned, kNotSaved() + written.error);
                co_return token;
            }
            if (!written.error.isEmpty())
                noteCredentialStoreUnavailable(written.error);
        }
        prefs.remove(kLeaseToken());
        if (!token.isEmpty())
            co_return token;
    }

    const SecretStore::ReadResult read = co_await secrets->read(kLeaseToken());
    if (!self || m_isDisposed)
        co_return std::nullopt;
    if (read.outcome == SecretStore::ReadOutcome::unavailable)
        logOnce(m_credentialStoreWarned, kNotSaved() + read.error);
    else if (!read.error.isEmpty())
        noteCredentialStoreUnavailable(read.error);
    if (read.outcome != SecretStore::ReadOutcome::found)
        co_return std::nullopt;
    co_return read.secret;
}

void KorvaSatelliteClient::adoptLease(const LanLeaseToken &lease, const QString &token)
{
    m_lease = lease;
    m_leaseToken = token;
    const QString clientName = lease.clientName().trimmed();
    if (!clientName.isEmpty())
        m_masterStoreName = JsonValueReading::cutDisplayText(clientName);
    const QString symbol = lease.currencySymbol().trimmed();
    if (!symbol.isEmpty()) {
        m_currencySymbol = symbol;
        KorvaCurrency::setSymbol(symbol);
    }
}

// The secret store succeeded with an error: its lease file stands in for the credential store.
void KorvaSatelliteClient::noteCredentialStoreUnavailable(const QString &error)
{
    logOnce(m_credentialStoreWarned,
            QStringLiteral("Credential store unavailable, the lease is kept in a file of its own in the "
                           "application's data directory, readable by this user only: ") +
                error);
}

QCoro::Task<> KorvaSatelliteClient::persistConnectionState()
{
    if (m_isDisposed)
        co_return;
    QPointer<KorvaSatelliteClient> self(this);
    std::shared_ptr<SecretStore> secrets = m_services.secrets;
    PreferenceStore &prefs = *m_services.preferences;
    try {
        prefs.setString(kDeviceId(), m_deviceId);
        prefs.setString(kDeviceName(), m_deviceName);
        if (!trimmedOrEmpty(m_masterIp).isEmpty()) {
            prefs.setString(kMasterIp(), *m_masterIp);
            prefs.setInteger(kMasterPort(), m_masterPort);
        }
    } catch (const PreferenceStoreError &error) {
        // The lease still goes to its own store: a full disk for the preferences must not keep the
        // renewed lease from the credential store, or the screen would restart on an older one.
        logSatelliteClient(QStringLiteral("Failed persisting lease: ") + error.message());
    }
    try {
        if (m_leaseToken && !m_leaseToken->isEmpty()) {
            const SecretStore::WriteResult written = co_await secrets->write(kLeaseToken(), *m_leaseToken);
            if (!self || m_isDisposed)
                co_return;
            if (!written.ok)
                logOnce(m_credentialStoreWarned, kNotSaved() + written.error);
            else if (!written.error.isEmpty())
                noteCredentialStoreUnavailable(written.error);
            // The current lease is safe: a copy an earlier version left in the preferences has had its day.
            if (written.ok && prefs.contains(kLeaseToken()))
                prefs.remove(kLeaseToken());
        }
        if (m_stationFilter && !m_stationFilter->isEmpty())
            prefs.setString(kStationFilter(), *m_stationFilter);
    } catch (const PreferenceStoreError &error) {
        if (self)
            logSatelliteClient(QStringLiteral("Failed persisting lease: ") + error.message());
    }
}
