/*
 * Reads and writes the waiter payment switches as JSON and hashes them. fromMap gives each switch
 * either its parsed value or the default from the Fields initialisers, so a partial or empty map
 * still gives a complete config. toMap writes the same current keys back, which lets its output
 * pass through fromMap again.
 */
#include "models/restaurant/waiter_pay_config.h"

#include <QHashFunctions>

#include "models/restaurant/service_policy_reading.h"

using ServicePolicyReading::parseBool;

namespace {
// fromMap and toMap share these names. Changing one makes fromMap miss the setting in data already
// written and use the default.
const QLatin1StringView enabledKey("waiter_pay_enabled");
const QLatin1StringView allowCashKey("waiter_pay_allow_cash");
const QLatin1StringView allowCardKey("waiter_pay_allow_card");
const QLatin1StringView allowMixedKey("waiter_pay_allow_mixed");
const QLatin1StringView autoPrintReceiptKey("waiter_pay_auto_print_receipt");
const QLatin1StringView requireOpenShiftKey("waiter_pay_require_open_shift");
const QLatin1StringView enableTipsKey("waiter_pay_enable_tips");
const QLatin1StringView legacyEnableTipsKey("enable_tips");
const QLatin1StringView allowAllWaitersKey("waiter_pay_allow_all_waiters");
} // namespace

WaiterPayConfig WaiterPayConfig::fromMap(const QJsonObject &map)
{
    const Fields defaults;
    // The older key is parsed first because its result becomes the fallback for the newer one.
    // With only "enable_tips": true, tips are on; adding "waiter_pay_enable_tips": false turns
    // them off.
    const bool legacyTips = parseBool(map.value(legacyEnableTipsKey), defaults.waiterPayEnableTips);
    // Designated initialisers must follow the declaration order of Fields, so a new switch takes
    // the same position here as in the struct.
    return WaiterPayConfig(Fields{
        .waiterPayEnabled = parseBool(map.value(enabledKey), defaults.waiterPayEnabled),
        .waiterPayAllowCash = parseBool(map.value(allowCashKey), defaults.waiterPayAllowCash),
        .waiterPayAllowCard = parseBool(map.value(allowCardKey), defaults.waiterPayAllowCard),
        .waiterPayAllowMixed = parseBool(map.value(allowMixedKey), defaults.waiterPayAllowMixed),
        .waiterPayAutoPrintReceipt =
            parseBool(map.value(autoPrintReceiptKey), defaults.waiterPayAutoPrintReceipt),
        .waiterPayRequireOpenShift =
            parseBool(map.value(requireOpenShiftKey), defaults.waiterPayRequireOpenShift),
        .waiterPayEnableTips = parseBool(map.value(enableTipsKey), legacyTips),
        .waiterPayAllowAllWaiters =
            parseBool(map.value(allowAllWaitersKey), defaults.waiterPayAllowAllWaiters),
    });
}

// The older tips key is not written: a value that came from it is saved under the newer key.
OrderedJsonObject WaiterPayConfig::toMap() const
{
    OrderedJsonObject json;
    json.insert(enabledKey, m.waiterPayEnabled)
        .insert(allowCashKey, m.waiterPayAllowCash)
        .insert(allowCardKey, m.waiterPayAllowCard)
        .insert(allowMixedKey, m.waiterPayAllowMixed)
        .insert(autoPrintReceiptKey, m.waiterPayAutoPrintReceipt)
        .insert(requireOpenShiftKey, m.waiterPayRequireOpenShift)
        .insert(enableTipsKey, m.waiterPayEnableTips)
        .insert(allowAllWaitersKey, m.waiterPayAllowAllWaiters);
    return json;
}

// Equal configs must hash alike, so hash only fields that operator== also compares.
size_t qHash(const WaiterPayConfig &config, size_t seed) noexcept
{
    const auto &f = config.fields();
    return qHashMulti(seed, f.waiterPayEnabled, f.waiterPayAllowCash, f.waiterPayAllowCard,
                      f.waiterPayAllowMixed, f.waiterPayAutoPrintReceipt, f.waiterPayRequireOpenShift,
                      f.waiterPayEnableTips, f.waiterPayAllowAllWaiters);
}
