/*
 * Converts catalogue products between the master's JSON and Product. fromMap accepts several
 * spellings for some values and falls back to the defaults of Fields; toMap writes a single
 * spelling for each, the one fromMap looks at first, so what it writes is read back without the
 * older keys. copyWith derives a changed product from an existing one, and resolveImagePath
 * filters image paths while fromMap reads them.
 */
#include "models/product.h"

#include "models/catalogue_reading.h"
#include "utils/json_value_reading.h"

using namespace JsonValueReading;
using namespace CatalogueReading;

namespace {

/// A barcode: trimmed; blank, or the word null in any case (older masters wrote it), is none.
std::optional<QString> readBarcode(const JsonField &field)
{
    // Trimming comes first, so " NULL " is recognised as none too. The same rule serves the pack
    // barcode.
    auto text = readTrimmedText(field);
    if (text && text->compare(QLatin1StringView("null"), Qt::CaseInsensitive) == 0)
        return std::nullopt;
    return text;
}

/// A value the master may send under several keys, newest spelling first: the first key holding a
/// number wins; otherwise the text of the first key present is parsed.
template<std::size_t N>
double readAliasedDecimal(const std::array<const JsonField *, N> &fields, double fallback)
{
    // Numbers are looked for under all the keys before any text is parsed, so a number under an
    // older key beats a text under a newer one: "price_ht" as "12.5" with "price" as 10 gives 10.
    for (const JsonField *field : fields) {
        if (field->value.isDouble())
            return field->value.toDouble();
    }
    // Only the first present key gets its text parsed. If that fails the fallback is returned and
    // later keys are not tried: "abc" under "price_ht" hides "9" under "price".
    for (const JsonField *field : fields) {
        if (!isAbsent(field->value))
            return parseDecimal(textForm(field->value)).value_or(fallback);
    }
    return fallback;
}

// Matches exactly the text "1" or the number 1; " 1", "01" and true do not count.
bool isTypeOne(const QJsonValue &value)
{
    return (value.isString() && value.toString() == u"1") || (value.isDouble() && value.toDouble() == 1.0);
}

// The order must match the structured binding in fromMap, where each name takes the entry at its
// own position. Two swapped entries would still compile and fill the wrong fields, so add or move
// a key in both places together.
constexpr std::array productKeys{
    QLatin1StringView("id"),
    QLatin1StringView("ref"),
    QLatin1StringView("label"),
    QLatin1StringView("barcode"),
    QLatin1StringView("price_ttc"),
    QLatin1StringView("price_ht"),
    QLatin1StringView("price"),
    QLatin1StringView("vat_rate"),
    QLatin1StringView("tva_tx"),
    QLatin1StringView("cost_price_ht"),
    QLatin1StringView("cost_price"),
    QLatin1StringView("pmp"),
    QLatin1StringView("stock_reel"),
    QLatin1StringView("is_service"),
    QLatin1StringView("fk_product_type"),
    QLatin1StringView("type"),
    QLatin1StringView("category"),
    QLatin1StringView("subcategory"),
    QLatin1StringView("subsubcategory"),
    QLatin1StringView("color_hex"),
    QLatin1StringView("image_path"),
    QLatin1StringView("supplier_id"),
    QLatin1StringView("supplier_name"),
    QLatin1StringView("warehouse_id"),
    QLatin1StringView("kitchen_station"),
    QLatin1StringView("default_course"),
    QLatin1StringView("is_86"),
    QLatin1StringView("min_stock_alert"),
    QLatin1StringView("price_wholesale"),
    QLatin1StringView("pack_barcode"),
    QLatin1StringView("pack_qty"),
    QLatin1StringView("pack_price_ttc"),
    QLatin1StringView("track_imei"),
    QLatin1StringView("track_lots"),
    QLatin1StringView("has_variants"),
};

} // namespace

Product Product::fromMap(const QJsonObject &map)
{
    // Fallbacks come from a default-built Fields, which keeps them in one place: changing a
    // default in the class changes what a missing key gives here.
    const Fields defaults;
    const auto [id, ref, label, barcode, priceTtc, priceHt, price, vatRate, tvaTx, costPriceHt, costPrice,
                pmp, stockReel, isService, fkProductType, type, category, subcategory, subsubcategory,
                colorHex, imagePath, supplierId, supplierName, warehouseId, kitchenStation, defaultCourse,
                is86, minStockAlert, priceWholesale, packBarcode, packQty, packPriceTtc, trackImei, trackLots,
                hasVariants] = pickMembers(map, productKeys);

    // A numeric "is_service" wins, even a 0 against a "type" of 1. When it is missing or not a
    // number, such as true or "1", the two type keys decide instead. The result is kept as an
    // integer rather than a flag, so a value of 2 stays 2.
    qint64 service = defaults.isService;
    if (isService.value.isDouble())
        service = truncateToInteger(isService.value.toDouble());
    else
        service = isTypeOne(fkProductType.value) || isTypeOne(type.value) ? 1 : 0;

    // In each std::array of fields the order is the priority: with "cost_price_ht" null,
    // "cost_price" 4.2 and "pmp" 3.9, the cost is 4.2. The initialisers must stay in the
    // declaration order of Fields, as C++ requires of designated ones.
    return Product(Fields{
        .id = readLenientInteger(id, defaults.id),
        .ref = readText(ref),
        .label = readText(label),
        .barcode = readBarcode(barcode),
        .priceTtc = readDecimal(priceTtc, defaults.priceTtc),
        .priceHt = readAliasedDecimal(std::array{&priceHt, &price}, defaults.priceHt),
        .vatRate = readAliasedDecimal(std::array{&vatRate, &tvaTx}, defaults.vatRate),
        .costPriceHt = readAliasedDecimal(std::array{&costPriceHt, &costPrice, &pmp}, defaults.costPriceHt),
        .stockReel = readDecimal(stockReel, defaults.stockReel),
        .isService = service,
        .category = readText(category, defaults.category),
        .subcategory = readOptionalText(subcategory),
        .subsubcategory = readOptionalText(subsubcategory),
        .colorHex = readOptionalText(colorHex),
        .imagePath = resolveImagePath(readOptionalText(imagePath)),
        .supplierId = readOptionalInteger(supplierId),
        .supplierName = readOptionalText(supplierName),
        .warehouseId = readOptionalInteger(warehouseId),
        .kitchenStation = readOptionalText(kitchenStation),
        .defaultCourse = readOptionalText(defaultCourse),
        .is86 = readFlag(is86),
        .minStockAlert = readDecimal(minStockAlert, defaults.minStockAlert),
        .priceWholesale = readDecimal(priceWholesale, defaults.priceWholesale),
        .packBarcode = readBarcode(packBarcode),
        .packQty = readDecimal(packQty, defaults.packQty),
        .packPriceTtc = readDecimal(packPriceTtc, defaults.packPriceTtc),
        .trackImei = readFlag(trackImei),
        .trackLots = readFlag(trackLots),
        .hasVariants = readFlag(hasVariants),
    });
}

OrderedJsonObject Product::toMap() const
{
    // Flags go out as the numbers 1 and 0, not as JSON booleans. isService is already an integer
    // and is inserted without this step.
    const auto asInt = [](bool flag) { return QJsonValue(flag ? 1 : 0); };
    OrderedJsonObject json;
    // Absent optional values are written as null, so every key is present whatever the product
    // holds. The older spellings "price", "tva_tx", "cost_price", "pmp", "fk_product_type" and
    // "type" are read by fromMap but not written.
    json.insert(QStringLiteral("id"), m.id)
        .insert(QStringLiteral("ref"), m.ref)
        .insert(QStringLiteral("label"), m.label)
        .insert(QStringLiteral("barcode"), orNull(m.barcode))
        .insert(QStringLiteral("price_ttc"), m.priceTtc)
        .insert(QStringLiteral("price_ht"), m.priceHt)
        .insert(QStringLiteral("vat_rate"), m.vatRate)
        .insert(QStringLiteral("cost_price_ht"), m.costPriceHt)
        .insert(QStringLiteral("stock_reel"), m.stockReel)
        .insert(QStringLiteral("is_service"), m.isService)
        .insert(QStringLiteral("category"), m.category)
        .insert(QStringLiteral("subcategory"), orNull(m.subcategory))
        .insert(QStringLiteral("subsubcategory"), orNull(m.subsubcategory))
        .insert(QStringLiteral("color_hex"), orNull(m.colorHex))
        .insert(QStringLiteral("image_path"), orNull(m.imagePath))
        .insert(QStringLiteral("supplier_id"), orNull(m.supplierId))
        .insert(QStringLiteral("supplier_name"), orNull(m.supplierName))
        .insert(QStringLiteral("warehouse_id"), orNull(m.warehouseId))
        .insert(QStringLiteral("kitchen_station"), orNull(m.kitchenStation))
        .insert(QStringLiteral("default_course"), orNull(m.defaultCourse))
        .insert(QStringLiteral("is_86"), asInt(m.is86))
        .insert(QStringLiteral("min_stock_alert"), m.minStockAlert)
        .insert(QStringLiteral("price_wholesale"), m.priceWholesale)
        .insert(QStringLiteral("pack_barcode"), orNull(m.packBarcode))
        .insert(QStringLiteral("pack_qty"), m.packQty)
        .insert(QStringLiteral("pack_price_ttc"), m.packPriceTtc)
        .insert(QStringLiteral("track_imei"), asInt(m.trackImei))
        .insert(QStringLiteral("track_lots"), asInt(m.trackLots))
        .insert(QStringLiteral("has_variants"), asInt(m.hasVariants));
    return json;
}

// Works on a copy of the fields and leaves this product untouched. An argument that is none keeps
// the current value. The prices and the rate are independent: passing only a new vatRate leaves
// priceHt and priceTtc as they were, so a caller that needs them to agree must pass them together.
Product Product::copyWith(std::optional<bool> is86, std::optional<QString> label,
                          std::optional<double> priceHt, std::optional<double> priceTtc,
                          std::optional<double> stockReel, std::optional<double> vatRate) const
{
    Fields fields = m;
    // Tests whether a value was given, not whether it is true, so passing false clears the flag;
    // likewise a stockReel of 0 below is applied.
    if (is86)
        fields.is86 = *is86;
    if (label)
        fields.label = std::move(*label);
    if (priceHt)
        fields.priceHt = *priceHt;
    if (priceTtc)
        fields.priceTtc = *priceTtc;
    if (stockReel)
        fields.stockReel = *stockReel;
    if (vatRate)
        fields.vatRate = *vatRate;
    return Product(std::move(fields));
}

// Gives none for a path that is absent, blank or under the "assets/images/products/" prefix, and
// otherwise the trimmed path; it does not check that a file exists.
std::optional<QString> Product::resolveImagePath(const std::optional<QString> &path)
{
    if (!path)
        return std::nullopt;
    QString trimmed = path->trimmed();
    // The prefix is compared after trimming, case-sensitively and only at the start:
    // "assets/images/products/a.png" gives none, but "/srv/assets/images/products/a.png" is kept.
    if (trimmed.isEmpty() || trimmed.startsWith(QLatin1StringView("assets/images/products/")))
        return std::nullopt;
    return trimmed;
}
