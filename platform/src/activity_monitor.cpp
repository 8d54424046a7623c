/*
 * Decides whether a screen is shown and whether it is unattended, and emits changed() when either
 * flips. Window events and item signals lead to updateShown(), which works the state out afresh;
 * input leads to noteActivity(). Activity only restarts the clock m_sinceActivity, and the
 * single-shot countdown reads that clock when it ends. With a timeout of 10 minutes and input at
 * minute 4, it ends at minute 10, sees 6 minutes elapsed and runs 4 more.
 */
#include "activity_monitor.h"

#include <QEvent>
#include <QQuickItem>
#include <QQuickWindow>

KorvaActivityMonitor::KorvaActivityMonitor(QObject *parent)
    : QObject(parent)
{
    m_countdown.setSingleShot(true);
    // One wake-up per timeout at most, whatever the input: activity only moves the start of the countdown.
    m_countdown.setTimerType(Qt::PreciseTimer);
    connect(&m_countdown, &QTimer::timeout, this, &KorvaActivityMonitor::countdownEnded);
    m_sinceActivity.start();
    m_countdown.start(m_timeout);
}

KorvaActivityMonitor::~KorvaActivityMonitor()
{
    if (m_window)
        m_window->removeEventFilter(this);
}

void KorvaActivityMonitor::setItem(QQuickItem *item)
{
    if (m_item == item)
        return;
    for (const QMetaObject::Connection &connection : std::as_const(m_itemConnections))
        disconnect(connection);
    m_itemConnections.clear();
    m_item = item;
    if (item) {
        // The item can change windows or be destroyed while it is watched. These connections are
        // kept so that the next setItem() can drop them; otherwise the old item would go on
        // steering the state.
        m_itemConnections = {
            connect(item, &QQuickItem::visibleChanged, this, &KorvaActivityMonitor::updateShown),
            connect(item, &QQuickItem::windowChanged, this, &KorvaActivityMonitor::watchWindow),
            connect(item, &QObject::destroyed, this, [this] { watchWindow(nullptr); }),
        };
    }
    watchWindow(item ? item->window() : nullptr);
}

void KorvaActivityMonitor::setTimeout(std::chrono::milliseconds timeout)
{
    m_timeout = timeout;
    // noteActivity() leaves a running countdown alone, so without this stop the old interval would
    // run on. With a timeout of zero it stays stopped.
    m_countdown.stop();
    noteActivity();
}

void KorvaActivityMonitor::setCovered(bool covered)
{
    if (m_covered == covered)
        return;
    m_covered = covered;
    updateShown();
}

void KorvaActivityMonitor::noteActivity()
{
    m_sinceActivity.restart();
    if (m_timeout.count() > 0 && !m_countdown.isActive())
        m_countdown.start(m_timeout);
    setUnattended(false);
}

bool KorvaActivityMonitor::isInput(const QEvent *event)
{
    switch (event->type()) {
    case QEvent::KeyPress:
    case QEvent::KeyRelease:
    case QEvent::MouseButtonPress:
    case QEvent::MouseButtonRelease:
    case QEvent::MouseButtonDblClick:
    case QEvent::MouseMove:
    case QEvent::Wheel:
    case QEvent::TouchBegin:
    case QEvent::TouchUpdate:
    case QEvent::TouchEnd:
    case QEvent::TabletPress:
    case QEvent::TabletMove:
    case QEvent::TabletRelease:
        return true;
    default:
        return false;
    }
}

bool KorvaActivityMonitor::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_window) {
        if (isInput(event))
            noteActivity();
        else if (event->type() == QEvent::Expose)
            updateShown();
    }
    // Returning false lets each event carry on to the window.
    return false;
}

void KorvaActivityMonitor::watchWindow(QQuickWindow *window)
{
    if (m_window != window) {
        if (m_window)
            m_window->removeEventFilter(this);
        disconnect(m_windowConnection);
        m_window = window;
        if (window) {
            window->installEventFilter(this);
            m_windowConnection =
                connect(window, &QWindow::visibilityChanged, this, &KorvaActivityMonitor::updateShown);
        }
    }
    // Runs even when the window is the same, since setItem() may have swapped in another item with
    // its own visibility.
    updateShown();
}

void KorvaActivityMonitor::updateShown()
{
    const QWindow::Visibility visibility = m_window ? m_window->visibility() : QWindow::Hidden;
    const bool shown = m_item && m_item->isVisible() && m_window && m_window->isExposed() &&
                       visibility != QWindow::Hidden && visibility != QWindow::Minimized && !m_covered;
    if (shown == m_shown)
        return;
    m_shown = shown;
    // Back on screen: whoever brought it back is around; the countdown starts again.
    if (shown) {
        m_sinceActivity.restart();
        if (m_timeout.count() > 0 && !m_countdown.isActive())
            m_countdown.start(m_timeout);
        // Set directly rather than through setUnattended(), so that coming back emits changed()
        // once, with both values already in place.
        m_unattended = false;
    }
    Q_EMIT changed();
}

void KorvaActivityMonitor::countdownEnded()
{
    if (m_timeout.count() <= 0)
        return;
    const std::chrono::milliseconds elapsed(m_sinceActivity.elapsed());
    if (elapsed >= m_timeout)
        setUnattended(true);
    else
        m_countdown.start(m_timeout - elapsed);
}

void KorvaActivityMonitor::setUnattended(bool unattended)
{
    if (m_unattended == unattended)
        return;
    m_unattended = unattended;
    Q_EMIT changed();
}
