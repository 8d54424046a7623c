#include "tv_order_list_model.h"

#include "tv_board_tokens.h"

TvOrderListModel::TvOrderListModel(QObject *parent)
    : KeyedListModel(parent)
{
}

TvOrderListModel::Row TvOrderListModel::rowFor(const KitchenOrder &order)
{
    return {order.id(), order.orderNumber(), TvBoardTokens::formatChannelBadge(order)};
}

void TvOrderListModel::setOrders(const QList<KitchenOrder> &orders, const std::function<void(Row &row)> &mark)
{
    QList<Row> target;
    target.reserve(orders.size());
    for (const KitchenOrder &order : orders) {
        target.append(rowFor(order));
        if (mark)
            mark(target.last());
    }
    if (applyRows(target))
        Q_EMIT countChanged();
}

QVariant TvOrderListModel::data(const QModelIndex &index, int role) const
{
    const Row *row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case OrderIdRole:
        return row->orderId;
    case OrderNumberRole:
    case Qt::DisplayRole:
        return row->orderNumber;
    case ChannelBadgeRole:
        return row->channelBadge;
    case RecentlyReadyRole:
        return row->recentlyReady;
    case PulsesOnShowRole:
        return row->pulsesOnShow;
    default:
        return {};
    }
}

QHash<int, QByteArray> TvOrderListModel::roleNames() const
{
    return {{OrderIdRole, "orderId"},
            {OrderNumberRole, "orderNumber"},
            {ChannelBadgeRole, "channelBadge"},
            {RecentlyReadyRole, "recentlyReady"},
            {PulsesOnShowRole, "pulsesOnShow"}};
}
