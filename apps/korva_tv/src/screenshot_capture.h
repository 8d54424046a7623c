#pragma once

#include <QObject>
#include <QPointer>
#include <QTimer>

class QQuickWindow;

/// @brief Renders the window into a PNG once the screen is ready, then ends the event loop.
///
/// Ready means: the named element exists (when one is named), then the delay has passed.
class ScreenshotCapture : public QObject {
    Q_OBJECT
public:
    ScreenshotCapture(QQuickWindow *window, QString file, int delayMs, QString whenShown);

    /// Gives up after this long without the named element, and exits with an error.
    static constexpr int patienceMs = 30000;

private:
    void poll();
    void capture();

    QPointer<QQuickWindow> m_window;
    QString m_file;
    int m_delayMs;
    QString m_whenShown;
    QTimer m_poll;
    int m_waitedMs = 0;
};
