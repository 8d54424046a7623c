#pragma once

#include <memory>
#include <QByteArray>
#include <QList>
#include <QMetaObject>
#include <QPair>
#include <QQmlNetworkAccessManagerFactory>

class KorvaSatelliteClient;
class QUrl;

/// @brief The network access of a satellite's QML engine: what a screen fetches from its master
/// (a picture the media cache does not hold yet) carries the client's authentication headers.
///
/// Only requests to the master's own origin (scheme, host and port of masterBaseUrl(), as they are
/// when the request leaves) get them; requests anywhere else get none, and Qt follows no redirect
/// (QML's loaders follow one themselves with a new request, which the origin rule judges again).
///
/// create() runs on QML's loader threads and its managers live there: they read a snapshot of
/// {origin, headers} under a mutex, which the client's changed() signal refreshes on the client's
/// thread. Set it on an engine before the engine loads anything, and destroy it after that engine.
class MasterNetworkAccessFactory : public QQmlNetworkAccessManagerFactory {
public:
    explicit MasterNetworkAccessFactory(KorvaSatelliteClient *client);
    ~MasterNetworkAccessFactory() override;
    MasterNetworkAccessFactory(const MasterNetworkAccessFactory &) = delete;
    MasterNetworkAccessFactory &operator=(const MasterNetworkAccessFactory &) = delete;

    QNetworkAccessManager *create(QObject *parent) override;

    /// The headers a request to `url` is given now: the client's, on the master's origin; none elsewhere.
    QList<QPair<QByteArray, QByteArray>> headersFor(const QUrl &url) const;

    struct Credentials;

private:
    std::shared_ptr<Credentials> m_credentials;
    QMetaObject::Connection m_clientChanged;
    QMetaObject::Connection m_clientDestroyed;
};
