// The board's ready list over the kitchen of a busy service.
#include "benchmark_support.h"
#include "busy_service.h"
#include "korva_satellite_client.h"
#include "memory_preference_store.h"
#include "memory_secret_store.h"

#include <QCoreApplication>
#include <QStandardPaths>

namespace {
class BenchClient : public KorvaSatelliteClient {
public:
    using KorvaSatelliteClient::handleWsMessage;
    using KorvaSatelliteClient::KorvaSatelliteClient;
};
} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    BenchClient client(KorvaSatelliteClient::Services{std::make_shared<MemoryPreferenceStore>(),
                                                      std::make_shared<MemorySecretStore>(),
                                                      [] { return QDateTime::currentDateTime(); }});
    client.handleWsMessage(frame(QStringLiteral("ORDER_CALLING_UPDATE"),
                                 QJsonObject{{QStringLiteral("kitchen_orders"), kitchenOrders(2000)}}));
    qsizetype entries = 0;
    const qint64 ready = medianNanoseconds(201, [&] { entries = client.counterReadyOrders().size(); });
    qsizetype preparing = 0;
    const qint64 inPreparation = medianNanoseconds(201, [&] { preparing = client.counterPreparingOrders().size(); });
    std::printf("(%lld orders held: %lld ready tickets, %lld in preparation)\n",
                static_cast<long long>(client.kitchenOrders().size()), static_cast<long long>(entries),
                static_cast<long long>(preparing));
    const double readyMs = double(ready) / 1e6;
    std::printf("%-60s median %8.3f ms  (target <= 1 ms)  %s\n", "counterReadyOrders over 2,000 orders", readyMs,
                readyMs <= 1.0 ? "ok" : "MISSED");
    std::printf("%-60s median %8.3f ms\n", "counterPreparingOrders over 2,000 orders", double(inPreparation) / 1e6);
    return readyMs <= 1.0 ? 0 : 1;
}
