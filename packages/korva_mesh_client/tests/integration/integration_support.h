#pragma once

// What the tests of the client against the master simulator share.
#include <chrono>
#include <memory>
#include <QElapsedTimer>

#include "master_simulator.h"
#include "test_support.h"

namespace {

using namespace std::chrono_literals;

MasterSimConfig loopbackMaster()
{
    return MasterSimConfig::forTests();
}

/// Real time for the leases, short delays for everything the test would otherwise wait on.
struct LiveFixture {
    ClientFixture stores;
    QDateTime clockOffset;        // when set, the client's clock reads this instead of the real time
    qint64 monotonicOffsetMs = 0; // moves the client's monotonic clock ahead of the real one
    QElapsedTimer steady;
    std::unique_ptr<KorvaSatelliteClient> client;

    LiveFixture()
    {
        steady.start();
        client = std::make_unique<KorvaSatelliteClient>(KorvaSatelliteClient::Services{
            stores.preferences, stores.secrets,
            [this] { return clockOffset.isValid() ? clockOffset : QDateTime::currentDateTime(); },
            [this] { return steady.elapsed() + monotonicOffsetMs; }});
        client->authTimeout = 1500ms; // roomy for a loaded machine; time-out tests pay it once
        client->webSocketOpenTimeout = 2000ms;
        client->snapshotTimeout = 1500ms;
        client->failoverProbeTimeout = 400ms;
        client->reconnectBaseDelay = 40ms;
        client->heartbeatInterval = 30ms;
        client->setDiscoveryPort(0); // tests run in parallel: never the real discovery port
        // The master's media stay out of these tests (tst_media_cache_sync and tst_client_media_sync
        // have them): a sync ending in the background would notify in the middle of what they count.
        client->mediaCache()->dispose();
        QCoro::waitFor(client->init());
    }
    bool connectTo(const MasterSimulator &master)
    {
        return QCoro::waitFor(client->connectToMaster(QStringLiteral("127.0.0.1"), master.port()));
    }
};

} // namespace
