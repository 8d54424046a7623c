#pragma once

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
    bool operator==(const TvOrderTileRow &) const = default;
};

/// @brief The tickets of one board column as rows keyed by order id.
///
/// setOrders() applies the difference with the rows shown, never a reset, so a tile keeps its
/// delegate while its order stays in the list.
class TvOrderListModel : public KeyedListModel<TvOrderTileRow, &TvOrderTileRow::orderId> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The board presenter owns its order lists")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { OrderIdRole = Qt::UserRole + 1, OrderNumberRole, ChannelBadgeRole };
    using Row = TvOrderTileRow;

    explicit TvOrderListModel(QObject *parent = nullptr);

    static Row rowFor(const KitchenOrder &order);

    /// Brings the rows to these orders in this order; a duplicated id keeps its first place only.
    void setOrders(const QList<KitchenOrder> &orders);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();
};
