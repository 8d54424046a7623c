#pragma once

#include <chrono>
#include <QByteArray>
#include <QObject>
#include <QString>

class QTimer;

/// @brief systemd's notification protocol, for a Type=notify service with a watchdog: READY=1 once
/// up, WATCHDOG=1 every interval from the thread that made this object, STOPPING=1 on the way out.
///
/// One datagram per message to the AF_UNIX socket named by NOTIFY_SOCKET (a path, or an abstract name
/// after '@'), read at construction. Without NOTIFY_SOCKET, or off Linux, does nothing. A failed send
/// is logged once and otherwise ignored: the application never stops for its supervisor.
class KorvaSystemdNotifier : public QObject {
    Q_OBJECT
public:
    /// A third of korva-tv.service's WatchdogSec.
    static constexpr std::chrono::milliseconds defaultWatchdogInterval = std::chrono::seconds(10);

    explicit KorvaSystemdNotifier(std::chrono::milliseconds watchdogInterval = defaultWatchdogInterval,
                                  QObject *parent = nullptr);
    ~KorvaSystemdNotifier() override;

    /// NOTIFY_SOCKET names a socket that messages can be addressed to.
    bool isActive() const { return m_descriptor >= 0; }
    /// WATCHDOG=1 goes out on every interval.
    bool isWatching() const;
    std::chrono::milliseconds watchdogInterval() const { return m_watchdogInterval; }

    /// READY=1, then the watchdog pings; the first call only.
    void notifyReady();
    /// STOPPING=1, and no ping after it; the first call only.
    void notifyStopping();

private:
    bool send(const QByteArray &message);
    void reportFailure(const QString &what);

    const std::chrono::milliseconds m_watchdogInterval;
    /// The raw sockaddr_un of NOTIFY_SOCKET.
    QByteArray m_address;
    int m_descriptor = -1;
    QTimer *m_watchdog = nullptr;
    bool m_ready = false;
    bool m_stopping = false;
    bool m_failureReported = false;
};
