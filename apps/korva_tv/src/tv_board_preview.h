#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QtQml/qqmlregistration.h>

#include "korva_satellite_client.h"

/// @brief The pick-up numbers in preparation and ready, for the board shown until its columns land.
class TvBoardPreview : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(KorvaSatelliteClient *client READ client WRITE setClient NOTIFY changed)
    Q_PROPERTY(QStringList preparingNumbers READ preparingNumbers NOTIFY changed)
    Q_PROPERTY(QStringList readyNumbers READ readyNumbers NOTIFY changed)

public:
    explicit TvBoardPreview(QObject *parent = nullptr);

    KorvaSatelliteClient *client() const { return m_client; }
    void setClient(KorvaSatelliteClient *client);
    const QStringList &preparingNumbers() const { return m_preparing; }
    const QStringList &readyNumbers() const { return m_ready; }

    /// At most this many numbers per list.
    static constexpr qsizetype shownPerList = 12;

Q_SIGNALS:
    void changed();

private:
    void refresh();

    QPointer<KorvaSatelliteClient> m_client;
    QMetaObject::Connection m_subscription;
    QStringList m_preparing;
    QStringList m_ready;
};
