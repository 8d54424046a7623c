/*
 * Converts satellite types, leases and discovered masters between their C++ form and the text or
 * JSON exchanged between devices. A lease becomes a token by going through toJson, compact bytes
 * and Base64; decodeToken undoes these steps in reverse and hands the resulting object to
 * fromJson. Failure is possible only while decoding the token: once there is a JSON object,
 * fromJson fills gaps from the defaults in Fields. The key names in each toJson and fromJson pair
 * have to stay in step.
 */
#include "models/satellite_mesh_models.h"

#include <QJsonDocument>
#include <QStringDecoder>

#include "utils/json_value_reading.h"

using namespace JsonValueReading;

// The code is lower-cased before the comparisons, so a new alias must be written in lower case
// here. " Borne " becomes "borne" and gives kiosk. A caller cannot tell an unknown code from a
// real "kds", since both give the same result.
SatelliteAppType satelliteAppTypeFromCode(const QString &code)
{
    const QString key = code.trimmed().toLower();
    if (key == u"kiosk" || key == u"kioskclient" || key == u"borne")
        return SatelliteAppType::kiosk;
    if (key == u"tv" || key == u"ordercallingscreen" || key == u"calling")
        return SatelliteAppType::tv;
    if (key == u"tv_browser" || key == u"smart_tv" || key == u"web_tv")
        return SatelliteAppType::tvBrowser;
    if (key == u"waiter" || key == u"waitertablet" || key == u"serveur")
        return SatelliteAppType::waiter;
    return SatelliteAppType::kds;
}

// Each code returned here is accepted by satelliteAppTypeFromCode and leads back to the same type;
// "kds" does so through that function's final return. Changing a code also changes the "app_type"
// written in leases.
QString satelliteAppTypeCode(SatelliteAppType type)
{
    switch (type) {
    case SatelliteAppType::kds:
        return QStringLiteral("kds");
    case SatelliteAppType::kiosk:
        return QStringLiteral("kiosk");
    case SatelliteAppType::tv:
        return QStringLiteral("tv");
    case SatelliteAppType::tvBrowser:
        return QStringLiteral("tv_browser");
    case SatelliteAppType::waiter:
        return QStringLiteral("waiter");
    }
    // Reached only by a value that is none of the enumerators, such as one cast from an integer.
    // The switch has no default label, so compilers that check switches can point out a new
    // enumerator without a case.
    return QStringLiteral("kds");
}

QString satelliteAppTypeBadgeTitle(SatelliteAppType type)
{
    switch (type) {
    case SatelliteAppType::kds:
        return QStringLiteral("Korva KDS");
    case SatelliteAppType::kiosk:
        return QStringLiteral("Korva Kiosk");
    // Both TV types share one title, so the title cannot be used to recover the type.
    case SatelliteAppType::tv:
    case SatelliteAppType::tvBrowser:
        return QStringLiteral("Korva TV");
    case SatelliteAppType::waiter:
        return QStringLiteral("Korva Waiter");
    }
    return QStringLiteral("Korva KDS");
}

QString satelliteConnectionStateName(SatelliteConnectionState state)
{
    switch (state) {
    case SatelliteConnectionState::disconnected:
        return QStringLiteral("disconnected");
    case SatelliteConnectionState::discovering:
        return QStringLiteral("discovering");
    case SatelliteConnectionState::authenticating:
        return QStringLiteral("authenticating");
    case SatelliteConnectionState::connected:
        return QStringLiteral("connected");
    case SatelliteConnectionState::pairingRequired:
        return QStringLiteral("pairingRequired");
    case SatelliteConnectionState::revoked:
        return QStringLiteral("revoked");
    }
    return QStringLiteral("disconnected");
}

// ---- LanLeaseToken -------------------------------------------------------------------------------

LanLeaseToken LanLeaseToken::fromJson(const QJsonObject &map)
{
    // A default-constructed Fields supplies the fallbacks, which keeps the default values in the
    // header alone. A map without "master_port" gives 8089, and one without "tier" gives "pro".
    const Fields defaults;
    const QJsonValue appType = map.value(QLatin1StringView("app_type"));
    // Integers may arrive as numbers or as decimal text: "master_port": "9000" gives 9000, while
    // "80.5" gives the default 8089. A null or missing "app_type" is passed on as empty text and
    // so becomes kds.
    return LanLeaseToken(Fields{
        .deviceId = readText(map, QLatin1StringView("device_id"), defaults.deviceId),
        .deviceName = readText(map, QLatin1StringView("device_name"), defaults.deviceName),
        .appType = satelliteAppTypeFromCode(appType.isNull() || appType.isUndefined() ? QString()
                                                                                      : textForm(appType)),
        .clientName = readText(map, QLatin1StringView("client_name"), defaults.clientName),
        .tenantSlug = readText(map, QLatin1StringView("tenant_slug"), defaults.tenantSlug),
        .masterHwid = readText(map, QLatin1StringView("master_hwid"), defaults.masterHwid),
        .masterIp = readText(map, QLatin1StringView("master_ip"), defaults.masterIp),
        .masterPort = readLenientInteger(map, QLatin1StringView("master_port"), defaults.masterPort),
        .tier = readText(map, QLatin1StringView("tier"), defaults.tier),
        .currencySymbol = readText(map, QLatin1StringView("currency_symbol"), defaults.currencySymbol),
        .issuedAtMs = readLenientInteger(map, QLatin1StringView("issued_at_ms"), defaults.issuedAtMs),
        .validUntilMs = readLenientInteger(map, QLatin1StringView("valid_until_ms"), defaults.validUntilMs),
        .signature = readText(map, QLatin1StringView("signature"), defaults.signature),
    });
}

// encodeToken builds the token from this object, so reordering or renaming the inserts changes the
// token text for an unchanged lease.
OrderedJsonObject LanLeaseToken::toJson() const
{
    OrderedJsonObject json;
    json.insert(QStringLiteral("device_id"), m.deviceId)
        .insert(QStringLiteral("device_name"), m.deviceName)
        .insert(QStringLiteral("app_type"), satelliteAppTypeCode(m.appType))
        .insert(QStringLiteral("client_name"), m.clientName)
        .insert(QStringLiteral("tenant_slug"), m.tenantSlug)
        .insert(QStringLiteral("master_hwid"), m.masterHwid)
        .insert(QStringLiteral("master_ip"), m.masterIp)
        .insert(QStringLiteral("master_port"), m.masterPort)
        .insert(QStringLiteral("tier"), m.tier)
        .insert(QStringLiteral("currency_symbol"), m.currencySymbol)
        .insert(QStringLiteral("issued_at_ms"), m.issuedAtMs)
        .insert(QStringLiteral("valid_until_ms"), m.validUntilMs)
        .insert(QStringLiteral("signature"), m.signature);
    return json;
}

QString LanLeaseToken::encodeToken() const
{
    // The inner toJson builds the ordered object and the outer one its bytes. Base64 output is
    // plain ASCII, so fromLatin1 loses nothing.
    return QString::fromLatin1(toJson().toJson().toBase64(QByteArray::Base64UrlEncoding));
}

// Each stage must succeed before the next one runs: Base64, then UTF-8, then JSON, then the check
// for an object. The content is not judged here: "e30=" decodes to "{}" and gives a lease made of
// defaults.
std::optional<LanLeaseToken> LanLeaseToken::decodeToken(const QString &text)
{
    QByteArray base64 = text.trimmed().toLatin1();
    if (base64.isEmpty())
        return std::nullopt;
    // Tolerate the standard alphabet as well as the URL-safe one.
    base64.replace('+', '-').replace('/', '_');
    // Without AbortOnBase64DecodingErrors, Qt skips characters outside the alphabet and would
    // decode damaged text to other bytes instead of reporting it.
    const auto decoded = QByteArray::fromBase64Encoding(base64, QByteArray::Base64UrlEncoding |
                                                                    QByteArray::AbortOnBase64DecodingErrors);
    if (!decoded)
        return std::nullopt;

    // Stateless makes a multi-byte character cut off at the end count as an error; a stateful
    // decoder would hold it back and wait for more input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString json = utf8.decode(*decoded);
    // Has to follow decode, which sets the error state. Without this check, malformed bytes would
    // enter the lease texts as replacement characters.
    if (utf8.hasError())
        return std::nullopt;

    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json.toUtf8(), &error);
    // Valid JSON may also be an array such as "[1]", which has no members to read.
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return std::nullopt;
    return fromJson(document.object());
}

// Compares milliseconds since the UTC epoch, so the zone carried by the given time does not
// matter. With validUntilMs at 1000, 999 is valid and 1000 is not.
bool LanLeaseToken::isValidAt(const QDateTime &time) const
{
    return time.toMSecsSinceEpoch() < m.validUntilMs;
}

// ---- DiscoveredMasterPos -------------------------------------------------------------------------

namespace {
QString trimmedTextOr(const QJsonObject &map, QLatin1StringView key, const QString &fallback)
{
    // Differs from plain readText in that text made only of blanks also gives the fallback, and
    // surrounding blanks are removed from the result.
    const QString text = readText(map, key).trimmed();
    return text.isEmpty() ? fallback : text;
}
} // namespace

DiscoveredMasterPos DiscoveredMasterPos::fromJson(const QJsonObject &map, const QString &fallbackIp,
                                                  const QDateTime &now)
{
    const Fields defaults;
    // Only "ip" and "store_name" replace blank text; the other texts keep an empty value that is
    // present. "pairing_code_required" must be a JSON true, so 1 or "true" gives false. A
    // "discovered_at" in the map is not read, hence an object that went through toJson comes back
    // with a new time.
    return DiscoveredMasterPos(Fields{
        .ip = trimmedTextOr(map, QLatin1StringView("ip"), fallbackIp),
        .port = readLenientInteger(map, QLatin1StringView("port"), defaults.port),
        .storeName = trimmedTextOr(map, QLatin1StringView("store_name"), defaults.storeName),
        .masterHwid = readText(map, QLatin1StringView("master_hwid"), defaults.masterHwid),
        .tenantSlug = readText(map, QLatin1StringView("tenant_slug"), defaults.tenantSlug),
        .pairingCodeRequired = readStrictTrue(map, QLatin1StringView("pairing_code_required")),
        .currencySymbol = readText(map, QLatin1StringView("currency_symbol"), defaults.currencySymbol),
        .version = readText(map, QLatin1StringView("version"), defaults.version),
        .discoveredAt = now,
    });
}

OrderedJsonObject DiscoveredMasterPos::toJson() const
{
    OrderedJsonObject json;
    json.insert(QStringLiteral("ip"), m.ip)
        .insert(QStringLiteral("port"), m.port)
        .insert(QStringLiteral("store_name"), m.storeName)
        .insert(QStringLiteral("master_hwid"), m.masterHwid)
        .insert(QStringLiteral("tenant_slug"), m.tenantSlug)
        .insert(QStringLiteral("pairing_code_required"), m.pairingCodeRequired)
        .insert(QStringLiteral("currency_symbol"), m.currencySymbol)
        .insert(QStringLiteral("version"), m.version)
        .insert(QStringLiteral("discovered_at"), toLocalIsoText(m.discoveredAt));
    return json;
}
