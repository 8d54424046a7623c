// Kitchen tickets and their lines: one object, or an array as snapshots and calling updates send them.
#include <QJsonArray>

#include "fuzz_support.h"
#include "models/restaurant/kitchen_order_model.h"
#include "utils/parse_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QJsonDocument> document = KorvaFuzz::json(data, size);
    if (!document)
        return 0;
    for (const QJsonObject &object : KorvaFuzz::objects(*document)) {
        try {
            const KitchenOrder order = KitchenOrder::fromMap(object);
            (void)order.isVisibleOnTv();
            (void)order.resolvedStation();
        } catch (const ParseError &) {
        }
        try {
            (void)KitchenOrderItem::fromMap(object);
        } catch (const ParseError &) {
        }
    }
    if (document->isArray()) {
        // The second reading of the same list takes the orders kept from the first.
        KitchenOrderListReader reader;
        for (int pass = 0; pass < 2; ++pass) {
            try {
                (void)reader.read(document->array());
            } catch (const ParseError &) {
            }
        }
    }
    return 0;
}
