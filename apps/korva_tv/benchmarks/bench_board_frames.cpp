// The board under a busy service, drawn as the application draws it: how long from a kitchen bump
// reaching the client to the frame that shows it on screen, where that time goes, and whether the
// board keeps still (no frame at all) while nothing changes.
// Runs itself once per scene graph, software and OpenGL, on the display it is given (scripts/bench runs
// it under Xvfb), each child choosing its scene graph with the application's own code under the
// override its parent sets; the targets apply to the one the application picks on this machine.
// After the figures, a line per scene graph tells where the time of the slowest bumps goes.
//   bench_board_frames                       both, side by side
//   bench_board_frames --scene-graph NAME    one only: software or opengl
#include <algorithm>
#include <atomic>
#include <cstdio>
#include <functional>
#include <map>
#include <QApplication>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QQuickItem>
#include <QSGRendererInterface>
#include <QStandardPaths>
#include <QTest>
#include <QTimer>
#include <utility>
#include <vector>

#include "board_harness.h"
#include "korva_qml_plugins.h"
#include "render_backend.h"

namespace {

constexpr double serviceTarget = 16.7;
constexpr double burstTarget = 33.0;
constexpr int burstSize = 5;

QString bump(const QString &orderId, const QString &status)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("event"), QStringLiteral("KITCHEN_ORDER_BUMPED")},
                                  {QStringLiteral("payload"),
                                   QJsonObject{{QStringLiteral("order_id"), orderId},
                                               {QStringLiteral("status"), status},
                                               {QStringLiteral("station"), QStringLiteral("all")}}}})
            .toJson(QJsonDocument::Compact));
}

/// Where the time of one bump went, in nanoseconds: the client, controller, presenter and models
/// (handling), the turns of the event loop until the frame began (queued), the frame's animations and
/// polish, its synchronisation with the items, its rendering and its swap (or, in software, the copy
/// to the window).
struct Split {
    qint64 handling = 0;
    qint64 queued = 0;
    qint64 polish = 0;
    qint64 sync = 0;
    qint64 render = 0;
    qint64 swap = 0;
    qint64 total() const { return handling + queued + polish + sync + render + swap; }
};

const char *const splitNames[] = {"handling", "queued", "polish", "sync", "render", "swap"};
constexpr int partCount = 6;

qint64 part(const Split &split, int index)
{
    const qint64 parts[] = {split.handling, split.queued, split.polish, split.sync, split.render, split.swap};
    return parts[index];
}

/// Timestamps of the first frame that synchronises after a change, from the window's own signals
/// (on the thread that renders) and its update requests (on the GUI thread).
class FrameProbe : public QObject {
public:
    FrameProbe(QQuickWindow *window, const QElapsedTimer &clock)
        : m_window(window)
        , m_clock(clock)
    {
        window->installEventFilter(this);
        const auto at = [this](std::atomic<qint64> &stamp, bool first) {
            if (m_armed && m_beforeSync >= 0 && (!first || stamp < 0))
                stamp = m_clock.nsecsElapsed();
        };
        connect(
            window, &QQuickWindow::beforeSynchronizing, this,
            [this] {
                if (m_armed && m_beforeSync < 0) {
                    m_frameStart = m_lastRequest.load();
                    m_beforeSync = m_clock.nsecsElapsed();
                }
            },
            Qt::DirectConnection);
        connect(
            window, &QQuickWindow::afterSynchronizing, this, [this, at] { at(m_afterSync, true); },
            Qt::DirectConnection);
        connect(
            window, &QQuickWindow::afterRendering, this, [this, at] { at(m_afterRender, true); },
            Qt::DirectConnection);
        connect(
            window, &QQuickWindow::frameSwapped, this,
            [this] {
                if (m_armed && m_afterRender >= 0 && m_swapped < 0)
                    m_swapped = m_clock.nsecsElapsed();
            },
            Qt::DirectConnection);
    }

    /// From now on, the next frame to synchronise is the one measured.
    void arm()
    {
        m_lastRequest = -1;
        m_frameStart = m_beforeSync = m_afterSync = m_afterRender = m_swapped = -1;
        m_armed = true;
    }
    /// Runs the event loop until that frame has been swapped (at most 2 s); the split from `start`,
    /// the moment the change reached the client, and `handled`, the moment its handling returned.
    Split waitForFrame(qint64 start, qint64 handled)
    {
        // An event loop of its own, not QTest::qWaitFor: that sleeps between its turns.
        QEventLoop loop;
        const QMetaObject::Connection watch = connect(
            m_window, &QQuickWindow::frameSwapped, &loop,
            [this, &loop] {
                if (m_swapped >= 0)
                    loop.quit();
            },
            Qt::QueuedConnection);
        QTimer::singleShot(2000, &loop, &QEventLoop::quit);
        if (m_swapped < 0)
            loop.exec();
        disconnect(watch);
        m_armed = false;
        const qint64 swapped = m_swapped >= 0 ? m_swapped.load() : m_clock.nsecsElapsed();
        const qint64 beforeSync = m_beforeSync >= 0 ? m_beforeSync.load() : swapped;
        const qint64 afterSync = m_afterSync >= 0 ? m_afterSync.load() : beforeSync;
        const qint64 afterRender = m_afterRender >= 0 ? m_afterRender.load() : afterSync;
        const qint64 frameStart = std::clamp(m_frameStart.load(), handled, beforeSync);
        return {handled - start,        frameStart - handled,    beforeSync - frameStart,
                afterSync - beforeSync, afterRender - afterSync, swapped - afterRender};
    }

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        if (watched == m_window && event->type() == QEvent::UpdateRequest && m_armed && m_beforeSync < 0)
            m_lastRequest = m_clock.nsecsElapsed();
        return false;
    }

private:
    QQuickWindow *m_window;
    const QElapsedTimer &m_clock;
    std::atomic<bool> m_armed{false};
    std::atomic<qint64> m_lastRequest{-1};
    std::atomic<qint64> m_frameStart{-1};
    std::atomic<qint64> m_beforeSync{-1};
    std::atomic<qint64> m_afterSync{-1};
    std::atomic<qint64> m_afterRender{-1};
    std::atomic<qint64> m_swapped{-1};
};

double percentile(std::vector<qint64> values, double share)
{
    if (values.empty())
        return 0;
    std::sort(values.begin(), values.end());
    return double(values[std::min(values.size() - 1, size_t(double(values.size()) * share))]);
}

QString sceneGraphName(QSGRendererInterface::GraphicsApi api)
{
    switch (api) {
    case QSGRendererInterface::Software:
        return QStringLiteral("software");
    case QSGRendererInterface::OpenGLRhi:
        return QStringLiteral("opengl");
    default:
        return QStringLiteral("other");
    }
}

/// One case's figures as a line a parent reads: "case NAME p50 p99", the six parts' medians over the
/// bumps, then the six parts of the bump at the 99th percentile (milliseconds).
void printCase(const char *name, std::vector<Split> splits)
{
    std::sort(splits.begin(), splits.end(),
              [](const Split &a, const Split &b) { return a.total() < b.total(); });
    std::vector<qint64> totals;
    for (const Split &split : splits)
        totals.push_back(split.total());
    std::printf("case %s %.3f %.3f", name, percentile(totals, 0.5) / 1e6, percentile(totals, 0.99) / 1e6);
    for (int i = 0; i < partCount; ++i) {
        std::vector<qint64> parts;
        for (const Split &split : splits)
            parts.push_back(part(split, i));
        std::printf(" %.3f", percentile(parts, 0.5) / 1e6);
    }
    const Split &slow = splits[std::min(splits.size() - 1, size_t(double(splits.size()) * 0.99))];
    for (int i = 0; i < partCount; ++i)
        std::printf(" %.3f", double(part(slow, i)) / 1e6);
    std::printf("\n");
}

/// One scene graph: the measurements, printed as lines for the parent.
int measureOne()
{
    const RenderBackend::Choice choice = RenderBackend::chooseAndApply();
    BoardHarness harness(std::chrono::milliseconds(400));
    harness.setDisplayMode(TvDisplayMode::board);
    harness.setOrders(60, 20);
    if (!harness.show(QSize(1920, 1080)))
        return 2;
    QQuickWindow *window = harness.window();
    std::atomic<int> frames{0};
    QElapsedTimer sinceLastFrame;
    sinceLastFrame.start();
    std::atomic<qint64> lastFrameAt{0};
    QElapsedTimer clock;
    clock.start();
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window,
        [&] {
            ++frames;
            lastFrameAt = clock.nsecsElapsed();
        },
        Qt::DirectConnection);
    if (!QTest::qWaitForWindowExposed(window) ||
        !QTest::qWaitFor([&frames] { return frames.load() > 0; }, 10000))
        return 2;
    std::printf("scene-graph %s\n", qPrintable(sceneGraphName(window->rendererInterface()->graphicsApi())));
    std::printf("reason %s\n", qPrintable(choice.reason));
    // At rest: every animation has drawn its last frame.
    const auto quiet = [&] {
        return QTest::qWaitFor([&] { return clock.nsecsElapsed() - lastFrameAt > 60'000'000; }, 5000);
    };
    FrameProbe probe(window, clock);

    // Tickets in preparation go ready and back, over and over: the board gains and loses ready orders,
    // announces them (hero entry, chime) and the preparing grid shifts every time.
    int round = 0;
    // pauseMs < 0: each round waits until the board is at rest again.
    const auto measure = [&](int rounds, int bumpsPerRound, int pauseMs) {
        std::vector<Split> splits;
        for (int i = 0; i < rounds; ++i, ++round) {
            const QString status = round % 2 == 0 ? QStringLiteral("ready") : QStringLiteral("preparing");
            const qint64 start = clock.nsecsElapsed();
            for (int b = 0; b < bumpsPerRound; ++b)
                harness.receive(bump(BoardHarness::orderId(b), status));
            const qint64 handled = clock.nsecsElapsed();
            probe.arm();
            splits.push_back(probe.waitForFrame(start, handled));
            if (pauseMs >= 0)
                QTest::qWait(pauseMs);
            else if (!quiet())
                std::fprintf(stderr, "(the board did not come to rest within 5 s)\n");
        }
        return splits;
    };

    // A kitchen bumps every few seconds: each bump finds the previous entry played out.
    printCase("service", measure(120, 1, -1));
    // Several bumps in the same turn of the event loop, so in one frame: the board at rest before each.
    printCase("burst", measure(60, burstSize, -1));
    // For information: a bump every 30 ms, each landing while the last entry still plays.
    printCase("stream", measure(120, 1, 30));

    // At rest: no order change, no spotlight, no animation. The clock ticks every 5 ms but the minute stays.
    // The grids turn their pages by themselves every few seconds, a cross-fade that would fall into the
    // ticks now and then: their pages stay put from here on.
    for (const QString &gridName : {QStringLiteral("tv_preparing_grid"), QStringLiteral("tv_ready_grid")}) {
        QQuickItem *grid = harness.find(gridName);
        if (QObject *pager = grid ? grid->property("pager").value<QObject *>() : nullptr)
            pager->setProperty("pageIntervalMs", 3'600'000);
    }
    // Settled: the spotlight's live look has ended and its change of look has drawn its last frame.
    if (!QTest::qWaitFor([&] { return !harness.controller()->isLiveSpotlightActive(); }, 10000) || !quiet())
        return 2;
    constexpr int restTicks = 60;
    constexpr auto tick = std::chrono::milliseconds(5);
    harness.controller()->clockInterval = tick;
    harness.controller()->startClock();
    const int restStart = frames.load();
    QTest::qWait(int(restTicks * tick.count()));
    const int restFrames = frames.load() - restStart;
    harness.setNow(harness.controller()->now().addSecs(60));
    (void)QTest::qWaitFor([&] { return frames.load() > restStart + restFrames; }, 1000);
    const int minuteFrames = frames.load() - restStart - restFrames;
    std::printf("rest %d %d %d\n", restFrames, restTicks, minuteFrames);
    return 0;
}

/// What one child measured.
struct Column {
    QString sceneGraph;
    QString reason;
    std::map<QString, std::vector<double>> cases;
    int restFrames = -1;
    int restTicks = 0;
    int minuteFrames = 0;
    QString problem;
};

Column runChild(const QString &sceneGraph)
{
    Column column;
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    environment.remove(QStringLiteral("QT_QUICK_BACKEND"));
    environment.remove(QStringLiteral("QSG_RHI_BACKEND"));
    if (sceneGraph == u"software")
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    else
        environment.insert(QStringLiteral("QSG_RHI_BACKEND"), sceneGraph);
    environment.insert(QStringLiteral("KORVA_DISABLE_UPDATE_CHECKS"), QStringLiteral("1"));
    environment.insert(QStringLiteral("KORVA_SCAN_PREFIXES"), QStringLiteral("127.0.1"));
    QProcess child;
    child.setProcessEnvironment(environment);
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(), {QStringLiteral("--measure")});
    if (!child.waitForStarted(10000) || !child.waitForFinished(10 * 60 * 1000)) {
        child.kill();
        child.waitForFinished(1000);
        column.problem = QStringLiteral("did not finish");
        return column;
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        column.problem = QStringLiteral("failed (status %1)").arg(child.exitCode());
    for (const QByteArray &raw : child.readAllStandardOutput().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.size() >= 2 && fields[0] == u"scene-graph") {
            column.sceneGraph = fields[1];
        } else if (line.startsWith(u"reason ")) {
            column.reason = line.mid(7);
        } else if (fields.size() == 4 + 2 * partCount && fields[0] == u"case") {
            std::vector<double> values;
            for (int i = 2; i < fields.size(); ++i)
                values.push_back(fields[i].toDouble());
            column.cases[fields[1]] = values;
        } else if (fields.size() == 4 && fields[0] == u"rest") {
            column.restFrames = fields[1].toInt();
            column.restTicks = fields[2].toInt();
            column.minuteFrames = fields[3].toInt();
        }
    }
    if (column.problem.isEmpty() && (column.cases.size() != 3 || column.restFrames < 0))
        column.problem = QStringLiteral("printed no figures");
    return column;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    const QStringList arguments = QCoreApplication::arguments();
    if (arguments.contains(QStringLiteral("--measure")))
        return measureOne();

    if (QGuiApplication::platformName() == u"offscreen" || QGuiApplication::platformName() == u"minimal") {
        std::printf(
            "bench_board_frames needs a display (scripts/bench runs it under Xvfb): the %s platform always "
            "draws in software\n",
            qPrintable(QGuiApplication::platformName()));
        return 2;
    }
    // What the application picks here, by the same code.
    const RenderBackend::Choice picked = RenderBackend::chooseAndApply();
    const QString pickedName = picked.sceneGraph == RenderBackend::SceneGraph::Software
                                   ? QStringLiteral("software")
                                   : QStringLiteral("opengl");
    QStringList sceneGraphs{QStringLiteral("software"), QStringLiteral("opengl")};
    const qsizetype only = arguments.indexOf(QStringLiteral("--scene-graph"));
    if (only > 0 && only + 1 < arguments.size())
        sceneGraphs = {arguments[only + 1]};
    std::vector<Column> columns;
    for (const QString &sceneGraph : sceneGraphs)
        columns.push_back(runChild(sceneGraph));

    const QString ok = QStringLiteral("ok");
    const QString missed = QStringLiteral("MISSED");
    std::printf("Call board frames: 60 preparing + 20 ready, 1920x1080, on %s\n",
                qPrintable(QGuiApplication::platformName()));
    std::printf("The application picks the %s\n", qPrintable(picked.reason));
    std::printf("%-48s", "");
    for (const QString &sceneGraph : sceneGraphs)
        std::printf(" %26s", qPrintable(sceneGraph == pickedName ? sceneGraph + QStringLiteral(" (picked)")
                                                                 : sceneGraph));
    std::printf("\n");
    for (size_t c = 0; c < columns.size(); ++c) {
        const Column &column = columns[c];
        if (!column.problem.isEmpty())
            std::printf("  %s: %s\n", qPrintable(sceneGraphs[qsizetype(c)]), qPrintable(column.problem));
        else if (column.sceneGraph != sceneGraphs[qsizetype(c)])
            std::printf("  %s: drawn with the %s scene graph instead\n",
                        qPrintable(sceneGraphs[qsizetype(c)]), qPrintable(column.sceneGraph));
    }

    bool allMet = true;
    const auto counts = [&](size_t c) { return sceneGraphs[qsizetype(c)] == pickedName; };
    const auto row = [&](const QString &label, const QString &caseName, int index, double target) {
        std::printf("%-48s", qPrintable(label));
        for (size_t c = 0; c < columns.size(); ++c) {
            const auto found = columns[c].cases.find(caseName);
            if (found == columns[c].cases.end()) {
                std::printf(" %26s", "-");
                if (counts(c) && target > 0)
                    allMet = false;
                continue;
            }
            const double value = found->second[size_t(index)];
            QString cell = QStringLiteral("%1 ms").arg(value, 0, 'f', 2);
            if (target > 0) {
                const bool met = value <= target;
                cell += QStringLiteral("  %1 %2").arg(value / target, 0, 'f', 2).arg(met ? ok : missed);
                if (counts(c))
                    allMet = allMet && met;
            }
            std::printf(" %26s", qPrintable(cell));
        }
        std::printf("\n");
    };
    const auto block = [&](const QString &title, const QString &caseName, double target) {
        row(title + QStringLiteral(", p50"), caseName, 0, 0);
        row(title + (target > 0 ? QStringLiteral(", p99, ratio to %1 ms").arg(target)
                                : QStringLiteral(", p99 (no target)")),
            caseName, 1, target);
        for (int i = 0; i < partCount; ++i)
            row(QStringLiteral("    %1: median").arg(QLatin1StringView(splitNames[i])), caseName, 2 + i, 0);
        for (int i = 0; i < partCount; ++i)
            row(QStringLiteral("    %1: in the bump at p99").arg(QLatin1StringView(splitNames[i])), caseName,
                2 + partCount + i, 0);
    };
    block(QStringLiteral("Bump to frame swapped"), QStringLiteral("service"), serviceTarget);
    block(QStringLiteral("%1 bumps in one turn to frame swapped").arg(burstSize), QStringLiteral("burst"),
          burstTarget);
    block(QStringLiteral("A bump every 30 ms to frame swapped"), QStringLiteral("stream"), 0);

    std::printf("%-48s", "Board at rest: frames over 60 clock ticks");
    for (size_t c = 0; c < columns.size(); ++c) {
        const Column &column = columns[c];
        const bool still = column.problem.isEmpty() && column.restFrames == 0 && column.minuteFrames > 0;
        std::printf(" %26s", qPrintable(QStringLiteral("%1, %2 on the minute %3")
                                            .arg(column.restFrames)
                                            .arg(column.minuteFrames)
                                            .arg(still ? ok : missed)));
        if (counts(c))
            allMet = allMet && still;
    }
    std::printf("\n");
    // Where the time of the slow bumps goes: each part's share of the bump at the 99th percentile, the
    // parts under 5 % together.
    for (size_t c = 0; c < columns.size(); ++c) {
        QStringList cases;
        for (const auto &[caseName, label] :
             {std::pair{QStringLiteral("service"), QStringLiteral("one bump")},
              std::pair{QStringLiteral("burst"), QStringLiteral("%1 bumps").arg(burstSize)}}) {
            const auto found = columns[c].cases.find(caseName);
            if (found == columns[c].cases.end() || found->second[1] <= 0)
                continue;
            std::vector<std::pair<double, int>> shares;
            for (int i = 0; i < partCount; ++i)
                shares.emplace_back(found->second[size_t(2 + partCount + i)] / found->second[1], i);
            std::sort(shares.begin(), shares.end(), std::greater<>());
            QStringList parts;
            double small = 0;
            for (const auto &[share, index] : shares) {
                if (share >= 0.05)
                    parts.append(QStringLiteral("%1 %2 %")
                                     .arg(QLatin1StringView(splitNames[index]))
                                     .arg(qRound(share * 100)));
                else
                    small += share;
            }
            if (small > 0.005)
                parts.append(QStringLiteral("the rest %1 %").arg(qRound(small * 100)));
            cases.append(QStringLiteral("%1 at p99 (%2 ms) %3")
                             .arg(label)
                             .arg(found->second[1], 0, 'f', 1)
                             .arg(parts.join(u", ")));
        }
        const QString &sceneGraph = sceneGraphs[qsizetype(c)];
        if (!cases.isEmpty())
            std::printf("Where the time goes, %s%s: %s\n", qPrintable(sceneGraph),
                        sceneGraph == pickedName ? " (picked)" : "", qPrintable(cases.join(u"; ")));
    }
    if (!sceneGraphs.contains(pickedName)) {
        std::printf("(the picked scene graph, %s, was not measured: no target checked)\n",
                    qPrintable(pickedName));
        return 1;
    }
    return allMet ? 0 : 1;
}
