// A long service through the real link: 100,000 kitchen events made in the simulator's kitchen, sent
// over the loopback WebSocket to a real client and shown by the board controller and the call board
// screen on screen (scripts/bench runs it under Xvfb), at full speed. The kitchen keeps 120 tickets on
// the board throughout (created, a line ready, bumped ready, served, removed), so memory that grows is a
// leak, not a bigger kitchen. Prints the events a second, the memory every 10,000 events, its growth
// from the 20,000th event to the last (target under 5 %), and the longest stall of the GUI thread's
// event loop, seen by a timer ticking every 5 ms (target under 100 ms).
#include <algorithm>
#include <cstdio>
#include <QApplication>
#include <QElapsedTimer>
#include <QFile>
#include <QQuickWindow>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <vector>

#include "board_harness.h"
#include "counter_traffic.h"
#include "master_simulator.h"
#include "render_backend.h"

namespace {

constexpr int kEvents = 100'000;
constexpr int kReportEvery = 10'000;
constexpr int kGrowthFrom = 20'000;
/// Events made and not yet taken in by the client: a burst of a busy kitchen.
constexpr int kBurst = 64;
constexpr double kGrowthTargetPercent = 5.0;
constexpr double kStallTargetMs = 100.0;

/// Resident memory of the whole process in KiB (VmRSS), -1 where /proc has none.
qint64 residentKiB()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (!status.open(QIODevice::ReadOnly))
        return -1;
    // Read whole: /proc files say they are empty, so atEnd() holds from the start.
    for (const QByteArray &line : status.readAll().split('\n')) {
        if (line.startsWith("VmRSS:"))
            return line.mid(6).trimmed().split(' ').value(0).toLongLong();
    }
    return -1;
}

/// The longest gap between the ticks of a fast timer on the GUI thread: how long the event loop was
/// held at once by anything (the link, the client, the board, a frame).
class StallProbe : public QObject {
public:
    StallProbe()
    {
        m_timer.setTimerType(Qt::PreciseTimer);
        m_timer.setInterval(5);
        connect(&m_timer, &QTimer::timeout, this, [this] {
            const qint64 gap = m_since.nsecsElapsed();
            m_longestNs = std::max(m_longestNs, gap);
            m_over += gap >= qint64(kStallTargetMs * 1e6);
            m_since.restart();
        });
    }
    void start()
    {
        m_longestNs = 0;
        m_over = 0;
        m_since.start();
        m_timer.start();
    }
    void stop() { m_timer.stop(); }
    double longestMs() const { return double(m_longestNs) / 1e6; }
    /// Gaps of the target or longer.
    int over() const { return m_over; }

private:
    QTimer m_timer;
    QElapsedTimer m_since;
    qint64 m_longestNs = 0;
    int m_over = 0;
};

/// The longest frame of the window, synchronisation and rendering (on the GUI thread with the
/// software scene graph, whose render loop is the basic one).
class FrameProbe : public QObject {
public:
    explicit FrameProbe(QQuickWindow *window)
    {
        connect(
            window, &QQuickWindow::beforeSynchronizing, this, [this] { m_frame.start(); },
            Qt::DirectConnection);
        connect(
            window, &QQuickWindow::afterRendering, this,
            [this] {
                if (m_frame.isValid())
                    m_longestNs = std::max(m_longestNs, m_frame.nsecsElapsed());
            },
            Qt::DirectConnection);
    }
    void reset() { m_longestNs = 0; }
    double longestMs() const { return double(m_longestNs) / 1e6; }

private:
    QElapsedTimer m_frame;
    qint64 m_longestNs = 0;
};

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    if (QGuiApplication::platformName() == u"offscreen" || QGuiApplication::platformName() == u"minimal") {
        std::printf("bench_soak needs a display (scripts/bench runs it under Xvfb): the board is measured on "
                    "screen\n");
        return 2;
    }
    const RenderBackend::Choice backend = RenderBackend::chooseAndApply();

    QTemporaryDir noMedia; // the brand's media stay out: the events are measured
    MasterSimConfig config = MasterSimConfig::forTests();
    config.mediaDirectory = noMedia.path();
    MasterSimulator master(config);
    QString error;
    if (!master.start(&error)) {
        std::printf("bench_soak: the simulator did not start: %s\n", qPrintable(error));
        return 2;
    }
    CounterTraffic traffic(master.kitchen());
    traffic.seed();

    BoardHarness harness;
    harness.setDisplayMode(TvDisplayMode::board);
    if (!harness.show(QSize(1920, 1080))) {
        std::printf("bench_soak: the call board screen did not load\n");
        return 2;
    }
    BoardHarnessClient &client = *harness.client();
    const auto consistent = [&] {
        return CounterTraffic::boardShowsTheKitchen(*harness.controller(), *master.kitchen());
    };
    if (!QCoro::waitFor(client.connectToMaster(QStringLiteral("127.0.0.1"), master.port())) ||
        !QTest::qWaitFor(consistent, 10000)) {
        std::printf("bench_soak: the board did not connect to the simulator\n");
        return 2;
    }
    QTest::qWait(500); // the first frames drawn, the screen settled

    std::printf("Soak: %d kitchen events, simulator -> loopback WebSocket -> client -> board on %s (%s), "
                "%d tickets on the board, bursts of %d\n",
                kEvents, qPrintable(QGuiApplication::platformName()), qPrintable(backend.reason),
                traffic.onTheBoard(), kBurst);
    std::vector<qint64> resident;
    QElapsedTimer clock;
    qint64 segmentStartNs = 0;
    StallProbe stalls;
    FrameProbe frames(harness.window());
    clock.start();
    stalls.start();
    frames.reset();
    const bool allSeen = traffic.runAtFullSpeed(client, kEvents, kBurst, [&](int made) {
        if (made % kReportEvery != 0)
            return;
        const qint64 now = clock.nsecsElapsed();
        resident.push_back(residentKiB());
        std::printf("  %7d events  %8.0f events/s  RSS %8.1f MiB\n", made,
                    double(kReportEvery) / (double(now - segmentStartNs) / 1e9),
                    double(resident.back()) / 1024.0);
        std::fflush(stdout);
        segmentStartNs = now;
    });
    const double seconds = double(clock.nsecsElapsed()) / 1e9;
    stalls.stop();

    const bool shown = allSeen && QTest::qWaitFor(consistent, 10000);
    std::printf("(at the end: %d tickets preparing, %d ready, %d chimes; the board %s the kitchen)\n",
                int(harness.controller()->preparingOrders().size()),
                int(harness.controller()->readyOrders().size()), harness.chimes(),
                shown ? "shows" : "DOES NOT SHOW");

    bool ok = shown;
    std::printf("%-60s %10.0f events/s  (%d events in %.1f s, no target)\n",
                "Events through the link and the board", double(kEvents) / seconds, kEvents, seconds);
    const size_t from = size_t(kGrowthFrom / kReportEvery) - 1;
    if (resident.size() > from && resident[from] > 0 && resident.back() > 0) {
        const double growth = 100.0 * double(resident.back() - resident[from]) / double(resident[from]);
        const bool met = growth < kGrowthTargetPercent;
        std::printf("%-60s %+9.2f %%  (%.1f -> %.1f MiB; target < %.0f %%)  %s\n",
                    "RSS growth, 20,000th event to the last", growth, double(resident[from]) / 1024.0,
                    double(resident.back()) / 1024.0, kGrowthTargetPercent, met ? "ok" : "MISSED");
        ok = ok && met;
    } else {
        std::printf(
            "RSS growth: no figure (/proc/self/status unreadable, or the run stopped early)  MISSED\n");
        ok = false;
    }
    const bool stallMet = stalls.longestMs() < kStallTargetMs;
    std::printf(
        "(of the stalls: %d of %.0f ms or more; the longest frame, synchronised and rendered, %.1f ms)\n",
        stalls.over(), kStallTargetMs, frames.longestMs());
    std::printf("%-60s %10.1f ms  (target < %.0f ms)  %s\n", "Longest event-loop stall", stalls.longestMs(),
                kStallTargetMs, stallMet ? "ok" : "MISSED");
    return ok && stallMet ? 0 : 1;
}
