#include "korva_satellite_client.h"

QString KorvaSatelliteClient::resolveMediaPath(const QString &raw) const
{
    // The cache lives as long as the client, and keeps resolving after dispose().
    return m_mediaCache->resolveMediaPath(raw, masterBaseUrl()).value_or(QString());
}
