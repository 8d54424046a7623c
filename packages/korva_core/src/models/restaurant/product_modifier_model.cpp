/*
 * Reads modifier groups and their choices from JSON objects, and writes a choice back to JSON. The
 * caller reads the choices first and hands the list to ModifierGroup::fromMap, which stores it as
 * given without comparing each choice's group id with its own. Product ids take their own path:
 * whatever shape they arrive in, each candidate goes through offerProductId, which drops repeats.
 */
#include "models/restaurant/product_modifier_model.h"

#include <QJsonArray>
#include <QRegularExpression>

#include "models/catalogue_reading.h"
#include "utils/json_value_reading.h"

using namespace JsonValueReading;
using namespace CatalogueReading;

namespace {

// The names in fromMap are bound by position, so this order and the order there must change
// together.
constexpr std::array modifierKeys{
    QLatin1StringView("id"),          QLatin1StringView("group_id"),   QLatin1StringView("name"),
    QLatin1StringView("price_delta"), QLatin1StringView("is_default"), QLatin1StringView("max_qty"),
};

constexpr std::array groupKeys{
    QLatin1StringView("id"),
    QLatin1StringView("name"),
    QLatin1StringView("category_filter"),
    QLatin1StringView("product_ids"),
    QLatin1StringView("productIds"),
    QLatin1StringView("is_required"),
    QLatin1StringView("min_selections"),
    QLatin1StringView("max_selections"),
};

// Appends the id only if it can be read and is not in the list yet, so the first appearance fixes
// its place. The search is linear.
void offerProductId(const QJsonValue &element, QList<qint64> &ids)
{
    std::optional<qint64> id;
    if (element.isNull() || element.isUndefined())
        return;
    if (element.isDouble())
        id = truncateToInteger(element.toDouble());
    else
        id = parseDecimalInteger(textForm(element));
    if (id && !ids.contains(*id))
        ids.append(*id);
}

} // namespace

ProductModifier ProductModifier::fromMap(const QJsonObject &map)
{
    // A missing "price_delta" or "max_qty" takes its value from Fields, here 0 and 1.
    const Fields defaults;
    const auto [id, groupId, name, priceDelta, isDefault, maxQty] = pickMembers(map, modifierKeys);
    const std::optional<qint64> isDefaultNumber = readStrictInteger(isDefault);
    return ProductModifier(Fields{
        .id = readText(id),
        .groupId = readText(groupId),
        .name = readText(name),
        .priceDelta = readStrictNumber(priceDelta).value_or(defaults.priceDelta),
        .isDefault = !isDefaultNumber || *isDefaultNumber != 0,
        .maxQty = readStrictTruncatedInteger(maxQty).value_or(defaults.maxQty),
    });
}

OrderedJsonObject ProductModifier::toMap() const
{
    OrderedJsonObject json;
    // Written as 1 or 0 because fromMap refuses a JSON boolean for "is_default".
    json.insert(QStringLiteral("id"), m.id)
        .insert(QStringLiteral("group_id"), m.groupId)
        .insert(QStringLiteral("name"), m.name)
        .insert(QStringLiteral("price_delta"), m.priceDelta)
        .insert(QStringLiteral("is_default"), m.isDefault ? 1 : 0)
        .insert(QStringLiteral("max_qty"), m.maxQty);
    return json;
}

ModifierGroup ModifierGroup::fromMap(const QJsonObject &map, QList<ProductModifier> modifiers)
{
    const Fields defaults;
    const auto [id, name, categoryFilter, productIds, productIdsCamel, isRequired, minSelections,
                maxSelections] = pickMembers(map, groupKeys);
    const std::optional<qint64> isRequiredNumber = readStrictInteger(isRequired);
    return ModifierGroup(Fields{
        .id = readText(id),
        .name = readText(name),
        .categoryFilter = readTrimmedText(categoryFilter),
        .productIds = parseProductIds(firstPresent(productIds, productIdsCamel).value),
        .isRequired = !isRequiredNumber || *isRequiredNumber != 0,
        .minSelections = readStrictTruncatedInteger(minSelections).value_or(defaults.minSelections),
        .maxSelections = readStrictTruncatedInteger(maxSelections).value_or(defaults.maxSelections),
        .modifiers = std::move(modifiers),
    });
}

QList<qint64> ModifierGroup::parseProductIds(const QJsonValue &value)
{
    QList<qint64> ids;
    if (isAbsent(value))
        return ids;
    if (value.isArray()) {
        const QJsonArray array = value.toArray();
        // A text element is not split here: "1,2" inside an array is offered whole, as one id.
        for (const QJsonValue &element : array)
            offerProductId(element, ids);
        return ids;
    }
    if (value.isDouble()) {
        offerProductId(value, ids);
        return ids;
    }
    // Brackets go only as a pair, so the text has at least two characters and "[]" leaves nothing
    // to split.
    QString text = textForm(value).trimmed();
    if (text.startsWith(u'[') && text.endsWith(u']'))
        text = text.mid(1, text.size() - 2).trimmed();
    if (text.isEmpty())
        return ids;
    // Built once and reused. A run of separators counts as one, and SkipEmptyParts drops the empty
    // ends: ",7; 7|12" gives "7", "7", "12", hence the ids 7 and 12.
    static const QRegularExpression separators(QStringLiteral("[,;|\\s]+"));
    const QStringList pieces = text.split(separators, Qt::SkipEmptyParts);
    for (const QString &piece : pieces)
        offerProductId(QJsonValue(piece), ids);
    return ids;
}
