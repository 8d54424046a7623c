#pragma once

#include <QAbstractListModel>
#include <QList>
#include <QSet>
#include <QString>

/// @brief A list model whose rows are identified by a key, brought to a new list by difference.
///
/// applyRows() removes the rows whose key has gone, moves the ones that changed place, inserts the
/// new ones and reports changed rows in place: never a reset, so a view's delegate (and its focus)
/// stays with its row. A repeated key keeps its first place. `key` names the Row member that
/// identifies it. Subclasses add Q_OBJECT, their roles and a count property.
template<typename Row, QString Row::*key> class KeyedListModel : public QAbstractListModel {
public:
    using QAbstractListModel::QAbstractListModel;

    int count() const { return int(m_rows.size()); }
    const QList<Row> &rows() const { return m_rows; }

    int rowCount(const QModelIndex &parent = QModelIndex()) const override
    {
        return parent.isValid() ? 0 : count();
    }

protected:
    /// Brings the rows to `target`; true when their number changed.
    bool applyRows(const QList<Row> &target)
    {
        const int before = count();
        QList<Row> unique;
        QSet<QString> keys;
        for (const Row &row : target) {
            if (!keys.contains(row.*key)) {
                keys.insert(row.*key);
                unique.append(row);
            }
        }
        // From the end, so the rows still to look at keep their indices.
        for (int i = count() - 1; i >= 0; --i) {
            if (keys.contains(m_rows[i].*key))
                continue;
            beginRemoveRows({}, i, i);
            m_rows.removeAt(i);
            endRemoveRows();
        }
        for (int position = 0; position < unique.size(); ++position)
            placeRow(position, unique[position]);
        return count() != before;
    }

    // One row at a time, for a model that follows a list by its steps instead of by difference.
    /// Puts `row` at `position` (0 to count()).
    void insertRowAt(int position, const Row &row)
    {
        beginInsertRows({}, position, position);
        m_rows.insert(position, row);
        endInsertRows();
    }
    void removeRowAt(int position)
    {
        beginRemoveRows({}, position, position);
        m_rows.removeAt(position);
        endRemoveRows();
    }
    /// Takes the row at `from` out and puts it back so that it ends at `to`.
    void moveRowTo(int from, int to)
    {
        if (from == to)
            return;
        beginMoveRows({}, from, from, {}, to > from ? to + 1 : to);
        m_rows.move(from, to);
        endMoveRows();
    }
    /// Replaces the row at `position`, reported when it differs.
    void replaceRowAt(int position, const Row &row)
    {
        if (m_rows[position] == row)
            return;
        m_rows[position] = row;
        Q_EMIT dataChanged(index(position), index(position));
    }

    /// The row of a valid index of this model, else null.
    const Row *rowAt(const QModelIndex &index) const
    {
        if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
            return nullptr;
        return &m_rows[index.row()];
    }

private:
    /// Rows before `position` are in place already: this one is at `position`, further down, or new.
    void placeRow(int position, const Row &row)
    {
        int found = -1;
        for (int i = position; i < count() && found < 0; ++i) {
            if (m_rows[i].*key == row.*key)
                found = i;
        }
        if (found < 0) {
            beginInsertRows({}, position, position);
            m_rows.insert(position, row);
            endInsertRows();
            return;
        }
        if (found != position) {
            beginMoveRows({}, found, found, {}, position);
            m_rows.move(found, position);
            endMoveRows();
        }
        if (!(m_rows[position] == row)) {
            m_rows[position] = row;
            Q_EMIT dataChanged(index(position), index(position));
        }
    }

    QList<Row> m_rows;
};
