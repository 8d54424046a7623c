#pragma once

#include <optional>
#include <QJsonObject>
#include <QList>
#include <QString>
#include <QStringList>

#include "models/product.h"
#include "models/restaurant/kitchen_order_model.h"
#include "models/restaurant/product_modifier_model.h"
#include "utils/ordered_json.h"

/// Which of a line's two discounts rules: a percentage of the unit price, or an amount per unit.
enum class DiscountType { percentage, amount };
/// Exactly "amount" is amount (no trimming, no case folding); anything else, or none, is percentage.
DiscountType discountTypeFromString(const std::optional<QString> &text);
QString discountTypeName(DiscountType type);

/// The optional values of a cart line; what is not given takes the line's default.
struct CartItemOptions {
    /// Replaces the product's priceTtc as the line's unit price.
    std::optional<double> customUnitPriceTtc;
    double discountPercent = 0;
    double discountAmount = 0;
    DiscountType discountType = DiscountType::percentage;
    std::optional<QString> serialNumber;
    QStringList serialNumbers;
    std::optional<qint64> variantId;
    std::optional<QString> variantLabel;
    std::optional<qint64> lotId;
    std::optional<QString> lotNumber;
    std::optional<QString> note;
    QList<ProductModifier> selectedModifiers;
    double sentToKitchenQty = 0;
    bool isHeld = false;
    std::optional<qint64> seatNumber;
    /// Percent; replaces the product's vatRate.
    std::optional<double> vatRateOverride;
    bool isComp = false;
    std::optional<QString> compReason;
    std::optional<QString> lineId;
};

/// @brief One line of an order being taken: a product, a quantity, its price, discount and tax, and
/// the waiter's service details. Amounts are in the store's currency and never rounded here.
class CartItem {
public:
    using Options = CartItemOptions;

    struct Fields {
        Product product;
        double quantity = 0;
        double unitPriceTtc = 0;
        double discountPercent = 0;
        double discountAmount = 0;
        DiscountType discountType = DiscountType::percentage;
        /// The serial number given on its own, trimmed; see serialNumber() for the line's first one.
        std::optional<QString> singleSerialNumber;
        QStringList serialNumbers;
        std::optional<qint64> variantId;
        std::optional<QString> variantLabel;
        std::optional<qint64> lotId;
        std::optional<QString> lotNumber;
        std::optional<QString> note;
        QList<ProductModifier> selectedModifiers;
        CourseType course = CourseType::main;
        double sentToKitchenQty = 0;
        bool isHeld = false;
        std::optional<qint64> seatNumber;
        std::optional<double> vatRateOverride;
        bool isComp = false;
        std::optional<QString> compReason;
        std::optional<QString> lineId;
    };

    /// Normalises the serial numbers and completes the discount: a percentage discount gets its
    /// amount per unit, an amount discount its percentage (clamped to 0..100).
    CartItem(Product product, double quantity, CourseType course, Options options = {});

    const Product &product() const { return m.product; }
    double quantity() const { return m.quantity; }
    double unitPriceTtc() const { return m.unitPriceTtc; }
    double discountPercent() const { return m.discountPercent; }
    double discountAmount() const { return m.discountAmount; }
    DiscountType discountType() const { return m.discountType; }
    const std::optional<QString> &singleSerialNumber() const { return m.singleSerialNumber; }
    const QStringList &serialNumbers() const { return m.serialNumbers; }
    const std::optional<qint64> &variantId() const { return m.variantId; }
    const std::optional<QString> &variantLabel() const { return m.variantLabel; }
    const std::optional<qint64> &lotId() const { return m.lotId; }
    const std::optional<QString> &lotNumber() const { return m.lotNumber; }
    const std::optional<QString> &note() const { return m.note; }
    const QList<ProductModifier> &selectedModifiers() const { return m.selectedModifiers; }
    CourseType course() const { return m.course; }
    double sentToKitchenQty() const { return m.sentToKitchenQty; }
    bool isHeld() const { return m.isHeld; }
    const std::optional<qint64> &seatNumber() const { return m.seatNumber; }
    const std::optional<double> &vatRateOverride() const { return m.vatRateOverride; }
    bool isComp() const { return m.isComp; }
    const std::optional<QString> &compReason() const { return m.compReason; }
    const std::optional<QString> &lineId() const { return m.lineId; }
    const Fields &fields() const { return m; }

    /// 0 on a complimentary line; a negative unit price is never discounted.
    double unitPriceDiscountedTtc() const;
    double totalTtc() const;
    /// totalTtc without the line's tax; equal to totalTtc when the rate is not above 0.
    double totalHt() const;
    double totalVat() const;
    /// vatRateOverride when present, else the product's vatRate.
    double effectiveVatRate() const;
    /// The first of serialNumbers, else the single serial number.
    std::optional<QString> serialNumber() const;
    /// serialNumbers trimmed without blanks; else the single serial number alone when not blank.
    QStringList effectiveSerialNumbers() const;

    /// Reads a line of an open tab whose product the caller has already found. A "vat_rate" that
    /// differs from the product's gives the line a copy of the product at that rate. Throws
    /// ParseError when "quantity" or "unit_price_ttc" is missing or not a number, or when an
    /// optional numeric key holds another type; unreadable modifiers are dropped instead.
    static CartItem fromMap(const QJsonObject &map, const Product &product);
    /// The line with its totals. line_id, serial_numbers, the variant and the lot keys only when set;
    /// the other absent values as null; modifiers_json as the JSON text of the modifiers.
    OrderedJsonObject toMap() const;
    OrderedJsonObject toJson() const { return toMap(); }

private:
    Fields m;
};
