#pragma once
// What the benchmarks that measure whole processes share: CPU time and memory of a process and all
// its descendants from Linux's /proc, and Debian's Chromium started in kiosk mode on a page, in a
// sandbox of its own, reaching nothing but loopback.

#include <algorithm>
#include <map>
#include <optional>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <tuple>

#include "bench_sandbox.h"

#ifdef Q_OS_LINUX
#include <csignal>

#include <unistd.h>

namespace bench {

struct ProcessStat {
    qint64 parent = 0;
    qint64 ticks = 0;     // utime + stime, in clock ticks
    qint64 startedAt = 0; // since boot, in clock ticks: tells a process from a later one with its id
};

inline std::optional<ProcessStat> readStat(qint64 pid)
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
inline std::map<qint64, ProcessStat> processTree(qint64 root)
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
inline std::pair<qint64, qint64> memoryKb(const std::map<qint64, ProcessStat> &tree)
{
    qint64 rss = 0;
    qint64 pss = 0;
    static const QRegularExpression line(QStringLiteral("^(Rss|Pss):\\s+(\\d+) kB"),
                                         QRegularExpression::MultilineOption);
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
    /// User + system CPU time over the measurement, in seconds.
    double cpuSeconds = 0;
    double elapsedSeconds = 0;
    qint64 rssKb = 0;
    qint64 pssKb = 0;
    qsizetype processes = 0;
    QString renderer;
    QString problem; // empty when measured
};

/// Starts `program` with its output in the sandbox's log `name`; false when it did not start.
inline bool launch(QProcess &process, const Sandbox &sandbox, const QString &name, const QString &program,
                   const QStringList &arguments, const QProcessEnvironment &environment)
{
    process.setProcessEnvironment(environment);
    process.setProcessChannelMode(QProcess::MergedChannels);
    process.setStandardOutputFile(sandbox.log(name));
    process.setWorkingDirectory(sandbox.path(QStringLiteral("home")));
    process.start(program, arguments);
    return process.waitForStarted(10000);
}

inline QByteArray logOf(const Sandbox &sandbox, const QString &name)
{
    QFile file(sandbox.log(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

inline QString logTail(const Sandbox &sandbox, const QString &name)
{
    const QList<QByteArray> lines = logOf(sandbox, name).trimmed().split('\n');
    return QString::fromLocal8Bit(lines.mid(std::max<qsizetype>(0, lines.size() - 5)).join("\n      "));
}

/// Ends the process, then whatever it started that outlived it (by id, checked against its start time).
inline void stop(QProcess &process, const std::map<qint64, ProcessStat> &started)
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
inline Measurement measure(QProcess &process, int warmUpMs, int seconds)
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
    result.elapsedSeconds = double(clock.nsecsElapsed()) / 1e9;
    qint64 ticks = 0;
    for (const auto &[pid, stat] : after) {
        const auto earlier = before.find(pid);
        const bool same = earlier != before.end() && earlier->second.startedAt == stat.startedAt;
        // A process started during the measurement counts whole.
        ticks += same ? stat.ticks - earlier->second.ticks : stat.ticks;
    }
    result.cpuSeconds = double(ticks) / double(sysconf(_SC_CLK_TCK));
    result.cpuPercent = 100.0 * result.cpuSeconds / result.elapsedSeconds;
    std::tie(result.rssKb, result.pssKb) = memoryKb(after);
    result.processes = qsizetype(after.size());
    return result;
}

inline QString findChromium()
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

inline QString chromiumVersion(const QString &chromium)
{
    QProcess process;
    process.start(chromium, {QStringLiteral("--version")});
    if (!process.waitForFinished(20000))
        return QStringLiteral("version unknown");
    return QString::fromLocal8Bit(process.readAllStandardOutput()).trimmed();
}

/// Chromium in kiosk mode at 1920 x 1080 on the page, measured over `seconds` after its warm-up (a new
/// profile has its first-run chores), summed over all its processes.
inline Measurement runChromium(const QString &chromium, const QString &pageFile, int seconds)
{
    if (chromium.isEmpty())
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
    arguments << QUrl::fromLocalFile(pageFile).toString();

    QProcess process;
    Measurement result;
    if (!launch(process, sandbox, QStringLiteral("chromium"), chromium, arguments, sandbox.environment())) {
        result.problem = QStringLiteral("did not start");
    } else {
        result = measure(process, 12000, seconds);
        stop(process, processTree(process.processId()));
        result.renderer = QStringLiteral("its own choice");
    }
    if (!result.problem.isEmpty())
        result.problem += QStringLiteral("\n      ") + logTail(sandbox, QStringLiteral("chromium"));
    return result;
}

} // namespace bench

#endif // Q_OS_LINUX
