/*
 * Runs two timers against a static picture: a repeating one moves the content along a closed ring
 * of offsets, and a single-shot one dims the static bands once the board revision has stayed the
 * same for the whole quiet time. The setters feed in what holds these effects back: a spotlight
 * postpones a step, reduced motion keeps the dimming off, and disabling stops both timers. That
 * the quiet time has run out is remembered apart from the dimming, so lifting reduced motion can
 * dim at once.
 */
#include "tv_burn_in_guard.h"

#include <array>

namespace {
// Twelve points on a circle of radius 4, in whole pixels: the content never stands more than 4 px away.
constexpr std::array<QPoint, 12> orbit{QPoint(0, 0),   QPoint(3, 2),  QPoint(2, 3),  QPoint(0, 4),
                                       QPoint(-2, 3),  QPoint(-3, 2), QPoint(-4, 0), QPoint(-3, -2),
                                       QPoint(-2, -3), QPoint(0, -4), QPoint(2, -3), QPoint(3, -2)};
} // namespace

TvBurnInGuard::TvBurnInGuard(QObject *parent)
    : QObject(parent)
{
    m_orbit.setInterval(defaultOrbitInterval);
    m_quiet.setInterval(defaultDimAfter);
    m_quiet.setSingleShot(true);
    connect(&m_orbit, &QTimer::timeout, this, &TvBurnInGuard::orbitDue);
    connect(&m_quiet, &QTimer::timeout, this, [this] {
        m_quietTimeOver = true;
        setDimmed(!m_reducedMotion);
    });
    restartTimers();
}

QPoint TvBurnInGuard::orbitOffset(int step)
{
    const int length = int(orbit.size());
    // The second modulo brings negative steps into range: step -1 gives (-1 + 12) % 12 = 11, the
    // last point.
    return orbit[size_t(((step % length) + length) % length)];
}

int TvBurnInGuard::orbitLength()
{
    return int(orbit.size());
}

void TvBurnInGuard::setEnabled(bool enabled)
{
    if (enabled == m_enabled)
        return;
    m_enabled = enabled;
    m_stepPending = false;
    m_quietTimeOver = false;
    // Must come before restartTimers(), which starts the quiet timer only while nothing is dimmed.
    setDimmed(false);
    restartTimers();
    Q_EMIT enabledChanged();
    Q_EMIT offsetChanged();
}

void TvBurnInGuard::setReducedMotion(bool reduced)
{
    if (reduced == m_reducedMotion)
        return;
    m_reducedMotion = reduced;
    setDimmed(!reduced && m_quietTimeOver && m_enabled);
    Q_EMIT reducedMotionChanged();
}

void TvBurnInGuard::setSpotlightActive(bool active)
{
    if (active == m_spotlightActive)
        return;
    m_spotlightActive = active;
    Q_EMIT spotlightActiveChanged();
    // The pending step is a flag, not a count: however many intervals passed during the spotlight,
    // the content moves one step.
    if (!active && m_stepPending)
        advance();
}

void TvBurnInGuard::setBoardRevision(int revision)
{
    if (revision == m_boardRevision)
        return;
    m_boardRevision = revision;
    Q_EMIT boardRevisionChanged();
    m_quietTimeOver = false;
    setDimmed(false);
    if (m_enabled)
        m_quiet.start();
}

void TvBurnInGuard::setOrbitInterval(std::chrono::milliseconds interval)
{
    m_orbit.setInterval(interval);
    restartTimers();
}

void TvBurnInGuard::setDimAfter(std::chrono::milliseconds quiet)
{
    m_quiet.setInterval(quiet);
    restartTimers();
}

void TvBurnInGuard::orbitDue()
{
    // A spotlit number does not move under the guests' eyes: the step waits for its end.
    if (m_spotlightActive) {
        m_stepPending = true;
        return;
    }
    advance();
}

void TvBurnInGuard::advance()
{
    m_stepPending = false;
    m_step = (m_step + 1) % orbitLength();
    Q_EMIT offsetChanged();
}

void TvBurnInGuard::restartTimers()
{
    if (!m_enabled) {
        m_orbit.stop();
        m_quiet.stop();
        return;
    }
    m_orbit.start();
    // Once dimmed there is nothing left to wait for; setBoardRevision() starts the quiet timer
    // again.
    if (!m_dimmed)
        m_quiet.start();
}

void TvBurnInGuard::setDimmed(bool dimmed)
{
    if (dimmed == m_dimmed)
        return;
    m_dimmed = dimmed;
    Q_EMIT dimmedChanged();
}
