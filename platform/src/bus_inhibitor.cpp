/*
 * Holds one inhibition for as long as it is wanted. askOnce() suspends until the service answers,
 * so the wish may change or the object may go meanwhile; the answer is checked against both before
 * it is kept.
 */
#include "bus_inhibitor.h"

#include <QPointer>

BusInhibitor::BusInhibitor(Ask ask, QObject *parent)
    : QObject(parent)
    , m_ask(std::move(ask))
{
}

BusInhibitor::~BusInhibitor()
{
    dispose();
}

void BusInhibitor::setWanted(bool wanted)
{
    if (m_disposed)
        return;
    m_wanted = wanted;
    if (!wanted)
        letGo();
    else if (!m_asking && !m_release)
        askOnce();
}

QCoro::Task<> BusInhibitor::askOnce()
{
    // The coroutine can outlive this object, so no member may be touched after the co_await until
    // the guard has been checked.
    QPointer<BusInhibitor> self(this);
    m_asking = true;
    Release release = co_await m_ask();
    if (self)
        m_asking = false;
    // No longer wanted while the service answered, or this object is gone: the grant goes back at once.
    if (!self || m_disposed || !m_wanted) {
        if (release)
            release();
        co_return;
    }
    m_release = std::move(release);
}

void BusInhibitor::letGo()
{
    if (!m_release)
        return;
    // Emptied before the call, so a release can never run twice.
    const Release release = std::exchange(m_release, {});
    release();
}

void BusInhibitor::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_wanted = false;
    letGo();
}
