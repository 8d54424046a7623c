// The media manifest as the client hands it to the cache: an array of entries, or an identity holding
// one under "media_manifest". Every usable entry gets a cache name that stays inside the cache folder,
// and a download URL; a relative one stays on the master.
#include <QDir>
#include <QJsonArray>
#include <QUrl>

#include "fuzz_client.h"
#include "media_cache_service.h"

namespace {

const QString baseUrl = QStringLiteral("http://127.0.0.1:8089");

void checkAsset(KorvaMediaCacheService &cache, const MediaAssetRef &asset)
{
    const QString name = KorvaMediaCacheService::cacheFileName(asset);
    if (!name.isEmpty()) {
        const QString folder = QStringLiteral("/korva-fuzz-cache");
        const QString path = QDir::cleanPath(QDir(folder).filePath(name));
        if (!path.startsWith(folder + u'/') || path.mid(folder.size() + 1).contains(u'/'))
            KorvaFuzz::fail("a cached file stays directly inside the cache folder");
    }
    const QString url = KorvaMediaCacheService::downloadUrl(asset, baseUrl);
    if (url.isEmpty() != name.isEmpty())
        KorvaFuzz::fail("an asset with a cache name has a download URL");
    const QString relative = asset.relativeUrl().trimmed();
    const bool remote = relative.startsWith(u"http://", Qt::CaseInsensitive) ||
                        relative.startsWith(u"https://", Qt::CaseInsensitive);
    if (!url.isEmpty() && !remote && QUrl(url).isValid() &&
        !KorvaMediaCacheService::isSameOrigin(url, baseUrl))
        KorvaFuzz::fail("a relative download URL stays on the master");
    (void)cache.resolveMediaPath(asset.originalPath());
    (void)cache.resolveMediaPath(asset.filename(), baseUrl);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QJsonDocument> document = KorvaFuzz::json(data, size);
    if (!document)
        return 0;
    QJsonArray manifest = document->array();
    if (document->isObject())
        manifest = document->object().value(QLatin1StringView("media_manifest")).toArray();
    KorvaMediaCacheService cache;
    cache.dispose(); // never a download; resolveMediaPath keeps answering
    for (const QJsonValue &value : std::as_const(manifest)) {
        if (!value.isObject())
            continue;
        const MediaAssetRef asset = MediaAssetRef::fromJson(value.toObject());
        if (asset.isUsable())
            checkAsset(cache, asset);
        (void)KorvaMediaCacheService::extractBasename(asset.relativeUrl());
    }
    return 0;
}
