// The floor plan: rooms and their tables.
#include "fuzz_support.h"
#include "models/restaurant/floor_plan_model.h"
#include "utils/parse_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QJsonDocument> document = KorvaFuzz::json(data, size);
    if (!document)
        return 0;
    for (const QJsonObject &object : KorvaFuzz::objects(*document)) {
        // The same object is tried as a room and then as a table; with one try for both, a
        // ParseError from Floor would skip the RestaurantTable reading.
        try {
            (void)Floor::fromMap(object);
        } catch (const ParseError &) {
        }
        try {
            (void)RestaurantTable::fromMap(object);
        } catch (const ParseError &) {
        }
    }
    return 0;
}
