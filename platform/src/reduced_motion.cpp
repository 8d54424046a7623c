/*
 * Settles the question from the environment first, then from a desktop query that runs on its own
 * thread and leaves its result in one process-wide shared future. prefetch() and
 * systemPrefersReducedMotion() both go through askedDesktop(), so whichever comes first starts the
 * query and later calls reuse it. The mutex covers the query, the wait and the future, but not the
 * waiting itself.
 */
#include "reduced_motion.h"

#include <future>
#include <mutex>
#include <QProcess>
#include <QStandardPaths>

#ifdef KORVA_PLATFORM_MAC
bool korvaMacPrefersReducedMotion();
#endif

namespace {

std::optional<bool> gnomeSetting()
{
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(gsettings, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                              QStringLiteral("enable-animations")});
    if (!process.waitForFinished(1000) || process.exitCode() != 0) {
        // Does nothing to a process that already ended with an error code; one that timed out is
        // killed and reaped before QProcess is destroyed.
        process.kill();
        process.waitForFinished(100);
        return std::nullopt;
    }
    return ReducedMotion::fromGnomeEnableAnimations(QString::fromUtf8(process.readAllStandardOutput()));
}

/// The one question to the desktop of this process, and its answer once asked.
struct DesktopAnswer {
    std::mutex mutex;
    ReducedMotion::DesktopQuery query = gnomeSetting;
    std::chrono::milliseconds wait = ReducedMotion::defaultAnswerWait;
    std::shared_future<std::optional<bool>> answer;
};

DesktopAnswer &desktop()
{
    static DesktopAnswer instance;
    return instance;
}

#ifndef KORVA_PLATFORM_MAC
/// The answer, asked for now unless it already was. Call with the mutex held.
std::shared_future<std::optional<bool>> askedDesktop(DesktopAnswer &state)
{
    // Without launch::async the query could be deferred, and wait_for() would then never report it
    // ready.
    if (!state.answer.valid())
        state.answer = std::async(std::launch::async, state.query).share();
    return state.answer;
}
#endif

} // namespace

void ReducedMotion::prefetch()
{
#ifndef KORVA_PLATFORM_MAC
    // Tests whether there is an override, not its value: "0" skips the query just as "1" does.
    if (fromOverride(qEnvironmentVariable("KORVA_REDUCE_MOTION")))
        return;
    DesktopAnswer &state = desktop();
    const std::lock_guard lock(state.mutex);
    askedDesktop(state);
#endif
}

std::optional<bool> ReducedMotion::fromOverride(const QString &value)
{
    const QString text = value.trimmed().toLower();
    if (text == u"1" || text == u"true" || text == u"yes")
        return true;
    if (text == u"0" || text == u"false" || text == u"no")
        return false;
    return std::nullopt;
}

std::optional<bool> ReducedMotion::fromGnomeEnableAnimations(const QString &gsettingsOutput)
{
    const QString text = gsettingsOutput.trimmed();
    // The sense flips: "false\n" is trimmed to "false", animations are off, so reduced motion is
    // true.
    if (text == u"false")
        return true;
    if (text == u"true")
        return false;
    return std::nullopt;
}

bool ReducedMotion::systemPrefersReducedMotion()
{
    if (const auto forced = fromOverride(qEnvironmentVariable("KORVA_REDUCE_MOTION")))
        return *forced;
#ifdef KORVA_PLATFORM_MAC
    return korvaMacPrefersReducedMotion();
#else
    DesktopAnswer &state = desktop();
    std::shared_future<std::optional<bool>> answer;
    std::chrono::milliseconds wait;
    {
        const std::lock_guard lock(state.mutex);
        answer = askedDesktop(state);
        wait = state.wait;
    }
    // A timeout is not stored: a later call can still return true once the query ends.
    if (answer.wait_for(wait) != std::future_status::ready)
        return false;
    return answer.get().value_or(false);
#endif
}

void ReducedMotion::setDesktopQuery(DesktopQuery query, std::chrono::milliseconds answerWait)
{
    DesktopAnswer &state = desktop();
    const std::lock_guard lock(state.mutex);
    state.query = std::move(query);
    state.wait = answerWait;
    // Dropping the last handle on a running std::async query blocks until it ends.
    state.answer = {};
}
