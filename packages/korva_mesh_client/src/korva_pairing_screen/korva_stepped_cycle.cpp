/*
 * Steps through the positions with a single-shot timer that arm starts afresh for each one,
 * because the last may be held longer than the others. While running with more than one step,
 * advance moves on and arms again.
 */
#include "korva_stepped_cycle.h"

#include <algorithm>

KorvaSteppedCycle::KorvaSteppedCycle(QObject *parent)
    : QObject(parent)
{
    m_timer.setSingleShot(true);
    connect(&m_timer, &QTimer::timeout, this, &KorvaSteppedCycle::advance);
}

void KorvaSteppedCycle::setRunning(bool running)
{
    if (m_running == running)
        return;
    m_running = running;
    // Back to the first position before arming, because arm reads m_step to choose the hold time.
    setStep(0);
    if (running)
        arm();
    else
        m_timer.stop();
    Q_EMIT runningChanged();
}

void KorvaSteppedCycle::setSteps(int steps)
{
    steps = std::max(1, steps);
    if (m_steps == steps)
        return;
    m_steps = steps;
    // Position 7 of a cycle cut to 5 steps no longer exists, so it restarts at 0.
    if (m_step >= steps)
        setStep(0);
    // A running cycle of one step has no timer pending; growing it must start one.
    if (m_running && !m_timer.isActive())
        arm();
    Q_EMIT timingChanged();
}

void KorvaSteppedCycle::setStepMs(int milliseconds)
{
    milliseconds = std::max(1, milliseconds);
    if (m_stepMs == milliseconds)
        return;
    // A hold already under way keeps its length; the new one counts from the next arm.
    m_stepMs = milliseconds;
    Q_EMIT timingChanged();
}

void KorvaSteppedCycle::setRestMs(int milliseconds)
{
    milliseconds = std::max(0, milliseconds);
    if (m_restMs == milliseconds)
        return;
    m_restMs = milliseconds;
    Q_EMIT timingChanged();
}

void KorvaSteppedCycle::advance()
{
    if (!m_running)
        return;
    setStep((m_step + 1) % m_steps);
    arm();
}

void KorvaSteppedCycle::setStep(int step)
{
    if (m_step == step)
        return;
    m_step = step;
    Q_EMIT stepChanged();
}

void KorvaSteppedCycle::arm()
{
    // A single position has nothing to step to.
    if (m_steps > 1)
        m_timer.start(holdMs(m_step, m_steps, m_stepMs, m_restMs));
}
