/*
 * Finds an order's position through a number that stays the same while the order is held. Edits
 * hand out rising numbers, so the list of numbers and each id's own numbers stay sorted; a lookup
 * goes from trimmed id to numbers, then by binary search to positions. The caller must mirror each
 * edit of its list here, or the positions point at the wrong orders.
 */
#include "kitchen_order_index.h"

#include <algorithm>

void KitchenOrderIndex::reset(const QList<KitchenOrder> &orders)
{
    m_sequences.resize(orders.size());
    m_byTrimmedId.clear();
    m_byTrimmedId.reserve(orders.size());
    for (qsizetype i = 0; i < orders.size(); ++i) {
        // Numbering runs on from the previous list; only the rise matters, not where it starts.
        m_sequences[i] = m_next;
        m_byTrimmedId[orders.at(i).id().trimmed()].append(m_next);
        ++m_next;
    }
}

void KitchenOrderIndex::append(const KitchenOrder &order)
{
    const quint64 sequence = m_next++;
    m_sequences.append(sequence);
    // The newest number is the highest: the id's numbers stay rising.
    m_byTrimmedId[order.id().trimmed()].append(sequence);
}

void KitchenOrderIndex::replace(qsizetype index, const KitchenOrder &before, const KitchenOrder &after)
{
    if (before.id() == after.id())
        return;
    const QString from = before.id().trimmed();
    const QString to = after.id().trimmed();
    if (from == to)
        return;
    const quint64 sequence = m_sequences.at(index);
    forget(from, sequence);
    Sequences &sequences = m_byTrimmedId[to];
    // The moved order may be older than others under the new id: 5 joining [2, 9] must give [2, 5,
    // 9].
    sequences.insert(std::lower_bound(sequences.begin(), sequences.end(), sequence), sequence);
}

void KitchenOrderIndex::remove(qsizetype index, const KitchenOrder &order)
{
    forget(order.id().trimmed(), m_sequences.at(index));
    m_sequences.removeAt(index);
}

QList<qsizetype> KitchenOrderIndex::positionsOf(const QString &trimmedId) const
{
    QList<qsizetype> positions;
    const auto found = m_byTrimmedId.constFind(trimmedId);
    if (found == m_byTrimmedId.constEnd())
        return positions;
    positions.reserve(found->size());
    for (const quint64 sequence : *found)
        positions.append(positionOf(sequence));
    return positions;
}

qsizetype KitchenOrderIndex::indexOf(const QList<KitchenOrder> &orders, const QString &id) const
{
    const auto found = m_byTrimmedId.constFind(id.trimmed());
    if (found == m_byTrimmedId.constEnd())
        return -1;
    for (const quint64 sequence : *found) {
        const qsizetype position = positionOf(sequence);
        // " 12" and "12" share one key, so the untrimmed id decides.
        if (orders.at(position).id() == id)
            return position;
    }
    return -1;
}

qsizetype KitchenOrderIndex::positionOf(quint64 sequence) const
{
    // After the middle of [3, 4, 5] is removed, 5 is found at position 1. The number must be held:
    // an absent one yields a neighbour's position or the size.
    return std::lower_bound(m_sequences.cbegin(), m_sequences.cend(), sequence) - m_sequences.cbegin();
}

void KitchenOrderIndex::forget(const QString &trimmedId, quint64 sequence)
{
    const auto found = m_byTrimmedId.find(trimmedId);
    if (found == m_byTrimmedId.end())
        return;
    Sequences &sequences = *found;
    const auto at = std::lower_bound(sequences.begin(), sequences.end(), sequence);
    if (at != sequences.end() && *at == sequence)
        sequences.erase(at);
    // Dropping the emptied entry keeps ids that have left the list from piling up.
    if (sequences.isEmpty())
        m_byTrimmedId.erase(found);
}
