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

bool isFlickable(const QQuickItem *item)
{
    return item && item->inherits("QQuickFlickable");
}

/// Where a candidate of a move would be once the focus reached it; empty when it is out of reach.
///
/// Inside a scrolling area that holds the focus too, where it is now: the area scrolls to it. Inside an
/// area that lies that way, entered from outside, where it would be with the area scrolled to its near
/// end, so that the move lands on what the area holds first that way rather than on whatever its current
/// scrolling leaves in view. Inside any other area, only while it shows. Out of the window, only when a
/// scrolling area in view holds it.
QRectF reachableRect(const QQuickItem *item, const QQuickItem *focused, const QQuickItem *scope,
                     const QRectF &from, const QRectF &window, FocusDirection direction)
{
    QRectF rect = sceneRect(item);
    const QQuickItem *outermostFlickable = nullptr;
    const bool horizontal = FocusGeometry::isHorizontal(direction);
    for (const QQuickItem *parent = item->parentItem(); parent && parent != scope;
         parent = parent->parentItem()) {
        if (!isFlickable(parent))
            continue;
        outermostFlickable = parent;
        // Without a focus to move from there is no way of entering: everything where it is.
        if (from.isNull() || (focused && parent->isAncestorOf(focused)))
            continue;
        const QRectF viewport = sceneRect(parent);
        if (!FocusGeometry::liesThatWay(from, viewport, direction)) {
            if (!rect.intersects(viewport))
                return {};
            continue;
        }
        const qreal current = parent->property(horizontal ? "contentX" : "contentY").toReal();
        const qreal entry = FocusGeometry::entryScrollPosition(
            direction, parent->property(horizontal ? "originX" : "originY").toReal(),
            parent->property(horizontal ? "contentWidth" : "contentHeight").toReal(),
            horizontal ? parent->width() : parent->height());
        const QPointF shift = horizontal ? QPointF(current - entry, 0) : QPointF(0, current - entry);
        rect.translate(parent->mapToScene(shift) - parent->mapToScene(QPointF(0, 0)));
    }
    const QRectF reach = outermostFlickable ? sceneRect(outermostFlickable) : rect;
    return reach.intersects(window) ? rect : QRectF();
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
        if (isFlickable(item))
            return item;
    }
    // Nothing scrollable around the focus: the first visible Flickable of the screen.
    QList<QQuickItem *> pending{scope};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        if (item != scope && isFlickable(item) && item->isVisible())
            return item;
        if (!isOverlay(item) || item == scope)
            pending.append(item->childItems());
    }
    return nullptr;
}

} // namespace

KorvaKeyMap::KorvaKeyMap(QQuickWindow *window)
    : QObject(window)
    , m_window(window)
{
    // The window sees every key first (Select is rewritten there); the root item sees only the
    // keys that bubbled up unhandled from the focused item.
    window->installEventFilter(this);
    window->contentItem()->installEventFilter(this);
    // Any other change of focus (Tab, a click, a screen's own) ends the way back.
    connect(window, &QQuickWindow::activeFocusItemChanged, this, [this] {
        if (m_lastMove && (!m_window || m_window->activeFocusItem() != m_lastMove->to))
            m_lastMove.reset();
    });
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

    const bool hasFocus = focused && focused != m_window->contentItem() && isFocusable(focused);
    const QRectF from = hasFocus ? sceneRect(focused) : QRectF();
    const QRectF window(QPointF(0, 0), QSizeF(m_window->size()));
    QList<QQuickItem *> candidates;
    QList<QRectF> rects;
    for (QQuickItem *item : std::as_const(items)) {
        if (item == focused)
            continue;
        const QRectF rect = reachableRect(item, focused, scope, from, window, direction);
        if (rect.isEmpty())
            continue;
        candidates.append(item);
        rects.append(rect);
    }
    if (candidates.isEmpty())
        return;

    if (!hasFocus) {
        candidates.first()->forceActiveFocus(Qt::TabFocusReason);
        return;
    }
    // Inside a scrolling area the focus first goes through what the area holds that way, shown or not:
    // what lies past the area comes after its end.
    qsizetype index = -1;
    for (const QQuickItem *area = focused->parentItem(); area && area != scope && index < 0;
         area = area->parentItem()) {
        if (!isFlickable(area))
            continue;
        QList<qsizetype> inside;
        QList<QRectF> insideRects;
        for (qsizetype i = 0; i < candidates.size(); ++i) {
            if (area->isAncestorOf(candidates[i])) {
                inside.append(i);
                insideRects.append(rects[i]);
            }
        }
        const qsizetype nearest = FocusGeometry::nearestInDirection(from, insideRects, direction);
        if (nearest >= 0)
            index = inside[nearest];
    }
    if (index < 0)
        index = FocusGeometry::nearestInDirection(from, rects, direction);
    // Straight back the way it came: where it came from, even when the geometry alone would pick another.
    if (m_lastMove && m_lastMove->to == focused &&
        direction == FocusGeometry::opposite(m_lastMove->direction)) {
        const qsizetype back = candidates.indexOf(m_lastMove->from.data());
        if (back >= 0 && FocusGeometry::liesThatWay(from, rects[back], direction))
            index = back;
    }
    if (index < 0)
        return;
    candidates[index]->forceActiveFocus(Qt::TabFocusReason);
    if (QQuickItem *reached = m_window->activeFocusItem(); reached && reached != focused)
        m_lastMove = Move{focused, reached, direction};
}

bool KorvaKeyMap::scroll(QQuickItem *focused, Qt::Orientation orientation, qreal direction, bool byPage)
{
    QQuickItem *flickable =
        nearestFlickable(focused ? focused : m_window->contentItem(), focusScopeRoot(focused));
    if (!flickable)
        return false;
    const bool vertical = orientation == Qt::Vertical;
    const char *position = vertical ? "contentY" : "contentX";
    const qreal viewport = vertical ? flickable->height() : flickable->width();
    const qreal origin = flickable->property(vertical ? "originY" : "originX").toReal();
    const qreal content = flickable->property(vertical ? "contentHeight" : "contentWidth").toReal();
    const qreal step = byPage ? viewport * pageShare : lineStep;
    const qreal maximum = std::max(origin, origin + content - viewport);
    const qreal target =
        std::clamp(flickable->property(position).toReal() + direction * step, origin, maximum);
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
