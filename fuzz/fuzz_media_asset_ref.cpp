// One entry of the media manifest (never fails); what its writer writes reads back the same.
#include "fuzz_support.h"
#include "models/media_asset_ref.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QJsonDocument> document = KorvaFuzz::json(data, size);
    if (!document)
        return 0;
    for (const QJsonObject &object : KorvaFuzz::objects(*document)) {
        const MediaAssetRef asset = MediaAssetRef::fromJson(object);
        (void)asset.isUsable();
        (void)asset.toJson().toJson();
        if (MediaAssetRef::fromJson(asset.toJson().toJsonObject()) != asset)
            KorvaFuzz::fail("an asset written by toJson reads back equal");
    }
    return 0;
}
