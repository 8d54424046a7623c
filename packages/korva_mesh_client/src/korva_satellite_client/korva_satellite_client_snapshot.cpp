// Applying the master's snapshot to the mirror.
#include <algorithm>
#include <exception>

#include "korva_satellite_client.h"
#include "satellite_client_log.h"
#include "utils/currency_formatter.h"
#include "utils/json_value_reading.h"
#include "utils/parse_error.h"

using namespace Qt::StringLiterals;

namespace {

/// The text form, trimmed; a missing key or null gives an empty text (so it never reads as "null").
QString trimmedText(const QJsonValue &value)
{
    return JsonValueReading::isAbsent(value) ? QString() : JsonValueReading::textForm(value).trimmed();
}

/// A numeric setting: a number truncated, or none for a missing key or null; any other value throws.
std::optional<qint64> strictSetting(const QJsonObject &snapshot, QLatin1StringView key)
{
    return JsonValueReading::readStrictTruncatedInteger(snapshot, key);
}

constexpr std::array tableAccessKeys{
    "waiter_table_access_mode"_L1,
    "allow_open_unassigned_tables"_L1,
    "hide_other_waiters_amounts"_L1,
    "allow_manager_override_locked_table"_L1,
};

constexpr std::array waiterPayKeys{
    "waiter_pay_enabled"_L1,     "waiter_pay_allow_cash"_L1,         "waiter_pay_allow_card"_L1,
    "waiter_pay_allow_mixed"_L1, "waiter_pay_auto_print_receipt"_L1, "waiter_pay_require_open_shift"_L1,
    "waiter_pay_enable_tips"_L1, "waiter_pay_allow_all_waiters"_L1,
};

/// The record's own map with the group's keys that the snapshot holds put over it, values unchanged
/// (null included); none when the snapshot holds none of them.
template<std::size_t N>
std::optional<QJsonObject> mergedGroup(const QJsonObject &snapshot,
                                       const std::array<QLatin1StringView, N> &keys,
                                       const OrderedJsonObject &current)
{
    std::optional<QJsonObject> merged;
    for (const QLatin1StringView key : keys) {
        const auto found = snapshot.constFind(key);
        if (found == snapshot.constEnd())
            continue;
        if (!merged)
            merged = current.toJsonObject();
        merged->insert(key, found.value());
    }
    return merged;
}

} // namespace

void KorvaSatelliteClient::applySettingsGroups(const QJsonObject &snapshot)
{
    if (const auto merged = mergedGroup(snapshot, tableAccessKeys, m_tableAccessConfig.toMap()))
        m_tableAccessConfig = TableAccessConfig::fromMap(*merged);
    if (const auto merged = mergedGroup(snapshot, waiterPayKeys, m_waiterPayConfig.toMap()))
        m_waiterPayConfig = WaiterPayConfig::fromMap(*merged);
}

void KorvaSatelliteClient::applySnapshot(const QJsonObject &snapshot)
{
    // Rows run in a fixed order: a key that throws leaves the earlier rows applied and the later untouched.
    if (const QString name = trimmedText(snapshot.value("store_name"_L1)); !name.isEmpty())
        m_masterStoreName = JsonValueReading::cutDisplayText(name);
    if (const QString symbol = trimmedText(snapshot.value("currency_symbol"_L1)); !symbol.isEmpty()) {
        m_currencySymbol = symbol;
        KorvaCurrency::setSymbol(symbol);
    }
    // kiosk_tpe_enabled, kiosk_allow_counter_pay and kiosk_require_tent_number are flags this board
    // has no use for; reading a flag cannot fail, so they are passed over.

    if (const auto warning = strictSetting(snapshot, "kds_warning_minutes"_L1); warning && *warning > 0)
        m_kdsWarningMinutes = int(std::min<qint64>(*warning, 120));
    // Kept nowhere, but a non-number must still stop the snapshot here.
    if (const auto urgent = strictSetting(snapshot, "kds_urgent_minutes"_L1); urgent && *urgent > 0) {
        [[maybe_unused]] const qint64 urgentMinutes = std::clamp<qint64>(*urgent, m_kdsWarningMinutes, 240);
    }
    // show_paid_badge_on_kds: a flag, unused here.

    applySettingsGroups(snapshot);
    strictSetting(snapshot, "kiosk_auto_reset_seconds"_L1); // unused, yet it must be a number

    if (const auto standby = snapshot.constFind("standby_secondary_host_url"_L1);
        standby != snapshot.constEnd())
        applyStandbyAnnouncement(standby.value());

    if (const QJsonValue identity = snapshot.value("visual_identity"_L1); identity.isObject()) {
        try {
            m_visualIdentity = RestaurantVisualIdentity::fromMap(identity.toObject());
        } catch (const std::exception &error) {
            logSatelliteClient(u"visual_identity parse error: "_s + QString::fromUtf8(error.what()));
        }
    }

    if (const QJsonValue floors = snapshot.value("floors"_L1); floors.isArray())
        readFloors(floors.toArray()); // read for its errors; this board keeps no floors
    if (const QJsonValue tables = snapshot.value("tables"_L1); tables.isArray())
        m_tables = readTables(tables.toArray());
    if (const QJsonValue products = snapshot.value("products"_L1); products.isArray())
        m_products = readProducts(products.toArray());
    if (const QJsonValue categories = snapshot.value("categories"_L1); categories.isArray())
        applyCategoriesSection(categories.toArray());
    else
        deriveCategoryNamesFromProducts();
    if (const QJsonValue groups = snapshot.value("modifier_groups"_L1); groups.isArray())
        parseModifierGroups(groups.toArray()); // read for its errors; kept nowhere
    if (const QJsonValue orders = snapshot.value("kitchen_orders"_L1); orders.isArray())
        applyKitchenOrdersSection(orders.toArray());
    if (const QJsonValue tabs = snapshot.value("open_order_tabs"_L1); tabs.isArray())
        applyOpenOrderTabsSection(tabs.toArray());
    if (const QJsonValue versions = snapshot.value("open_table_versions"_L1); versions.isObject())
        mergeOpenTableVersions(versions.toObject());
    if (const QJsonValue sessions = snapshot.value("billiard_sessions"_L1); sessions.isArray())
        m_billiardSessions = readBilliardSessions(sessions.toArray());
    readPromotionSections(snapshot);
    if (const QJsonValue manifest = snapshot.value("media_manifest"_L1); manifest.isArray())
        syncMediaManifestInBackground(manifest.toArray());
}
