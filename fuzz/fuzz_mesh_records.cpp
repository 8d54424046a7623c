// The mesh records: a master as announced or scanned, a lease as the master grants it (both never fail).
#include <QDateTime>

#include "fuzz_support.h"
#include "models/satellite_mesh_models.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QJsonDocument> document = KorvaFuzz::json(data, size);
    if (!document)
        return 0;
    const QDateTime now = QDateTime::fromMSecsSinceEpoch(1800000000000);
    for (const QJsonObject &object : KorvaFuzz::objects(*document)) {
        const DiscoveredMasterPos master =
            DiscoveredMasterPos::fromJson(object, QStringLiteral("127.0.0.1"), now);
        (void)master.toJson().toJson();
        const LanLeaseToken lease = LanLeaseToken::fromJson(object);
        (void)lease.toJson().toJson();
        (void)lease.isValidAt(now);
        (void)satelliteAppTypeFromCode(object.value(QLatin1StringView("app_type")).toString());
    }
    return 0;
}
