/*
 * Declares a QML-facing object whose four properties share one change signal. The client is
 * assigned from outside and observed, never owned; title, detail and searching derive from it, so
 * a single emission refreshes them all.
 */
#pragma once

#include <QObject>
#include <QPointer>
#include <QtQml/qqmlregistration.h>

#include "korva_satellite_client.h"

/// @brief The client's connection state told in words, for the screen shown while not connected.
class KorvaConnectionStatus : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(KorvaSatelliteClient *client READ client WRITE setClient NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QString detail READ detail NOTIFY changed)
    Q_PROPERTY(bool searching READ isSearching NOTIFY changed)

public:
    explicit KorvaConnectionStatus(QObject *parent = nullptr);

    KorvaSatelliteClient *client() const { return m_client; }
    void setClient(KorvaSatelliteClient *client);

    QString title() const;
    QString detail() const;
    bool isSearching() const;

Q_SIGNALS:
    void changed();

private:
    // Not owned; it becomes null when the client is destroyed, and the getters test for that.
    QPointer<KorvaSatelliteClient> m_client;
    // The one link to the current client's signal, kept so that setClient() can cut exactly that
    // link.
    QMetaObject::Connection m_subscription;
};
