// Promotions: fixed-price menus with their slots, and pricing rules.
#include "fuzz_support.h"
#include "models/hospitality_promotions.h"
#include "utils/parse_error.h"

// Hands the same object to three readers in turn, each under its own try, so a ParseError from one
// still lets the next two run; an exception of any other type leaves the function uncaught.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QJsonDocument> document = KorvaFuzz::json(data, size);
    if (!document)
        return 0;
    for (const QJsonObject &object : KorvaFuzz::objects(*document)) {
        try {
            (void)ComboMenu::fromMap(object);
        } catch (const ParseError &) {
        }
        try {
            (void)ComboSlot::fromMap(object);
        } catch (const ParseError &) {
        }
        try {
            (void)PricingRule::fromMap(object);
        } catch (const ParseError &) {
        }
    }
    return 0;
}
