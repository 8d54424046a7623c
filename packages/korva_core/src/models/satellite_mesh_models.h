#pragma once

#include <optional>
#include <QDateTime>
#include <QJsonObject>
#include <QString>

#include "utils/ordered_json.h"

/// Kind of satellite; its code is the text used on the wire and in preference keys.
enum class SatelliteAppType { kds, kiosk, tv, tvBrowser, waiter };

/// Trims and lower-cases the code; English and French aliases; anything else gives kds.
SatelliteAppType satelliteAppTypeFromCode(const QString &code);
QString satelliteAppTypeCode(SatelliteAppType type);
/// Badge title shown by the pairing screen ("Korva TV", ...).
QString satelliteAppTypeBadgeTitle(SatelliteAppType type);

/// Connection state of a satellite; pairingRequired and revoked stop automatic reconnection.
enum class SatelliteConnectionState {
    disconnected,
    discovering,
    authenticating,
    connected,
    pairingRequired,
    revoked
};

/// The member's name ("disconnected", "pairingRequired", ...).
QString satelliteConnectionStateName(SatelliteConnectionState state);

/// @brief The lease a master grants to a satellite; its text form is the bearer token.
class LanLeaseToken {
public:
    struct Fields {
        QString deviceId;
        QString deviceName = QStringLiteral("Terminal");
        SatelliteAppType appType = SatelliteAppType::kds;
        QString clientName;
        QString tenantSlug = QStringLiteral("default");
        QString masterHwid;
        QString masterIp;
        qint64 masterPort = 8089;
        QString tier = QStringLiteral("pro");
        QString currencySymbol = QStringLiteral("DH");
        qint64 issuedAtMs = 0;
        qint64 validUntilMs = 0;
        QString signature;

        bool operator==(const Fields &) const = default;
    };

    LanLeaseToken() = default;
    explicit LanLeaseToken(Fields fields)
        : m(std::move(fields))
    {
    }

    const QString &deviceId() const { return m.deviceId; }
    const QString &deviceName() const { return m.deviceName; }
    SatelliteAppType appType() const { return m.appType; }
    const QString &clientName() const { return m.clientName; }
    const QString &tenantSlug() const { return m.tenantSlug; }
    const QString &masterHwid() const { return m.masterHwid; }
    const QString &masterIp() const { return m.masterIp; }
    qint64 masterPort() const { return m.masterPort; }
    const QString &tier() const { return m.tier; }
    const QString &currencySymbol() const { return m.currencySymbol; }
    qint64 issuedAtMs() const { return m.issuedAtMs; }
    qint64 validUntilMs() const { return m.validUntilMs; }
    const QString &signature() const { return m.signature; }
    const Fields &fields() const { return m; }

    /// Never fails: texts take the text form of any value, integers fall back to their defaults.
    static LanLeaseToken fromJson(const QJsonObject &map);
    /// The thirteen keys in writer order.
    OrderedJsonObject toJson() const;
    /// Compact UTF-8 JSON in URL-safe Base64 with padding.
    QString encodeToken() const;
    /// None for anything that is not the text form of a JSON object.
    static std::optional<LanLeaseToken> decodeToken(const QString &text);

    /// True strictly before validUntilMs; a lease without an end is never valid.
    bool isValidAt(const QDateTime &time) const;
    bool isValidNow() const { return isValidAt(QDateTime::currentDateTime()); }

    bool operator==(const LanLeaseToken &) const = default;

private:
    Fields m;
};

/// @brief A master found on the local network by its announcements or by the subnet scan.
class DiscoveredMasterPos {
public:
    struct Fields {
        QString ip;
        qint64 port = 8089;
        QString storeName = QStringLiteral("Korva POS (Caisse Principale)");
        QString masterHwid;
        QString tenantSlug = QStringLiteral("default");
        bool pairingCodeRequired = false;
        QString currencySymbol = QStringLiteral("DH");
        QString version = QStringLiteral("1.1.0");
        QDateTime discoveredAt;

        bool operator==(const Fields &) const = default;
    };

    DiscoveredMasterPos() = default;
    explicit DiscoveredMasterPos(Fields fields)
        : m(std::move(fields))
    {
    }

    const QString &ip() const { return m.ip; }
    qint64 port() const { return m.port; }
    const QString &storeName() const { return m.storeName; }
    const QString &masterHwid() const { return m.masterHwid; }
    const QString &tenantSlug() const { return m.tenantSlug; }
    bool pairingCodeRequired() const { return m.pairingCodeRequired; }
    const QString &currencySymbol() const { return m.currencySymbol; }
    const QString &version() const { return m.version; }
    const QDateTime &discoveredAt() const { return m.discoveredAt; }
    const Fields &fields() const { return m; }

    /// Never fails; fallbackIp stands in for a missing or blank "ip". discoveredAt is the reading time.
    static DiscoveredMasterPos fromJson(const QJsonObject &map, const QString &fallbackIp,
                                        const QDateTime &now = QDateTime::currentDateTime());
    /// The nine keys in writer order; "discovered_at" as local ISO 8601 with milliseconds.
    OrderedJsonObject toJson() const;

    bool operator==(const DiscoveredMasterPos &) const = default;

private:
    Fields m;
};
