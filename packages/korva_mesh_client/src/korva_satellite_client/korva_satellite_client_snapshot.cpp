// Applying the master's snapshot to the mirror.
#include "korva_satellite_client.h"

void KorvaSatelliteClient::applySnapshot(const QJsonObject &snapshot)
{
    Q_UNUSED(snapshot);
}
