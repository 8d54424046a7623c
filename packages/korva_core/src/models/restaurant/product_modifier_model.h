#pragma once

#include <optional>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>

#include "utils/ordered_json.h"

/// @brief One choice of a modifier group ("sans oignon", "+ cheddar"), with its price change.
class ProductModifier {
public:
    struct Fields {
        QString id;
        QString groupId;
        QString name;
        double priceDelta = 0;
        bool isDefault = true;
        qint64 maxQty = 1;
    };

    ProductModifier() = default;
    explicit ProductModifier(Fields fields)
        : m(std::move(fields))
    {
    }

    const QString &id() const { return m.id; }
    const QString &groupId() const { return m.groupId; }
    const QString &name() const { return m.name; }
    double priceDelta() const { return m.priceDelta; }
    bool isDefault() const { return m.isDefault; }
    qint64 maxQty() const { return m.maxQty; }
    const Fields &fields() const { return m; }

    /// Throws ParseError when "price_delta" or "max_qty" is not a number, or "is_default" is not an
    /// integer (JSON booleans included: the caller turns them into 1 or 0 first). Only an
    /// "is_default" of 0 makes a modifier non-default; a missing one counts as default.
    static ProductModifier fromMap(const QJsonObject &map);
    /// id, group_id, name, price_delta, is_default (1 or 0), max_qty.
    OrderedJsonObject toMap() const;

private:
    Fields m;
};

/// @brief A set of modifiers offered with some products (cooking, sauces, extras).
class ModifierGroup {
public:
    struct Fields {
        QString id;
        QString name;
        std::optional<QString> categoryFilter;
        QList<qint64> productIds;
        bool isRequired = true;
        qint64 minSelections = 0;
        qint64 maxSelections = 1;
        QList<ProductModifier> modifiers;
    };

    ModifierGroup() = default;
    explicit ModifierGroup(Fields fields)
        : m(std::move(fields))
    {
    }

    const QString &id() const { return m.id; }
    const QString &name() const { return m.name; }
    const std::optional<QString> &categoryFilter() const { return m.categoryFilter; }
    const QList<qint64> &productIds() const { return m.productIds; }
    bool isRequired() const { return m.isRequired; }
    qint64 minSelections() const { return m.minSelections; }
    qint64 maxSelections() const { return m.maxSelections; }
    const QList<ProductModifier> &modifiers() const { return m.modifiers; }
    const Fields &fields() const { return m; }

    /// `modifiers` are the group's modifiers, already read by the caller. Throws ParseError when
    /// "is_required" is not an integer or a selection bound is not a number; only an
    /// "is_required" of 0 makes the group optional.
    static ModifierGroup fromMap(const QJsonObject &map, QList<ProductModifier> modifiers = {});

    /// Distinct ids in order of first appearance, from an array, a number, or a text such as
    /// "[1, 2;3|4]" (commas, semicolons, bars and blanks separate). Unreadable entries are skipped.
    static QList<qint64> parseProductIds(const QJsonValue &value);

private:
    Fields m;
};
