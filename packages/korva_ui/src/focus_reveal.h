#pragma once

#include <QObject>
#include <QPointer>
#include <QQuickItem>

#include <QtQml/qqmlregistration.h>

class QPropertyAnimation;
class QQuickWindow;

/// @brief Keeps the focused control of a Flickable in view: a remote has no wheel.
///
/// Watches the window's focus; when it lands on an item inside the flickable's content, scrolls just
/// enough to show it with a margin (less when the viewport is barely taller than the item).
class KorvaFocusReveal : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *flickable READ flickable WRITE setFlickable NOTIFY flickableChanged)
    Q_PROPERTY(double margin MEMBER m_margin NOTIFY settingsChanged)
    Q_PROPERTY(int duration MEMBER m_duration NOTIFY settingsChanged)

public:
    explicit KorvaFocusReveal(QObject *parent = nullptr);

    QQuickItem *flickable() const { return m_flickable; }
    void setFlickable(QQuickItem *flickable);

    /// The content position that shows [itemTop, itemTop + itemHeight] with the margin, moving as little
    /// as possible and staying within the content; the current position when it already shows.
    static double revealedContentY(double contentY, double viewportHeight, double contentHeight,
                                   double itemTop, double itemHeight, double margin);

    /// Scrolls to the item if it lies inside the flickable's content.
    Q_INVOKABLE void reveal(QQuickItem *item);

Q_SIGNALS:
    void flickableChanged();
    void settingsChanged();

private:
    void attachWindow();
    void revealFocused();

    QPointer<QQuickItem> m_flickable;
    QPointer<QQuickWindow> m_window;
    QMetaObject::Connection m_focusSubscription;
    QPointer<QPropertyAnimation> m_animation;
    double m_margin = 12;
    int m_duration = 180;
};
