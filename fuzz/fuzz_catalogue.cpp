// The catalogue: products, categories, modifiers and modifier groups.
#include "fuzz_support.h"
#include "models/pos_category.h"
#include "models/product.h"
#include "models/restaurant/product_modifier_model.h"
#include "utils/parse_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QJsonDocument> document = KorvaFuzz::json(data, size);
    if (!document)
        return 0;
    for (const QJsonObject &object : KorvaFuzz::objects(*document)) {
        // Documented never to fail: no exception is caught.
        const Product product = Product::fromMap(object);
        (void)product.toMap().toJson();
        (void)Product::resolveImagePath(product.imagePath());
        (void)PosCategory::fromMap(object);

        // Holds one modifier when fromMap succeeds and stays empty when it throws, since the
        // argument is evaluated before append runs; the group below is read against whichever list
        // results.
        QList<ProductModifier> modifiers;
        try {
            modifiers.append(ProductModifier::fromMap(object));
            (void)modifiers.constLast().toMap().toJson();
        } catch (const ParseError &) {
        }
        // Kept apart from the try above so that an object refused as a modifier is still read as a
        // group; parseProductIds then runs in either case, with no catch around it.
        try {
            (void)ModifierGroup::fromMap(object, modifiers);
        } catch (const ParseError &) {
        }
        (void)ModifierGroup::parseProductIds(object.value(QLatin1StringView("product_ids")));
    }
    return 0;
}
