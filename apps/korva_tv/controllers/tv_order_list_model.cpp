#include "tv_order_list_model.h"

#include <QSet>

#include "tv_board_tokens.h"

TvOrderListModel::TvOrderListModel(QObject *parent)
    : QAbstractListModel(parent)
{
}

TvOrderListModel::Row TvOrderListModel::rowFor(const KitchenOrder &order)
{
    return {order.id(), order.orderNumber(), TvBoardTokens::formatChannelBadge(order)};
}

void TvOrderListModel::setOrders(const QList<KitchenOrder> &orders)
{
    QList<Row> target;
    target.reserve(orders.size());
    QSet<QString> seen;
    for (const KitchenOrder &order : orders) {
        if (seen.contains(order.id()))
            continue;
        seen.insert(order.id());
        target.append(rowFor(order));
    }
    applyRows(target);
}

int TvOrderListModel::indexOfId(const QString &orderId, int from) const
{
    for (int i = from; i < m_rows.size(); ++i) {
        if (m_rows[i].orderId == orderId)
            return i;
    }
    return -1;
}

void TvOrderListModel::applyRows(const QList<Row> &target)
{
    const int before = count();
    QSet<QString> wanted;
    for (const Row &row : target)
        wanted.insert(row.orderId);

    // Removals first, from the end so that the indices still to visit stay valid.
    for (int i = int(m_rows.size()) - 1; i >= 0; --i) {
        if (wanted.contains(m_rows[i].orderId))
            continue;
        beginRemoveRows({}, i, i);
        m_rows.removeAt(i);
        endRemoveRows();
    }

    // Then, position by position: the row already there, a row moved up from further down, or a new one.
    for (int position = 0; position < target.size(); ++position) {
        const Row &row = target[position];
        const int found = indexOfId(row.orderId, position);
        if (found < 0) {
            beginInsertRows({}, position, position);
            m_rows.insert(position, row);
            endInsertRows();
            continue;
        }
        if (found != position) {
            beginMoveRows({}, found, found, {}, position);
            m_rows.move(found, position);
            endMoveRows();
        }
        if (m_rows[position] != row) {
            m_rows[position] = row;
            const QModelIndex changed = index(position);
            Q_EMIT dataChanged(changed, changed, {OrderNumberRole, ChannelBadgeRole});
        }
    }

    if (count() != before)
        Q_EMIT countChanged();
}

int TvOrderListModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant TvOrderListModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case OrderIdRole:
        return row.orderId;
    case OrderNumberRole:
    case Qt::DisplayRole:
        return row.orderNumber;
    case ChannelBadgeRole:
        return row.channelBadge;
    default:
        return {};
    }
}

QHash<int, QByteArray> TvOrderListModel::roleNames() const
{
    return {{OrderIdRole, "orderId"}, {OrderNumberRole, "orderNumber"}, {ChannelBadgeRole, "channelBadge"}};
}
