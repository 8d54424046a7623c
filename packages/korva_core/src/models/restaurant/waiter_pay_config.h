#pragma once

#include <QJsonObject>
#include <QtGlobal>

#include "utils/ordered_json.h"

/// @brief Whether and how waiters may take payment at the table.
class WaiterPayConfig {
public:
    struct Fields {
        bool waiterPayEnabled = false;
        bool waiterPayAllowCash = true;
        bool waiterPayAllowCard = true;
        bool waiterPayAllowMixed = true;
        bool waiterPayAutoPrintReceipt = true;
        bool waiterPayRequireOpenShift = true;
        bool waiterPayEnableTips = false;
        bool waiterPayAllowAllWaiters = false;

        bool operator==(const Fields &) const = default;
    };

    WaiterPayConfig() = default;
    explicit WaiterPayConfig(Fields fields)
        : m(fields)
    {
    }

    bool waiterPayEnabled() const { return m.waiterPayEnabled; }
    bool waiterPayAllowCash() const { return m.waiterPayAllowCash; }
    bool waiterPayAllowCard() const { return m.waiterPayAllowCard; }
    bool waiterPayAllowMixed() const { return m.waiterPayAllowMixed; }
    bool waiterPayAutoPrintReceipt() const { return m.waiterPayAutoPrintReceipt; }
    bool waiterPayRequireOpenShift() const { return m.waiterPayRequireOpenShift; }
    bool waiterPayEnableTips() const { return m.waiterPayEnableTips; }
    bool waiterPayAllowAllWaiters() const { return m.waiterPayAllowAllWaiters; }
    const Fields &fields() const { return m; }

    /// Never fails: a key that cannot be read as a switch keeps its default. Tips come from
    /// "waiter_pay_enable_tips", or from the older "enable_tips" when that is unreadable.
    static WaiterPayConfig fromMap(const QJsonObject &map);
    /// The eight "waiter_pay_*" keys in field order, each a JSON boolean.
    OrderedJsonObject toMap() const;

    bool operator==(const WaiterPayConfig &) const = default;

private:
    Fields m;
};

/// Combines every field in declaration order.
size_t qHash(const WaiterPayConfig &config, size_t seed = 0) noexcept;
