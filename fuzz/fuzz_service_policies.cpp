// The service policies of the snapshot's settings: table access and payment at the table (never fail).
#include "fuzz_support.h"
#include "models/restaurant/service_policy_reading.h"
#include "models/restaurant/table_access_policy.h"
#include "models/restaurant/waiter_pay_config.h"

// Feeds each object whole to both policy readers and writes both results back out through toMap,
// then passes every value of the object, whatever its JSON type, to parseBool with false as second
// argument. There is no try here, so an exception leaves the function uncaught.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QJsonDocument> document = KorvaFuzz::json(data, size);
    if (!document)
        return 0;
    for (const QJsonObject &object : KorvaFuzz::objects(*document)) {
        const TableAccessConfig access = TableAccessConfig::fromMap(object);
        (void)access.toMap().toJson();
        const WaiterPayConfig pay = WaiterPayConfig::fromMap(object);
        (void)pay.toMap().toJson();
        for (auto it = object.constBegin(); it != object.constEnd(); ++it)
            (void)ServicePolicyReading::parseBool(it.value(), false);
    }
    return 0;
}
