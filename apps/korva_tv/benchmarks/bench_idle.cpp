// What a screen left on all day and night costs: whole-process CPU over a minute (user + system, from
// /proc/<pid>/stat) of Korva TV on the pairing screen without a master, the board at rest, the board
// through a service of 60 orders a minute (korva-master-sim on a free loopback port) and the
// slideshow, each beside Debian's Chromium in kiosk mode showing an equivalent page (idle_pages/,
// summed over all its processes); and the demo board's memory (Rss and Pss from smaps_rollup) beside
// Chromium's for the same board.
// Korva TV runs once with the renderer it picks by itself (the targets apply to it), then once with the
// other scene graph: Qt Quick's software one (QT_QUICK_BACKEND=software), or OpenGL (QSG_RHI_BACKEND=opengl)
// where it picked the software one. Every run has its own home, settings and runtime folders, no session bus,
// no sound server, no update checks, and reaches nothing but loopback.
// Needs a display (scripts/bench runs it under Xvfb) and Linux's /proc.
//   bench_idle [pairing|rest|service|slideshow]    only the scenarios whose key contains the argument
//   KORVA_BENCH_SECONDS=10 bench_idle               a quicker run while developing (default 60 s)
#include <algorithm>
#include <cstdio>
#include <map>
#include <optional>
#include <tuple>

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>
#include <QUrl>

#include "bench_sandbox.h"

#ifdef Q_OS_LINUX
#include <csignal>
#include <unistd.h>
#endif

namespace {

#ifdef Q_OS_LINUX

using bench::freeLoopbackPort;
using bench::Sandbox;
using bench::waitForPort;

struct ProcessStat {
    qint64 parent = 0;
    qint64 ticks = 0;     // utime + stime, in clock ticks
    qint64 startedAt = 0; // since boot, in clock ticks: tells a process from a later one with its id
};

std::optional<ProcessStat> readStat(qint64 pid)
{
    QFile file(QStringLiteral("/proc/%1/stat").arg(pid));
    if (!file.open(QIODevice::ReadOnly))
        return std::nullopt;
    const QByteArray line = file.readAll();
    // The command, in parentheses, may hold spaces: the fields are counted from its end.
    const qsizetype close = line.lastIndexOf(')');
    if (close < 0)
        return std::nullopt;
    const QList<QByteArray> fields = line.mid(close + 2).split(' ');
    // From the state (the 3rd field of the line): the parent is the 4th, utime and stime the 14th
    // and 15th, the start time the 22nd.
    if (fields.size() < 20)
        return std::nullopt;
    return ProcessStat{fields[1].toLongLong(), fields[11].toLongLong() + fields[12].toLongLong(),
                       fields[19].toLongLong()};
}

/// The process and all its descendants.
std::map<qint64, ProcessStat> processTree(qint64 root)
{
    std::map<qint64, ProcessStat> all;
    const QStringList entries = QDir(QStringLiteral("/proc")).entryList(QDir::Dirs | QDir::NoDotAndDotDot);
    for (const QString &entry : entries) {
        bool number = false;
        const qint64 pid = entry.toLongLong(&number);
        if (number) {
            if (const auto stat = readStat(pid))
                all[pid] = *stat;
        }
    }
    std::map<qint64, ProcessStat> tree;
    if (!all.contains(root))
        return tree;
    tree[root] = all[root];
    for (bool grew = true; grew;) {
        grew = false;
        for (const auto &[pid, stat] : all) {
            if (!tree.contains(pid) && tree.contains(stat.parent)) {
                tree[pid] = stat;
                grew = true;
            }
        }
    }
    return tree;
}

/// Rss and Pss of these processes together, in kB.
std::pair<qint64, qint64> memoryKb(const std::map<qint64, ProcessStat> &tree)
{
    qint64 rss = 0;
    qint64 pss = 0;
    static const QRegularExpression line(QStringLiteral("^(Rss|Pss):\\s+(\\d+) kB"), QRegularExpression::MultilineOption);
    for (const auto &[pid, stat] : tree) {
        QFile file(QStringLiteral("/proc/%1/smaps_rollup").arg(pid));
        if (!file.open(QIODevice::ReadOnly))
            continue;
        const QString text = QString::fromLatin1(file.readAll());
        for (auto match = line.globalMatch(text); match.hasNext();) {
            const auto found = match.next();
            (found.captured(1) == u"Rss" ? rss : pss) += found.captured(2).toLongLong();
        }
    }
    return {rss, pss};
}

struct Measurement {
    double cpuPercent = 0;
    qint64 rssKb = 0;
    qint64 pssKb = 0;
    qsizetype processes = 0;
    QString renderer;
    QString problem; // empty when measured
};

/// Starts `program` with its output in the sandbox's log `name`; false when it did not start.
bool launch(QProcess &process, const Sandbox &sandbox, const QString &name, const QString &program,
            const QStringList &arguments, const QProcessEnvironment &environment)
{
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(sandbox.log(name));
    process.setWorkingDirectory(sandbox.path(QStringLiteral("home")));
    process.start(program, arguments);
    return process.waitForStarted(10000);
}

QByteArray logOf(const Sandbox &sandbox, const QString &name)
{
    QFile file(sandbox.log(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// What drew Korva TV's window, as Qt Quick told it at start (QSG_INFO).
QString rendererIn(const QByteArray &log)
{
    if (log.contains("Loading backend software"))
        return QStringLiteral("software scene graph");
    if (log.contains("backend OpenGL"))
        return log.contains("llvmpipe") ? QStringLiteral("OpenGL, llvmpipe") : QStringLiteral("OpenGL");
    return QStringLiteral("renderer unknown");
}

QString logTail(const Sandbox &sandbox, const QString &name)
{
    const QList<QByteArray> lines = logOf(sandbox, name).trimmed().split('\n');
    return QString::fromLocal8Bit(lines.mid(std::max<qsizetype>(0, lines.size() - 5)).join("\n      "));
}

/// Ends the process, then whatever it started that outlived it (by id, checked against its start time).
void stop(QProcess &process, const std::map<qint64, ProcessStat> &started)
{
    if (process.state() != QProcess::NotRunning) {
        process.terminate();
        if (!process.waitForFinished(15000)) {
            process.kill();
            process.waitForFinished(5000);
        }
    }
    for (const auto &[pid, stat] : started) {
        const auto now = readStat(pid);
        if (now && now->startedAt == stat.startedAt)
            ::kill(pid_t(pid), SIGKILL);
    }
}

/// Lets the process settle for `warmUpMs`, then measures it and its descendants for `seconds`.
Measurement measure(QProcess &process, int warmUpMs, int seconds)
{
    Measurement result;
    if (process.waitForFinished(warmUpMs)) {
        result.problem = QStringLiteral("ended during the warm-up, status %1").arg(process.exitCode());
        return result;
    }
    const qint64 root = process.processId();
    const std::map<qint64, ProcessStat> before = processTree(root);
    QElapsedTimer clock;
    clock.start();
    if (process.waitForFinished(seconds * 1000)) {
        result.problem = QStringLiteral("ended during the measurement, status %1").arg(process.exitCode());
        return result;
    }
    const std::map<qint64, ProcessStat> after = processTree(root);
    const double elapsedSeconds = double(clock.nsecsElapsed()) / 1e9;
    qint64 ticks = 0;
    for (const auto &[pid, stat] : after) {
        const auto earlier = before.find(pid);
        const bool same = earlier != before.end() && earlier->second.startedAt == stat.startedAt;
        // A helper started during the measurement counts whole.
        ticks += same ? stat.ticks - earlier->second.ticks : stat.ticks;
    }
    result.cpuPercent = 100.0 * double(ticks) / double(sysconf(_SC_CLK_TCK)) / elapsedSeconds;
    std::tie(result.rssKb, result.pssKb) = memoryKb(after);
    result.processes = qsizetype(after.size());
    return result;
}

struct Scenario {
    QString key;
    QString title;
    QStringList arguments;      // for Korva TV
    QString settings;           // the settings file's content at start
    bool service = false;       // a simulated master with 60 orders a minute
    QString page;               // Chromium's equivalent
    double targetPercent = 0;
    bool memory = false;        // the demo board's memory is read at the end of this scenario
};

struct Tools {
    QString korva = QStringLiteral(KORVA_TV_BINARY);
    QString simulator = QStringLiteral(KORVA_MASTER_SIM_BINARY);
    QString pages = QStringLiteral(KORVA_IDLE_PAGES_DIR);
    QString chromium;
    int seconds = 60;
};

QString findChromium()
{
    const QString given = qEnvironmentVariable("KORVA_CHROMIUM");
    if (!given.isEmpty())
        return given;
    // Debian's binary itself, without its wrapper's extra flags (remote extensions, API keys).
    if (QFile::exists(QStringLiteral("/usr/lib/chromium/chromium")))
        return QStringLiteral("/usr/lib/chromium/chromium");
    for (const char *name : {"chromium", "chromium-browser"}) {
        const QString found = QStandardPaths::findExecutable(QLatin1StringView(name));
        if (!found.isEmpty())
            return found;
    }
    return {};
}

QString chromiumVersion(const QString &chromium)
{
    QProcess process;
    process.start(chromium, {QStringLiteral("--version")});
    if (!process.waitForFinished(20000))
        return QStringLiteral("version unknown");
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

/// Which scene graph Korva TV is told to use, if any.
enum class Renderer { itsOwnPick, software, openGl };

const char *rendererSetting(Renderer renderer)
{
    switch (renderer) {
    case Renderer::software:
        return "QT_QUICK_BACKEND=software";
    case Renderer::openGl:
        return "QSG_RHI_BACKEND=opengl";
    case Renderer::itsOwnPick:
        break;
    }
    return "the renderer it picks";
}

Measurement runKorva(const Tools &tools, const Scenario &scenario, Renderer renderer)
{
    Sandbox sandbox;
    if (!sandbox.isValid())
        return {.problem = QStringLiteral("no temporary folder")};
    if (!scenario.settings.isEmpty()) {
        QFile settings(sandbox.settingsFile());
        if (!settings.open(QIODevice::WriteOnly) || settings.write(scenario.settings.toUtf8()) < 0)
            return {.problem = QStringLiteral("settings file not written")};
    }
    QProcessEnvironment environment = sandbox.environment();
    // The animations on, as on a TV whose desktop says nothing.
    environment.insert(QStringLiteral("KORVA_REDUCE_MOTION"), QStringLiteral("0"));
    if (renderer == Renderer::software)
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    else if (renderer == Renderer::openGl)
        environment.insert(QStringLiteral("QSG_RHI_BACKEND"), QStringLiteral("opengl"));
    // Qt Quick says at start which scene graph and renderer it took.
    environment.insert(QStringLiteral("QSG_INFO"), QStringLiteral("1"));

    QProcess simulator;
    QStringList arguments = scenario.arguments;
    quint16 port = 0;
    if (scenario.service) {
        port = freeLoopbackPort();
        if (port == 0 ||
            !launch(simulator, sandbox, QStringLiteral("simulator"), tools.simulator,
                    {QStringLiteral("--port"), QString::number(port), QStringLiteral("--rate"), QStringLiteral("60/min")},
                    environment) ||
            !waitForPort(port, 15000)) {
            stop(simulator, {});
            return {.problem = QStringLiteral("the simulator did not start: ") + logTail(sandbox, QStringLiteral("simulator"))};
        }
        arguments << QStringLiteral("--connect") << QStringLiteral("127.0.0.1:%1").arg(port);
    }

    QProcess korva;
    Measurement result;
    if (!launch(korva, sandbox, QStringLiteral("korva"), tools.korva,
                QStringList{QStringLiteral("--size"), QStringLiteral("1920x1080")} + arguments, environment)) {
        result.problem = QStringLiteral("did not start");
    } else {
        result = measure(korva, 8000, tools.seconds);
        stop(korva, processTree(korva.processId()));
        result.renderer = rendererIn(logOf(sandbox, QStringLiteral("korva")));
    }
    stop(simulator, {});
    // Paired with the simulator means the board was up: the client stores its master once connected.
    if (result.problem.isEmpty() && scenario.service) {
        QFile settings(sandbox.settingsFile());
        if (!settings.open(QIODevice::ReadOnly) ||
            !settings.readAll().contains(QStringLiteral("korva_mesh_tv_master_port=%1").arg(port).toUtf8()))
            result.problem = QStringLiteral("never connected to the simulator");
    }
    if (!result.problem.isEmpty())
        result.problem += QStringLiteral("\n      ") + logTail(sandbox, QStringLiteral("korva"));
    return result;
}

Measurement runChromium(const Tools &tools, const Scenario &scenario)
{
    if (tools.chromium.isEmpty())
        return {.problem = QStringLiteral("chromium not found (scripts/bench installs Debian's chromium)")};
    Sandbox sandbox;
    QStringList arguments{
        QStringLiteral("--kiosk"),
        QStringLiteral("--no-first-run"),
        QStringLiteral("--no-default-browser-check"),
        QStringLiteral("--disable-background-networking"),
        QStringLiteral("--disable-component-update"),
        QStringLiteral("--disable-sync"),
        QStringLiteral("--disable-default-apps"),
        QStringLiteral("--disable-extensions"),
        QStringLiteral("--disable-domain-reliability"),
        QStringLiteral("--disable-client-side-phishing-detection"),
        QStringLiteral("--disable-breakpad"),
        QStringLiteral("--disable-features=Translate,MediaRouter,OptimizationHints"),
        // Nothing but loopback, whatever the page or the browser would ask for.
        QStringLiteral("--host-resolver-rules=MAP * ~NOTFOUND , EXCLUDE 127.0.0.1"),
        QStringLiteral("--password-store=basic"),
        QStringLiteral("--window-position=0,0"),
        QStringLiteral("--window-size=1920,1080"),
        QStringLiteral("--user-data-dir=") + sandbox.path(QStringLiteral("chromium")),
    };
    if (geteuid() == 0)
        arguments << QStringLiteral("--no-sandbox");
    arguments << QUrl::fromLocalFile(QDir(tools.pages).filePath(scenario.page)).toString();

    QProcess chromium;
    Measurement result;
    if (!launch(chromium, sandbox, QStringLiteral("chromium"), tools.chromium, arguments, sandbox.environment())) {
        result.problem = QStringLiteral("did not start");
    } else {
        // Longer: a new profile has its first-run chores.
        result = measure(chromium, 12000, tools.seconds);
        stop(chromium, processTree(chromium.processId()));
        result.renderer = QStringLiteral("its own choice");
    }
    if (!result.problem.isEmpty())
        result.problem += QStringLiteral("\n      ") + logTail(sandbox, QStringLiteral("chromium"));
    return result;
}

void printCpu(const char *who, const Measurement &measured)
{
    if (!measured.problem.isEmpty())
        std::printf("   %-44s not measured: %s\n", who, qPrintable(measured.problem));
    else
        std::printf("   %-44s %6.2f %% of a core   [%s, %lld process%s]\n", who, measured.cpuPercent,
                    qPrintable(measured.renderer), qlonglong(measured.processes), measured.processes > 1 ? "es" : "");
}

void printMemory(const char *who, const Measurement &measured)
{
    if (measured.problem.isEmpty())
        std::printf("   %-44s Rss %7.1f MB   Pss %7.1f MB\n", who, double(measured.rssKb) / 1024,
                    double(measured.pssKb) / 1024);
}

#endif // Q_OS_LINUX

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication application(argc, argv);
#ifndef Q_OS_LINUX
    std::printf("bench_idle: measures through Linux's /proc only; skipped\n");
    return 0;
#else
    Tools tools;
    tools.seconds = std::max(1, qEnvironmentVariableIntValue("KORVA_BENCH_SECONDS"));
    if (qEnvironmentVariableIsEmpty("KORVA_BENCH_SECONDS"))
        tools.seconds = 60;
    tools.chromium = findChromium();
    if (qEnvironmentVariableIsEmpty("DISPLAY")) {
        std::fprintf(stderr, "bench_idle: needs a display (run it under xvfb-run, as scripts/bench does)\n");
        return 2;
    }
    for (const QString &tool : {tools.korva, tools.simulator}) {
        if (!QFile::exists(tool)) {
            std::fprintf(stderr, "bench_idle: %s is not built\n", qPrintable(tool));
            return 2;
        }
    }
    const QString only = argc > 1 ? QString::fromLocal8Bit(argv[1]) : QString();
    const QString diaporama = QStringLiteral("[General]\nkorva_tv_display_mode=diaporama\n");
    const QList<Scenario> scenarios{
        {.key = QStringLiteral("pairing"), .title = QStringLiteral("the pairing screen, no master"),
         .page = QStringLiteral("pairing.html"), .targetPercent = 3},
        {.key = QStringLiteral("rest"), .title = QStringLiteral("the board at rest (demo restaurant)"),
         .arguments = {QStringLiteral("--demo")}, .page = QStringLiteral("board.html"), .targetPercent = 1, .memory = true},
        {.key = QStringLiteral("service"), .title = QStringLiteral("the board through 60 orders a minute (simulator)"),
         .service = true, .page = QStringLiteral("board_live.html"), .targetPercent = 15},
        // Still as the board at rest: the same target.
        {.key = QStringLiteral("slideshow"), .title = QStringLiteral("the slideshow (demo restaurant, diaporama mode)"),
         .arguments = {QStringLiteral("--demo")}, .settings = diaporama, .page = QStringLiteral("slideshow.html"),
         .targetPercent = 1},
    };

    std::printf("bench_idle: %d s per measurement, display %s, %s\n", tools.seconds, qPrintable(qEnvironmentVariable("DISPLAY")),
                tools.chromium.isEmpty() ? "no Chromium" : qPrintable(chromiumVersion(tools.chromium)));
    std::fflush(stdout);
    bool allHeld = true;
    for (const Scenario &scenario : scenarios) {
        if (!scenario.key.contains(only))
            continue;
        std::printf("== %s\n", qPrintable(scenario.title));
        std::fflush(stdout);
        const Measurement own = runKorva(tools, scenario, Renderer::itsOwnPick);
        printCpu("Korva TV, the renderer it picks", own);
        std::fflush(stdout);
        // The other scene graph, for comparison.
        const Renderer otherRenderer =
            own.renderer == u"software scene graph" ? Renderer::openGl : Renderer::software;
        const QString otherName = QStringLiteral("Korva TV, ") + QLatin1StringView(rendererSetting(otherRenderer));
        const Measurement other = runKorva(tools, scenario, otherRenderer);
        printCpu(qPrintable(otherName), other);
        std::fflush(stdout);
        const Measurement chromium = runChromium(tools, scenario);
        printCpu(qPrintable(QStringLiteral("Chromium --kiosk ") + scenario.page), chromium);
        const bool held = own.problem.isEmpty() && own.cpuPercent <= scenario.targetPercent;
        allHeld = allHeld && held;
        const auto toChromium = [&chromium](double percent) {
            return chromium.cpuPercent > 0 ? percent / chromium.cpuPercent : 0.0;
        };
        std::printf("   Korva TV %.2f %% (%s %.2f %%) vs Chromium %.2f %%: ratio %.2f (%.2f);"
                    " target <= %.1f %% of a core  %s\n",
                    own.cpuPercent, qPrintable(other.renderer), other.cpuPercent, chromium.cpuPercent,
                    toChromium(own.cpuPercent), toChromium(other.cpuPercent), scenario.targetPercent,
                    held ? "ok" : "MISSED");
        if (scenario.memory) {
            std::printf("== the demo board's memory, at the end of its minute\n");
            printMemory("Korva TV, the renderer it picks", own);
            printMemory(qPrintable(otherName), other);
            printMemory(qPrintable(QStringLiteral("Chromium --kiosk ") + scenario.page), chromium);
            const bool measured = own.problem.isEmpty() && chromium.problem.isEmpty() && chromium.rssKb > 0;
            const auto ratio = [measured](qint64 ours, qint64 theirs) {
                return measured && theirs > 0 ? double(ours) / double(theirs) : 0.0;
            };
            const double rssRatio = ratio(own.rssKb, chromium.rssKb);
            const double pssRatio = ratio(own.pssKb, chromium.pssKb);
            const bool memoryHeld = measured && rssRatio <= 0.5 && pssRatio <= 0.5;
            allHeld = allHeld && memoryHeld;
            std::printf("   Korva TV / Chromium: Rss %.2f, Pss %.2f (%s: %.2f, %.2f); target <= 0.50  %s\n", rssRatio,
                        pssRatio, qPrintable(other.renderer), ratio(other.rssKb, chromium.rssKb),
                        ratio(other.pssKb, chromium.pssKb), memoryHeld ? "ok" : (measured ? "MISSED" : "MISSED (not measured)"));
        }
        std::fflush(stdout);
    }
    return allHeld ? 0 : 1;
#endif
}
