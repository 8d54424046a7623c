// The catalogue, floor, open-tab, game-table and promotion sections of a snapshot.
#include <algorithm>

#include "korva_satellite_client.h"
#include "models/hospitality_promotions.h"

using namespace Qt::StringLiterals;

namespace {

/// The object elements of an array read by `read`, in array order; a throw leaves no partial list.
template<typename Record, typename Read> QList<Record> readObjectElements(const QJsonArray &array, Read read)
{
    QList<Record> records;
    records.reserve(array.size());
    for (const QJsonValue &element : array) {
        // Elements of another type are skipped without an error, so the result can be shorter than
        // the array and positions need not match: [{...}, null, "x"] gives one record.
        if (element.isObject())
            records.append(read(element.toObject()));
    }
    return records;
}

} // namespace

QList<KitchenOrder> KorvaSatelliteClient::readKitchenOrders(const QJsonArray &array)
{
    // The master sends its whole kitchen again and again, mostly unchanged: those orders are not read again.
    return m_kitchenOrderReader.read(array);
}

// applySnapshot assigns the list only once it is returned, so a throw from fromMap leaves the
// previous tables in place.
QList<RestaurantTable> KorvaSatelliteClient::readTables(const QJsonArray &array)
{
    return readObjectElements<RestaurantTable>(array, &RestaurantTable::fromMap);
}

QList<Product> KorvaSatelliteClient::readProducts(const QJsonArray &array)
{
    return readObjectElements<Product>(array, &Product::fromMap);
}

QList<BilliardSession> KorvaSatelliteClient::readBilliardSessions(const QJsonArray &array)
{
    return readObjectElements<BilliardSession>(array, &BilliardSession::fromMap);
}

QList<Floor> KorvaSatelliteClient::readFloors(const QJsonArray &array)
{
    QList<Floor> floors = readObjectElements<Floor>(array, [](const QJsonObject &floor) {
        return Floor::fromMap(normalizeBoolInts(floor, {"is_active"_L1}));
    });
    // Stable, so floors with the same orderIndex stay in the order the master sent them.
    std::stable_sort(floors.begin(), floors.end(),
                     [](const Floor &a, const Floor &b) { return a.orderIndex() < b.orderIndex(); });
    return floors;
}

// The lists are dropped; the reading matters for its errors. A throw from fromMap leaves
// applySnapshot before the media manifest is synchronised.
void KorvaSatelliteClient::readPromotionSections(const QJsonObject &snapshot)
{
    if (const QJsonValue menus = snapshot.value("combo_menus"_L1); menus.isArray())
        readObjectElements<ComboMenu>(menus.toArray(), &ComboMenu::fromMap);
    if (const QJsonValue rules = snapshot.value("pricing_rules"_L1); rules.isArray())
        readObjectElements<PricingRule>(rules.toArray(), &PricingRule::fromMap);
}

void KorvaSatelliteClient::applyKitchenOrdersSection(const QJsonArray &array)
{
    setKitchenOrders(readKitchenOrders(array));
    QSet<QString> tablesWithReadyOrder;
    for (const KitchenOrder &order : std::as_const(m_kitchenOrders)) {
        if (order.status() == KitchenStatus::ready && order.tableId())
            tablesWithReadyOrder.insert(order.tableId()->trimmed());
    }
    // Alerts are only taken away here, never added. With alerts for T1 and T2 and a ready order
    // for T2 alone, T1 is dropped. The ids are compared with trimmed ones, so the alert set must
    // hold them trimmed.
    m_readyAlertTableIds.removeIf(
        [&](const QString &tableId) { return !tablesWithReadyOrder.contains(tableId); });
}

// Accepts plain names, category objects or a mix. Plain names come first, then the objects by
// displayOrder: "Bar", Pizza (2), Soup (1) gives Bar, Soup, Pizza. Both members are assigned only
// after every element is read, so a throw from fromMap changes neither.
void KorvaSatelliteClient::applyCategoriesSection(const QJsonArray &array)
{
    QStringList names;
    QList<PosCategory> categories;
    const auto addName = [&names](const QString &text) {
        const QString name = text.trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    };
    for (const QJsonValue &element : array) {
        if (element.isString())
            addName(element.toString());
        else if (element.isObject())
            categories.append(PosCategory::fromMap(element.toObject()));
    }
    // Without any object the previous m_categories stay, while the names are replaced regardless:
    // an empty array clears the names and keeps the categories.
    if (!categories.isEmpty()) {
        std::stable_sort(
            categories.begin(), categories.end(),
            [](const PosCategory &a, const PosCategory &b) { return a.displayOrder() < b.displayOrder(); });
        for (const PosCategory &category : std::as_const(categories))
            addName(category.name());
        m_categories = std::move(categories);
    }
    m_categoryNames = std::move(names);
}

// Used when the snapshot has no categories array, after its products are applied. Names already
// held win, so a later product list does not refresh them here.
void KorvaSatelliteClient::deriveCategoryNamesFromProducts()
{
    if (!m_categoryNames.isEmpty() || m_products.isEmpty())
        return;
    QStringList names;
    for (const Product &product : std::as_const(m_products)) {
        const QString name = product.category().trimmed();
        if (!name.isEmpty() && !names.contains(name))
            names.append(name);
    }
    m_categoryNames = std::move(names);
}

// Replaces everything: an empty array leaves no open tab. applySnapshot must call this before
// mergeOpenTableVersions, as clearing afterwards would wipe the versions just merged.
void KorvaSatelliteClient::applyOpenOrderTabsSection(const QJsonArray &array)
{
    m_openTabItems.clear();
    m_openTabMeta.clear();
    m_openTableVersions.clear();
    for (const QJsonValue &element : array) {
        if (element.isObject())
            upsertOpenTab(element.toObject());
    }
}
