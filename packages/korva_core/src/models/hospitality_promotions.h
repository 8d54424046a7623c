#pragma once

#include <optional>
#include <QJsonObject>
#include <QList>
#include <QString>

/// @brief One slot of a combo menu, filled from a category or from a list of products.
class ComboSlot {
public:
    struct Fields {
        QString name;
        std::optional<QString> allowedCategory;
        /// Only ids above 0.
        QList<qint64> allowedProductIds;
        qint64 quantity = 1;
        bool isRequired = true;
    };

    ComboSlot() = default;
    explicit ComboSlot(Fields fields)
        : m(std::move(fields))
    {
    }

    const QString &name() const { return m.name; }
    const std::optional<QString> &allowedCategory() const { return m.allowedCategory; }
    const QList<qint64> &allowedProductIds() const { return m.allowedProductIds; }
    qint64 quantity() const { return m.quantity; }
    bool isRequired() const { return m.isRequired; }
    const Fields &fields() const { return m; }

    /// Throws ParseError when "quantity" is not a number or "allowed_product_ids" is neither an
    /// array nor absent. Only false or 0 make a slot optional.
    static ComboSlot fromMap(const QJsonObject &map);

private:
    Fields m;
};

/// @brief A fixed-price menu made of slots.
class ComboMenu {
public:
    struct Fields {
        QString id;
        QString name;
        QString category;
        double priceTtc = 0;
        double vatRate = 0;
        std::optional<QString> imagePath;
        std::optional<QString> colorHex;
        bool isActive = true;
        std::optional<QString> description;
        QList<ComboSlot> comboSlots;
    };

    ComboMenu() = default;
    explicit ComboMenu(Fields fields)
        : m(std::move(fields))
    {
    }

    const QString &id() const { return m.id; }
    const QString &name() const { return m.name; }
    const QString &category() const { return m.category; }
    double priceTtc() const { return m.priceTtc; }
    double vatRate() const { return m.vatRate; }
    const std::optional<QString> &imagePath() const { return m.imagePath; }
    const std::optional<QString> &colorHex() const { return m.colorHex; }
    bool isActive() const { return m.isActive; }
    const std::optional<QString> &description() const { return m.description; }
    const QList<ComboSlot> &comboSlots() const { return m.comboSlots; }
    const Fields &fields() const { return m; }

    /// Throws ParseError when "price_ttc" or "vat_rate" is not a number, or a slot of the "slots"
    /// array cannot be read. The slots of a non-blank "slots_json" text win over "slots", and any
    /// error in them only leaves the menu without slots.
    static ComboMenu fromMap(const QJsonObject &map);

private:
    Fields m;
};

/// @brief A discount on part of the catalogue, limited to days of the week and hours.
class PricingRule {
public:
    struct Fields {
        QString id;
        QString name;
        QString discountType;
        double discountValue = 0;
        QString targetScope;
        std::optional<QString> targetCategory;
        std::optional<qint64> targetProductId;
        /// 1 to 7, as the master numbers the days.
        QList<qint64> daysOfWeek;
        std::optional<QString> startTime;
        std::optional<QString> endTime;
        bool isActive = true;
        qint64 priority = 0;
    };

    PricingRule() = default;
    explicit PricingRule(Fields fields)
        : m(std::move(fields))
    {
    }

    const QString &id() const { return m.id; }
    const QString &name() const { return m.name; }
    const QString &discountType() const { return m.discountType; }
    double discountValue() const { return m.discountValue; }
    const QString &targetScope() const { return m.targetScope; }
    const std::optional<QString> &targetCategory() const { return m.targetCategory; }
    const std::optional<qint64> &targetProductId() const { return m.targetProductId; }
    const QList<qint64> &daysOfWeek() const { return m.daysOfWeek; }
    const std::optional<QString> &startTime() const { return m.startTime; }
    const std::optional<QString> &endTime() const { return m.endTime; }
    bool isActive() const { return m.isActive; }
    qint64 priority() const { return m.priority; }
    const Fields &fields() const { return m; }

    /// Throws ParseError when "discount_value" or "priority" is not a number. The days of a
    /// non-blank "days_json" text win over "days_of_week"; a text that is not JSON gives no days.
    static PricingRule fromMap(const QJsonObject &map);

private:
    Fields m;
};
