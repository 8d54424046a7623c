/*
 * Scrolls a flickable so that the window's active focus item stays visible. Setting the flickable
 * subscribes to its window and height changes; attachWindow moves the focus subscription to the
 * current window, and a focus or height change leads through revealFocused to reveal. That
 * computes the target with revealedContentY and sets or animates contentY.
 */
#include "focus_reveal.h"

#include <algorithm>
#include <QPropertyAnimation>
#include <QQuickWindow>

KorvaFocusReveal::KorvaFocusReveal(QObject *parent)
    : QObject(parent)
{
}

void KorvaFocusReveal::setFlickable(QQuickItem *flickable)
{
    if (flickable == m_flickable)
        return;
    if (m_flickable)
        disconnect(m_flickable, nullptr, this, nullptr);
    m_flickable = flickable;
    if (m_flickable) {
        connect(m_flickable, &QQuickItem::windowChanged, this, &KorvaFocusReveal::attachWindow);
        connect(m_flickable, &QQuickItem::heightChanged, this, &KorvaFocusReveal::revealFocused);
    }
    attachWindow();
    Q_EMIT flickableChanged();
}

double KorvaFocusReveal::revealedContentY(double contentY, double viewportHeight, double contentHeight,
                                          double itemTop, double itemHeight, double margin)
{
    // The margin shrinks to half the free space: an item of 90 in a viewport of 100 gets 5 instead
    // of 12, and one taller than the viewport gets 0.
    const double room = std::max(0.0, std::min(margin, (viewportHeight - itemHeight) / 2));
    double target = contentY;
    if (itemTop - room < target)
        target = itemTop - room;
    else if (itemTop + itemHeight + room > target + viewportHeight)
        target = itemTop + itemHeight + room - viewportHeight;
    // With contentY 0, a viewport of 300 and an item at 350 of height 40, margin 12 gives 350 + 40
    // + 12 - 300 = 102. The clamp then keeps this within the content, and gives 0 when the content
    // is shorter than the viewport.
    return std::clamp(target, 0.0, std::max(0.0, contentHeight - viewportHeight));
}

void KorvaFocusReveal::reveal(QQuickItem *item)
{
    if (!m_flickable || !item)
        return;
    auto *content = m_flickable->property("contentItem").value<QQuickItem *>();
    if (!content || !content->isAncestorOf(item))
        return;
    // Mapped to the content item, not the viewport, so the result does not depend on the current
    // scroll position.
    const QRectF rect = item->mapRectToItem(content, QRectF(0, 0, item->width(), item->height()));
    const double contentY = m_flickable->property("contentY").toDouble();
    const double target =
        revealedContentY(contentY, m_flickable->height(), m_flickable->property("contentHeight").toDouble(),
                         rect.y(), rect.height(), m_margin);
    if (std::abs(target - contentY) < 0.5)
        return;
    // A scroll still running would go on writing contentY over the new target, also when that is
    // set at once below.
    if (m_animation)
        m_animation->stop();
    if (m_duration <= 0) {
        m_flickable->setProperty("contentY", target);
        return;
    }
    // No start value is set, so the scroll begins from wherever contentY is now.
    auto *animation = new QPropertyAnimation(m_flickable, "contentY", this);
    animation->setEndValue(target);
    animation->setDuration(m_duration);
    animation->setEasingCurve(QEasingCurve::OutCubic);
    m_animation = animation;
    animation->start(QAbstractAnimation::DeleteWhenStopped);
}

void KorvaFocusReveal::attachWindow()
{
    QQuickWindow *window = m_flickable ? m_flickable->window() : nullptr;
    if (window == m_window)
        return;
    disconnect(m_focusSubscription);
    m_window = window;
    if (m_window)
        m_focusSubscription =
            connect(m_window, &QQuickWindow::activeFocusItemChanged, this, &KorvaFocusReveal::revealFocused);
}

void KorvaFocusReveal::revealFocused()
{
    if (m_window)
        reveal(m_window->activeFocusItem());
}
