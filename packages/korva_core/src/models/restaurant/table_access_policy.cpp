/*
 * Converts the waiter table access settings between a JSON object, a TableAccessConfig and a hash.
 * Reading is lenient: the mode goes through a table of accepted spellings and the three switches
 * through parseBool, so an unknown mode or switch text falls back instead of failing. Writing uses
 * the same keys and spellings that reading accepts, so a written config reads back with the same
 * four values.
 */
#include "models/restaurant/table_access_policy.h"

#include <QHashFunctions>

#include "models/restaurant/service_policy_reading.h"
#include "utils/json_value_reading.h"

using ServicePolicyReading::parseBool;

namespace {
const QLatin1StringView accessModeKey("waiter_table_access_mode");
const QLatin1StringView allowOpenUnassignedKey("allow_open_unassigned_tables");
const QLatin1StringView hideOtherAmountsKey("hide_other_waiters_amounts");
const QLatin1StringView managerOverrideKey("allow_manager_override_locked_table");
} // namespace

WaiterTableAccessMode waiterTableAccessModeFromString(const std::optional<QString> &text)
{
    // Lower-casing lets the camel-case names from waiterTableAccessModeName match, as
    // "visibleLocked" becomes "visiblelocked".
    const QString key = text.value_or(QString()).trimmed().toLower();
    if (key == u"visiblelocked" || key == u"visible_locked" || key == u"locked")
        return WaiterTableAccessMode::visibleLocked;
    if (key == u"hideothers" || key == u"hide_others" || key == u"assignedonlyhidden" ||
        key == u"assigned_only_hidden")
        return WaiterTableAccessMode::hideOthers;
    if (key == u"ownordersonly" || key == u"own_orders_only" || key == u"privateorders" ||
        key == u"private_orders")
        return WaiterTableAccessMode::ownOrdersOnly;
    // Missing, blank and misspelt texts all end here, so a new mode needs its spellings added
    // above or it reads as allAccess.
    return WaiterTableAccessMode::allAccess;
}

QString waiterTableAccessModeName(WaiterTableAccessMode mode)
{
    switch (mode) {
    case WaiterTableAccessMode::allAccess:
        return QStringLiteral("allAccess");
    case WaiterTableAccessMode::visibleLocked:
        return QStringLiteral("visibleLocked");
    case WaiterTableAccessMode::hideOthers:
        return QStringLiteral("hideOthers");
    case WaiterTableAccessMode::ownOrdersOnly:
        return QStringLiteral("ownOrdersOnly");
    }
    // Reached only by a value outside the enumerators; without a default case, compilers can warn
    // when a new mode is left out of the switch.
    return QStringLiteral("allAccess");
}

TableAccessConfig TableAccessConfig::fromMap(const QJsonObject &map)
{
    // Each switch falls back on its own: a missing key or a text such as "yes" keeps that field's
    // default and leaves the others as read.
    const Fields defaults;
    return TableAccessConfig(Fields{
        .waiterTableAccessMode =
            waiterTableAccessModeFromString(JsonValueReading::readOptionalText(map, accessModeKey)),
        .allowOpenUnassignedTables =
            parseBool(map.value(allowOpenUnassignedKey), defaults.allowOpenUnassignedTables),
        .hideOtherWaitersAmounts =
            parseBool(map.value(hideOtherAmountsKey), defaults.hideOtherWaitersAmounts),
        .allowManagerOverrideLockedTable =
            parseBool(map.value(managerOverrideKey), defaults.allowManagerOverrideLockedTable),
    });
}

OrderedJsonObject TableAccessConfig::toMap() const
{
    OrderedJsonObject json;
    json.insert(accessModeKey, waiterTableAccessModeName(m.waiterTableAccessMode))
        .insert(allowOpenUnassignedKey, m.allowOpenUnassignedTables)
        .insert(hideOtherAmountsKey, m.hideOtherWaitersAmounts)
        .insert(managerOverrideKey, m.allowManagerOverrideLockedTable);
    return json;
}

size_t qHash(const TableAccessConfig &config, size_t seed) noexcept
{
    // Equal configs must hash alike, so a field may be mixed in here only if equality compares it
    // too.
    const auto &f = config.fields();
    return qHashMulti(seed, int(f.waiterTableAccessMode), f.allowOpenUnassignedTables,
                      f.hideOtherWaitersAmounts, f.allowManagerOverrideLockedTable);
}
