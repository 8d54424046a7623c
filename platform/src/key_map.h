#pragma once

#include <optional>
#include <QObject>
#include <QPointer>

#include "focus_geometry.h"

class QKeyEvent;
class QQuickItem;
class QQuickWindow;

/// @brief The application-wide keyboard map, for a TV remote as much as a keyboard.
///
/// Enter, numpad Enter, Space and Select activate the focused control; Tab and Shift+Tab walk the
/// focus chain; arrows move the focus to the nearest control that way along the screen's rows and
/// columns (FocusGeometry; not while a text field has focus), and the opposite arrow right after goes
/// back to the control the focus came from. A scrolling area counts whole, scrolled out or not: the
/// arrows go through what it holds before leaving it, and enter it at its near end. Meta+arrows and
/// Page Up/Down scroll the nearest Flickable. Escape is each popup's own.
/// Select is turned into Enter before delivery, so every screen sees the two as one key. The other
/// intents apply only to keys that the focused item and its parents left unhandled. Key repeats count.
class KorvaKeyMap : public QObject {
    Q_OBJECT
public:
    /// Installs itself on the window; lives as long as the window.
    explicit KorvaKeyMap(QQuickWindow *window);

    /// Scrolling steps: a line, and the share of the viewport that makes a page.
    static constexpr qreal lineStep = 50;
    static constexpr qreal pageShare = 0.8;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    bool translateSelect(QKeyEvent *event);
    bool handleUnhandledKey(QKeyEvent *event);

    void activate(QQuickItem *focused);
    void walkFocus(QQuickItem *focused, bool forward);
    void moveFocus(QQuickItem *focused, FocusDirection direction);
    bool scroll(QQuickItem *focused, Qt::Orientation orientation, qreal delta, bool byPage);

    void watchPopupOf(QQuickItem *focused);
    QQuickItem *focusScopeRoot(QQuickItem *focused) const;
    static bool isTextInput(const QQuickItem *item);

    QPointer<QQuickWindow> m_window;

    /// The last arrow move, while the focus stays where it led.
    struct Move {
        QPointer<QQuickItem> from;
        QPointer<QQuickItem> to;
        FocusDirection direction;
    };
    std::optional<Move> m_lastMove;
};
