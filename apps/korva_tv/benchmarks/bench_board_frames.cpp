// The board under a busy service: how long from a kitchen bump reaching the client to the next frame
// on screen, and whether the board keeps still (no frame at all) while nothing changes.
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <vector>

#include <QApplication>
#include <QElapsedTimer>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>

#include "benchmark_support.h"
#include "board_harness.h"
#include "korva_qml_plugins.h"

namespace {

QString bump(const QString &orderId, const QString &status)
{
    return QString::fromUtf8(QJsonDocument(QJsonObject{{QStringLiteral("event"), QStringLiteral("KITCHEN_ORDER_BUMPED")},
                                                       {QStringLiteral("payload"),
                                                        QJsonObject{{QStringLiteral("order_id"), orderId},
                                                                    {QStringLiteral("status"), status},
                                                                    {QStringLiteral("station"), QStringLiteral("all")}}}})
                                 .toJson(QJsonDocument::Compact));
}

/// Runs the event loop until the window has swapped one more frame; the nanoseconds from `timer`.
qint64 untilNextFrame(QQuickWindow *window, const QElapsedTimer &timer)
{
    QEventLoop loop;
    qint64 swappedAt = -1;
    const QMetaObject::Connection swapped = QObject::connect(window, &QQuickWindow::frameSwapped, &loop, [&] {
        if (swappedAt < 0)
            swappedAt = timer.nsecsElapsed();
        loop.quit();
    });
    QTimer::singleShot(2000, &loop, &QEventLoop::quit);
    loop.exec();
    QObject::disconnect(swapped);
    return swappedAt < 0 ? timer.nsecsElapsed() : swappedAt;
}

} // namespace

int main(int argc, char **argv)
{
    qputenv("QT_QPA_PLATFORM", qgetenv("QT_QPA_PLATFORM").isEmpty() ? QByteArray("offscreen") : qgetenv("QT_QPA_PLATFORM"));
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    BoardHarness harness(std::chrono::milliseconds(400));
    harness.setDisplayMode(TvDisplayMode::board);
    harness.setOrders(60, 20);
    if (!harness.show(QSize(1920, 1080)))
        return 2;
    QQuickWindow *window = harness.window();
    std::atomic<int> frames{0};
    QElapsedTimer sinceLastFrame;
    sinceLastFrame.start();
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            ++frames;
            sinceLastFrame.restart();
        },
        Qt::DirectConnection);
    if (!QTest::qWaitForWindowExposed(window) || !QTest::qWaitFor([&frames] { return frames.load() > 0; }))
        return 2;
    // At rest: every animation has drawn its last frame.
    const auto quiet = [&sinceLastFrame] { return QTest::qWaitFor([&] { return sinceLastFrame.elapsed() > 60; }); };

    // The oldest ticket in preparation goes ready and back, over and over: the board gains and loses a
    // ready order, announces it (hero entry, chime) and the preparing grid shifts every time.
    const QString moving = BoardHarness::orderId(0);
    int bumpIndex = 0;
    // pauseMs < 0: each bump waits until the board is at rest again.
    const auto measure = [&](int bumps, int pauseMs) {
        std::vector<qint64> latencies;
        for (int i = 0; i < bumps; ++i, ++bumpIndex) {
            QElapsedTimer timer;
            timer.start();
            harness.receive(bump(moving, bumpIndex % 2 == 0 ? QStringLiteral("ready") : QStringLiteral("preparing")));
            latencies.push_back(untilNextFrame(window, timer));
            if (pauseMs >= 0)
                QTest::qWait(pauseMs);
            else if (!quiet())
                std::printf("(the board did not come to rest within 5 s)\n");
        }
        std::sort(latencies.begin(), latencies.end());
        return latencies;
    };
    const auto percentile = [](const std::vector<qint64> &sorted, double share) {
        return double(sorted[std::min(sorted.size() - 1, size_t(double(sorted.size()) * share))]);
    };

    // A kitchen bumps every few seconds: each bump finds the previous entry played out.
    const std::vector<qint64> service = measure(120, -1);
    std::printf("(60 preparing, 20 ready, 1920x1080, 120 bumps; p50 %.2f ms)\n", percentile(service, 0.5) / 1e6);
    const bool latencyOk =
        reportRatio("KITCHEN_ORDER_BUMPED to frame swapped, p99", percentile(service, 0.99), 16.7e6, 1.0);

    // For information: bumps twenty times a second, each landing while the last entry still plays.
    const std::vector<qint64> burst = measure(120, 30);
    std::printf("%-60s p50 %.2f ms, p99 %.2f ms (no target)\n", "Same, in a burst of bumps 50 ms apart",
                percentile(burst, 0.5) / 1e6, percentile(burst, 0.99) / 1e6);

    // At rest: no order change, no spotlight, no animation. The clock ticks every 5 ms but the minute stays.
    // Settled: the spotlight's live look has ended and its change of look has drawn its last frame.
    if (!QTest::qWaitFor([&] { return !harness.controller()->isLiveSpotlightActive(); }) || !quiet())
        return 2;
    constexpr int restTicks = 60;
    constexpr auto tick = std::chrono::milliseconds(5);
    harness.controller()->clockInterval = tick;
    harness.controller()->startClock();
    const int restStart = frames.load();
    QTest::qWait(int(restTicks * tick.count()));
    const int restFrames = frames.load() - restStart;
    harness.setNow(harness.controller()->now().addSecs(60));
    // The outcome shows in minuteFrames.
    (void)QTest::qWaitFor([&] { return frames.load() > restStart + restFrames; }, 1000);
    const int minuteFrames = frames.load() - restStart - restFrames;
    std::printf("%-60s %8d frames over %d clock ticks at rest, %d on the next minute  %s\n", "Board at rest", restFrames, restTicks,
                minuteFrames, restFrames == 0 && minuteFrames > 0 ? "ok" : "MISSED");
    return latencyOk && restFrames == 0 && minuteFrames > 0 ? 0 : 1;
}
