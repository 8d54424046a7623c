#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "models/restaurant/kitchen_order_model.h"

/// @brief The tickets of one board column as rows keyed by order id.
///
/// setOrders() applies the difference with the rows shown (removals, moves, insertions, changed
/// texts), never a reset, so a tile keeps its delegate while its order stays in the list.
class TvOrderListModel : public QAbstractListModel {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The board presenter owns its order lists")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { OrderIdRole = Qt::UserRole + 1, OrderNumberRole, ChannelBadgeRole };

    /// What a tile shows of one order.
    struct Row {
        QString orderId;
        QString orderNumber;
        QString channelBadge;
        bool operator==(const Row &) const = default;
    };

    explicit TvOrderListModel(QObject *parent = nullptr);

    static Row rowFor(const KitchenOrder &order);

    int count() const { return int(m_rows.size()); }
    const QList<Row> &rows() const { return m_rows; }
    /// Brings the rows to these orders in this order; a duplicated id keeps its first place only.
    void setOrders(const QList<KitchenOrder> &orders);

    int rowCount(const QModelIndex &parent = QModelIndex()) const override;
    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();

private:
    void applyRows(const QList<Row> &target);
    int indexOfId(const QString &orderId, int from) const;

    QList<Row> m_rows;
};
