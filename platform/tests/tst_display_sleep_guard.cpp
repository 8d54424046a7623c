// The display sleep guard against a screen saver and a logind of the test's own, on a private bus
// (with_private_bus.sh) that stands for the session bus and for the system bus.
#include <memory>
#include <QDBusConnection>
#include <QDBusContext>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusUnixFileDescriptor>
#include <QTest>

#include <fcntl.h>
#include <unistd.h>

#include "display_sleep_guard.h"

namespace {

// Null when the variable is not set. initTestCase fails on an empty value, and Qt Test then runs
// none of the test functions, so the fixtures can take the address for granted.
QString privateBus()
{
    return qEnvironmentVariable("KORVA_TEST_PRIVATE_BUS");
}

/// A call the service answers only when the test says so.
struct HeldCall {
    // Both are copied while the call is served, because QDBusContext gives the current connection
    // and message only during the call. The reply needs them later: the connection to go out on,
    // and the message for the serial that ties the reply to its request.
    QDBusConnection bus;
    QDBusMessage call;
    QVariant answer;
};

/// What both fake services do with their calls: record them, and answer at once or when told.
class FakeService : public QObject, protected QDBusContext {
    Q_OBJECT
public:
    // Read as each call is served, so a test must set it before the guard asks. Calls already held
    // stay held when it goes back to false.
    bool answerLater = false;
    QList<HeldCall> unanswered;

    /// Answers the held calls, each with what it would have had, or with `instead` when given.
    void answerHeld(const QVariant &instead = QVariant())
    {
        // An invalid `instead` leaves each call with its own answer; a valid one goes to every
        // held call, whatever type it has, which is how a test sends an answer of the wrong type.
        for (HeldCall &held : unanswered)
            held.bus.send(held.call.createReply(instead.isValid() ? instead : held.answer));
        // Clearing prevents a second reply to the same call and lets a test wait for the next held
        // call by size. For logind it also drops the write end kept inside the answer; while that
        // copy lives, the pipe cannot reach its end.
        unanswered.clear();
    }

protected:
    /// Holds the call being served when answers come later.
    void holdIfAsked(const QVariant &answer)
    {
        if (!answerLater)
            return;
        // Tells Qt not to send the slot's return value as the reply. Without it the caller would
        // be answered at once, and answerHeld would send a second reply to the same request.
        setDelayedReply(true);
        unanswered.append({connection(), message(), answer});
    }
    // Valid only while a call is being served. It matters because one object can be registered at
    // several paths, and the tests check which of them was used.
    QString path() const { return message().path(); }
};

// Records the calls in the order they arrive, Inhibit and UnInhibit in one list, so the size of
// `calls` also shows a release that should not have been sent. The class info sets the D-Bus
// interface name under which the slots are exported.
class FakeScreenSaver : public FakeService {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.ScreenSaver")
public:
    struct Call {
        QString method;
        QString path;
        QString application;
        QString reason;
        // The cookie handed out for an Inhibit, or the one given back for an UnInhibit. Comparing
        // the two shows that the guard released the grant it had been given.
        uint cookie = 0;
    };
    QList<Call> calls;

    QList<Call> callsTo(const QString &method) const
    {
        // Keeps the order of arrival, so first() is the oldest such call and last() the newest.
        // The result is a copy: a test that waits for another call has to ask again.
        QList<Call> found;
        for (const Call &call : calls) {
            if (call.method == method)
                found.append(call);
        }
        return found;
    }

public Q_SLOTS:
    uint Inhibit(const QString &application, const QString &reason)
    {
        // Never the same twice in the run, so no cookie of an earlier test can pass for one of this one.
        const uint cookie = s_nextCookie++;
        // Recorded before it is held, so a request counts as made even while it has no answer.
        // When it is held, the value returned below is ignored and the same cookie waits in
        // `unanswered`.
        calls.append({QStringLiteral("Inhibit"), path(), application, reason, cookie});
        holdIfAsked(QVariant::fromValue(cookie));
        return cookie;
    }
    // Answered at once even when answerLater is set, and any cookie is accepted. A wrong cookie
    // therefore shows up in the tests' comparisons and not as a D-Bus error.
    void UnInhibit(uint cookie) { calls.append({QStringLiteral("UnInhibit"), path(), {}, {}, cookie}); }

private:
    // Static, so the count runs on across fixtures: if one test is handed 7001, the next request
    // gets 7002, even from a new FakeScreenSaver.
    static inline uint s_nextCookie = 7001;
};

// Stands for logind, where a grant is an open file descriptor and not a number. Each request gets
// a pipe of its own: the write end goes to the guard, the read end stays here and tells when the
// guard has let go. There is thus no release call to record.
class FakeLoginManager : public FakeService {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "org.freedesktop.login1.Manager")
public:
    struct Call {
        QString what;
        QString who;
        QString why;
        QString mode;
        // Owned by the entry in `calls` and closed by the destructor of the fake. A copied Call
        // carries just the number, so it must not close it nor be used after the fixture is gone.
        int readEnd = -1;
    };
    QList<Call> calls;

    ~FakeLoginManager() override
    {
        for (const Call &call : std::as_const(calls))
            ::close(call.readEnd);
    }

    /// Whether every copy of the write end handed out for this call was closed.
    static bool writerClosed(const Call &call)
    {
        // Nothing is ever written to the pipe. While a write end is open the non-blocking read
        // gives -1, hence false; once the last one is closed it gives 0, the end of the file.
        // Reading again at the end gives 0 again, so a test can poll this.
        char byte = 0;
        return ::read(call.readEnd, &byte, 1) == 0;
    }

public Q_SLOTS:
    QDBusUnixFileDescriptor Inhibit(const QString &what, const QString &who, const QString &why,
                                    const QString &mode)
    {
        int ends[2] = {-1, -1};
        // O_NONBLOCK keeps writerClosed from hanging on a pipe that is still held, which would
        // also stop the event loop these services are served from. O_CLOEXEC keeps a child process
        // from inheriting a write end and holding the pipe open.
        if (::pipe2(ends, O_CLOEXEC | O_NONBLOCK) != 0)
            qFatal("pipe2 failed");
        calls.append({what, who, why, mode, ends[0]});
        // The descriptor keeps a copy of its own; only the guard's copy stays open once answered.
        const QDBusUnixFileDescriptor writeEnd(ends[1]);
        ::close(ends[1]);
        // The held answer shares the descriptor, so the pipe stays open until answerHeld has sent
        // it and cleared the list.
        holdIfAsked(QVariant::fromValue(writeEnd));
        return writeEnd;
    }
};

/// Answers once every call that came before it on the same connection was served.
class Probe : public QObject {
    Q_OBJECT
    Q_CLASSINFO("D-Bus Interface", "ma.korva.test.Probe")
public Q_SLOTS:
    // The body is empty because the reply Qt sends for it is the whole signal. It does not go
    // through holdIfAsked, so it is answered even while the fakes hold their calls.
    void Settle() {}
};

/// The screen saver, logind and the probe on the private bus, over a connection of their own; their
/// names go with it.
class FakeServices {
public:
    // The number makes each connection name new, because connectToBus hands back the existing
    // connection when a name is already in use. The default path is the first one the guard asks;
    // other lists let a test offer the older path or both.
    explicit FakeServices(
        const QStringList &screenSaverPaths = {QStringLiteral("/org/freedesktop/ScreenSaver")})
        : m_name(QStringLiteral("korva_test_services_%1").arg(++s_connections))
        , m_bus(QDBusConnection::connectToBus(privateBus(), m_name))
    {
        m_registered = m_bus.isConnected();
        for (const QString &path : screenSaverPaths)
            m_registered =
                m_registered && m_bus.registerObject(path, &screenSaver, QDBusConnection::ExportAllSlots);
        // The names come after the objects: a client that calls as soon as a name appears finds
        // the object in place. The && chain skips the remaining steps once one has failed, and
        // isRegistered reports the result.
        m_registered =
            m_registered &&
            m_bus.registerObject(QStringLiteral("/org/freedesktop/login1"), &login,
                                 QDBusConnection::ExportAllSlots) &&
            m_bus.registerObject(QStringLiteral("/probe"), &m_probe, QDBusConnection::ExportAllSlots) &&
            m_bus.registerService(QStringLiteral("org.freedesktop.ScreenSaver")) &&
            m_bus.registerService(QStringLiteral("org.freedesktop.login1"));
    }
    ~FakeServices()
    {
        // disconnectFromBus drops the connection's name, but m_bus still refers to the connection
        // here. Releasing the service names explicitly frees them for the next fixture without
        // depending on when the connection closes.
        m_bus.unregisterService(QStringLiteral("org.freedesktop.ScreenSaver"));
        m_bus.unregisterService(QStringLiteral("org.freedesktop.login1"));
        QDBusConnection::disconnectFromBus(m_name);
    }
    bool isRegistered() const { return m_registered; }

    /// Waits until everything `client` sent so far has reached these services.
    bool settle(const QString &client) const
    {
        // D-Bus keeps the order of messages from one connection to another, so when Settle is
        // answered, the calls `client` sent before it have been delivered. The probe goes to the
        // unique name of this connection, and is thus independent of who owns the service names.
        const QDBusPendingCall probe = QDBusConnection(client).asyncCall(
            QDBusMessage::createMethodCall(m_bus.baseService(), QStringLiteral("/probe"),
                                           QStringLiteral("ma.korva.test.Probe"), QStringLiteral("Settle")));
        // qWaitFor runs the event loop, which the fakes need as well, since they live in the same
        // thread. The result is false after 5 s without an answer, or when the answer is an error.
        return QTest::qWaitFor([&] { return probe.isFinished(); }, 5000) && !probe.isError();
    }

    // Declared before m_bus and so destroyed after it: both fakes outlive this object's hold on
    // the connection that exports them.
    FakeScreenSaver screenSaver;
    FakeLoginManager login;

private:
    static inline int s_connections = 0;
    QString m_name;
    QDBusConnection m_bus;
    Probe m_probe;
    bool m_registered = false;
};

/// The guard's lines, kept as they are logged; every other message goes where it went.
class GuardLog {
public:
    GuardLog()
    {
        // The lines are static because a message handler is a plain function with no object behind
        // it. One GuardLog at a time, then: a second one would empty the lines of the first.
        s_lines.clear();
        m_previous = qInstallMessageHandler(&GuardLog::handle);
        s_previous = m_previous;
    }
    ~GuardLog() { qInstallMessageHandler(m_previous); }
    static QStringList lines() { return s_lines; }
    static bool has(const QString &start)
    {
        // Matches the start of a line, so a test can leave out what follows, such as the message
        // text after a D-Bus error name.
        for (const QString &line : std::as_const(s_lines)) {
            if (line.startsWith(start))
                return true;
        }
        return false;
    }

private:
    static void handle(QtMsgType type, const QMessageLogContext &context, const QString &message)
    {
        // Filters on the logging category and not on the text, so lines from Qt or from the tests
        // are not counted. qstrcmp accepts a null category.
        if (qstrcmp(context.category, "korva.display_sleep") == 0)
            s_lines.append(message);
        if (s_previous)
            s_previous(type, context, message);
    }
    static inline QStringList s_lines;
    static inline QtMessageHandler s_previous = nullptr;
    QtMessageHandler m_previous = nullptr;
};

// Names in Qt's table of connections. initTestCase opens a connection under each, the guard is
// given the names, and cleanupTestCase removes them.
const QString sessionConnection = QStringLiteral("korva_test_session");
const QString systemConnection = QStringLiteral("korva_test_system");

KorvaDisplaySleepGuard::Buses testBuses()
{
    return {sessionConnection, systemConnection};
}

/// The services and a guard over both connections. The guard goes first, and what it sent as it went
/// reaches these services before they go, not those of the next test.
struct Fixture {
    explicit Fixture(const QStringList &screenSaverPaths = {QStringLiteral("/org/freedesktop/ScreenSaver")})
        : services(screenSaverPaths)
    {
    }
    ~Fixture()
    {
        // The release calls are sent while the guard is destroyed, so settling has to come after
        // the reset. Left to the members' own destructors, the services could go while those calls
        // were still on their way.
        guard.reset();
        services.settle(sessionConnection);
        services.settle(systemConnection);
    }
    bool settle() const { return services.settle(sessionConnection) && services.settle(systemConnection); }

    FakeServices services;
    std::unique_ptr<KorvaDisplaySleepGuard> guard = std::make_unique<KorvaDisplaySleepGuard>(testBuses());
};

} // namespace

// Each test sets what the guard should want, lets the event loop run, and then compares the
// guard's state with the calls the fakes recorded. QTRY_ macros wait for something that must
// happen; settle comes before a check that nothing more happened, since an absence cannot be
// waited for.
class TestDisplaySleepGuard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(!privateBus().isEmpty(), "run through platform/tests/with_private_bus.sh (ctest does)");
        // Two connections to the one private bus, as the guard has one to each bus.
        QVERIFY(QDBusConnection::connectToBus(privateBus(), sessionConnection).isConnected());
        QVERIFY(QDBusConnection::connectToBus(privateBus(), systemConnection).isConnected());
        // logind grants by passing a descriptor. On a connection that cannot carry one, the later
        // tests would end in timeouts, so it is checked here first.
        QVERIFY(QDBusConnection(systemConnection)
                    .connectionCapabilities()
                    .testFlag(QDBusConnection::UnixFileDescriptorPassing));
    }

    void inhibitingAsksBothOnce()
    {
        Fixture fixture;
        QVERIFY(fixture.services.isRegistered());
        KorvaDisplaySleepGuard &guard = *fixture.guard;
        const FakeScreenSaver &screenSaver = fixture.services.screenSaver;
        const FakeLoginManager &login = fixture.services.login;
        guard.setInhibited(true);
        QVERIFY(guard.isInhibited());
        QTRY_VERIFY(guard.isHeld());
        QTRY_VERIFY(!guard.isAsking());

        const auto inhibits = screenSaver.callsTo(QStringLiteral("Inhibit"));
        QCOMPARE(inhibits.size(), 1);
        QCOMPARE(inhibits.first().application, QStringLiteral("Korva TV"));
        QCOMPARE(inhibits.first().reason, QStringLiteral("Le tableau des commandes est affiché"));
        QCOMPARE(inhibits.first().path, QStringLiteral("/org/freedesktop/ScreenSaver"));
        QCOMPARE(login.calls.size(), 1);
        const FakeLoginManager::Call idle = login.calls.first();
        QCOMPARE(idle.what, QStringLiteral("idle"));
        QCOMPARE(idle.who, QStringLiteral("Korva TV"));
        QCOMPARE(idle.why, QStringLiteral("Le tableau des commandes est affiché"));
        QCOMPARE(idle.mode, QStringLiteral("block"));
        // Held: the guard keeps its end open.
        QVERIFY(!FakeLoginManager::writerClosed(idle));

        // Asking again while held must send nothing. Both counts staying at 1 after the settle
        // shows it, and the screen saver's count also rules out an UnInhibit followed by a new
        // Inhibit.
        guard.setInhibited(true);
        QVERIFY(fixture.settle());
        QCOMPARE(screenSaver.calls.size(), 1);
        QCOMPARE(login.calls.size(), 1);
        QVERIFY(!FakeLoginManager::writerClosed(idle));
    }

    void inhibitingTwiceWhileAskingAsksOnce()
    {
        Fixture fixture;
        QVERIFY(fixture.services.isRegistered());
        KorvaDisplaySleepGuard &guard = *fixture.guard;
        FakeScreenSaver &screenSaver = fixture.services.screenSaver;
        FakeLoginManager &login = fixture.services.login;
        screenSaver.answerLater = true;
        login.answerLater = true;
        guard.setInhibited(true);
        guard.setInhibited(true);
        // Lifted and asked again before any answer: the one request still serves.
        guard.setInhibited(false);
        guard.setInhibited(true);
        // Settling works although both requests are unanswered, because the probe is not held.
        // After four calls to setInhibited, each service has seen one request.
        QVERIFY(fixture.settle());
        QCOMPARE(screenSaver.calls.size(), 1);
        QCOMPARE(login.calls.size(), 1);
        QVERIFY(guard.isAsking());
        QVERIFY(!guard.isHeld());

        screenSaver.answerHeld();
        login.answerHeld();
        QTRY_VERIFY(!guard.isAsking());
        QVERIFY(guard.isHeld());
        QVERIFY(fixture.settle());
        // Still 1: the lift made while the answer was pending left no UnInhibit behind, and the
        // late grant was kept because it was wanted again by then.
        QCOMPARE(screenSaver.calls.size(), 1);
        QVERIFY(!FakeLoginManager::writerClosed(login.calls.first()));
    }

    void liftingGivesBothBack()
    {
        Fixture fixture;
        QVERIFY(fixture.services.isRegistered());
        KorvaDisplaySleepGuard &guard = *fixture.guard;
        const FakeScreenSaver &screenSaver = fixture.services.screenSaver;
        const FakeLoginManager &login = fixture.services.login;
        guard.setInhibited(true);
        QTRY_VERIFY(guard.isHeld());
        QTRY_VERIFY(!guard.isAsking());

        guard.setInhibited(false);
        QVERIFY(!guard.isInhibited());
        // Checked without running the event loop: the guard stops counting as held at once, while
        // the services hear of it later, hence the waits that follow.
        QVERIFY(!guard.isHeld());
        QTRY_COMPARE(screenSaver.callsTo(QStringLiteral("UnInhibit")).size(), 1);
        const auto uninhibit = screenSaver.callsTo(QStringLiteral("UnInhibit")).first();
        QCOMPARE(uninhibit.cookie, screenSaver.callsTo(QStringLiteral("Inhibit")).first().cookie);
        QCOMPARE(uninhibit.path, QStringLiteral("/org/freedesktop/ScreenSaver"));
        QTRY_VERIFY(FakeLoginManager::writerClosed(login.calls.first()));

        // Lifted twice: nothing more to give back.
        guard.setInhibited(false);
        QVERIFY(fixture.settle());
        // One Inhibit and one UnInhibit; the second lift added nothing.
        QCOMPARE(screenSaver.calls.size(), 2);

        // Asked again afresh, then disposed.
        guard.setInhibited(true);
        QTRY_VERIFY(guard.isHeld());
        QTRY_VERIFY(!guard.isAsking());
        QCOMPARE(screenSaver.callsTo(QStringLiteral("Inhibit")).size(), 2);
        QCOMPARE(login.calls.size(), 2);
        QVERIFY(!FakeLoginManager::writerClosed(login.calls.last()));
        guard.dispose();
        QVERIFY(guard.isDisposed());
        QVERIFY(!guard.isInhibited());
        QTRY_COMPARE(screenSaver.callsTo(QStringLiteral("UnInhibit")).size(), 2);
        // The second grant has a new cookie, so a guard that gave back the one from the first
        // round would fail here.
        QCOMPARE(screenSaver.callsTo(QStringLiteral("UnInhibit")).last().cookie,
                 screenSaver.callsTo(QStringLiteral("Inhibit")).last().cookie);
        QTRY_VERIFY(FakeLoginManager::writerClosed(login.calls.last()));

        // Disposed: nothing is asked any more.
        guard.dispose();
        guard.setInhibited(true);
        QVERIFY(!guard.isInhibited());
        QVERIFY(fixture.settle());
        // Two Inhibits and two UnInhibits. logind stays at two calls because its grants are
        // released by closing a descriptor.
        QCOMPARE(screenSaver.calls.size(), 4);
        QCOMPARE(login.calls.size(), 2);
    }

    void givenBackWhenTheAnswerComesLate_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("lifted") << QStringLiteral("lifted");
        QTest::newRow("disposed") << QStringLiteral("disposed");
        QTest::newRow("destroyed") << QStringLiteral("destroyed");
    }
    void givenBackWhenTheAnswerComesLate()
    {
        QFETCH(QString, how);
        Fixture fixture;
        QVERIFY(fixture.services.isRegistered());
        FakeScreenSaver &screenSaver = fixture.services.screenSaver;
        FakeLoginManager &login = fixture.services.login;
        screenSaver.answerLater = true;
        login.answerLater = true;
        fixture.guard->setInhibited(true);
        // Waits until both requests are with the services. Stopping earlier could leave nothing in
        // flight, and the late answer would not be tested.
        QTRY_COMPARE(screenSaver.unanswered.size(), 1);
        QTRY_COMPARE(login.unanswered.size(), 1);

        if (how == u"lifted")
            fixture.guard->setInhibited(false);
        else if (how == u"disposed")
            fixture.guard->dispose();
        else
            fixture.guard.reset();
        QVERIFY(!fixture.guard || !fixture.guard->isInhibited());
        // Nothing granted yet, so nothing to give back yet.
        QVERIFY(fixture.settle());
        QVERIFY(screenSaver.callsTo(QStringLiteral("UnInhibit")).isEmpty());

        // The answers now grant something nobody wants. In the destroyed row the guard no longer
        // exists, yet the cookie must still be given back and the descriptor closed.
        screenSaver.answerHeld();
        login.answerHeld();
        QTRY_COMPARE(screenSaver.callsTo(QStringLiteral("UnInhibit")).size(), 1);
        QCOMPARE(screenSaver.callsTo(QStringLiteral("UnInhibit")).first().cookie,
                 screenSaver.callsTo(QStringLiteral("Inhibit")).first().cookie);
        QTRY_VERIFY(FakeLoginManager::writerClosed(login.calls.first()));
        if (fixture.guard) {
            QTRY_VERIFY(!fixture.guard->isAsking());
            QVERIFY(!fixture.guard->isHeld());
        }
    }

    void theOlderScreenSaverPath()
    {
        Fixture fixture({QStringLiteral("/ScreenSaver")});
        QVERIFY(fixture.services.isRegistered());
        KorvaDisplaySleepGuard &guard = *fixture.guard;
        // A reference, so the sizes and entries below follow the calls as they arrive. The request
        // to the first path finds no object there and does not reach the fake, which is why one
        // Inhibit is counted.
        const QList<FakeScreenSaver::Call> &calls = fixture.services.screenSaver.calls;
        guard.setInhibited(true);
        QTRY_VERIFY(!guard.isAsking());
        QVERIFY(guard.isHeld());
        QCOMPARE(calls.size(), 1);
        QCOMPARE(calls.first().path, QStringLiteral("/ScreenSaver"));
        guard.setInhibited(false);
        QTRY_COMPARE(calls.size(), 2);
        QCOMPARE(calls.last().method, QStringLiteral("UnInhibit"));
        QCOMPARE(calls.last().path, QStringLiteral("/ScreenSaver"));
        QCOMPARE(calls.last().cookie, calls.first().cookie);
    }

    void noServiceOnTheBus()
    {
        GuardLog log;
        auto guard = std::make_unique<KorvaDisplaySleepGuard>(testBuses());
        guard->setInhibited(true);
        QTRY_VERIFY(!guard->isAsking());
        QVERIFY(guard->isInhibited());
        QVERIFY(!guard->isHeld());
        QVERIFY2(GuardLog::has(QStringLiteral(
                     "[KorvaDisplaySleepGuard] The screen saver does not hold off: "
                     "/org/freedesktop/ScreenSaver: org.freedesktop.DBus.Error.ServiceUnknown")),
                 qPrintable(GuardLog::lines().join(u'\n')));
        QVERIFY2(GuardLog::has(QStringLiteral("[KorvaDisplaySleepGuard] logind does not hold off idle: "
                                              "org.freedesktop.DBus.Error.ServiceUnknown")),
                 qPrintable(GuardLog::lines().join(u'\n')));
        // Taken after both refusals, as the base for the count below: with 2 lines here, 4 are
        // expected once both services have granted.
        const qsizetype linesAfterRefusal = GuardLog::lines().size();

        // Asked again as soon as the services appear: a board that started before the desktop's screen saver.
        Fixture fixture;
        QVERIFY(fixture.services.isRegistered());
        // The fixture's own guard is destroyed here; it was never asked for anything, so it has
        // nothing to give back. The older guard takes its place and is then torn down in the
        // fixture's order. No setInhibited follows: the guard has to act on the wish it still has.
        fixture.guard = std::move(guard);
        QTRY_VERIFY(fixture.guard->isHeld());
        QTRY_VERIFY(!fixture.guard->isAsking());
        QVERIFY(fixture.settle());
        QCOMPARE(fixture.services.screenSaver.callsTo(QStringLiteral("Inhibit")).size(), 1);
        QCOMPARE(fixture.services.login.calls.size(), 1);
        // Nothing refused again: only the two grants are logged.
        QCOMPARE(GuardLog::lines().size(), linesAfterRefusal + 2);

        // Held: a request again asks nothing more.
        fixture.guard->setInhibited(true);
        QVERIFY(fixture.settle());
        QCOMPARE(fixture.services.screenSaver.calls.size(), 1);
        QCOMPARE(fixture.services.login.calls.size(), 1);
    }

    void servicesThatAppearWhileNothingIsWantedAreLeftAlone()
    {
        auto guard = std::make_unique<KorvaDisplaySleepGuard>(testBuses());
        guard->setInhibited(true);
        QTRY_VERIFY(!guard->isAsking());
        guard->setInhibited(false);
        Fixture fixture;
        QVERIFY(fixture.services.isRegistered());
        fixture.guard = std::move(guard);
        QVERIFY(fixture.settle());
        // The first settle covers just what was already sent. The pause gives the guard time to
        // notice the new names, and the second settle brings in any call it would have made
        // because of them.
        QTest::qWait(50);
        QVERIFY(fixture.settle());
        QVERIFY(fixture.services.screenSaver.calls.isEmpty());
        QVERIFY(fixture.services.login.calls.isEmpty());
    }

    void noBusAtAll()
    {
        GuardLog log;
        QVERIFY(!QDBusConnection::connectToBus(QStringLiteral("unix:path=/nonexistent/korva-bus"),
                                               QStringLiteral("korva_test_nowhere"))
                     .isConnected());
        // Two ways to have no bus: a name whose connection failed, and a name under which no
        // connection was ever opened. The wish is kept in both cases, but nothing is held.
        KorvaDisplaySleepGuard guard(
            {QStringLiteral("korva_test_nowhere"), QStringLiteral("korva_test_never_made")});
        guard.setInhibited(true);
        QVERIFY(guard.isInhibited());
        QTRY_VERIFY(!guard.isAsking());
        QVERIFY(!guard.isHeld());
        QVERIFY(GuardLog::has(QStringLiteral("[KorvaDisplaySleepGuard] No session bus")));
        QVERIFY(GuardLog::has(QStringLiteral("[KorvaDisplaySleepGuard] No system bus")));
        guard.setInhibited(false);
        guard.dispose();
        guard.dispose();
        QDBusConnection::disconnectFromBus(QStringLiteral("korva_test_nowhere"));
    }

    void answersThatGrantNothing()
    {
        GuardLog log;
        Fixture fixture({QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")});
        QVERIFY(fixture.services.isRegistered());
        KorvaDisplaySleepGuard &guard = *fixture.guard;
        FakeScreenSaver &screenSaver = fixture.services.screenSaver;
        FakeLoginManager &login = fixture.services.login;
        screenSaver.answerLater = true;
        login.answerLater = true;
        guard.setInhibited(true);
        QTRY_COMPARE(screenSaver.unanswered.size(), 1);
        QTRY_COMPARE(login.unanswered.size(), 1);
        screenSaver.answerHeld(QStringLiteral("not a cookie"));
        login.answerHeld(QStringLiteral("not a descriptor"));
        // The first path's answer is not a cookie: the other path is asked.
        QTRY_COMPARE(screenSaver.unanswered.size(), 1);
        QCOMPARE(screenSaver.calls.size(), 2);
        QCOMPARE(screenSaver.calls.last().path, QStringLiteral("/ScreenSaver"));
        // An int where the cookie must be an unsigned one. The refusals are logged with the D-Bus
        // signature of what came instead: s for the string, i for this number.
        screenSaver.answerHeld(-42);
        QTRY_VERIFY(!guard.isAsking());
        QVERIFY(!guard.isHeld());
        QVERIFY(guard.isInhibited());
        QVERIFY2(
            GuardLog::has(QStringLiteral("[KorvaDisplaySleepGuard] The screen saver does not hold off: "
                                         "/org/freedesktop/ScreenSaver: an answer that is not a cookie (s); "
                                         "/ScreenSaver: an answer that is not a cookie (i)")),
            qPrintable(GuardLog::lines().join(u'\n')));
        QVERIFY2(
            GuardLog::has(QStringLiteral("[KorvaDisplaySleepGuard] logind does not hold off idle: an answer "
                                         "that is not a file descriptor (s)")),
            qPrintable(GuardLog::lines().join(u'\n')));
        guard.setInhibited(false);
        QVERIFY(fixture.settle());
        // No cookie was accepted, so lifting has nothing to give back, although both paths did
        // answer.
        QVERIFY(screenSaver.callsTo(QStringLiteral("UnInhibit")).isEmpty());
    }

    void cleanupTestCase()
    {
        QDBusConnection::disconnectFromBus(sessionConnection);
        QDBusConnection::disconnectFromBus(systemConnection);
    }
};

QTEST_GUILESS_MAIN(TestDisplaySleepGuard)
#include "tst_display_sleep_guard.moc"
