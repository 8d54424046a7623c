#pragma once

#include <QHash>
#include <QList>
#include <QString>
#include <QVarLengthArray>

#include "models/restaurant/kitchen_order_model.h"

/// @brief Where each held kitchen order is, so that an event finds its order without walking the list.
///
/// Follows the client's list edit by edit. Each position carries a sequence number that rises along
/// the list and stays with its order for as long as the order stays, and each id the numbers of its
/// orders: a position is found back from its number by a binary search, so removing an order
/// renumbers nothing.
class KitchenOrderIndex {
public:
    /// The list replaced whole: its orders numbered afresh.
    void reset(const QList<KitchenOrder> &orders);
    /// An order appended to the list.
    void append(const KitchenOrder &order);
    /// The order at `index` about to be replaced by `after`.
    void replace(qsizetype index, const KitchenOrder &before, const KitchenOrder &after);
    /// The order at `index` about to be removed from the list.
    void remove(qsizetype index, const KitchenOrder &order);

    /// The positions, in list order, of the orders whose id, trimmed, is `trimmedId`.
    QList<qsizetype> positionsOf(const QString &trimmedId) const;
    /// The position of the first order of `orders` (the list followed) whose id is exactly `id`; -1 when
    /// none.
    qsizetype indexOf(const QList<KitchenOrder> &orders, const QString &id) const;

private:
    using Sequences = QVarLengthArray<quint64, 1>;
    qsizetype positionOf(quint64 sequence) const;
    void forget(const QString &trimmedId, quint64 sequence);

    QList<quint64> m_sequences;
    QHash<QString, Sequences> m_byTrimmedId;
    quint64 m_next = 0;
};
