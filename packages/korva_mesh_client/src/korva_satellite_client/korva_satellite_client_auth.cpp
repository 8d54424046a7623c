// Authentication with a master and the opening of the real-time link.
#include "korva_satellite_client.h"

QCoro::Task<bool> KorvaSatelliteClient::connectToMaster(QString ip, int port, std::optional<QString> pairingCode)
{
    // The authentication exchange is not wired in yet: no attempt can succeed, and the state stays
    // as it is so that start-up falls back to discovery.
    Q_UNUSED(ip);
    Q_UNUSED(port);
    Q_UNUSED(pairingCode);
    co_return false;
}
