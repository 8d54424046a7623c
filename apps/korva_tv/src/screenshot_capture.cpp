/*
 * Polls from construction until the named element exists, waits the delay, then grabs the window
 * and ends the event loop. The exit code tells the outcome: 0 written, 2 window gone or file not
 * written, 3 element not found in time.
 */
#include "screenshot_capture.h"

#include <QCoreApplication>
#include <QImage>
#include <QQuickItem>
#include <QQuickWindow>

#include "tv_app_log.h"

namespace {
constexpr int pollIntervalMs = 100;
}

ScreenshotCapture::ScreenshotCapture(QQuickWindow *window, QString file, int delayMs, QString whenShown)
    : QObject(window)
    , m_window(window)
    , m_file(std::move(file))
    , m_delayMs(delayMs)
    , m_whenShown(std::move(whenShown))
{
    m_poll.setInterval(pollIntervalMs);
    connect(&m_poll, &QTimer::timeout, this, &ScreenshotCapture::poll);
    m_poll.start();
}

void ScreenshotCapture::poll()
{
    // Ticks are counted, not clock time: 300 ticks of 100 ms reach patienceMs. An element found on
    // the 300th still wins, since shown is tested first.
    m_waitedMs += pollIntervalMs;
    const bool shown = m_whenShown.isEmpty() || (m_window && m_window->findChild<QQuickItem *>(m_whenShown));
    if (shown) {
        m_poll.stop();
        QTimer::singleShot(m_delayMs, this, &ScreenshotCapture::capture);
    } else if (m_waitedMs >= patienceMs) {
        m_poll.stop();
        logTvApp(QStringLiteral("Screenshot: \"%1\" never appeared").arg(m_whenShown));
        QCoreApplication::exit(3);
    }
}

void ScreenshotCapture::capture()
{
    if (!m_window) {
        QCoreApplication::exit(2);
        return;
    }
    const QImage image = m_window->grabWindow();
    if (image.isNull() || !image.save(m_file, "PNG")) {
        logTvApp(QStringLiteral("Screenshot: unable to write ") + m_file);
        QCoreApplication::exit(2);
        return;
    }
    QCoreApplication::exit(0);
}
