/*
 * Builds a PosCategory from a JSON object, truncating a numeric display order toward zero: 2.9
 * becomes 2, while the text "3" gives 0.
 */
#include "models/pos_category.h"

#include "models/catalogue_reading.h"
#include "utils/json_value_reading.h"

using namespace JsonValueReading;

PosCategory PosCategory::fromMap(const QJsonObject &map)
{
    const QJsonValue displayOrder = map.value(QLatin1StringView("display_order"));
    return PosCategory(Fields{
        .name = readText(map, QLatin1StringView("name")),
        .displayOrder =
            displayOrder.isDouble() ? CatalogueReading::truncateToInteger(displayOrder.toDouble()) : 0,
    });
}
