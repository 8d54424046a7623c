#include "korva_discovered_master_model.h"

#include <algorithm>

#include <QSet>

KorvaDiscoveredMasterModel::KorvaDiscoveredMasterModel(QObject *parent) : QAbstractListModel(parent) {}

QString KorvaDiscoveredMasterModel::keyOf(const QString &ip, qint64 port)
{
    return ip + QLatin1Char(':') + QString::number(port);
}

KorvaDiscoveredMasterModel::Row KorvaDiscoveredMasterModel::rowFor(const DiscoveredMasterPos &master)
{
    return {.key = keyOf(master.ip(), master.port()),
            .ip = master.ip(),
            .port = int(master.port()),
            .storeName = master.storeName(),
            .pairingCodeRequired = master.pairingCodeRequired()};
}

std::optional<KorvaDiscoveredMasterModel::Row> KorvaDiscoveredMasterModel::rowWithKey(const QString &key) const
{
    const auto found = std::find_if(m_rows.cbegin(), m_rows.cend(), [&key](const Row &row) { return row.key == key; });
    return found == m_rows.cend() ? std::nullopt : std::optional<Row>(*found);
}

void KorvaDiscoveredMasterModel::setMasters(const QList<DiscoveredMasterPos> &masters)
{
    QList<Row> target;
    QSet<QString> keys;
    for (const DiscoveredMasterPos &master : masters) {
        Row row = rowFor(master);
        if (!keys.contains(row.key)) {
            keys.insert(row.key);
            target.append(std::move(row));
        }
    }
    const int before = count();
    removeRowsNotIn(target);
    for (int position = 0; position < target.size(); ++position)
        placeRow(position, target[position]);
    if (count() != before)
        Q_EMIT countChanged();
}

void KorvaDiscoveredMasterModel::removeRowsNotIn(const QList<Row> &target)
{
    QSet<QString> kept;
    for (const Row &row : target)
        kept.insert(row.key);
    // From the end, so the rows still to look at keep their indices.
    for (int i = count() - 1; i >= 0; --i) {
        if (kept.contains(m_rows[i].key))
            continue;
        beginRemoveRows({}, i, i);
        m_rows.removeAt(i);
        endRemoveRows();
    }
}

void KorvaDiscoveredMasterModel::placeRow(int position, const Row &row)
{
    // Rows before `position` are already in place: the row is at `position`, further down, or new.
    int found = -1;
    for (int i = position; i < count() && found < 0; ++i) {
        if (m_rows[i].key == row.key)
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
    if (m_rows[position] != row) {
        m_rows[position] = row;
        Q_EMIT dataChanged(index(position), index(position));
    }
}

int KorvaDiscoveredMasterModel::rowCount(const QModelIndex &parent) const
{
    return parent.isValid() ? 0 : count();
}

QVariant KorvaDiscoveredMasterModel::data(const QModelIndex &index, int role) const
{
    if (!checkIndex(index, CheckIndexOption::IndexIsValid | CheckIndexOption::ParentIsInvalid))
        return {};
    const Row &row = m_rows[index.row()];
    switch (role) {
    case KeyRole:
        return row.key;
    case IpRole:
        return row.ip;
    case PortRole:
        return row.port;
    case StoreNameRole:
    case Qt::DisplayRole:
        return row.storeName;
    case PairingCodeRequiredRole:
        return row.pairingCodeRequired;
    default:
        return {};
    }
}

QHash<int, QByteArray> KorvaDiscoveredMasterModel::roleNames() const
{
    return {{KeyRole, "key"},
            {IpRole, "ip"},
            {PortRole, "port"},
            {StoreNameRole, "storeName"},
            {PairingCodeRequiredRole, "pairingCodeRequired"}};
}
