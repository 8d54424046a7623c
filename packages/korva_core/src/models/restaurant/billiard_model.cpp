/*
 * Turns the texts in which the master writes billiard settings and session states into
 * enumerations, and back into texts. Each reader normalises its text with enumKey() and answers a
 * fixed value for a word it does not list, so an unknown word never rejects a record. Each name
 * function returns a word that its reader maps back to the same value. BilliardSession::fromMap()
 * is the strict part: it checks the session's numbers first and builds the record afterwards.
 */
#include "models/restaurant/billiard_model.h"

#include "utils/json_value_reading.h"

using namespace JsonValueReading;

namespace {
// None becomes an empty key, which equals no listed word, so the callers need no separate test for
// it. " Partie " becomes "partie" and is read as perGame.
QString enumKey(const std::optional<QString> &text)
{
    return text ? text->trimmed().toLower() : QString();
}
} // namespace

BilliardBillingMode billiardBillingModeFromString(const std::optional<QString> &text)
{
    const QString key = enumKey(text);
    // The words must be written here in lower case, since the key is: "perGame", as
    // billiardBillingModeName() writes it, arrives as "pergame".
    if (key == u"pergame" || key == u"per_game" || key == u"partie" || key == u"game")
        return BilliardBillingMode::perGame;
    if (key == u"prepaid" || key == u"forfait" || key == u"package")
        return BilliardBillingMode::prepaid;
    return BilliardBillingMode::hourly;
}

QString billiardBillingModeName(BilliardBillingMode mode)
{
    // The switch has no default label, so a compiler that checks switches can point out an
    // enumerator without a name. The return after it serves a value outside the enumeration and
    // repeats the reader's fallback.
    switch (mode) {
    case BilliardBillingMode::hourly:
        return QStringLiteral("hourly");
    case BilliardBillingMode::perGame:
        return QStringLiteral("perGame");
    case BilliardBillingMode::prepaid:
        return QStringLiteral("prepaid");
    }
    return QStringLiteral("hourly");
}

BilliardRelayType billiardRelayTypeFromString(const std::optional<QString> &text)
{
    const QString key = enumKey(text);
    if (key == u"shellyhttp" || key == u"shelly" || key == u"shelly_http")
        return BilliardRelayType::shellyHttp;
    if (key == u"modbustcp" || key == u"modbus" || key == u"modbus_tcp")
        return BilliardRelayType::modbusTcp;
    if (key == u"customhttp" || key == u"custom_http" || key == u"http")
        return BilliardRelayType::customHttp;
    return BilliardRelayType::none;
}

QString billiardRelayTypeName(BilliardRelayType type)
{
    switch (type) {
    case BilliardRelayType::none:
        return QStringLiteral("none");
    case BilliardRelayType::shellyHttp:
        return QStringLiteral("shellyHttp");
    case BilliardRelayType::modbusTcp:
        return QStringLiteral("modbusTcp");
    case BilliardRelayType::customHttp:
        return QStringLiteral("customHttp");
    }
    return QStringLiteral("none");
}

BilliardRelayTriggerMode billiardRelayTriggerModeFromString(const std::optional<QString> &text)
{
    const QString key = enumKey(text);
    if (key == u"coinpulse" || key == u"coin_pulse" || key == u"pulse")
        return BilliardRelayTriggerMode::coinPulse;
    return BilliardRelayTriggerMode::lampOnOff;
}

QString billiardRelayTriggerModeName(BilliardRelayTriggerMode mode)
{
    switch (mode) {
    case BilliardRelayTriggerMode::lampOnOff:
        return QStringLiteral("lampOnOff");
    case BilliardRelayTriggerMode::coinPulse:
        return QStringLiteral("coinPulse");
    }
    return QStringLiteral("lampOnOff");
}

BilliardSessionStatus billiardSessionStatusFromString(const std::optional<QString> &text)
{
    const QString key = enumKey(text);
    if (key == u"paused")
        return BilliardSessionStatus::paused;
    if (key == u"billed" || key == u"paid" || key == u"closed")
        return BilliardSessionStatus::billed;
    if (key == u"cancelled" || key == u"canceled")
        return BilliardSessionStatus::cancelled;
    // "active" has no test of its own; it ends here together with blank and unknown texts.
    return BilliardSessionStatus::active;
}

QString billiardSessionStatusName(BilliardSessionStatus status)
{
    switch (status) {
    case BilliardSessionStatus::active:
        return QStringLiteral("active");
    case BilliardSessionStatus::paused:
        return QStringLiteral("paused");
    case BilliardSessionStatus::billed:
        return QStringLiteral("billed");
    case BilliardSessionStatus::cancelled:
        return QStringLiteral("cancelled");
    }
    return QStringLiteral("active");
}

BilliardSession BilliardSession::fromMap(const QJsonObject &map)
{
    // Texts, dates and enumerations of a session read totally and are not kept; only its
    // numbers are strict, and a wrong type must still reject the session as a whole.
    for (const char *key : {"paused_total_seconds", "prepaid_minutes", "games_count", "night_start_hour",
                            "min_charge_minutes", "rounding_minutes"})
        readStrictTruncatedInteger(map, QLatin1StringView(key));
    // These reads are made for their ParseError alone and their results are dropped. They come
    // before the record is built, so a bad amount leaves no session behind.
    for (const char *key :
         {"hourly_rate", "night_hourly_rate", "per_game_rate", "manual_adjustment", "computed_amount"})
        readStrictNumber(map, QLatin1StringView(key));
    return BilliardSession(Fields{
        .id = readText(map, QLatin1StringView("id")),
    });
}
