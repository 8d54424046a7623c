#pragma once

#include <memory>
#include <optional>
#include <QList>
#include <QStringList>

#include "korva_satellite_client.h"
#include "memory_preference_store.h"
#include "memory_secret_store.h"

/// Collects the debug lines written while it lives.
class LogCapture {
public:
    LogCapture()
    {
        s_current = this;
        s_previous = qInstallMessageHandler(&LogCapture::handle);
    }
    ~LogCapture()
    {
        qInstallMessageHandler(s_previous);
        s_current = nullptr;
    }
    QStringList lines(const QString &prefix = QStringLiteral("[KorvaSatelliteClient] ")) const
    {
        QStringList result;
        for (const QString &line : m_lines) {
            if (line.startsWith(prefix))
                result.append(line);
        }
        return result;
    }
    QString all() const { return m_lines.join(QLatin1Char('\n')); }

private:
    static void handle(QtMsgType, const QMessageLogContext &, const QString &message)
    {
        if (s_current)
            s_current->m_lines.append(message);
    }
    inline static LogCapture *s_current = nullptr;
    inline static QtMessageHandler s_previous = nullptr;
    QStringList m_lines;
};

/// A client whose master side is played by the test: it records what start-up asked for.
class RecordingClient : public KorvaSatelliteClient {
public:
    using KorvaSatelliteClient::KorvaSatelliteClient;

    struct ConnectCall {
        QString ip;
        int port;
        std::optional<QString> pairingCode;
    };
    QList<ConnectCall> connectCalls;
    int discoveryStarts = 0;
    bool connectResult = false;
    std::optional<SatelliteConnectionState> stateAfterConnect;

    QCoro::Task<bool> connectToMaster(QString ip, int port, std::optional<QString> pairingCode = {}) override
    {
        connectCalls.append({ip, port, pairingCode});
        if (stateAfterConnect)
            setConnectionState(*stateAfterConnect);
        co_return connectResult;
    }
    QCoro::Task<> startDiscovery() override
    {
        ++discoveryStarts;
        co_return;
    }

    using KorvaSatelliteClient::applySnapshot;
    using KorvaSatelliteClient::emitOnStream;
    using KorvaSatelliteClient::handleWsMessage;
    using KorvaSatelliteClient::normalizeFailoverUrl;
    using KorvaSatelliteClient::safeNotifyListeners;
};

/// A client with real discovery whose inner steps a test calls directly.
class DiscoveryClient : public KorvaSatelliteClient {
public:
    using KorvaSatelliteClient::KorvaSatelliteClient;

    using KorvaSatelliteClient::handleUdpDatagram;
    using KorvaSatelliteClient::listeningDiscoveryPort;
    using KorvaSatelliteClient::probeMasterHealth;
    using KorvaSatelliteClient::pruneDiscoveredMasters;
    using KorvaSatelliteClient::readHealthDocument;
    using KorvaSatelliteClient::setConnectionState;
};

/// Shared stores and a fixed clock, so that two clients can start one after the other on the same device.
struct ClientFixture {
    std::shared_ptr<MemoryPreferenceStore> preferences = std::make_shared<MemoryPreferenceStore>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    QDateTime clock = QDateTime::fromMSecsSinceEpoch(1800000000000);
    /// The client's monotonic clock, in milliseconds; moved by hand like `clock`.
    qint64 monotonicMs = 1'000'000;

    KorvaSatelliteClient::Services services()
    {
        return {preferences, secrets, [this] { return clock; }, [this] { return monotonicMs; }};
    }
    std::unique_ptr<RecordingClient> makeClient() { return std::make_unique<RecordingClient>(services()); }
    /// Listens on a free port: tests run in parallel and never take the real discovery port.
    std::unique_ptr<DiscoveryClient> makeDiscoveryClient()
    {
        auto client = std::make_unique<DiscoveryClient>(services());
        client->setDiscoveryPort(0);
        return client;
    }
};

/// "ip:port", the key of a discovered master.
inline QStringList masterKeys(const QList<DiscoveredMasterPos> &masters)
{
    QStringList keys;
    for (const DiscoveredMasterPos &master : masters)
        keys.append(master.ip() + QLatin1Char(':') + QString::number(master.port()));
    return keys;
}

inline QString leaseTokenText(qint64 validUntilMs, const QString &clientName = QStringLiteral("  Chez Amal "),
                              const QString &currency = QStringLiteral(" MAD "))
{
    return LanLeaseToken({.deviceId = QStringLiteral("d"),
                          .appType = SatelliteAppType::tv,
                          .clientName = clientName,
                          .currencySymbol = currency,
                          .validUntilMs = validUntilMs})
        .encodeToken();
}
