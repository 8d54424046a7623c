#pragma once

#include <chrono>
#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTimer>

/// @brief Whether a screen is seen and whether anyone is around it: what decides that its endless
/// animations run.
///
/// Watches one item (a screen) and the window it is in. Shown: the item is visible, its window is
/// exposed and not minimised, and nothing covers it (setCovered(), for a dialog over the screen).
/// Unattended: `timeout` has passed without any key, mouse button, move or wheel, or touch reaching
/// the window, and without noteActivity() (a change on screen that someone would look at); the next
/// of them ends it. Coming back on screen counts as activity too. Awake: shown and not unattended.
/// A zero timeout never leaves the screen unattended. Never consumes an event.
class KorvaActivityMonitor : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultTimeout = std::chrono::minutes(10);

    explicit KorvaActivityMonitor(QObject *parent = nullptr);
    ~KorvaActivityMonitor() override;

    QQuickItem *item() const { return m_item; }
    /// Follows the item into whatever window it is in, now or later.
    void setItem(QQuickItem *item);

    std::chrono::milliseconds timeout() const { return m_timeout; }
    /// Also starts the countdown afresh.
    void setTimeout(std::chrono::milliseconds timeout);

    bool isCovered() const { return m_covered; }
    void setCovered(bool covered);

    bool isShown() const { return m_shown; }
    bool isUnattended() const { return m_unattended; }
    bool isAwake() const { return m_shown && !m_unattended; }

    /// Someone is around, or has something new to look at: the countdown starts again.
    void noteActivity();

    /// Whether this event, reaching a window, is someone at its keys, mouse or screen.
    static bool isInput(const QEvent *event);

Q_SIGNALS:
    /// Shown or unattended changed.
    void changed();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void watchWindow(QQuickWindow *window);
    void updateShown();
    void countdownEnded();
    void setUnattended(bool unattended);

    QPointer<QQuickItem> m_item;
    QPointer<QQuickWindow> m_window;
    QList<QMetaObject::Connection> m_itemConnections;
    QMetaObject::Connection m_windowConnection;
    std::chrono::milliseconds m_timeout = defaultTimeout;
    QTimer m_countdown;
    QElapsedTimer m_sinceActivity;
    bool m_covered = false;
    bool m_shown = false;
    bool m_unattended = false;
};
