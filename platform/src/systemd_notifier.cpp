#include "systemd_notifier.h"

#include <QLoggingCategory>
#include <QTimer>

// The protocol by hand rather than libsystemd's sd_notify(): a few lines that are the same on every
// distribution, no library to depend on in the package, and nothing at all to build on macOS.
#ifdef Q_OS_LINUX
#include <cerrno>
#include <cstddef>
#include <cstring>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>
#endif

Q_LOGGING_CATEGORY(lcKorvaSystemd, "korva.systemd")

KorvaSystemdNotifier::KorvaSystemdNotifier(std::chrono::milliseconds watchdogInterval, QObject *parent)
    : QObject(parent)
    , m_watchdogInterval(watchdogInterval)
{
#ifdef Q_OS_LINUX
    const QByteArray name = qgetenv("NOTIFY_SOCKET");
    if (name.isEmpty())
        return;
    sockaddr_un address{};
    address.sun_family = AF_UNIX;
    const bool abstract = name.startsWith('@');
    // An abstract name keeps its leading byte, as a NUL; a path needs room for its terminating NUL.
    if ((!abstract && !name.startsWith('/')) ||
        name.size() + (abstract ? 0 : 1) > qsizetype(sizeof address.sun_path)) {
        reportFailure(QStringLiteral("NOTIFY_SOCKET \"%1\" is neither a path nor an abstract name")
                          .arg(QString::fromLocal8Bit(name)));
        return;
    }
    std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
    if (abstract)
        address.sun_path[0] = '\0';
    const auto length = offsetof(sockaddr_un, sun_path) + std::size_t(name.size()) + (abstract ? 0 : 1);
    m_address = QByteArray(reinterpret_cast<const char *>(&address), qsizetype(length));
    m_descriptor = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
    if (m_descriptor < 0)
        reportFailure(
            QStringLiteral("no datagram socket: %1").arg(QString::fromLocal8Bit(std::strerror(errno))));
#endif
    if (!isActive())
        return;
    m_watchdog = new QTimer(this);
    m_watchdog->setInterval(m_watchdogInterval);
    connect(m_watchdog, &QTimer::timeout, this, [this] { send(QByteArrayLiteral("WATCHDOG=1")); });
}

KorvaSystemdNotifier::~KorvaSystemdNotifier()
{
#ifdef Q_OS_LINUX
    if (m_descriptor >= 0)
        ::close(m_descriptor);
#endif
}

bool KorvaSystemdNotifier::isWatching() const
{
    return m_watchdog && m_watchdog->isActive();
}

void KorvaSystemdNotifier::notifyReady()
{
    if (m_ready || m_stopping || !isActive())
        return;
    m_ready = true;
    send(QByteArrayLiteral("READY=1"));
    m_watchdog->start();
}

void KorvaSystemdNotifier::notifyStopping()
{
    if (m_stopping || !isActive())
        return;
    m_stopping = true;
    m_watchdog->stop();
    send(QByteArrayLiteral("STOPPING=1"));
}

bool KorvaSystemdNotifier::send(const QByteArray &message)
{
#ifdef Q_OS_LINUX
    if (m_descriptor < 0)
        return false;
    ssize_t sent = -1;
    do {
        // MSG_NOSIGNAL: a supervisor gone away must not end the process with SIGPIPE.
        sent = ::sendto(
            m_descriptor, message.constData(), std::size_t(message.size()), MSG_NOSIGNAL | MSG_DONTWAIT,
            reinterpret_cast<const sockaddr *>(m_address.constData()), socklen_t(m_address.size()));
    } while (sent < 0 && errno == EINTR);
    if (sent == message.size())
        return true;
    const QString reason =
        sent < 0 ? QString::fromLocal8Bit(std::strerror(errno)) : QStringLiteral("cut short");
    reportFailure(QStringLiteral("%1 not sent: %2").arg(QString::fromLatin1(message), reason));
#else
    Q_UNUSED(message);
#endif
    return false;
}

void KorvaSystemdNotifier::reportFailure(const QString &what)
{
    // Once: a watchdog ping failing every 10 s would fill the journal with the same line.
    if (m_failureReported)
        return;
    m_failureReported = true;
    qCWarning(lcKorvaSystemd).noquote() << "systemd notification:" << what;
}
