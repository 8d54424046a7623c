// The real-time link to the master, reconnection and standby masters.
#include "korva_satellite_client.h"

#include <QUrl>

std::optional<QString> KorvaSatelliteClient::normalizeFailoverUrl(const std::optional<QString> &value)
{
    QString text = value.value_or(QString()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (!text.startsWith(QStringLiteral("http://")) && !text.startsWith(QStringLiteral("https://")))
        text.prepend(QStringLiteral("http://"));
    const QUrl url(text, QUrl::StrictMode);
    const QString host = url.host().trimmed();
    if (!url.isValid() || host.isEmpty())
        return std::nullopt;
    const int port = url.port(8089);
    if (port < 1 || port > 65535)
        return std::nullopt;
    return url.scheme() + QStringLiteral("://") + host + QLatin1Char(':') + QString::number(port);
}

void KorvaSatelliteClient::applyStandbyAnnouncement(const QJsonValue &value)
{
    const std::optional<QString> normalized =
        normalizeFailoverUrl(value.isNull() || value.isUndefined() ? std::nullopt
                                                                   : std::optional<QString>(value.toVariant().toString()));
    if (m_standbyUrl && m_standbyUrl != normalized)
        m_standbyUrls.removeAll(*m_standbyUrl);
    m_standbyUrl = normalized;
    if (normalized && !m_standbyUrls.contains(*normalized))
        m_standbyUrls.append(*normalized);
}

void KorvaSatelliteClient::syncMediaManifestInBackground(const QJsonArray &manifest)
{
    // Downloading media comes with the media cache; until then the manifest only travels this far.
    Q_UNUSED(manifest);
}
