#pragma once

#include <optional>
#include <QJsonObject>
#include <QString>

/// How a game table is billed.
enum class BilliardBillingMode { hourly, perGame, prepaid };
/// Trims and lower-cases; English and French words; anything else, blank or none is hourly.
BilliardBillingMode billiardBillingModeFromString(const std::optional<QString> &text);
QString billiardBillingModeName(BilliardBillingMode mode);

/// The relay that drives a game table's light.
enum class BilliardRelayType { none, shellyHttp, modbusTcp, customHttp };
/// Trims and lower-cases; anything else, blank or none is none.
BilliardRelayType billiardRelayTypeFromString(const std::optional<QString> &text);
QString billiardRelayTypeName(BilliardRelayType type);

/// Whether the relay holds the lamp on for the session or sends one pulse per game (coin mechanism).
enum class BilliardRelayTriggerMode { lampOnOff, coinPulse };
/// Trims and lower-cases; anything else, blank or none is lampOnOff.
BilliardRelayTriggerMode billiardRelayTriggerModeFromString(const std::optional<QString> &text);
QString billiardRelayTriggerModeName(BilliardRelayTriggerMode mode);

enum class BilliardSessionStatus { active, paused, billed, cancelled };
/// Trims and lower-cases; "paid"/"closed" are billed, both spellings of cancelled; anything else is active.
BilliardSessionStatus billiardSessionStatusFromString(const std::optional<QString> &text);
QString billiardSessionStatusName(BilliardSessionStatus status);

/// @brief A game session on a billiard, snooker or console table.
///
/// The master bills the session; a satellite only needs to know which sessions exist, so the
/// record keeps the id alone.
class BilliardSession {
public:
    struct Fields {
        QString id;
    };

    BilliardSession() = default;
    explicit BilliardSession(Fields fields)
        : m(std::move(fields))
    {
    }

    const QString &id() const { return m.id; }
    const Fields &fields() const { return m; }

    /// Throws ParseError when one of the session's numeric keys (rates, counters, durations)
    /// holds anything but a number, exactly as the full reader of the master would.
    static BilliardSession fromMap(const QJsonObject &map);

private:
    Fields m;
};
