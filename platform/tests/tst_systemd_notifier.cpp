/*
 * Runs KorvaSystemdNotifier against a real datagram socket owned by the test and compares the
 * messages that arrive. Each test puts a name in NOTIFY_SOCKET, or removes it, before it builds
 * the notifier, then calls notifyReady() and notifyStopping() and looks at isActive() and
 * isWatching(). The pings need a running event loop, so the choice between QTRY_VERIFY, qWait and
 * qSleep decides whether they can be sent.
 */
#include <cerrno>
#include <cstddef>
#include <cstring>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QTest>
#include <QUuid>

#include <sys/socket.h>
#include <sys/un.h>
#include <unistd.h>

#include "systemd_notifier.h"

namespace {

using std::chrono::milliseconds;

// Short enough for several pings to fit in a test that waits 50 ms.
constexpr milliseconds shortInterval{10};

/// Stands in for systemd's notification socket: a datagram socket bound to a path, or to an abstract
/// name when the name starts with '@', as NOTIFY_SOCKET spells it.
class FakeNotifySocket {
public:
    explicit FakeNotifySocket(const QByteArray &name)
        : m_name(name)
    {
        sockaddr_un address{};
        address.sun_family = AF_UNIX;
        std::memcpy(address.sun_path, name.constData(), std::size_t(name.size()));
        // Linux knows an abstract name by its zero first byte, so the '@' is overwritten after the
        // copy and the length stays the same.
        const bool abstract = name.startsWith('@');
        if (abstract)
            address.sun_path[0] = '\0';
        // A path counts its closing zero byte, an abstract name does not, since there it would
        // become part of the name. "/ab" gives the offset plus 4, "@ab" the offset plus 3.
        const auto length = offsetof(sockaddr_un, sun_path) + std::size_t(name.size()) + (abstract ? 0 : 1);
        m_descriptor = ::socket(AF_UNIX, SOCK_DGRAM | SOCK_CLOEXEC, 0);
        m_bound = m_descriptor >= 0 &&
                  ::bind(m_descriptor, reinterpret_cast<const sockaddr *>(&address), socklen_t(length)) == 0;
    }
    ~FakeNotifySocket()
    {
        if (m_descriptor >= 0)
            ::close(m_descriptor);
    }
    FakeNotifySocket(const FakeNotifySocket &) = delete;
    FakeNotifySocket &operator=(const FakeNotifySocket &) = delete;

    bool isBound() const { return m_bound; }
    const QByteArray &name() const { return m_name; }

    /// Every datagram received so far, reading what has arrived without waiting for more.
    const QList<QByteArray> &received()
    {
        char buffer[256];
        for (;;) {
            // One call returns one datagram, so messages never run together. MSG_DONTWAIT makes an
            // empty queue an error, which ends the loop.
            const auto count = ::recv(m_descriptor, buffer, sizeof buffer, MSG_DONTWAIT);
            if (count < 0 && errno == EINTR)
                continue;
            if (count < 0)
                break;
            m_received.append(QByteArray(buffer, qsizetype(count)));
        }
        return m_received;
    }
    // Counts over everything since the socket was bound, as received() keeps the earlier messages.
    qsizetype count(const QByteArray &message) { return received().count(message); }

private:
    QByteArray m_name;
    int m_descriptor = -1;
    bool m_bound = false;
    QList<QByteArray> m_received;
};

// The random part keeps test runs side by side apart. The name has 19 + 36 = 55 bytes, which fits
// the 108 of a Linux socket path, and it leaves no file behind.
QByteArray abstractName()
{
    return "@korva-notify-test-" + QUuid::createUuid().toByteArray(QUuid::WithoutBraces);
}

} // namespace

/// Readiness, watchdog pings and stopping, as systemd's Type=notify service reads them.
class TestSystemdNotifier : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs after each test and each data row, failed ones included; the variable belongs to the
    // whole process and would leak into the next test.
    void cleanup() { qunsetenv("NOTIFY_SOCKET"); }

    void readyThenPingsThenStopping_data()
    {
        QTest::addColumn<bool>("abstract");
        QTest::newRow("path") << false;
        QTest::newRow("abstract name") << true;
    }
    void readyThenPingsThenStopping()
    {
        QFETCH(bool, abstract);
        // Declared before the socket and so destroyed after it: closing does not unlink the socket
        // file, removing the directory does.
        QTemporaryDir directory;
        QVERIFY(directory.isValid());
        FakeNotifySocket systemd(abstract ? abstractName()
                                          : QFile::encodeName(directory.filePath(QStringLiteral("notify"))));
        QVERIFY(systemd.isBound());
        qputenv("NOTIFY_SOCKET", systemd.name());

        KorvaSystemdNotifier notifier(shortInterval);
        QVERIFY(notifier.isActive());
        QVERIFY(!notifier.isWatching());
        QVERIFY(systemd.received().isEmpty());

        notifier.notifyReady();
        // No event loop has run since notifyReady(), so no ping can stand beside READY=1 yet.
        QCOMPARE(systemd.received(), QList<QByteArray>{QByteArrayLiteral("READY=1")});
        QVERIFY(notifier.isWatching());
        QTRY_VERIFY(systemd.count(QByteArrayLiteral("WATCHDOG=1")) >= 3);
        // A second call must not send READY=1 again; the count below checks it.
        notifier.notifyReady();

        notifier.notifyStopping();
        QVERIFY(!notifier.isWatching());
        // A copy, because received() returns a reference to a list that grows with later calls,
        // and the size is compared again at the end.
        const QList<QByteArray> messages = systemd.received();
        QCOMPARE(messages.first(), QByteArrayLiteral("READY=1"));
        QCOMPARE(messages.last(), QByteArrayLiteral("STOPPING=1"));
        QCOMPARE(messages.count(QByteArrayLiteral("READY=1")), 1);
        QCOMPARE(messages.count(QByteArrayLiteral("STOPPING=1")), 1);
        // All but the first and the last message are pings.
        QCOMPARE(messages.count(QByteArrayLiteral("WATCHDOG=1")), messages.size() - 2);

        notifier.notifyStopping();
        notifier.notifyReady();
        // Once stopped, neither call may send anything more.
        QCOMPARE(systemd.received().size(), messages.size());
    }

    void aBlockedEventLoopSendsNoPing()
    {
        const QByteArray name = abstractName();
        FakeNotifySocket systemd(name);
        QVERIFY(systemd.isBound());
        qputenv("NOTIFY_SOCKET", name);
        KorvaSystemdNotifier notifier(shortInterval);
        notifier.notifyReady();
        QTRY_VERIFY(systemd.count(QByteArrayLiteral("WATCHDOG=1")) >= 1);

        // The pings come from this thread's event loop: frozen, it lets the watchdog expire.
        const auto before = systemd.received().size();
        // Unlike qWait, qSleep runs no events. In 5 × 10 ms several pings would otherwise have
        // been due.
        QTest::qSleep(int(5 * shortInterval.count()));
        QCOMPARE(systemd.received().size(), before);
        // The pings come back with the event loop, which shows that the notifier was held up and
        // not stopped.
        QTRY_VERIFY(systemd.received().size() > before);
    }

    void withoutNotifySocketNothingIsSent()
    {
        QTemporaryDir directory;
        FakeNotifySocket systemd(QFile::encodeName(directory.filePath(QStringLiteral("notify"))));
        QVERIFY(systemd.isBound());
        qunsetenv("NOTIFY_SOCKET");

        KorvaSystemdNotifier notifier(shortInterval);
        QVERIFY(!notifier.isActive());
        notifier.notifyReady();
        QVERIFY(!notifier.isWatching());
        notifier.notifyStopping();
        QVERIFY(systemd.received().isEmpty());
    }

    void anUnreachableSocketIsReportedOnce()
    {
        QTemporaryDir directory;
        // The name is well formed but its directory does not exist, so the notifier is active and
        // each send fails.
        qputenv("NOTIFY_SOCKET", QFile::encodeName(directory.filePath(QStringLiteral("missing/notify"))));
        KorvaSystemdNotifier notifier(shortInterval);
        QVERIFY(notifier.isActive());

        const QRegularExpression failure(QStringLiteral("^systemd notification: "));
        // Covers one message only and must be set before the call; the test also fails if the
        // warning does not come.
        QTest::ignoreMessage(QtWarningMsg, failure);
        notifier.notifyReady();
        // Every ping after it fails the same way, silently; the pings go on.
        QTest::failOnWarning(failure);
        QVERIFY(notifier.isWatching());
        // qWait runs the event loop, so pings are really tried while failOnWarning() is in force.
        QTest::qWait(int(5 * shortInterval.count()));
        notifier.notifyStopping();
        QVERIFY(!notifier.isWatching());
    }

    void unusableNamesLeaveItInactive_data()
    {
        QTest::addColumn<QByteArray>("name");
        QTest::newRow("relative path") << QByteArrayLiteral("run/notify");
        // 5 + 200 = 205 bytes, more than the 108 of a Linux socket path.
        QTest::newRow("longer than a socket address") << QByteArray("/tmp/") + QByteArray(200, 'n');
        QTest::newRow("abstract, too long") << QByteArray("@") + QByteArray(200, 'n');
    }
    void unusableNamesLeaveItInactive()
    {
        QFETCH(QByteArray, name);
        qputenv("NOTIFY_SOCKET", name);
        QTest::ignoreMessage(QtWarningMsg, QRegularExpression(QStringLiteral("^systemd notification: ")));
        KorvaSystemdNotifier notifier(shortInterval);
        QVERIFY(!notifier.isActive());
        notifier.notifyReady();
        QVERIFY(!notifier.isWatching());
        notifier.notifyStopping();
    }
};

QTEST_GUILESS_MAIN(TestSystemdNotifier)
#include "tst_systemd_notifier.moc"
