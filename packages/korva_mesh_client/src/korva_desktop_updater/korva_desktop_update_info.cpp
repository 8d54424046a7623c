/*
 * Turns the update manifest's JSON into a KorvaDesktopUpdateInfo for one application. The version,
 * build number, title, changelog and mandatory flag come from the top level, the digest and the
 * download URL from the application's section of "suite". Missing values leave the defaults or no
 * value, while a "suite", section or "changelog" of the wrong type throws. The digest is read
 * before the URL, because cleanUrl needs it to decide on a plain http address.
 */
#include "korva_desktop_update_info.h"

#include <cmath>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonValue>

#include "utils/json_value_reading.h"

namespace {

// A missing key reads as undefined and a written null as null; the manifest may use either to
// leave a value out.
bool isAbsent(const QJsonValue &value)
{
    return value.isNull() || value.isUndefined();
}

/// A JSON value as text: strings as they are, numbers and booleans written out; "" for null.
QString textForm(const QJsonValue &value)
{
    return isAbsent(value) ? QString() : JsonValueReading::textForm(value);
}

// Trimmed and in lower case. A blank value becomes none, so that cleanUrl does not take it for a
// digest.
std::optional<QString> cleanHex(const QJsonValue &value)
{
    const QString text = textForm(value).trimmed().toLower();
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

/// An http(s) URL, exactly so spelled. A plain http URL is only worth as much as the digest that
/// checks what it brings, so without one it is as unusable as any other scheme; in the text form
/// "macosDmg" is then tried as it is after an ftp "macos".
std::optional<QString> cleanUrl(const QJsonValue &value, const std::optional<QString> &digest)
{
    const QString text = textForm(value).trimmed();
    if (text.startsWith(QLatin1String("https://")))
        return text;
    if (text.startsWith(QLatin1String("http://")) && digest)
        return text;
    return std::nullopt;
}

// The order of the keys is their priority. A null is passed over, but an empty string counts as
// present and ends the search.
QJsonValue firstPresent(const QJsonObject &object, std::initializer_list<QLatin1StringView> keys)
{
    for (const QLatin1StringView key : keys) {
        const QJsonValue value = object.value(key);
        if (!isAbsent(value))
            return value;
    }
    return QJsonValue();
}

// Both 91 and "91" give 91. An absent value or a text that is no whole number gives 1, the field's
// own default.
qint64 readBuildNumber(const QJsonValue &value)
{
    if (value.isDouble()) {
        // Beyond 2^53 a double no longer holds a whole number exactly.
        const double number = value.toDouble();
        // 9.0e15 lies just under 2^53 (about 9.007e15), so the cast is exact and within qint64.
        // Other numbers go on to the text reading below.
        if (std::abs(number) < 9.0e15 && std::trunc(number) == number)
            return qint64(number);
    }
    bool ok = false;
    const qint64 parsed = textForm(value).trimmed().toLongLong(&ok);
    return ok ? parsed : 1;
}

QJsonObject objectOrThrow(const QJsonValue &value, const char *what)
{
    // An absent object reads as an empty one: the lookups in it find nothing, and the update ends
    // up without a URL instead of failing.
    if (isAbsent(value))
        return {};
    if (!value.isObject())
        throw KorvaDesktopManifestError(std::string(what) + " is not a JSON object");
    return value.toObject();
}

} // namespace

KorvaDesktopUpdateInfo KorvaDesktopUpdateInfo::fromManifest(const QJsonObject &manifest,
                                                            KorvaDesktopAppId app)
{
    KorvaDesktopUpdateInfo info;
    const QJsonValue version = manifest.value(QLatin1String("version"));
    if (!isAbsent(version))
        info.version = textForm(version).trimmed();
    info.buildNumber = readBuildNumber(
        firstPresent(manifest, {QLatin1String("buildNumber"), QLatin1String("build_number")}));
    const QString title = textForm(manifest.value(QLatin1String("title"))).trimmed();
    // A blank title keeps the default one.
    if (!title.isEmpty())
        info.title = title;

    const QJsonValue changelog = manifest.value(QLatin1String("changelog"));
    if (!isAbsent(changelog)) {
        if (!changelog.isArray())
            throw KorvaDesktopManifestError("\"changelog\" is not a JSON array");
        for (const QJsonValue &entry : changelog.toArray()) {
            const QString text = textForm(entry);
            // Blank and null entries are dropped, the others kept with their spaces: ["a", " ",
            // null, " b"] gives "a" and " b".
            if (!text.trimmed().isEmpty())
                info.changelog.append(text);
        }
    }
    // Only the JSON value true counts; "true" in quotes or 1 leaves the update optional.
    info.mandatory = manifest.value(QLatin1String("mandatory")) == QJsonValue(true);

    const QJsonObject suite = objectOrThrow(manifest.value(QLatin1String("suite")), "\"suite\"");
    const QJsonObject section =
        objectOrThrow(suite.value(korvaDesktopAppKey(app)), "the application's section of \"suite\"");
    const QJsonValue macos = section.value(QLatin1String("macos"));
    // Two layouts are read: "macos" as an object holding its own digest and URL, or as the URL
    // itself with the digest in a sibling key.
    if (macos.isObject()) {
        const QJsonObject download = macos.toObject();
        info.sha256 = cleanHex(download.value(QLatin1String("sha256")));
        // One key is chosen before its URL is judged: an ftp "url" yields no URL even when
        // "zipUrl" is an https one.
        info.downloadUrl = cleanUrl(
            firstPresent(download, {QLatin1String("url"), QLatin1String("zipUrl"), QLatin1String("dmgUrl")}),
            info.sha256);
    } else {
        info.sha256 = cleanHex(section.value(QLatin1String("macosSha256")));
        // Reached for a blank "macosSha256" as well as for a missing one.
        if (!info.sha256)
            info.sha256 = cleanHex(section.value(QLatin1String("macos_sha256")));
        info.downloadUrl = cleanUrl(macos, info.sha256);
        if (!info.downloadUrl)
            info.downloadUrl = cleanUrl(section.value(QLatin1String("macosDmg")), info.sha256);
    }
    return info;
}

QString KorvaDesktopUpdateInfo::bannerKey() const
{
    // The build number is part of the key, so a rebuild of a dismissed version gets a new one.
    return version + QLatin1Char('+') + QString::number(buildNumber);
}
