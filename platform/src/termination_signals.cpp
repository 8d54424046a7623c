#include "termination_signals.h"

#include <QPointer>
#include <QSocketNotifier>

#ifdef Q_OS_UNIX
#include <array>
#include <atomic>
#include <cerrno>
#include <csignal>

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

namespace {

constexpr std::array<int, 3> handledSignals{SIGTERM, SIGINT, SIGHUP};

// What the handler writes to; -1 while no instance is active.
std::atomic<int> s_writeEnd{-1};
static_assert(std::atomic<int>::is_always_lock_free, "read from a signal handler");
int s_readEnd = -1;
std::array<struct sigaction, handledSignals.size()> s_previous{};
std::array<bool, handledSignals.size()> s_installed{};

void onTerminationSignal(int signalNumber)
{
    // Only async-signal-safe calls here, and errno left as the interrupted code had it.
    const int savedErrno = errno;
    const int writeEnd = s_writeEnd.load();
    if (writeEnd >= 0) {
        const auto byte = static_cast<unsigned char>(signalNumber);
        // A full buffer already holds a signal to act on, so this one may be dropped.
        [[maybe_unused]] const auto written = ::write(writeEnd, &byte, 1);
    }
    errno = savedErrno;
}

bool makeNonBlockingCloseOnExec(int descriptor)
{
    // Non-blocking: the handler must never wait. Close-on-exec: child processes get no copy.
    const int flags = ::fcntl(descriptor, F_GETFL);
    return flags != -1 && ::fcntl(descriptor, F_SETFL, flags | O_NONBLOCK) != -1 &&
           ::fcntl(descriptor, F_SETFD, FD_CLOEXEC) != -1;
}

} // namespace
#endif

TerminationSignals::TerminationSignals(QObject *parent)
    : QObject(parent)
{
#ifdef Q_OS_UNIX
    if (s_writeEnd.load() != -1)
        return;
    // A socket pair rather than a pipe: every Qt event dispatcher watches sockets, macOS's included.
    int ends[2];
    if (::socketpair(AF_UNIX, SOCK_STREAM, 0, ends) != 0)
        return;
    if (!makeNonBlockingCloseOnExec(ends[0]) || !makeNonBlockingCloseOnExec(ends[1])) {
        ::close(ends[0]);
        ::close(ends[1]);
        return;
    }
    s_readEnd = ends[0];
    s_writeEnd.store(ends[1]);
    m_notifier = new QSocketNotifier(s_readEnd, QSocketNotifier::Read, this);
    connect(m_notifier, &QSocketNotifier::activated, this, &TerminationSignals::drain);

    struct sigaction action {};
    action.sa_handler = onTerminationSignal;
    (void)sigemptyset(&action.sa_mask); // a macro on macOS, whose value would be unused
    action.sa_flags = SA_RESTART;       // the rest of the process does not expect EINTR
    for (std::size_t i = 0; i < handledSignals.size(); ++i)
        s_installed[i] = ::sigaction(handledSignals[i], &action, &s_previous[i]) == 0;
#endif
}

TerminationSignals::~TerminationSignals()
{
#ifdef Q_OS_UNIX
    if (!m_notifier)
        return;
    // The dispositions first, so that no handler writes to a descriptor being closed.
    for (std::size_t i = 0; i < handledSignals.size(); ++i) {
        if (s_installed[i])
            ::sigaction(handledSignals[i], &s_previous[i], nullptr);
        s_installed[i] = false;
    }
    delete m_notifier;
    m_notifier = nullptr;
    ::close(s_writeEnd.exchange(-1));
    ::close(s_readEnd);
    s_readEnd = -1;
#endif
}

QString TerminationSignals::name(int signalNumber)
{
#ifdef Q_OS_UNIX
    switch (signalNumber) {
    case SIGTERM:
        return QStringLiteral("SIGTERM");
    case SIGINT:
        return QStringLiteral("SIGINT");
    case SIGHUP:
        return QStringLiteral("SIGHUP");
    default:
        break;
    }
#endif
    return QStringLiteral("signal %1").arg(signalNumber);
}

void TerminationSignals::drain()
{
#ifdef Q_OS_UNIX
    const QPointer<TerminationSignals> self(this);
    unsigned char numbers[16];
    for (;;) {
        const auto count = ::read(s_readEnd, numbers, sizeof numbers);
        if (count < 0 && errno == EINTR)
            continue;
        if (count <= 0)
            return;
        for (ssize_t i = 0; i < count; ++i) {
            Q_EMIT received(numbers[i]);
            // A receiver may have destroyed this object.
            if (!self)
                return;
        }
    }
#endif
}
