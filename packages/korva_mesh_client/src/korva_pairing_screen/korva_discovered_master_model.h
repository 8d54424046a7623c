#pragma once

#include <optional>
#include <QList>
#include <QString>

#include <QtQml/qqmlregistration.h>

#include "keyed_list_model.h"
#include "models/satellite_mesh_models.h"

/// @brief What a master card shows.
struct KorvaDiscoveredMasterRow {
    QString key;
    QString ip;
    int port = 0;
    QString storeName;
    bool pairingCodeRequired = false;
    bool operator==(const KorvaDiscoveredMasterRow &) const = default;
};

/// @brief The masters found on the LAN as rows keyed by "ip:port", for the pairing screen's cards.
///
/// setMasters() applies the difference (removals, moves, insertions, changed fields), never a reset:
/// announcements arrive every few seconds and a card must keep its delegate, and so the focus.
class KorvaDiscoveredMasterModel
    : public KeyedListModel<KorvaDiscoveredMasterRow, &KorvaDiscoveredMasterRow::key> {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The pairing screen's state owns its list of masters")
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    enum Role { KeyRole = Qt::UserRole + 1, IpRole, PortRole, StoreNameRole, PairingCodeRequiredRole };

    using Row = KorvaDiscoveredMasterRow;

    explicit KorvaDiscoveredMasterModel(QObject *parent = nullptr);

    static Row rowFor(const DiscoveredMasterPos &master);
    /// "ip:port": the key the client files a master under, and the address a card shows.
    static QString keyOf(const QString &ip, qint64 port);

    /// The row with this key, none when it has gone.
    std::optional<Row> rowWithKey(const QString &key) const;
    /// Brings the rows to these masters in this order; a repeated key keeps its first place.
    void setMasters(const QList<DiscoveredMasterPos> &masters);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void countChanged();
};
