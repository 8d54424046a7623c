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
#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QProcess>

#include "bench_processes.h"

namespace {

#ifdef Q_OS_LINUX

using bench::findChromium;
using bench::freeLoopbackPort;
using bench::launch;
using bench::logOf;
using bench::logTail;
using bench::measure;
using bench::Measurement;
using bench::processTree;
using bench::Sandbox;
using bench::stop;
using bench::waitForPort;

/// What drew Korva TV's window, as Qt Quick told it at start (QSG_INFO).
QString rendererIn(const QByteArray &log)
{
    if (log.contains("Loading backend software"))
        return QStringLiteral("software scene graph");
    if (log.contains("backend OpenGL"))
        return log.contains("llvmpipe") ? QStringLiteral("OpenGL, llvmpipe") : QStringLiteral("OpenGL");
    return QStringLiteral("renderer unknown");
}

struct Scenario {
    QString key;
    QString title;
    QStringList arguments; // for Korva TV
    QString settings;      // the settings file's content at start
    bool service = false;  // a simulated master with 60 orders a minute
    QString page;          // Chromium's equivalent
    double targetPercent = 0;
    bool memory = false; // the demo board's memory is read at the end of this scenario
};

struct Tools {
    QString korva = QStringLiteral(KORVA_TV_BINARY);
    QString simulator = QStringLiteral(KORVA_MASTER_SIM_BINARY);
    QString pages = QStringLiteral(KORVA_IDLE_PAGES_DIR);
    QString chromium;
    int seconds = 60;
};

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
                    {QStringLiteral("--port"), QString::number(port), QStringLiteral("--rate"),
                     QStringLiteral("60/min")},
                    environment) ||
            !waitForPort(port, 15000)) {
            stop(simulator, {});
            return {.problem = QStringLiteral("the simulator did not start: ") +
                               logTail(sandbox, QStringLiteral("simulator"))};
        }
        arguments << QStringLiteral("--connect") << QStringLiteral("127.0.0.1:%1").arg(port);
    }

    QProcess korva;
    Measurement result;
    if (!launch(korva, sandbox, QStringLiteral("korva"), tools.korva,
                QStringList{QStringLiteral("--size"), QStringLiteral("1920x1080")} + arguments,
                environment)) {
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
    return bench::runChromium(tools.chromium, QDir(tools.pages).filePath(scenario.page), tools.seconds);
}

void printCpu(const char *who, const Measurement &measured)
{
    if (!measured.problem.isEmpty())
        std::printf("   %-44s not measured: %s\n", who, qPrintable(measured.problem));
    else
        std::printf("   %-44s %6.2f %% of a core   [%s, %lld process%s]\n", who, measured.cpuPercent,
                    qPrintable(measured.renderer), qlonglong(measured.processes),
                    measured.processes > 1 ? "es" : "");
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
        {.key = QStringLiteral("pairing"),
         .title = QStringLiteral("the pairing screen, no master"),
         .page = QStringLiteral("pairing.html"),
         .targetPercent = 3},
        {.key = QStringLiteral("rest"),
         .title = QStringLiteral("the board at rest (demo restaurant)"),
         .arguments = {QStringLiteral("--demo")},
         .page = QStringLiteral("board.html"),
         .targetPercent = 1,
         .memory = true},
        {.key = QStringLiteral("service"),
         .title = QStringLiteral("the board through 60 orders a minute (simulator)"),
         .service = true,
         .page = QStringLiteral("board_live.html"),
         .targetPercent = 15},
        // Still as the board at rest: the same target.
        {.key = QStringLiteral("slideshow"),
         .title = QStringLiteral("the slideshow (demo restaurant, diaporama mode)"),
         .arguments = {QStringLiteral("--demo")},
         .settings = diaporama,
         .page = QStringLiteral("slideshow.html"),
         .targetPercent = 1},
    };

    std::printf("bench_idle: %d s per measurement, display %s, %s\n", tools.seconds,
                qPrintable(qEnvironmentVariable("DISPLAY")),
                tools.chromium.isEmpty() ? "no Chromium"
                                         : qPrintable(bench::chromiumVersion(tools.chromium)));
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
        const QString otherName =
            QStringLiteral("Korva TV, ") + QLatin1StringView(rendererSetting(otherRenderer));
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
            std::printf("   Korva TV / Chromium: Rss %.2f, Pss %.2f (%s: %.2f, %.2f); target <= 0.50  %s\n",
                        rssRatio, pssRatio, qPrintable(other.renderer), ratio(other.rssKb, chromium.rssKb),
                        ratio(other.pssKb, chromium.pssKb),
                        memoryHeld ? "ok" : (measured ? "MISSED" : "MISSED (not measured)"));
        }
        std::fflush(stdout);
    }
    return allHeld ? 0 : 1;
#endif
}
