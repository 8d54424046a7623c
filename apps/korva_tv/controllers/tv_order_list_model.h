#pragma once

#include <functional>
#include <QList>
#include <QString>

#include <QtQml/qqmlregistration.h>

#include "keyed_list_model.h"
#include "models/restaurant/kitchen_order_model.h"

/// @brief What a board tile shows of one order.
struct TvOrderTileRow {
    QString orderId;
    QString orderNumber;
    QString channelBadge;
    /// Turned ready a moment ago: the tile carries the "new" mark.
    bool recentlyReady = false;
    /// The mark's pulse has not been shown yet: the tile plays it once when it shows.
    bool pulsesOnShow = false;
    /// Left uncollected and called again: the tile says "Rappel".
    bool recalled = false;
    bool operator==(const TvOrderTileRow &) const = default;
};
// Texts and flags only: a row moves in memory as it is (rows shift by a block when one is inserted).
Q_DECLARE_TYPEINFO(TvOrderTileRow, Q_RELOCATABLE_TYPE);

/// @brief The tickets of one board column as rows keyed by order id.
///
/// setOrders() applies the difference with the rows shown, never a reset, so a tile keeps its
/// delegate while its order stays in the list. A column followed step by step (the client's
/// BoardOrderViews steps) takes each step with insertOrder(), removeOrder(), moveOrder() and
/// changeOrder() instead, touching that row only.
class TvOrderListModel : public KeyedListModel<TvOrderTileRow, &TvOrderTileRow::orderId> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The board presenter owns its order lists")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role {
        OrderIdRole = Qt::UserRole + 1,
        OrderNumberRole,
        ChannelBadgeRole,
        RecentlyReadyRole,
        PulsesOnShowRole,
        RecalledRole
    };
    using Row = TvOrderTileRow;

    explicit TvOrderListModel(QObject *parent = nullptr);

    static Row rowFor(const KitchenOrder &order);

    /// Brings the rows to these orders in this order; a duplicated id keeps its first place only.
    /// `mark` sets the "new" mark of a row; no row is marked without it.
    void setOrders(const QList<KitchenOrder> &orders, const std::function<void(Row &row)> &mark = {});

    // One step of the column. A row that comes to show another order is removed and the other
    // inserted, as setOrders() does: a tile never changes its order.
    void insertOrder(int position, const Row &row);
    void removeOrder(int position);
    /// The row at `from` ends at `to`, showing `row`.
    void moveOrder(int from, int to, const Row &row);
    void changeOrder(int position, const Row &row);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();
};
