#pragma once

#include <chrono>
#include <optional>
#include <QHostAddress>
#include <QString>

/// @brief How a simulated master presents itself and behaves.
struct MasterSimConfig {
    /// Loopback unless LAN access is asked for explicitly.
    QHostAddress address = QHostAddress(QHostAddress::LocalHost);
    /// HTTP and WebSocket port; 0 takes any free port (tests).
    quint16 port = 8089;
    /// When set, a device without a valid lease must give this 6-digit code.
    std::optional<QString> pairingCode;
    QString storeName;      ///< empty: the simulated restaurant's name
    QString currencySymbol; ///< empty: the simulated restaurant's symbol
    QString masterHwid = QStringLiteral("SIM-MASTER-0001");
    QString tenantSlug = QStringLiteral("korva-demo");
    QString version = QStringLiteral("1.1.0");
    /// Signs the leases; a standby given the same secret accepts the primary's leases.
    QString meshSecret = QStringLiteral("korva-simulator-mesh");
    std::chrono::milliseconds leaseValidity = std::chrono::hours(24);
    bool snapshotInAuthAnswer = true;
    /// GET /api/snapshot answers {"snapshot": {...}} when true, the bare object otherwise.
    bool snapshotUnderKey = true;
    /// Announced to satellites in snapshots as the standby master's base URL.
    std::optional<QString> standbyUrl;
    /// Media served under /api/media/; empty: generated brand media in a folder of the simulator's own.
    QString mediaDirectory;
    /// UDP announcements, to 127.0.0.1 only unless allowLan.
    bool announce = false;
    quint16 announcePort = 8090;
    std::chrono::milliseconds announceInterval = std::chrono::seconds(3);
    bool allowLan = false;
    /// The master's own PINGs on every link; zero sends none.
    std::chrono::milliseconds pingInterval = std::chrono::seconds(30);

    /// What a test starts: loopback on any free port, without PINGs of the master's own.
    static MasterSimConfig forTests()
    {
        MasterSimConfig config;
        config.port = 0;
        config.pingInterval = std::chrono::milliseconds(0);
        return config;
    }
};
