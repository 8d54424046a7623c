// One kitchen bump through the whole board: the client's dispatch, the controller, the presenter and
// its two order lists, with the turn of the event loop the client's streams need, at growing kitchens.
#include <algorithm>
#include <cstdio>
#include <memory>
#include <QElapsedTimer>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <tuple>
#include <vector>

#include "benchmark_support.h"
#include "busy_service.h"
#include "korva_satellite_client.h"
#include "memory_preference_store.h"
#include "memory_secret_store.h"
#include "tv_board_controller.h"
#include "tv_board_presenter.h"

namespace {

/// The client with its dispatcher within reach.
class BenchClient : public KorvaSatelliteClient {
public:
    using KorvaSatelliteClient::dispatchWsEvent;
    using KorvaSatelliteClient::handleWsMessage;
    using KorvaSatelliteClient::KorvaSatelliteClient;
    using KorvaSatelliteClient::safeNotifyListeners;
};

/// The chime, silent.
class SilentCue final : public KorvaSoundCue {
public:
    void play() override {}
};

/// A client, its controller and its presenter, as the call board screen holds them.
struct Board {
    std::shared_ptr<MemoryPreferenceStore> preferences = std::make_shared<MemoryPreferenceStore>();
    BenchClient client{KorvaSatelliteClient::Services{preferences, std::make_shared<MemorySecretStore>(),
                                                      [] { return QDateTime::currentDateTime(); }}};
    TvBoardController controller{&client, preferences};
    TvBoardPresenter presenter;

    Board()
    {
        controller.soundCue = std::make_shared<SilentCue>();
        controller.setDisplayMode(TvDisplayMode::board);
        presenter.setController(&controller);
    }
    /// One frame and the turn of the event loop that delivers what it put on the streams.
    void receive(const QString &text)
    {
        client.handleWsMessage(text);
        QCoreApplication::processEvents();
    }
};

QString bump(const QString &orderId, const QString &status, const QString &station)
{
    return frame(QStringLiteral("KITCHEN_ORDER_BUMPED"), QJsonObject{{QStringLiteral("order_id"), orderId},
                                                                     {QStringLiteral("status"), status},
                                                                     {QStringLiteral("station"), station}});
}

/// The median of `runs` frames taken in turn from `frames`, each with its turn of the event loop.
qint64 medianOfFrames(Board &board, const QStringList &frames, int runs)
{
    std::vector<qint64> times;
    times.reserve(size_t(runs));
    for (int i = 0; i < runs + int(frames.size()); ++i) {
        QElapsedTimer timer;
        timer.start();
        board.receive(frames.at(i % frames.size()));
        // The first round warms up.
        if (i >= frames.size())
            times.push_back(timer.nsecsElapsed());
    }
    std::nth_element(times.begin(), times.begin() + runs / 2, times.end());
    return times[size_t(runs / 2)];
}

struct Figures {
    int held = 0;
    qint64 withinColumn = 0;
    qint64 acrossColumns = 0;
    qint64 snapshot = 0;
    qint64 parse = 0;
};

Figures measure(int held, int runs)
{
    Figures figures;
    figures.held = held;
    Board board;
    const QString update = frame(QStringLiteral("ORDER_CALLING_UPDATE"),
                                 QJsonObject{{QStringLiteral("kitchen_orders"), boardKitchenOrders(held)}});
    board.receive(update);

    // An order in the middle of the service, a ticket of its own, in preparation.
    const QString moving = QStringLiteral("ko-%1").arg(held / 2 + 1);
    // Its bar line goes ready and back: the order stays in preparation, its tile stays where it is.
    figures.withinColumn = medianOfFrames(board,
                                          {bump(moving, QStringLiteral("ready"), QStringLiteral("bar")),
                                           bump(moving, QStringLiteral("preparing"), QStringLiteral("bar"))},
                                          runs);
    // The whole order goes ready and back: its ticket crosses to the ready column (and the spotlight) and
    // back.
    figures.acrossColumns = medianOfFrames(board,
                                           {bump(moving, QStringLiteral("ready"), QStringLiteral("all")),
                                            bump(moving, QStringLiteral("preparing"), QStringLiteral("all"))},
                                           runs);

    const int preparing = board.presenter.preparingCount();
    const int ready = board.presenter.readyCount();
    const bool consistent =
        preparing == int(board.controller.preparingOrders().size()) &&
        ready == int(board.controller.readyOrders().size()) &&
        board.presenter.secondaryReadyModel()->count() == int(board.controller.secondaryReadyOrders().size());
    std::printf("(%d orders held: %d tickets in preparation, %d ready%s)\n", held, preparing, ready,
                consistent ? "" : ", MODELS DISAGREE WITH THE CONTROLLER");

    if (held == 5000) {
        // The kitchen sent again in a snapshot, applied and shown (its frame already read), against
        // reading its bytes. The snapshots alternate between the kitchen and the same kitchen with one
        // order in `every` changed; the target is for a tenth, what a snapshot after a blip brings.
        const QJsonArray orders = boardKitchenOrders(held);
        const QByteArray bytes = QJsonDocument(QJsonObject{{QStringLiteral("kitchen_orders"), orders}})
                                     .toJson(QJsonDocument::Compact);
        const QJsonValue payload = QJsonDocument::fromJson(bytes).object();
        qsizetype sink = 0;
        const auto snapshotVersusParse = [&](int every) {
            const QJsonValue other =
                every > 0
                    ? QJsonDocument::fromJson(QJsonDocument(QJsonObject{{QStringLiteral("kitchen_orders"),
                                                                         withOrdersChanged(orders, every)}})
                                                  .toJson(QJsonDocument::Compact))
                          .object()
                    : payload;
            int turn = 0;
            return interleavedMedianNanoseconds(
                9, [&] { sink += QJsonDocument::fromJson(bytes).object().size(); },
                [&] {
                    if (board.client.dispatchWsEvent(QStringLiteral("SNAPSHOT_SYNC"),
                                                     turn++ % 2 == 0 ? other : payload))
                        board.client.safeNotifyListeners();
                    QCoreApplication::processEvents();
                });
        };
        std::tie(figures.parse, figures.snapshot) = snapshotVersusParse(10);
        const auto [sameParse, same] = snapshotVersusParse(0);
        const auto [allParse, all] = snapshotVersusParse(1);
        std::printf(
            "(SNAPSHOT_SYNC of 5,000 orders vs its parse: the same kitchen again ratio %.2f, every order "
            "changed ratio %.2f, no target)\n",
            double(same) / double(sameParse), double(all) / double(allParse));
        if (sink == 0)
            std::printf("(nothing parsed)\n");
    }
    return consistent ? figures : Figures{};
}

bool reportMicroseconds(const QString &what, qint64 nanoseconds, double targetMicroseconds)
{
    const double micro = double(nanoseconds) / 1e3;
    const bool ok = nanoseconds > 0 && micro <= targetMicroseconds;
    std::printf("%-60s median %8.2f us  (target <= %.0f us)  %s\n", qPrintable(what), micro,
                targetMicroseconds, ok ? "ok" : "MISSED");
    return ok;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QGuiApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    constexpr double targetMicroseconds = 200;
    constexpr double targetRatio = 2;
    std::vector<Figures> all;
    for (const int held : {50, 500, 5000, 20000})
        all.push_back(measure(held, held >= 5000 ? 401 : 2001));

    bool ok = true;
    for (const Figures &figures : all) {
        ok = reportMicroseconds(
                 QStringLiteral("KITCHEN_ORDER_BUMPED, bar line, %1 orders held").arg(figures.held),
                 figures.withinColumn, targetMicroseconds) &&
             ok;
        ok = reportMicroseconds(
                 QStringLiteral("KITCHEN_ORDER_BUMPED, ticket changes column, %1 held").arg(figures.held),
                 figures.acrossColumns, targetMicroseconds) &&
             ok;
    }
    const Figures &smallest = all.front();
    const Figures &largest = all.back();
    ok = reportRatio("Bar line bump, 20,000 vs 50 orders held", double(largest.withinColumn),
                     double(std::max<qint64>(smallest.withinColumn, 1)), targetRatio) &&
         ok;
    ok = reportRatio("Column change bump, 20,000 vs 50 orders held", double(largest.acrossColumns),
                     double(std::max<qint64>(smallest.acrossColumns, 1)), targetRatio) &&
         ok;
    for (const Figures &figures : all) {
        if (figures.parse > 0)
            ok = reportRatio("SNAPSHOT_SYNC 5,000 orders, a tenth changed, to the models vs parse",
                             double(figures.snapshot), double(figures.parse), 1.5) &&
                 ok;
    }
    return ok ? 0 : 1;
}
