// Game-table sessions, read as strictly as the master's own reader.
#include "fuzz_support.h"
#include "models/restaurant/billiard_model.h"
#include "utils/parse_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QJsonDocument> document = KorvaFuzz::json(data, size);
    if (!document)
        return 0;
    for (const QJsonObject &object : KorvaFuzz::objects(*document)) {
        // A ParseError counts as an ordinary refusal and ends only the fromMap reading of this
        // object; an exception of another type leaves the function and stops the run.
        try {
            (void)BilliardSession::fromMap(object);
        } catch (const ParseError &) {
        }
        // A missing or non-string member becomes nullopt: {"status": 3} passes nullopt, {"status":
        // "x"} passes "x". The four calls below run outside the try, even after fromMap has
        // thrown.
        const auto text = [&object](const char *key) -> std::optional<QString> {
            const QJsonValue value = object.value(QLatin1StringView(key));
            return value.isString() ? std::optional<QString>(value.toString()) : std::nullopt;
        };
        (void)billiardBillingModeFromString(text("billing_mode"));
        (void)billiardRelayTypeFromString(text("relay_type"));
        (void)billiardRelayTriggerModeFromString(text("relay_trigger_mode"));
        (void)billiardSessionStatusFromString(text("status"));
    }
    return 0;
}
