// Finding masters on the local network.
#include "korva_satellite_client.h"

QCoro::Task<> KorvaSatelliteClient::startDiscovery()
{
    // Listening for announcements is not wired in yet: the client stays disconnected and the
    // pairing screen waits for the user.
    co_return;
}

QCoro::Task<> KorvaSatelliteClient::stopDiscovery()
{
    co_return;
}
