#pragma once

#include <optional>
#include <QJsonObject>
#include <QString>

#include "utils/ordered_json.h"

/// How far a waiter may see and open the tables of other waiters.
enum class WaiterTableAccessMode {
    allAccess,     ///< every waiter sees and opens every table
    visibleLocked, ///< other waiters' tables are shown but locked
    hideOthers,    ///< other waiters' tables are hidden
    ownOrdersOnly, ///< a waiter works only on his own orders
};
/// Trims and lower-cases; camel-case names, snake-case forms and older aliases; anything else is allAccess.
WaiterTableAccessMode waiterTableAccessModeFromString(const std::optional<QString> &text);
/// The member's name, which is also its wire form.
QString waiterTableAccessModeName(WaiterTableAccessMode mode);

/// @brief How waiters may see and open each other's tables.
class TableAccessConfig {
public:
    struct Fields {
        WaiterTableAccessMode waiterTableAccessMode = WaiterTableAccessMode::allAccess;
        bool allowOpenUnassignedTables = true;
        bool hideOtherWaitersAmounts = true;
        bool allowManagerOverrideLockedTable = true;

        bool operator==(const Fields &) const = default;
    };

    TableAccessConfig() = default;
    explicit TableAccessConfig(Fields fields)
        : m(fields)
    {
    }

    WaiterTableAccessMode waiterTableAccessMode() const { return m.waiterTableAccessMode; }
    bool allowOpenUnassignedTables() const { return m.allowOpenUnassignedTables; }
    bool hideOtherWaitersAmounts() const { return m.hideOtherWaitersAmounts; }
    bool allowManagerOverrideLockedTable() const { return m.allowManagerOverrideLockedTable; }
    const Fields &fields() const { return m; }

    /// Never fails: an unreadable switch keeps its default, an unknown mode is allAccess.
    static TableAccessConfig fromMap(const QJsonObject &map);
    /// "waiter_table_access_mode" with the member name, then the three switches as JSON booleans.
    OrderedJsonObject toMap() const;

    bool operator==(const TableAccessConfig &) const = default;

private:
    Fields m;
};

/// Combines every field in declaration order.
size_t qHash(const TableAccessConfig &config, size_t seed = 0) noexcept;
