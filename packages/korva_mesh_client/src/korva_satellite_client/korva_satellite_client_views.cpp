// The board's views of the kitchen orders: one entry per pick-up ticket.
#include "korva_satellite_client.h"

#include <algorithm>

namespace {

bool isOnTheBoard(const KitchenOrder &order)
{
    const KitchenStatus status = order.status();
    return order.isVisibleOnTv() && status != KitchenStatus::served && status != KitchenStatus::cancelled &&
           status != KitchenStatus::held;
}

/// The visible orders by ticket, tickets in the order of their first order.
QList<QList<const KitchenOrder *>> groupedVisibleTvOrders(const QList<KitchenOrder> &orders)
{
    QList<QList<const KitchenOrder *>> groups;
    QHash<QString, qsizetype> indexByKey;
    for (const KitchenOrder &order : orders) {
        if (!isOnTheBoard(order))
            continue;
        const QString key = KorvaSatelliteClient::pickUpGroupKey(order);
        const auto found = indexByKey.constFind(key);
        if (found == indexByKey.constEnd()) {
            indexByKey.insert(key, groups.size());
            groups.append({&order});
        } else {
            groups[*found].append(&order);
        }
    }
    return groups;
}

/// The representative, carrying the ticket's paid and shown flags when its own differ.
KitchenOrder representativeOf(const QList<const KitchenOrder *> &group, const KitchenOrder &representative)
{
    const bool paid = std::any_of(group.begin(), group.end(), [](const KitchenOrder *order) { return order->isPaid(); });
    const bool shown = std::any_of(group.begin(), group.end(), [](const KitchenOrder *order) { return order->showOnTv(); });
    if (paid == representative.isPaid() && shown == representative.showOnTv())
        return representative;
    return representative.copyWith(std::nullopt, std::nullopt, paid, shown);
}

QList<KitchenOrder> ticketView(const QList<KitchenOrder> &orders, bool ready)
{
    QList<KitchenOrder> entries;
    const auto earlier = [](const KitchenOrder *a, const KitchenOrder *b) { return a->createdAt() < b->createdAt(); };
    for (QList<const KitchenOrder *> group : groupedVisibleTvOrders(orders)) {
        const bool allReady = std::all_of(group.begin(), group.end(),
                                          [](const KitchenOrder *order) { return order->status() == KitchenStatus::ready; });
        const bool anyInPreparation = std::any_of(group.begin(), group.end(), [](const KitchenOrder *order) {
            return order->status() == KitchenStatus::pending || order->status() == KitchenStatus::preparing;
        });
        if (ready ? !allReady : !anyInPreparation)
            continue;
        // Ready tickets show their newest part, tickets in preparation their oldest.
        const KitchenOrder *representative = ready ? *std::max_element(group.begin(), group.end(), earlier)
                                                   : *std::min_element(group.begin(), group.end(), earlier);
        entries.append(representativeOf(group, *representative));
    }
    std::stable_sort(entries.begin(), entries.end(), [ready](const KitchenOrder &a, const KitchenOrder &b) {
        return ready ? a.createdAt() > b.createdAt() : a.createdAt() < b.createdAt();
    });
    return entries;
}

} // namespace

QString KorvaSatelliteClient::pickUpGroupKey(const KitchenOrder &order)
{
    QString number = order.orderNumber().trimmed().toUpper();
    number.remove(QLatin1Char('#'));
    if (number.isEmpty())
        return order.id();
    return order.orderType().trimmed().toLower() + QStringLiteral("::") + number;
}

QList<KitchenOrder> KorvaSatelliteClient::counterPreparingOrders() const
{
    return ticketView(m_kitchenOrders, false);
}

QList<KitchenOrder> KorvaSatelliteClient::counterReadyOrders() const
{
    return ticketView(m_kitchenOrders, true);
}
