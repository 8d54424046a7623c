// What a reader of the board's views waits on over the kitchen of a busy service: the views are kept
// up to date edit by edit, so the wait is one kitchen event applied, then the view read through.
#include <QCoreApplication>
#include <QStandardPaths>

#include "benchmark_support.h"
#include "busy_service.h"
#include "korva_satellite_client.h"
#include "memory_preference_store.h"
#include "memory_secret_store.h"

namespace {

class BenchClient : public KorvaSatelliteClient {
public:
    using KorvaSatelliteClient::handleWsMessage;
    using KorvaSatelliteClient::KorvaSatelliteClient;
};

QString bump(const QString &orderId, const QString &status)
{
    return frame(QStringLiteral("KITCHEN_ORDER_BUMPED"),
                 QJsonObject{{QStringLiteral("order_id"), orderId},
                             {QStringLiteral("status"), status},
                             {QStringLiteral("station"), QStringLiteral("all")}});
}

/// Every entry of a view looked at, as a screen building its rows does.
qsizetype readThrough(const QList<KitchenOrder> &view)
{
    qsizetype seen = 0;
    for (const KitchenOrder &order : view)
        seen += order.id().size() + order.orderNumber().size();
    return seen;
}

/// The median of one event applied (with the turn of the event loop that delivers its streams) and
/// one view read, the order taken ready and back in turn so that every run moves a ticket.
qint64 eventThenRead(BenchClient &client, const QString &orderId,
                     const std::function<QList<KitchenOrder>()> &view, qsizetype &sink)
{
    const QString frames[] = {bump(orderId, QStringLiteral("ready")),
                              bump(orderId, QStringLiteral("preparing"))};
    int turn = 0;
    return medianNanoseconds(401, [&] {
        client.handleWsMessage(frames[turn++ % 2]);
        QCoreApplication::processEvents();
        sink += readThrough(view());
    });
}

bool report(const char *what, qint64 nanoseconds, double targetMs)
{
    const double ms = double(nanoseconds) / 1e6;
    const bool ok = nanoseconds > 0 && ms <= targetMs;
    std::printf("%-60s median %8.3f ms  (target <= %.0f ms)  %s\n", what, ms, targetMs, ok ? "ok" : "MISSED");
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    BenchClient client(KorvaSatelliteClient::Services{std::make_shared<MemoryPreferenceStore>(),
                                                      std::make_shared<MemorySecretStore>(),
                                                      [] { return QDateTime::currentDateTime(); }});
    constexpr int held = 2000;
    client.handleWsMessage(frame(QStringLiteral("ORDER_CALLING_UPDATE"),
                                 QJsonObject{{QStringLiteral("kitchen_orders"), kitchenOrders(held)}}));
    // An order of the middle of the service, in preparation (every fourth is ready): it crosses to the
    // ready view and back, so both views change on every event.
    const QString moving = QStringLiteral("ko-%1").arg(held / 2 + 1);
    // The event does move the ticket: the ready view counts one more after it, and one fewer after its
    // return.
    client.handleWsMessage(bump(moving, QStringLiteral("ready")));
    QCoreApplication::processEvents();
    const qsizetype readyAfterBump = client.counterReadyOrders().size();
    client.handleWsMessage(bump(moving, QStringLiteral("preparing")));
    QCoreApplication::processEvents();
    const qsizetype readyAfterReturn = client.counterReadyOrders().size();
    std::printf("(%lld ready tickets after the bump, %lld after its return)\n",
                static_cast<long long>(readyAfterBump), static_cast<long long>(readyAfterReturn));

    qsizetype sink = 0;
    const qint64 ready = eventThenRead(
        client, moving, [&] { return client.counterReadyOrders(); }, sink);
    const qint64 preparing = eventThenRead(
        client, moving, [&] { return client.counterPreparingOrders(); }, sink);
    std::printf("(%lld orders held: %lld ready tickets, %lld in preparation; checksum %lld)\n",
                static_cast<long long>(client.kitchenOrders().size()),
                static_cast<long long>(client.counterReadyOrders().size()),
                static_cast<long long>(client.counterPreparingOrders().size()), static_cast<long long>(sink));
    constexpr double targetMs = 1.0;
    bool ok = readyAfterBump == readyAfterReturn + 1;
    if (!ok)
        std::printf("the event did not move its ticket: nothing was measured\n");
    ok = report("KITCHEN_ORDER_BUMPED + ready view read, 2,000 orders held", ready, targetMs) && ok;
    ok = report("KITCHEN_ORDER_BUMPED + preparing view read, 2,000 orders held", preparing, targetMs) && ok;
    return ok ? 0 : 1;
}
