// Dispatching one kitchen bump while a busy service holds 500 orders.
#include "benchmark_support.h"
#include "korva_satellite_client.h"
#include "memory_preference_store.h"
#include "busy_service.h"
#include "memory_secret_store.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {

/// The client with its dispatcher within reach.
class BenchClient : public KorvaSatelliteClient {
public:
    using KorvaSatelliteClient::handleWsMessage;
    using KorvaSatelliteClient::KorvaSatelliteClient;
};

/// The median of one frame out of two, alternated so that every frame changes the order.
qint64 medianOfAlternating(BenchClient &client, const QString &first, const QString &second)
{
    bool flip = false;
    return medianNanoseconds(4001, [&] {
        client.handleWsMessage(flip ? second : first);
        flip = !flip;
    });
}

bool reportMicroseconds(const char *what, qint64 nanoseconds, double targetMicroseconds)
{
    const double micro = double(nanoseconds) / 1e3;
    std::printf("%-60s median %8.2f us  (target <= %.0f us)  %s\n", what, micro, targetMicroseconds,
                micro <= targetMicroseconds ? "ok" : "MISSED");
    return micro <= targetMicroseconds;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    BenchClient client(KorvaSatelliteClient::Services{std::make_shared<MemoryPreferenceStore>(),
                                                      std::make_shared<MemorySecretStore>(),
                                                      [] { return QDateTime::currentDateTime(); }});
    constexpr int held = 500;
    client.handleWsMessage(frame(QStringLiteral("ORDER_CALLING_UPDATE"),
                                 QJsonObject{{QStringLiteral("kitchen_orders"), kitchenOrders(held)}}));

    // The last order, so that the lookup walks the whole list; its bar line goes back and forth and
    // the order never becomes ready, so nothing is queued on the streams.
    const auto bump = [](const QString &status, const QString &station) {
        return frame(QStringLiteral("KITCHEN_ORDER_BUMPED"),
                     QJsonObject{{QStringLiteral("order_id"), QStringLiteral("ko-%1").arg(held - 1)},
                                 {QStringLiteral("status"), status},
                                 {QStringLiteral("station"), station}});
    };
    const qint64 station = medianOfAlternating(client, bump(QStringLiteral("ready"), QStringLiteral("bar")),
                                               bump(QStringLiteral("preparing"), QStringLiteral("bar")));
    const qint64 whole = medianOfAlternating(client, bump(QStringLiteral("served"), QStringLiteral("all")),
                                             bump(QStringLiteral("preparing"), QStringLiteral("all")));

    const KitchenOrder &last = client.kitchenOrders().last();
    std::printf("(%lld orders held, last order %s is %s)\n", static_cast<long long>(client.kitchenOrders().size()),
                qPrintable(last.id()), qPrintable(kitchenStatusName(last.status())));
    const bool stationOk = reportMicroseconds("KITCHEN_ORDER_BUMPED, bar station, 500 orders held", station, 50);
    const bool wholeOk = reportMicroseconds("KITCHEN_ORDER_BUMPED, whole order, 500 orders held", whole, 50);
    return stationOk && wholeOk ? 0 : 1;
}
