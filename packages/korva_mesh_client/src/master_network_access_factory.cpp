#include "master_network_access_factory.h"

#include <QMutex>
#include <QMutexLocker>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QUrl>

#include "korva_satellite_client.h"

namespace {

// An explicit port wins; otherwise https counts as 443, http as 80 and other schemes as -1. An
// https URL without a port thus equals one that spells out 443.
int portOf(const QUrl &url)
{
    const QString scheme = url.scheme().toLower();
    return url.port(scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1);
}

} // namespace

/// What the managers of every loader thread read, and the client's thread writes.
struct MasterNetworkAccessFactory::Credentials {
    mutable QMutex mutex;
    QUrl origin; ///< empty while there is no master
    QList<QPair<QByteArray, QByteArray>> headers;

    void takeFrom(const KorvaSatelliteClient &client)
    {
        const std::optional<QString> base = client.masterBaseUrl();
        QUrl master = base ? QUrl(*base) : QUrl();
        if (!master.isValid() || master.host().isEmpty())
            master = QUrl();
        // A GET carries no body: no JSON content type.
        const QList<QPair<QByteArray, QByteArray>> current =
            master.isEmpty() ? QList<QPair<QByteArray, QByteArray>>() : client.authHeaders(false);
        const QMutexLocker lock(&mutex);
        origin = master;
        headers = current;
    }
    void forget()
    {
        const QMutexLocker lock(&mutex);
        origin = QUrl();
        headers.clear();
    }
    QList<QPair<QByteArray, QByteArray>> headersFor(const QUrl &url) const
    {
        const QMutexLocker lock(&mutex);
        const bool sameOrigin = !origin.isEmpty() && url.isValid() &&
                                url.scheme().compare(origin.scheme(), Qt::CaseInsensitive) == 0 &&
                                url.host().compare(origin.host(), Qt::CaseInsensitive) == 0 &&
                                portOf(url) == portOf(origin);
        return sameOrigin ? headers : QList<QPair<QByteArray, QByteArray>>();
    }
};

namespace {

class MasterNetworkAccessManager : public QNetworkAccessManager {
public:
    MasterNetworkAccessManager(std::shared_ptr<const MasterNetworkAccessFactory::Credentials> credentials,
                               QObject *parent)
        : QNetworkAccessManager(parent)
        , m_credentials(std::move(credentials))
    {
        // Qt's own following would send the headers on to whatever origin the answer names.
        setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    }

protected:
    QNetworkReply *createRequest(Operation operation, const QNetworkRequest &original,
                                 QIODevice *body) override
    {
        QNetworkRequest request(original);
        // An attribute on the request overrides the manager's policy, so it is set here too in
        // case the caller's request carries its own.
        request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
        for (const auto &[name, value] : m_credentials->headersFor(request.url()))
            request.setRawHeader(name, value);
        return QNetworkAccessManager::createRequest(operation, request, body);
    }

private:
    const std::shared_ptr<const MasterNetworkAccessFactory::Credentials> m_credentials;
};

} // namespace

MasterNetworkAccessFactory::MasterNetworkAccessFactory(KorvaSatelliteClient *client)
    : m_credentials(std::make_shared<Credentials>())
{
    // Without a client the snapshot stays empty and no request gets headers.
    if (!client)
        return;
    m_credentials->takeFrom(*client);
    // The lambdas hold the snapshot, not this factory: a manager or a signal may outlive either.
    const std::shared_ptr<Credentials> credentials = m_credentials;
    // With the client as context, the refresh runs on its thread and the connection ends with it.
    m_clientChanged = QObject::connect(client, &KorvaSatelliteClient::changed, client,
                                       [credentials, client] { credentials->takeFrom(*client); });
    // By the time destroyed() is emitted the client's own part is gone, so this lambda touches the
    // snapshot alone.
    m_clientDestroyed =
        QObject::connect(client, &QObject::destroyed, [credentials] { credentials->forget(); });
}

MasterNetworkAccessFactory::~MasterNetworkAccessFactory()
{
    QObject::disconnect(m_clientChanged);
    QObject::disconnect(m_clientDestroyed);
}

QNetworkAccessManager *MasterNetworkAccessFactory::create(QObject *parent)
{
    return new MasterNetworkAccessManager(m_credentials, parent);
}

QList<QPair<QByteArray, QByteArray>> MasterNetworkAccessFactory::headersFor(const QUrl &url) const
{
    return m_credentials->headersFor(url);
}
