#pragma once

#include <optional>
#include <QJsonObject>
#include <QString>

#include "utils/ordered_json.h"

/// @brief One article of the master's catalogue.
///
/// Read tolerantly: no key of a product can make reading fail, each falls back to its default.
class Product {
public:
    struct Fields {
        qint64 id = 0;
        QString ref;
        QString label;
        std::optional<QString> barcode;
        double priceTtc = 0;
        double priceHt = 0;
        /// Percent.
        double vatRate = 20;
        double costPriceHt = 0;
        double stockReel = 0;
        /// 0 or 1.
        qint64 isService = 0;
        QString category = QStringLiteral("Général");
        std::optional<QString> subcategory;
        std::optional<QString> subsubcategory;
        std::optional<QString> colorHex;
        std::optional<QString> imagePath;
        std::optional<qint64> supplierId;
        std::optional<QString> supplierName;
        std::optional<qint64> warehouseId;
        /// As the master wrote it; not parsed into a KitchenStation.
        std::optional<QString> kitchenStation;
        /// As the master wrote it; not parsed into a CourseType.
        std::optional<QString> defaultCourse;
        /// An 86'd product is unavailable.
        bool is86 = false;
        double minStockAlert = 0;
        double priceWholesale = 0;
        std::optional<QString> packBarcode;
        double packQty = 0;
        double packPriceTtc = 0;
        bool trackImei = false;
        bool trackLots = false;
        bool hasVariants = false;
    };

    Product() = default;
    explicit Product(Fields fields)
        : m(std::move(fields))
    {
    }

    qint64 id() const { return m.id; }
    const QString &ref() const { return m.ref; }
    const QString &label() const { return m.label; }
    const std::optional<QString> &barcode() const { return m.barcode; }
    double priceTtc() const { return m.priceTtc; }
    double priceHt() const { return m.priceHt; }
    double vatRate() const { return m.vatRate; }
    double costPriceHt() const { return m.costPriceHt; }
    double stockReel() const { return m.stockReel; }
    qint64 isService() const { return m.isService; }
    const QString &category() const { return m.category; }
    const std::optional<QString> &subcategory() const { return m.subcategory; }
    const std::optional<QString> &subsubcategory() const { return m.subsubcategory; }
    const std::optional<QString> &colorHex() const { return m.colorHex; }
    const std::optional<QString> &imagePath() const { return m.imagePath; }
    const std::optional<qint64> &supplierId() const { return m.supplierId; }
    const std::optional<QString> &supplierName() const { return m.supplierName; }
    const std::optional<qint64> &warehouseId() const { return m.warehouseId; }
    const std::optional<QString> &kitchenStation() const { return m.kitchenStation; }
    const std::optional<QString> &defaultCourse() const { return m.defaultCourse; }
    bool is86() const { return m.is86; }
    double minStockAlert() const { return m.minStockAlert; }
    double priceWholesale() const { return m.priceWholesale; }
    const std::optional<QString> &packBarcode() const { return m.packBarcode; }
    double packQty() const { return m.packQty; }
    double packPriceTtc() const { return m.packPriceTtc; }
    bool trackImei() const { return m.trackImei; }
    bool trackLots() const { return m.trackLots; }
    bool hasVariants() const { return m.hasVariants; }
    const Fields &fields() const { return m; }

    /// Never fails. Prices, the tax rate and the cost take the first of their keys holding a
    /// number, else the text of the first present key.
    static Product fromMap(const QJsonObject &map);
    /// The twenty-nine keys in writer order; absent values as null, the four booleans as 1 or 0.
    OrderedJsonObject toMap() const;
    OrderedJsonObject toJson() const { return toMap(); }

    Product copyWith(std::optional<bool> is86 = {}, std::optional<QString> label = {},
                     std::optional<double> priceHt = {}, std::optional<double> priceTtc = {},
                     std::optional<double> stockReel = {}, std::optional<double> vatRate = {}) const;

    /// The path trimmed; none when absent, blank, or under "assets/images/products/" (a picture
    /// inside the master's own installation, which a satellite cannot load).
    static std::optional<QString> resolveImagePath(const std::optional<QString> &path);

private:
    Fields m;
};
