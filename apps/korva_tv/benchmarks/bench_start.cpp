// How fast Korva TV is on screen after being started: wall clock in this process from just before the
// process is started to the moment its milestone line ("First frame N ms after start: the call board",
// "Live call board on screen N ms after start") arrives on its output.
//   - the demo restaurant (--demo): its first frame, which must show the call board;
//   - a screen paired before (korva-master-sim on a free loopback port, paired once with --connect,
//     which stores the master and the lease): its first frame and the live call board.
// Each started 5 times cold (a new, empty XDG_CACHE_HOME: Qt's QML cache, fontconfig's and the shader
// caches start over; the settings and the pairing stay) and 5 times warm (the cache of the run before). Every
// run has its own home, settings and runtime folders, no session bus, no sound server, no update checks, and
// reaches nothing but loopback.
// Needs a display (scripts/bench runs it under Xvfb).
//   bench_start [demo|live]         only the scenarios whose key contains the argument
//   KORVA_BENCH_RUNS=10 bench_start more runs per series (default 5)
//   KORVA_TV_BINARY=/path/korva-tv  another build of the application, to compare with
#include <algorithm>
#include <cstdio>
#include <optional>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>

#include "bench_sandbox.h"

namespace {

constexpr qint64 firstFrameTargetMs = 400;
constexpr qint64 liveBoardTargetMs = 1000;
constexpr int runTimeoutMs = 30000;

struct Tools {
    QString korva = QStringLiteral(KORVA_TV_BINARY);
    QString simulator = QStringLiteral(KORVA_MASTER_SIM_BINARY);
    int runs = 5;
};

/// One start of the application, up to the line it was waited for.
struct Run {
    std::optional<qint64> firstFrameMs; // seen here, from just before the start
    std::optional<qint64> liveBoardMs;
    std::optional<qint64> ownFirstFrameMs; // as the application counts, from its main()
    std::optional<qint64> ownLiveBoardMs;
    QString firstFrameShows;
    QString sceneGraph;
    QString problem;
    QByteArray log;
};

QString tailOf(const QByteArray &log)
{
    const QList<QByteArray> lines = log.trimmed().split('\n');
    return QString::fromLocal8Bit(lines.mid(std::max<qsizetype>(0, lines.size() - 6)).join("\n      "));
}

/// Ends the application with SIGTERM, as a shutdown of the TV does, so that it leaves its settings whole.
void stop(QProcess &process)
{
    if (process.state() == QProcess::NotRunning)
        return;
    process.terminate();
    if (!process.waitForFinished(15000)) {
        process.kill();
        process.waitForFinished(5000);
    }
}

/// Starts Korva TV and reads its output until the first frame, and the live board when `live`, are
/// logged; then stops it.
Run startOnce(const Tools &tools, const bench::Sandbox &sandbox, const QStringList &arguments, bool live)
{
    static const QRegularExpression firstFrame(
        QStringLiteral("First frame (\\d+) ms after start: the (.+)$"));
    static const QRegularExpression liveBoard(
        QStringLiteral("Live call board on screen (\\d+) ms after start"));
    static const QRegularExpression sceneGraph(QStringLiteral("Scene graph: (.+)$"));

    Run run;
    QProcess process;
    process.setProcessEnvironment(sandbox.environment());
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setWorkingDirectory(sandbox.path(QStringLiteral("home")));
    QElapsedTimer clock;
    clock.start();
    process.start(tools.korva,
                  QStringList{QStringLiteral("--size"), QStringLiteral("1920x1080")} + arguments);
    if (!process.waitForStarted(10000)) {
        run.problem = QStringLiteral("did not start: ") + process.errorString();
        return run;
    }
    const auto done = [&] { return run.firstFrameMs && (!live || run.liveBoardMs); };
    QByteArray pending;
    while (!done() && clock.elapsed() < runTimeoutMs) {
        if (!process.waitForReadyRead(int(std::max<qint64>(1, runTimeoutMs - clock.elapsed())))) {
            if (process.state() == QProcess::NotRunning)
                break;
            continue;
        }
        const qint64 arrived = clock.elapsed();
        const QByteArray chunk = process.readAll();
        run.log += chunk;
        pending += chunk;
        for (qsizetype end = pending.indexOf('\n'); end >= 0; end = pending.indexOf('\n')) {
            const QString line = QString::fromLocal8Bit(pending.left(end)).trimmed();
            pending.remove(0, end + 1);
            if (const auto match = firstFrame.match(line); match.hasMatch() && !run.firstFrameMs) {
                run.firstFrameMs = arrived;
                run.ownFirstFrameMs = match.captured(1).toLongLong();
                run.firstFrameShows = match.captured(2);
            }
            if (const auto match = liveBoard.match(line); match.hasMatch() && !run.liveBoardMs) {
                run.liveBoardMs = arrived;
                run.ownLiveBoardMs = match.captured(1).toLongLong();
            }
            if (const auto match = sceneGraph.match(line); match.hasMatch())
                run.sceneGraph = match.captured(1);
        }
    }
    if (!done()) {
        run.problem =
            process.state() == QProcess::NotRunning
                ? QStringLiteral("ended with status %1 before its milestone").arg(process.exitCode())
                : QStringLiteral("no milestone within %1 s").arg(runTimeoutMs / 1000);
    }
    stop(process);
    run.log += process.readAll();
    return run;
}

struct Series {
    QList<qint64> values;    // ms, seen here
    QList<qint64> ownValues; // ms, as the application counts
    QString problem;
};

qint64 median(QList<qint64> values)
{
    std::sort(values.begin(), values.end());
    return values.isEmpty() ? 0 : values[values.size() / 2];
}

/// Prints one line per series and returns whether its maximum holds the target.
bool report(const char *what, const Series &series, qint64 targetMs)
{
    if (!series.problem.isEmpty() || series.values.isEmpty()) {
        std::printf("   %-30s not measured: %s   target <= %lld ms  MISSED\n", what,
                    qPrintable(series.problem), qlonglong(targetMs));
        return false;
    }
    QStringList each;
    for (const qint64 value : series.values)
        each << QString::number(value);
    const qint64 low = *std::min_element(series.values.begin(), series.values.end());
    const qint64 high = *std::max_element(series.values.begin(), series.values.end());
    const bool held = high <= targetMs;
    std::printf(
        "   %-30s min %4lld  median %4lld  max %4lld ms   (in the app from main(): median %lld; runs %s)"
        "   target <= %lld ms  %s\n",
        what, qlonglong(low), qlonglong(median(series.values)), qlonglong(high),
        qlonglong(median(series.ownValues)), qPrintable(each.join(QLatin1Char(' '))), qlonglong(targetMs),
        held ? "ok" : "MISSED");
    std::fflush(stdout);
    return held;
}

struct Measured {
    Series firstFrame;
    Series liveBoard;
};

/// `runs` starts, each with a new cache folder when cold, after one start that fills the cache when warm.
Measured measureSeries(const Tools &tools, bench::Sandbox &sandbox, const QStringList &arguments, bool live,
                       bool cold, const QString &expectedFirstFrame)
{
    Measured measured;
    const auto fail = [&measured](const QString &problem) {
        measured.firstFrame.problem = measured.liveBoard.problem = problem;
        return measured;
    };
    if (!cold) {
        sandbox.freshCache();
        const Run priming = startOnce(tools, sandbox, arguments, live);
        if (!priming.problem.isEmpty())
            return fail(QStringLiteral("the start that fills the cache: ") + priming.problem +
                        QStringLiteral("\n      ") + tailOf(priming.log));
    }
    for (int i = 0; i < tools.runs; ++i) {
        if (cold)
            sandbox.freshCache();
        const Run run = startOnce(tools, sandbox, arguments, live);
        if (!run.problem.isEmpty())
            return fail(run.problem + QStringLiteral("\n      ") + tailOf(run.log));
        if (!expectedFirstFrame.isEmpty() && run.firstFrameShows != expectedFirstFrame)
            return fail(QStringLiteral("the first frame showed the %1, not the %2")
                            .arg(run.firstFrameShows, expectedFirstFrame));
        measured.firstFrame.values << *run.firstFrameMs;
        measured.firstFrame.ownValues << *run.ownFirstFrameMs;
        if (live) {
            measured.liveBoard.values << *run.liveBoardMs;
            measured.liveBoard.ownValues << *run.ownLiveBoardMs;
        }
        if (i == 0 && cold)
            std::printf("   [%s; first frame shows the %s]\n", qPrintable(run.sceneGraph),
                        qPrintable(run.firstFrameShows));
    }
    return measured;
}

bool runDemo(const Tools &tools)
{
    std::printf("== --demo: the first frame, showing the call board\n");
    std::fflush(stdout);
    bench::Sandbox sandbox;
    if (!sandbox.isValid()) {
        std::printf("   no temporary folder  MISSED\n");
        return false;
    }
    bool held = true;
    for (const bool cold : {true, false}) {
        const Measured measured = measureSeries(tools, sandbox, {QStringLiteral("--demo")}, false, cold,
                                                QStringLiteral("call board"));
        held = report(cold ? "first frame, cold" : "first frame, warm", measured.firstFrame,
                      firstFrameTargetMs) &&
               held;
    }
    return held;
}

/// Whether the settings name the simulator as the master and the data folder holds a stored lease.
bool pairingStored(const bench::Sandbox &sandbox, quint16 port)
{
    QFile settings(sandbox.settingsFile());
    if (!settings.open(QIODevice::ReadOnly) ||
        !settings.readAll().contains(QStringLiteral("korva_mesh_tv_master_port=%1").arg(port).toUtf8()))
        return false;
    // The lease is in the credential store, or, with no session bus here, in the secret file.
    const QDir secrets(sandbox.path(QStringLiteral("data/Korva/Korva TV/secrets")));
    return !secrets.entryList(QDir::Files).isEmpty();
}

bool runLive(const Tools &tools)
{
    std::printf("== a screen paired before, restarted: korva-master-sim on loopback, the stored lease\n");
    std::fflush(stdout);
    bench::Sandbox sandbox;
    const quint16 port = bench::freeLoopbackPort();
    QProcess simulator;
    simulator.setProcessEnvironment(sandbox.environment());
    simulator.setProcessChannelMode(QProcess::MergedChannels);
    simulator.setStandardOutputFile(sandbox.log(QStringLiteral("simulator")));
    if (sandbox.isValid() && port != 0)
        simulator.start(tools.simulator, {QStringLiteral("--port"), QString::number(port)});
    if (!sandbox.isValid() || port == 0 || !simulator.waitForStarted(10000) ||
        !bench::waitForPort(port, 15000)) {
        std::printf("   the simulator did not start  MISSED\n");
        stop(simulator);
        return false;
    }

    bool held = true;
    // Paired once, the way it is set up: told its master, it pairs and stores the master and the lease.
    sandbox.freshCache();
    const Run pairing = startOnce(
        tools, sandbox, {QStringLiteral("--connect"), QStringLiteral("127.0.0.1:%1").arg(port)}, true);
    if (!pairing.problem.isEmpty() || !pairingStored(sandbox, port)) {
        std::printf("   not paired: %s\n      %s   MISSED\n",
                    qPrintable(pairing.problem.isEmpty() ? QStringLiteral("no master or lease stored")
                                                         : pairing.problem),
                    qPrintable(tailOf(pairing.log)));
        held = false;
    } else {
        for (const bool cold : {true, false}) {
            const Measured measured = measureSeries(tools, sandbox, {}, true, cold, {});
            held = report(cold ? "first frame, cold" : "first frame, warm", measured.firstFrame,
                          firstFrameTargetMs) &&
                   held;
            held = report(cold ? "live call board, cold" : "live call board, warm", measured.liveBoard,
                          liveBoardTargetMs) &&
                   held;
        }
    }
    stop(simulator);
    return held;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
    Tools tools;
    if (const int runs = qEnvironmentVariableIntValue("KORVA_BENCH_RUNS"); runs > 0)
        tools.runs = runs;
    if (const QString other = qEnvironmentVariable("KORVA_TV_BINARY"); !other.isEmpty())
        tools.korva = other;
    if (qEnvironmentVariableIsEmpty("DISPLAY") && qEnvironmentVariableIsEmpty("WAYLAND_DISPLAY")) {
        std::fprintf(stderr, "bench_start: needs a display (run it under xvfb-run, as scripts/bench does)\n");
        return 2;
    }
    for (const QString &tool : {tools.korva, tools.simulator}) {
        if (!QFile::exists(tool)) {
            std::fprintf(stderr, "bench_start: %s is not built\n", qPrintable(tool));
            return 2;
        }
    }
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    std::printf(
        "bench_start: %s, %d runs per series, from just before the process starts to its line; display %s\n",
        qPrintable(tools.korva), tools.runs, qPrintable(qEnvironmentVariable("DISPLAY")));
    std::fflush(stdout);
    bool held = true;
    if (QStringLiteral("demo").contains(only))
        held = runDemo(tools) && held;
    if (QStringLiteral("live").contains(only))
        held = runLive(tools) && held;
    return held ? 0 : 1;
}
