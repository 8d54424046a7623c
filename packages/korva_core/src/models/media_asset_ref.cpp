/*
 * Converts one media manifest entry between JSON and MediaAssetRef. Reading and writing go through
 * the same five key constants, so the two directions cannot drift apart in spelling.
 */
#include "models/media_asset_ref.h"

#include "utils/json_value_reading.h"

namespace {
const QLatin1StringView filenameKey("filename");
const QLatin1StringView sha256Key("sha256");
const QLatin1StringView sizeBytesKey("size_bytes");
const QLatin1StringView relativeUrlKey("relative_url");
const QLatin1StringView originalPathKey("original_path");
} // namespace

bool MediaAssetRef::isUsable() const
{
    // Either name is enough, and a text of spaces counts as blank. An entry holding only a
    // relativeUrl is not usable, since neither name would identify it.
    return !m.filename.trimmed().isEmpty() || !m.originalPath.trimmed().isEmpty();
}

MediaAssetRef MediaAssetRef::fromJson(const QJsonObject &map)
{
    using namespace JsonValueReading;
    return MediaAssetRef(Fields{
        .filename = readText(map, filenameKey),
        .sha256 = readText(map, sha256Key),
        .sizeBytes = readLenientInteger(map, sizeBytesKey, 0),
        .relativeUrl = readText(map, relativeUrlKey),
        .originalPath = readText(map, originalPathKey),
    });
}

OrderedJsonObject MediaAssetRef::toJson() const
{
    OrderedJsonObject json;
    json.insert(filenameKey, m.filename)
        .insert(sha256Key, m.sha256)
        .insert(sizeBytesKey, m.sizeBytes)
        .insert(relativeUrlKey, m.relativeUrl)
        .insert(originalPathKey, m.originalPath);
    return json;
}
