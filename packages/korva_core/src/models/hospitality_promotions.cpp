/*
 * Turns JSON objects into ComboSlot, ComboMenu and PricingRule values. Each fromMap picks its keys
 * through a table and binds them by position, then fills Fields with readers of differing
 * strictness: quantities, prices, rates and priorities throw ParseError on a wrong type, while
 * flags, days and ids inside lists are read leniently. A menu builds its slots through
 * ComboSlot::fromMap, so whether a bad slot fails the whole menu depends on which key the slots
 * came from.
 */
#include "models/hospitality_promotions.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "models/catalogue_reading.h"
#include "utils/json_value_reading.h"
#include "utils/parse_error.h"

using namespace JsonValueReading;
using namespace CatalogueReading;

namespace {

/// *inactive flag*: only false or the number 0 switch it off; a missing value leaves it on.
bool readActiveFlag(const JsonField &field)
{
    // A null or a text is neither a bool nor a number here, so it falls through to the last line
    // and counts as on; even the text "0" leaves the flag on.
    if (field.value.isBool())
        return field.value.toBool();
    return !(field.value.isDouble() && field.value.toDouble() == 0);
}

/// *day or id number*: a JSON integer as is, else its text form parsed; unparsable is 0.
qint64 readIdNumber(const QJsonValue &value)
{
    return readLenientInteger(JsonField{value, QLatin1StringView("")}, 0);
}

// Decides whether a "_json" text key takes precedence over its array key: a blank text counts as
// not given, and so does a value that is not a string.
bool isNonBlankText(const QJsonValue &value)
{
    return value.isString() && !value.toString().trimmed().isEmpty();
}

/// The JSON array a text holds; none when it does not parse or holds something else.
std::optional<QJsonArray> decodeArray(const QString &text)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    // The text "[]" passes and gives an empty array, which callers can tell apart from none.
    if (error.error != QJsonParseError::NoError || !document.isArray())
        return std::nullopt;
    return document.array();
}

// Keeps the days in the order given, duplicates included. An unreadable element becomes 0 and
// drops out with the other values outside 1 to 7: [1, "3", 9, "x"] gives 1 and 3.
QList<qint64> readDays(const QJsonArray &array)
{
    QList<qint64> days;
    for (const QJsonValue &element : array) {
        const qint64 day = readIdNumber(element);
        if (day >= 1 && day <= 7)
            days.append(day);
    }
    return days;
}

// Once "days_json" is non-blank it decides alone: if it is broken or holds no valid day, the
// result is empty and "days_of_week" is not consulted.
QList<qint64> readDaysOfRule(const JsonField &daysJson, const JsonField &daysOfWeek)
{
    if (isNonBlankText(daysJson.value)) {
        const auto array = decodeArray(daysJson.value.toString());
        return array ? readDays(*array) : QList<qint64>();
    }
    return daysOfWeek.value.isArray() ? readDays(daysOfWeek.value.toArray()) : QList<qint64>();
}

// Elements that are not objects are skipped, but a ParseError from a slot passes through to
// readSlotsOfMenu, which handles it differently for its two sources.
QList<ComboSlot> readSlotArray(const QJsonArray &array)
{
    QList<ComboSlot> slotList;
    for (const QJsonValue &element : array) {
        if (element.isObject())
            slotList.append(ComboSlot::fromMap(element.toObject()));
    }
    return slotList;
}

/// A bad slot inside the "slots_json" text drops all of that text's slots, never the menu.
QList<ComboSlot> readSlotsOfMenu(const JsonField &slotsJson, const JsonField &slotArray)
{
    if (isNonBlankText(slotsJson.value)) {
        const auto array = decodeArray(slotsJson.value.toString());
        if (!array)
            return {};
        // Slots are collected in a local list inside readSlotArray, so a throw on the third slot
        // also discards the two already read.
        try {
            return readSlotArray(*array);
        } catch (const ParseError &) {
            return {};
        }
    }
    // Outside the try on purpose of the contract in the header: a bad slot in the "slots" array
    // makes ComboMenu::fromMap throw.
    return slotArray.value.isArray() ? readSlotArray(slotArray.value.toArray()) : QList<ComboSlot>();
}

// Strict about the container, lenient about its content: a present value that is not an array
// throws, while elements that read as 0 or less are dropped, so [4, "7", 0, "x"] gives 4 and 7.
QList<qint64> readAllowedProductIds(const JsonField &field)
{
    if (isAbsent(field.value))
        return {};
    if (!field.value.isArray())
        throw ParseError(QStringLiteral("\"%1\" is not an array: %2").arg(field.key, textForm(field.value)));
    QList<qint64> ids;
    const QJsonArray array = field.value.toArray();
    for (const QJsonValue &element : array) {
        const qint64 id = readIdNumber(element);
        if (id > 0)
            ids.append(id);
    }
    return ids;
}

// The order must match the structured binding in ComboSlot::fromMap. Swapping two entries still
// compiles and puts one key's value into another field.
constexpr std::array slotKeys{
    QLatin1StringView("name"),
    QLatin1StringView("allowed_category"),
    QLatin1StringView("allowed_product_ids"),
    QLatin1StringView("quantity"),
    QLatin1StringView("is_required"),
};

// Bound by position in ComboMenu::fromMap; the two slot keys come first here although comboSlots
// is the last field.
constexpr std::array menuKeys{
    QLatin1StringView("slots_json"), QLatin1StringView("slots"),       QLatin1StringView("id"),
    QLatin1StringView("name"),       QLatin1StringView("category"),    QLatin1StringView("price_ttc"),
    QLatin1StringView("vat_rate"),   QLatin1StringView("image_path"),  QLatin1StringView("color_hex"),
    QLatin1StringView("is_active"),  QLatin1StringView("description"),
};

// Bound by position in PricingRule::fromMap, so a new key needs a new name at the same place
// there.
constexpr std::array ruleKeys{
    QLatin1StringView("days_json"),
    QLatin1StringView("days_of_week"),
    QLatin1StringView("id"),
    QLatin1StringView("name"),
    QLatin1StringView("discount_type"),
    QLatin1StringView("discount_value"),
    QLatin1StringView("target_scope"),
    QLatin1StringView("target_category"),
    QLatin1StringView("target_product_id"),
    QLatin1StringView("start_time"),
    QLatin1StringView("end_time"),
    QLatin1StringView("is_active"),
    QLatin1StringView("priority"),
};

} // namespace

ComboSlot ComboSlot::fromMap(const QJsonObject &map)
{
    // A default-built Fields supplies the fallbacks, so a slot without "quantity" gets the 1
    // declared in the header.
    const Fields defaults;
    const auto [name, allowedCategory, allowedProductIds, quantity, isRequired] = pickMembers(map, slotKeys);
    return ComboSlot(Fields{
        .name = readText(name),
        .allowedCategory = readOptionalText(allowedCategory),
        .allowedProductIds = readAllowedProductIds(allowedProductIds),
        .quantity = readStrictTruncatedInteger(quantity).value_or(defaults.quantity),
        .isRequired = readActiveFlag(isRequired),
    });
}

ComboMenu ComboMenu::fromMap(const QJsonObject &map)
{
    const Fields defaults;
    const auto [slotsJson, slotArray, id, name, category, priceTtc, vatRate, imagePath, colorHex, isActive,
                description] = pickMembers(map, menuKeys);
    // Designated initialisers follow the declaration order of Fields and are evaluated in that
    // order, so a bad "price_ttc" throws before the slots are read.
    return ComboMenu(Fields{
        .id = readText(id),
        .name = readText(name),
        .category = readText(category),
        .priceTtc = readStrictNumber(priceTtc).value_or(defaults.priceTtc),
        .vatRate = readStrictNumber(vatRate).value_or(defaults.vatRate),
        .imagePath = readOptionalText(imagePath),
        .colorHex = readOptionalText(colorHex),
        .isActive = readActiveFlag(isActive),
        .description = readOptionalText(description),
        .comboSlots = readSlotsOfMenu(slotsJson, slotArray),
    });
}

PricingRule PricingRule::fromMap(const QJsonObject &map)
{
    const Fields defaults;
    const auto [daysJson, daysOfWeek, id, name, discountType, discountValue, targetScope, targetCategory,
                targetProductId, startTime, endTime, isActive, priority] = pickMembers(map, ruleKeys);
    // The discount type, the scope and the times are taken as texts and not checked against known
    // values, so a rule with an unfamiliar type is still built.
    return PricingRule(Fields{
        .id = readText(id),
        .name = readText(name),
        .discountType = readText(discountType),
        .discountValue = readStrictNumber(discountValue).value_or(defaults.discountValue),
        .targetScope = readText(targetScope),
        .targetCategory = readOptionalText(targetCategory),
        .targetProductId = readOptionalInteger(targetProductId),
        .daysOfWeek = readDaysOfRule(daysJson, daysOfWeek),
        .startTime = readOptionalText(startTime),
        .endTime = readOptionalText(endTime),
        .isActive = readActiveFlag(isActive),
        .priority = readStrictTruncatedInteger(priority).value_or(defaults.priority),
    });
}
