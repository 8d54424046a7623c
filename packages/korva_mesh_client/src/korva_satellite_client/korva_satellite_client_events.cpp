// Live events of the link: the dispatcher and its handlers.
#include "korva_satellite_client.h"

void KorvaSatelliteClient::handleWsMessage(const QString &frame)
{
    Q_UNUSED(frame);
}
