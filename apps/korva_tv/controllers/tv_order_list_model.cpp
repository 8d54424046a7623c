/*
 * Turns kitchen orders into tile rows and brings them into the keyed list, either whole through
 * setOrders() or one row at a time through the step methods. The base class does the row work;
 * countChanged is added here, where the number of rows changes. rowFor() fills only the texts, so
 * the "new" and recall flags come from the caller, through the mark function or in a finished row.
 */
#include "tv_order_list_model.h"

#include <algorithm>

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
    // Taken whole again, a column mostly shows the very orders it shows, in their order (a snapshot
    // of an unchanged kitchen): then each row is compared in place and only those that differ are
    // reported, as the difference below would, without its key set and copy of every row.
    if (orders.size() == count() &&
        std::equal(orders.cbegin(), orders.cend(), rows().cbegin(),
                   [](const KitchenOrder &order, const Row &row) { return order.id() == row.orderId; })) {
        for (int position = 0; position < count(); ++position) {
            Row row = rowFor(orders.at(position));
            // Marked before the comparison: rowFor() leaves the flags false, so an unmarked row
            // would differ from a marked one on screen and wipe its mark.
            if (mark)
                mark(row);
            replaceRowAt(position, row);
        }
        return;
    }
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

void TvOrderListModel::insertOrder(int position, const Row &row)
{
    insertRowAt(position, row);
    Q_EMIT countChanged();
}

void TvOrderListModel::removeOrder(int position)
{
    removeRowAt(position);
    Q_EMIT countChanged();
}

void TvOrderListModel::moveOrder(int from, int to, const Row &row)
{
    // `to` is the position after the removal, in both branches: moving row 0 of A, B, C to 2
    // leaves B, C and inserts behind C. One row out and one in keep the count, so countChanged is
    // not sent.
    if (rows().at(from).orderId != row.orderId) {
        removeRowAt(from);
        insertRowAt(to, row);
        return;
    }
    moveRowTo(from, to);
    // The move carries the old contents along; this brings in the texts or marks that changed with
    // the step.
    replaceRowAt(to, row);
}

void TvOrderListModel::changeOrder(int position, const Row &row)
{
    if (rows().at(position).orderId != row.orderId) {
        removeRowAt(position);
        insertRowAt(position, row);
        return;
    }
    replaceRowAt(position, row);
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
    case RecalledRole:
        return row->recalled;
    case PulsesOnShowRole:
        return row->pulsesOnShow;
    default:
        return {};
    }
}

QHash<int, QByteArray> TvOrderListModel::roleNames() const
{
    // QML delegates read the roles by these names, so renaming one breaks its bindings without a
    // compile error here.
    return {{OrderIdRole, "orderId"},           {OrderNumberRole, "orderNumber"},
            {ChannelBadgeRole, "channelBadge"}, {RecentlyReadyRole, "recentlyReady"},
            {PulsesOnShowRole, "pulsesOnShow"}, {RecalledRole, "recalled"}};
}
