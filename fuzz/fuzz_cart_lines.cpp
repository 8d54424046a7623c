// A line of an open tab, read against its product: {"product": {...}, ...line keys} or the line
// alone (then against a product read from the same object), one object or an array of them.
#include "fuzz_support.h"
#include "models/cart_item.h"
#include "models/product.h"
#include "utils/parse_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QJsonDocument> document = KorvaFuzz::json(data, size);
    if (!document)
        return 0;
    for (const QJsonObject &object : KorvaFuzz::objects(*document)) {
        const QJsonValue productValue = object.value(QLatin1StringView("product"));
        const Product product = Product::fromMap(productValue.isObject() ? productValue.toObject() : object);
        try {
            const CartItem line = CartItem::fromMap(object, product);
            (void)line.totalTtc();
            (void)line.totalHt();
            (void)line.totalVat();
            (void)line.unitPriceDiscountedTtc();
            (void)line.effectiveSerialNumbers();
            (void)line.toMap().toJson();
        } catch (const ParseError &) {
        }
    }
    return 0;
}
