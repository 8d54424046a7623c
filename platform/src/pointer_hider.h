#pragma once

#include <chrono>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QWindow;

/// @brief Keeps the mouse pointer off a TV: hidden over the window, shown again for a few seconds
/// whenever the mouse moves, is pressed or wheeled there.
///
/// Hides it with an application override cursor, so no item's own cursor shape brings it back.
class KorvaPointerHider : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultShowFor = std::chrono::seconds(3);

    explicit KorvaPointerHider(QWindow *window, std::chrono::milliseconds showFor = defaultShowFor);
    ~KorvaPointerHider() override;

    bool pointerHidden() const { return m_hidden; }
    /// Gives the pointer back for good. Idempotent.
    void dispose();

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;

private:
    void hide();
    void reveal();

    QPointer<QWindow> m_window;
    QTimer m_showing;
    bool m_hidden = false;
    bool m_disposed = false;
};
