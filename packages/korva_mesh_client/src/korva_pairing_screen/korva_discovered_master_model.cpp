/*
 * Turns the client's list of discovered masters into keyed rows and serves them to QML through
 * named roles. setMasters() builds the complete target list with rowFor() and hands it to the base
 * class's applyRows(). data() then reads single fields back out of those rows. Both rowFor() and
 * outside callers get their key text from keyOf(), which is what rowWithKey() compares.
 */
#include "korva_discovered_master_model.h"

#include <algorithm>

KorvaDiscoveredMasterModel::KorvaDiscoveredMasterModel(QObject *parent)
    : KeyedListModel(parent)
{
}

QString KorvaDiscoveredMasterModel::keyOf(const QString &ip, qint64 port)
{
    return ip + QLatin1Char(':') + QString::number(port);
}

KorvaDiscoveredMasterModel::Row KorvaDiscoveredMasterModel::rowFor(const DiscoveredMasterPos &master)
{
    // The key is built from the port as announced, before the cast to int that the row's own field
    // gets.
    return {.key = keyOf(master.ip(), master.port()),
            .ip = master.ip(),
            .port = int(master.port()),
            .storeName = master.storeName(),
            .pairingCodeRequired = master.pairingCodeRequired()};
}

std::optional<KorvaDiscoveredMasterModel::Row>
KorvaDiscoveredMasterModel::rowWithKey(const QString &key) const
{
    const auto found =
        std::find_if(rows().cbegin(), rows().cend(), [&key](const Row &row) { return row.key == key; });
    // Hands out a copy, so a caller may keep it across a wait while the rows change underneath.
    return found == rows().cend() ? std::nullopt : std::optional<Row>(*found);
}

void KorvaDiscoveredMasterModel::setMasters(const QList<DiscoveredMasterPos> &masters)
{
    QList<Row> target;
    target.reserve(masters.size());
    for (const DiscoveredMasterPos &master : masters)
        target.append(rowFor(master));
    if (applyRows(target))
        Q_EMIT countChanged();
}

QVariant KorvaDiscoveredMasterModel::data(const QModelIndex &index, int role) const
{
    const Row *row = rowAt(index);
    if (!row)
        return {};
    switch (role) {
    case KeyRole:
        return row->key;
    case IpRole:
        return row->ip;
    case PortRole:
        return row->port;
    case StoreNameRole:
    case Qt::DisplayRole:
        return row->storeName;
    case PairingCodeRequiredRole:
        return row->pairingCodeRequired;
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
