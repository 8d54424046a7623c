/*
 * Reads a sale line from JSON for a given product, works out its price, discount and tax, and
 * writes it back as ordered JSON. Reading picks the known keys in one pass, converts them to
 * Options and hands them to the constructor, which settles discount and serial numbers in m.
 * Totals are not stored: each call derives them from the discounted unit price, the quantity and
 * the effective tax rate. Writing uses those same calculations, and reading ignores the written
 * totals.
 */
#include "models/cart_item.h"

#include <algorithm>
#include <cmath>
#include <QJsonArray>
#include <QJsonDocument>

#include "models/catalogue_reading.h"
#include "utils/json_value_reading.h"
#include "utils/parse_error.h"

using namespace JsonValueReading;
using namespace CatalogueReading;

DiscountType discountTypeFromString(const std::optional<QString> &text)
{
    // The match is exact: absent or unknown text, or "Amount" with a capital, falls back to
    // percentage.
    return text && *text == u"amount" ? DiscountType::amount : DiscountType::percentage;
}

QString discountTypeName(DiscountType type)
{
    switch (type) {
    case DiscountType::percentage:
        return QStringLiteral("percentage");
    case DiscountType::amount:
        return QStringLiteral("amount");
    }
    // Reached only by a value outside the enumerators; it agrees with the fallback used when
    // reading.
    return QStringLiteral("percentage");
}

namespace {

// Blank text counts as no text, so callers need only one test for both.
std::optional<QString> trimmedOrNone(const std::optional<QString> &text)
{
    if (!text)
        return std::nullopt;
    QString trimmed = text->trimmed();
    if (trimmed.isEmpty())
        return std::nullopt;
    return trimmed;
}

/// The list trimmed, without blanks or repeats; the single serial number first unless already listed.
QStringList normalizeSerialNumbers(const QStringList &given, const std::optional<QString> &single)
{
    QStringList serials;
    serials.reserve(given.size() + 1);
    for (const QString &entry : given) {
        const QString trimmed = entry.trimmed();
        // Comparing after trimming makes " A1" and "A1" the same number; the first occurrence
        // keeps its place.
        if (!trimmed.isEmpty() && !serials.contains(trimmed))
            serials.append(trimmed);
    }
    // The single number must already be trimmed for this comparison to work. With A1 and B2 in the
    // list, a single C3 gives C3, A1, B2, while a single B2 leaves the order as A1, B2.
    if (single && !serials.contains(*single))
        serials.prepend(*single);
    return serials;
}

/// A line's modifiers are all or nothing: one element a modifier cannot read drops them all.
QList<ProductModifier> readModifiers(const JsonField &field)
{
    const auto text = readOptionalText(field);
    if (!text)
        return {};
    // The modifiers arrive as a text that itself holds JSON. Malformed text gives a null document,
    // which is not an array, so it ends as no modifiers.
    const QJsonDocument document = QJsonDocument::fromJson(text->toUtf8());
    if (!document.isArray())
        return {};
    const QJsonArray array = document.array();
    QList<ProductModifier> modifiers;
    modifiers.reserve(array.size());
    try {
        for (const QJsonValue &element : array) {
            if (!element.isObject())
                return {};
            modifiers.append(ProductModifier::fromMap(element.toObject()));
        }
    } catch (const ParseError &) {
        // Caught here so that an unreadable modifier costs the line its modifiers but does not
        // make the whole line fail.
        return {};
    }
    return modifiers;
}

QStringList distinctTrimmedTexts(const QJsonArray &array)
{
    QStringList texts;
    for (const QJsonValue &element : array) {
        if (isAbsent(element))
            continue;
        const QString text = textForm(element).trimmed();
        if (!text.isEmpty() && !texts.contains(text))
            texts.append(text);
    }
    return texts;
}

/// An array of serial numbers, or a text holding the JSON of one; anything else gives none.
QStringList readSerialNumbers(const JsonField &field)
{
    if (field.value.isArray())
        return distinctTrimmedTexts(field.value.toArray());
    // Blank text is ruled out before parsing; text that parses to something other than an array
    // falls through to the empty list.
    if (field.value.isString() && !field.value.toString().trimmed().isEmpty()) {
        const QJsonDocument document = QJsonDocument::fromJson(field.value.toString().toUtf8());
        if (document.isArray())
            return distinctTrimmedTexts(document.array());
    }
    return {};
}

/// A number the line cannot do without; missing, null or another type throws.
double readRequiredNumber(const JsonField &field)
{
    const auto number = readStrictNumber(field);
    if (!number)
        throw ParseError(QStringLiteral("\"%1\" is missing").arg(field.key));
    return *number;
}

/// A line may carry its own tax rate: the product is copied at that rate, with its price without
/// tax re-derived from its price with tax.
Product productAtRate(const Product &product, std::optional<double> rate)
{
    // Rates within 0.001 of each other count as equal, so 20.0005 against 20 keeps the product as
    // it is, including its own price without tax.
    if (!rate || std::fabs(*rate - product.vatRate()) <= 0.001)
        return product;
    // At 20 % the divisor is 1.2, so a price of 12 with tax becomes 10 without. At 0 % both prices
    // are equal.
    const double divisor = 1 + *rate / 100;
    // A rate of -100 % or below would divide by zero or flip the sign of the price.
    const double priceHt = divisor > 0 && *rate != 0 ? product.priceTtc() / divisor : product.priceTtc();
    return product.copyWith({}, {}, priceHt, {}, {}, *rate);
}

// The order is a contract with the structured binding in fromMap, which names the results by
// position. Adding, removing or moving a key here needs the same change there; moving one on one
// side only would read a field from another field's key.
constexpr std::array lineKeys{
    QLatin1StringView("discount_type"),
    QLatin1StringView("vat_rate"),
    QLatin1StringView("vat_rate_override"),
    QLatin1StringView("modifiers_json"),
    QLatin1StringView("line_id"),
    QLatin1StringView("lineId"),
    QLatin1StringView("serial_number"),
    QLatin1StringView("serialNumber"),
    QLatin1StringView("serial_numbers"),
    QLatin1StringView("serialNumbers"),
    QLatin1StringView("variant_id"),
    QLatin1StringView("variantId"),
    QLatin1StringView("variant_label"),
    QLatin1StringView("variantLabel"),
    QLatin1StringView("lot_id"),
    QLatin1StringView("lotId"),
    QLatin1StringView("lot_number"),
    QLatin1StringView("lotNumber"),
    QLatin1StringView("quantity"),
    QLatin1StringView("unit_price_ttc"),
    QLatin1StringView("discount_percent"),
    QLatin1StringView("discount_amount"),
    QLatin1StringView("note"),
    QLatin1StringView("course"),
    QLatin1StringView("sent_to_kitchen_qty"),
    QLatin1StringView("is_held"),
    QLatin1StringView("seat_number"),
    QLatin1StringView("is_comp"),
    QLatin1StringView("comp_reason"),
};

} // namespace

CartItem::CartItem(Product product, double quantity, CourseType course, Options options)
{
    // Trimmed before it goes to normalizeSerialNumbers, which compares it with trimmed entries.
    const std::optional<QString> single = trimmedOrNone(options.serialNumber);
    // A custom price wins even when it is 0; only an absent one falls back to the product's price.
    const double unitPrice = options.customUnitPriceTtc ? *options.customUnitPriceTtc : product.priceTtc();
    double percent = options.discountPercent;
    double amount = options.discountAmount;
    // Fills in whichever discount form is missing, per unit and not per line. An amount of 2 on a
    // price of 8 gives 25 %, and an amount of 10 is capped at 100 %; 10 % on 12 gives an amount of
    // 1.2. The price must be above 0 to divide by it. When both forms are already set, neither is
    // recalculated.
    if (options.discountType == DiscountType::amount && amount > 0 && percent == 0 && unitPrice > 0)
        percent = std::clamp(amount / unitPrice * 100, 0.0, 100.0);
    else if (options.discountType == DiscountType::percentage && percent > 0 && amount == 0)
        amount = unitPrice * percent / 100;

    // The product is moved from here, so the unit price has to be read from it beforehand.
    m = Fields{
        .product = std::move(product),
        .quantity = quantity,
        .unitPriceTtc = unitPrice,
        .discountPercent = percent,
        .discountAmount = amount,
        .discountType = options.discountType,
        .singleSerialNumber = single,
        .serialNumbers = normalizeSerialNumbers(options.serialNumbers, single),
        .variantId = options.variantId,
        .variantLabel = std::move(options.variantLabel),
        .lotId = options.lotId,
        .lotNumber = std::move(options.lotNumber),
        .note = std::move(options.note),
        .selectedModifiers = std::move(options.selectedModifiers),
        .course = course,
        .sentToKitchenQty = options.sentToKitchenQty,
        .isHeld = options.isHeld,
        .seatNumber = options.seatNumber,
        .vatRateOverride = options.vatRateOverride,
        .isComp = options.isComp,
        .compReason = std::move(options.compReason),
        .lineId = std::move(options.lineId),
    };
}

double CartItem::unitPriceDiscountedTtc() const
{
    // Checked first, so a comped line is free whatever its price or discount.
    if (m.isComp)
        return 0;
    // A negative price is returned without discount. This must stay ahead of the clamp below,
    // whose upper bound would otherwise be less than its lower bound, which std::clamp does not
    // allow.
    if (m.unitPriceTtc < 0)
        return m.unitPriceTtc;
    if (m.discountType == DiscountType::percentage)
        return m.unitPriceTtc * (1 - m.discountPercent / 100);
    // The clamp keeps the result between 0 and the unit price: an amount of 10 on a price of 8
    // gives 0, and a negative amount does not raise the price.
    return m.unitPriceTtc - std::clamp(m.discountAmount, 0.0, m.unitPriceTtc);
}

double CartItem::totalTtc() const
{
    return unitPriceDiscountedTtc() * m.quantity;
}

double CartItem::effectiveVatRate() const
{
    // The override wins over the product's rate, which fromMap may already have replaced with the
    // line's own vat_rate.
    return m.vatRateOverride ? *m.vatRateOverride : m.product.vatRate();
}

double CartItem::totalHt() const
{
    const double rate = effectiveVatRate();
    // The price includes tax, so tax is divided out: 12 at 20 % gives 10. A rate of 0 or below
    // leaves the total unchanged, and the tax is then 0.
    return rate > 0 ? totalTtc() / (1 + rate / 100) : totalTtc();
}

double CartItem::totalVat() const
{
    // Taken as a difference rather than from the rate, so it follows whatever totalHt decides.
    return totalTtc() - totalHt();
}

std::optional<QString> CartItem::serialNumber() const
{
    // The first entry is the single number only if the list did not already hold it further down.
    if (!m.serialNumbers.isEmpty())
        return m.serialNumbers.first();
    return m.singleSerialNumber;
}

QStringList CartItem::effectiveSerialNumbers() const
{
    if (!m.serialNumbers.isEmpty()) {
        QStringList serials;
        serials.reserve(m.serialNumbers.size());
        for (const QString &entry : m.serialNumbers) {
            const QString trimmed = entry.trimmed();
            if (!trimmed.isEmpty())
                serials.append(trimmed);
        }
        return serials;
    }
    if (m.singleSerialNumber && !m.singleSerialNumber->trimmed().isEmpty())
        return {m.singleSerialNumber->trimmed()};
    return {};
}

// Builds a line around the product the caller supplies; the product keys in the map are not read.
// Where two spellings of a key are accepted, both are passed to firstPresent, snake case first.
CartItem CartItem::fromMap(const QJsonObject &map, const Product &product)
{
    const auto [discountType, vatRate, vatRateOverride, modifiersJson, lineIdSnake, lineIdCamel,
                serialNumberSnake, serialNumberCamel, serialNumbersSnake, serialNumbersCamel, variantIdSnake,
                variantIdCamel, variantLabelSnake, variantLabelCamel, lotIdSnake, lotIdCamel, lotNumberSnake,
                lotNumberCamel, quantity, unitPriceTtc, discountPercent, discountAmount, note, course,
                sentToKitchenQty, isHeld, seatNumber, isComp, compReason] = pickMembers(map, lineKeys);

    // Quantity and unit price have no default: without either, a ParseError leaves this method
    // before a line is built.
    const double lineQuantity = readRequiredNumber(quantity);
    const double unitPrice = readRequiredNumber(unitPriceTtc);
    // The rate from vat_rate is not stored here, as it goes into the product copy below;
    // vat_rate_override stays a separate field of the line.
    Options options{
        .customUnitPriceTtc = unitPrice,
        .discountPercent = readStrictNumber(discountPercent).value_or(0),
        .discountAmount = readStrictNumber(discountAmount).value_or(0),
        .discountType = discountTypeFromString(readOptionalText(discountType)),
        .serialNumber = readTrimmedText(firstPresent(serialNumberSnake, serialNumberCamel)),
        .serialNumbers = readSerialNumbers(firstPresent(serialNumbersSnake, serialNumbersCamel)),
        .variantId = readOptionalInteger(firstPresent(variantIdSnake, variantIdCamel)),
        .variantLabel = readTrimmedText(firstPresent(variantLabelSnake, variantLabelCamel)),
        .lotId = readOptionalInteger(firstPresent(lotIdSnake, lotIdCamel)),
        .lotNumber = readTrimmedText(firstPresent(lotNumberSnake, lotNumberCamel)),
        .note = readOptionalText(note),
        .selectedModifiers = readModifiers(modifiersJson),
        .sentToKitchenQty = readStrictNumber(sentToKitchenQty).value_or(0),
        .isHeld = readFlag(isHeld),
        .seatNumber = readStrictTruncatedInteger(seatNumber),
        .vatRateOverride = readStrictNumber(vatRateOverride),
        .isComp = readFlag(isComp),
        .compReason = readOptionalText(compReason),
        .lineId = readTrimmedText(firstPresent(lineIdSnake, lineIdCamel)),
    };
    // productAtRate works from the product's own price with tax. The line's unit price is
    // unaffected, since it travels in the options as the custom price.
    return CartItem(productAtRate(product, readStrictNumber(vatRate)), lineQuantity,
                    courseTypeFromString(readOptionalText(course)), std::move(options));
}

// Optional identifiers and labels are left out when absent or blank, while fields such as the note
// and seat number are written as null.
OrderedJsonObject CartItem::toMap() const
{
    OrderedJsonObject json;
    if (const auto id = trimmedOrNone(m.lineId))
        json.insert(QStringLiteral("line_id"), *id);
    // Both discount forms are written as the constructor settled them. The rate written is the
    // effective one, so an override appears here as well as under its own key.
    json.insert(QStringLiteral("product_id"), m.product.id())
        .insert(QStringLiteral("product_ref"), m.product.ref())
        .insert(QStringLiteral("product_label"), m.product.label())
        .insert(QStringLiteral("product_category"), m.product.category())
        .insert(QStringLiteral("quantity"), m.quantity)
        .insert(QStringLiteral("unit_price_ttc"), m.unitPriceTtc)
        .insert(QStringLiteral("discount_percent"), m.discountPercent)
        .insert(QStringLiteral("discount_amount"), m.discountAmount)
        .insert(QStringLiteral("discount_type"), discountTypeName(m.discountType))
        .insert(QStringLiteral("total_ttc"), totalTtc())
        .insert(QStringLiteral("total_ht"), totalHt())
        .insert(QStringLiteral("total_vat"), totalVat())
        .insert(QStringLiteral("vat_rate"), effectiveVatRate())
        .insert(QStringLiteral("is_service"), m.product.isService())
        .insert(QStringLiteral("serial_number"), orNull(serialNumber()));
    // An empty list leaves the key out, unlike serial_number above, which is then null.
    if (const QStringList serials = effectiveSerialNumbers(); !serials.isEmpty())
        json.insert(QStringLiteral("serial_numbers"), QJsonArray::fromStringList(serials));
    if (m.variantId)
        json.insert(QStringLiteral("variant_id"), *m.variantId);
    if (const auto label = trimmedOrNone(m.variantLabel))
        json.insert(QStringLiteral("variant_label"), *label);
    if (m.lotId)
        json.insert(QStringLiteral("lot_id"), *m.lotId);
    if (const auto lot = trimmedOrNone(m.lotNumber))
        json.insert(QStringLiteral("lot_number"), *lot);

    // The array is joined as text because a QJsonArray would hold each modifier as a QJsonObject,
    // which sorts its keys. No modifiers gives "[]".
    QByteArray modifiers("[");
    for (qsizetype i = 0; i < m.selectedModifiers.size(); ++i) {
        if (i > 0)
            modifiers += ',';
        modifiers += m.selectedModifiers[i].toMap().toJson();
    }
    modifiers += ']';

    // Flags are written as 1 or 0 rather than as booleans. The modifiers go in as one string, the
    // form readModifiers parses back.
    json.insert(QStringLiteral("note"), orNull(m.note))
        .insert(QStringLiteral("course"), courseTypeName(m.course))
        .insert(QStringLiteral("sent_to_kitchen_qty"), m.sentToKitchenQty)
        .insert(QStringLiteral("is_held"), m.isHeld ? 1 : 0)
        .insert(QStringLiteral("seat_number"), orNull(m.seatNumber))
        .insert(QStringLiteral("vat_rate_override"), orNull(m.vatRateOverride))
        .insert(QStringLiteral("is_comp"), m.isComp ? 1 : 0)
        .insert(QStringLiteral("comp_reason"), orNull(m.compReason))
        .insert(QStringLiteral("modifiers_json"), QString::fromUtf8(modifiers));
    return json;
}
