#include "key_map.h"

#include <QCoreApplication>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>

namespace {

// On macOS Qt reports the Command key as Control; that is the key the map calls Meta there.
#ifdef Q_OS_MACOS
constexpr Qt::KeyboardModifier scrollModifier = Qt::ControlModifier;
#else
constexpr Qt::KeyboardModifier scrollModifier = Qt::MetaModifier;
#endif

Qt::KeyboardModifiers meaningful(Qt::KeyboardModifiers modifiers)
{
    return modifiers & ~Qt::KeypadModifier;
}

bool isOverlay(const QQuickItem *item)
{
    return item && item->inherits("QQuickOverlay");
}

bool isPopupItem(const QObject *object)
{
    return object && object->inherits("QQuickPopupItem");
}

bool isFocusable(const QQuickItem *item)
{
    return item->activeFocusOnTab() && item->isVisible() && item->isEnabled() && item->width() > 0 &&
           item->height() > 0;
}

QRectF sceneRect(const QQuickItem *item)
{
    return item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
}

void collectFocusable(QQuickItem *root, const QQuickItem *skipSubtree, QList<QQuickItem *> &out)
{
    const auto children = root->childItems();
    for (QQuickItem *child : children) {
        if (child == skipSubtree || !child->isVisible())
            continue;
        if (isFocusable(child))
            out.append(child);
        collectFocusable(child, skipSubtree, out);
    }
}

QQuickItem *nearestFlickable(QQuickItem *from, QQuickItem *scope)
{
    for (QQuickItem *item = from; item; item = item->parentItem()) {
        if (item->inherits("QQuickFlickable"))
            return item;
    }
    // Nothing scrollable around the focus: the first visible Flickable of the screen.
    QList<QQuickItem *> pending{scope};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (item != scope && item->inherits("QQuickFlickable") && item->isVisible())
            return item;
        if (!isOverlay(item) || item == scope)
            pending.append(item->childItems());
    }
    return nullptr;
}

} // namespace

KorvaKeyMap::KorvaKeyMap(QQuickWindow *window) : QObject(window), m_window(window)
{
    // The window sees every key first (Select is rewritten there); the root item sees only the
    // keys that bubbled up unhandled from the focused item.
    window->installEventFilter(this);
    window->contentItem()->installEventFilter(this);
}

bool KorvaKeyMap::eventFilter(QObject *watched, QEvent *event)
{
    if (event->type() != QEvent::KeyPress && event->type() != QEvent::KeyRelease)
        return false;
    auto *keyEvent = static_cast<QKeyEvent *>(event);
    if (watched == m_window) {
        if (event->type() == QEvent::KeyPress)
            watchPopupOf(m_window->activeFocusItem());
        return translateSelect(keyEvent);
    }
    if (!m_window || event->type() != QEvent::KeyPress)
        return false;
    if (watched == m_window->contentItem())
        return handleUnhandledKey(keyEvent);
    // A popup stops every key at its own item: what reaches it unhandled is ours, except the
    // popup's own Tab (kept inside it) and Escape (closes it).
    if (isPopupItem(watched) && keyEvent->key() != Qt::Key_Tab && keyEvent->key() != Qt::Key_Backtab &&
        keyEvent->key() != Qt::Key_Escape)
        return handleUnhandledKey(keyEvent);
    return false;
}

bool KorvaKeyMap::translateSelect(QKeyEvent *event)
{
    if (event->key() != Qt::Key_Select)
        return false;
    QKeyEvent enter(event->type(), Qt::Key_Return, event->modifiers(), QStringLiteral("\r"),
                    event->isAutoRepeat(), ushort(event->count()));
    QCoreApplication::sendEvent(m_window, &enter);
    event->setAccepted(enter.isAccepted());
    return true;
}

bool KorvaKeyMap::handleUnhandledKey(QKeyEvent *event)
{
    QQuickItem *focused = m_window->activeFocusItem();
    const Qt::KeyboardModifiers modifiers = meaningful(event->modifiers());
    const bool plain = modifiers == Qt::NoModifier;
    const bool textFocus = isTextInput(focused);

    switch (event->key()) {
    case Qt::Key_Return:
    case Qt::Key_Enter:
        if (!plain || textFocus)
            return false;
        activate(focused);
        return true;
    case Qt::Key_Tab:
    case Qt::Key_Backtab:
        if (modifiers & ~Qt::ShiftModifier)
            return false;
        walkFocus(focused, event->key() == Qt::Key_Tab && !(modifiers & Qt::ShiftModifier));
        return true;
    case Qt::Key_Left:
    case Qt::Key_Right:
    case Qt::Key_Up:
    case Qt::Key_Down: {
        const bool horizontal = event->key() == Qt::Key_Left || event->key() == Qt::Key_Right;
        const bool backwards = event->key() == Qt::Key_Left || event->key() == Qt::Key_Up;
        if (modifiers == scrollModifier)
            return scroll(focused, horizontal ? Qt::Horizontal : Qt::Vertical, backwards ? -1 : 1, false);
        if (!plain || textFocus)
            return false;
        const FocusDirection direction = event->key() == Qt::Key_Left    ? FocusDirection::left
                                         : event->key() == Qt::Key_Right ? FocusDirection::right
                                         : event->key() == Qt::Key_Up    ? FocusDirection::up
                                                                         : FocusDirection::down;
        moveFocus(focused, direction);
        return true;
    }
    case Qt::Key_PageUp:
    case Qt::Key_PageDown:
        if (!plain)
            return false;
        return scroll(focused, Qt::Vertical, event->key() == Qt::Key_PageUp ? -1 : 1, true);
    default:
        return false;
    }
}

void KorvaKeyMap::activate(QQuickItem *focused)
{
    if (!focused || focused == m_window->contentItem())
        return;
    // Pressing Space is how every Qt Quick control is pressed from the keyboard.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(focused, &press);
    QKeyEvent release(QEvent::KeyRelease, Qt::Key_Space, Qt::NoModifier, QStringLiteral(" "));
    QCoreApplication::sendEvent(focused, &release);
}

void KorvaKeyMap::walkFocus(QQuickItem *focused, bool forward)
{
    QQuickItem *from = focused ? focused : m_window->contentItem();
    QQuickItem *next = from->nextItemInFocusChain(forward);
    if (next && next != from)
        next->forceActiveFocus(forward ? Qt::TabFocusReason : Qt::BacktabFocusReason);
}

void KorvaKeyMap::moveFocus(QQuickItem *focused, FocusDirection direction)
{
    QQuickItem *scope = focusScopeRoot(focused);
    const QQuickItem *popups = nullptr;
    if (scope == m_window->contentItem()) {
        for (QQuickItem *child : scope->childItems()) {
            if (isOverlay(child))
                popups = child;
        }
    }
    QList<QQuickItem *> items;
    collectFocusable(scope, popups, items);

    const QRectF window(QPointF(0, 0), QSizeF(m_window->size()));
    QList<QQuickItem *> candidates;
    QList<QRectF> rects;
    for (QQuickItem *item : std::as_const(items)) {
        const QRectF rect = sceneRect(item);
        if (item == focused || !rect.intersects(window))
            continue;
        candidates.append(item);
        rects.append(rect);
    }
    if (candidates.isEmpty())
        return;

    const bool hasFocus = focused && focused != m_window->contentItem() && isFocusable(focused);
    if (!hasFocus) {
        candidates.first()->forceActiveFocus(Qt::TabFocusReason);
        return;
    }
    const qsizetype index = FocusGeometry::nearestInDirection(sceneRect(focused), rects, direction);
    if (index >= 0)
        candidates[index]->forceActiveFocus(Qt::TabFocusReason);
}

bool KorvaKeyMap::scroll(QQuickItem *focused, Qt::Orientation orientation, qreal direction, bool byPage)
{
    QQuickItem *flickable = nearestFlickable(focused ? focused : m_window->contentItem(), focusScopeRoot(focused));
    if (!flickable)
        return false;
    const bool vertical = orientation == Qt::Vertical;
    const char *position = vertical ? "contentY" : "contentX";
    const qreal viewport = vertical ? flickable->height() : flickable->width();
    const qreal origin = flickable->property(vertical ? "originY" : "originX").toReal();
    const qreal content = flickable->property(vertical ? "contentHeight" : "contentWidth").toReal();
    const qreal step = byPage ? viewport * pageShare : lineStep;
    const qreal maximum = std::max(origin, origin + content - viewport);
    const qreal target = std::clamp(flickable->property(position).toReal() + direction * step, origin, maximum);
    flickable->setProperty(position, target);
    return true;
}

void KorvaKeyMap::watchPopupOf(QQuickItem *focused)
{
    // Installing again only moves the filter to the front, so this stays cheap and idempotent.
    for (QQuickItem *item = focused; item; item = item->parentItem()) {
        if (isPopupItem(item))
            item->installEventFilter(this);
    }
}

QQuickItem *KorvaKeyMap::focusScopeRoot(QQuickItem *focused) const
{
    // Inside a popup the moves stay within it; elsewhere they cover the window without its popups.
    for (QQuickItem *item = focused; item; item = item->parentItem()) {
        if (isOverlay(item->parentItem()))
            return item;
    }
    return m_window->contentItem();
}

bool KorvaKeyMap::isTextInput(const QQuickItem *item)
{
    return item && (item->inherits("QQuickTextInput") || item->inherits("QQuickTextEdit"));
}
