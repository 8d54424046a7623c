/*
 * Switches the application between a blank override cursor and its normal one. The pointer starts
 * hidden; a mouse event on the window reveals it and starts a single-shot timer, whose timeout
 * hides it again. Qt stacks override cursors, so m_hidden pairs each one set with one restore.
 */
#include "pointer_hider.h"

#include <QEvent>
#include <QGuiApplication>
#include <QWindow>

KorvaPointerHider::KorvaPointerHider(QWindow *window, std::chrono::milliseconds showFor)
    : QObject(window)
    , m_window(window)
{
    m_showing.setSingleShot(true);
    m_showing.setInterval(showFor);
    connect(&m_showing, &QTimer::timeout, this, &KorvaPointerHider::hide);
    if (window)
        window->installEventFilter(this);
    hide();
}

KorvaPointerHider::~KorvaPointerHider()
{
    dispose();
}

void KorvaPointerHider::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_showing.stop();
    if (m_window)
        m_window->removeEventFilter(this);
    reveal();
}

bool KorvaPointerHider::eventFilter(QObject *watched, QEvent *event)
{
    switch (event->type()) {
    case QEvent::MouseMove:
    case QEvent::MouseButtonPress:
    case QEvent::Wheel:
        reveal();
        // Starting a running timer begins its interval anew: with 3 s, a move 2 s after the last
        // keeps the pointer until 5 s.
        if (!m_disposed)
            m_showing.start();
        break;
    default:
        break;
    }
    return QObject::eventFilter(watched, event);
}

void KorvaPointerHider::hide()
{
    if (m_hidden || m_disposed)
        return;
    m_hidden = true;
    QGuiApplication::setOverrideCursor(QCursor(Qt::BlankCursor));
}

void KorvaPointerHider::reveal()
{
    if (!m_hidden)
        return;
    m_hidden = false;
    QGuiApplication::restoreOverrideCursor();
}
