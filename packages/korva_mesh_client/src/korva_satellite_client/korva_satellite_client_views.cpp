// The board's views of the kitchen orders, and the four edits of the list that keep them in step.
#include "korva_satellite_client.h"

void KorvaSatelliteClient::setKitchenOrders(QList<KitchenOrder> orders)
{
    m_kitchenOrders = std::move(orders);
    m_kitchenOrderIndex.reset(m_kitchenOrders);
    m_boardViews.reset(m_kitchenOrders);
}

void KorvaSatelliteClient::appendKitchenOrder(const KitchenOrder &order)
{
    m_kitchenOrders.append(order);
    m_kitchenOrderIndex.append(order);
    m_boardViews.append(order);
}

void KorvaSatelliteClient::replaceKitchenOrder(qsizetype index, const KitchenOrder &order)
{
    m_kitchenOrderIndex.replace(index, m_kitchenOrders.at(index), order);
    // In place: the list is shared with nobody, and a copy of it would copy every order.
    m_kitchenOrders[index] = order;
    m_boardViews.replace(index, order);
}

void KorvaSatelliteClient::removeKitchenOrderAt(qsizetype index)
{
    m_boardViews.remove(index);
    m_kitchenOrderIndex.remove(index, m_kitchenOrders.at(index));
    m_kitchenOrders.removeAt(index);
}
