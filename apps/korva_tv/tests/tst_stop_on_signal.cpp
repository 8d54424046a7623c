// The built application, linked to a simulated master, told to stop by a signal: it says it is going
// away on the link, leaves its preferences whole and exits with status 0.
#include <algorithm>
#include <QDir>
#include <QFile>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QWebSocketProtocol>

#ifdef Q_OS_UNIX
#include <csignal>
#endif

#include "master_simulator.h"

namespace {

using namespace std::chrono_literals;

/// The test's own environment, cut off from this machine's session: no bus address, no display to
/// find or start one from, a system bus address that leads nowhere, home, data, config and runtime
/// directories under `root`. The child can reach neither the user's keyring, nor the user's
/// preferences, nor logind, and writes nothing outside `root`.
QProcessEnvironment isolatedEnvironment(const QTemporaryDir &root, const QString &settingsFile)
{
    QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
    for (const QString &name : {QStringLiteral("DBUS_SESSION_BUS_ADDRESS"), QStringLiteral("DISPLAY"),
                                QStringLiteral("WAYLAND_DISPLAY")})
        environment.remove(name);
    const QList<QPair<QString, QString>> directories{
        {QStringLiteral("HOME"), QStringLiteral("home")},
        {QStringLiteral("XDG_DATA_HOME"), QStringLiteral("data")},
        {QStringLiteral("XDG_CONFIG_HOME"), QStringLiteral("config")},
        {QStringLiteral("XDG_RUNTIME_DIR"), QStringLiteral("runtime")},
    };
    for (const auto &[variable, folder] : directories) {
        const QString path = root.filePath(folder);
        QDir().mkpath(path);
        environment.insert(variable, path);
    }
    // Qt ignores a runtime directory that others may read.
    QFile::setPermissions(root.filePath(QStringLiteral("runtime")),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                       QStringLiteral("unix:path=") + root.filePath(QStringLiteral("no-system-bus")));
    environment.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    environment.insert(QStringLiteral("KORVA_SETTINGS_FILE"), settingsFile);
    environment.insert(QStringLiteral("KORVA_DISABLE_UPDATE_CHECKS"), QStringLiteral("1"));
    environment.insert(QStringLiteral("KORVA_SCAN_PREFIXES"), QStringLiteral("127.0.1"));
    return environment;
}

/// Built with AddressSanitizer, as the application under test then is.
constexpr bool underAddressSanitizer()
{
#if defined(__SANITIZE_ADDRESS__)
    return true;
#elif defined(__has_feature)
#if __has_feature(address_sanitizer)
    return true;
#else
    return false;
#endif
#else
    return false;
#endif
}

} // namespace

class TestStopOnSignal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void stopsCleanly_data();
    void stopsCleanly();
};

void TestStopOnSignal::initTestCase()
{
#ifndef Q_OS_UNIX
    QSKIP("Termination signals are POSIX only");
#endif
    QVERIFY2(QFile::exists(QStringLiteral(KORVA_TV_EXECUTABLE)), KORVA_TV_EXECUTABLE);
}

void TestStopOnSignal::stopsCleanly_data()
{
#ifdef Q_OS_UNIX
    QTest::addColumn<int>("signalNumber");
    QTest::addColumn<bool>("linkUp");
    for (const int signalNumber : {SIGTERM, SIGINT, SIGHUP}) {
        const QByteArray name = signalNumber == SIGTERM  ? "SIGTERM"
                                : signalNumber == SIGINT ? "SIGINT"
                                                         : "SIGHUP";
        QTest::newRow((name + " on an open link").constData()) << signalNumber << true;
        QTest::newRow((name + " as the link opens").constData()) << signalNumber << false;
    }
#endif
}

void TestStopOnSignal::stopsCleanly()
{
#ifdef Q_OS_UNIX
    QFETCH(int, signalNumber);
    QFETCH(bool, linkUp);

    MasterSimulator master(MasterSimConfig::forTests());
    QString error;
    QVERIFY2(master.start(&error), qPrintable(error));
    QSignalSpy opened(&master, &MasterSimulator::linkOpened);
    QSignalSpy closed(&master, &MasterSimulator::linkClosed);

    QTemporaryDir root;
    QVERIFY2(root.isValid(), qPrintable(root.errorString()));
    const QString settingsFile = root.filePath(QStringLiteral("korva-tv.ini"));
    QProcess tv;
    tv.setProgram(QStringLiteral(KORVA_TV_EXECUTABLE));
    tv.setArguments({QStringLiteral("--connect"), QStringLiteral("127.0.0.1:%1").arg(master.port())});
    QProcessEnvironment environment = isolatedEnvironment(root, settingsFile);
    if (!linkUp && underAddressSanitizer()) {
        // Stopped in the middle of connecting, the application ends with that coroutine suspended for
        // good; LeakSanitizer would report its frames, never freed, and change the exit status.
        QStringList options =
            environment.value(QStringLiteral("ASAN_OPTIONS")).split(u':', Qt::SkipEmptyParts);
        options.append(QStringLiteral("detect_leaks=0"));
        environment.insert(QStringLiteral("ASAN_OPTIONS"), options.join(u':'));
    }
    tv.setProcessEnvironment(environment);
    tv.setProcessChannelMode(QProcess::ForwardedChannels);
    QSignalSpy finished(&tv, &QProcess::finished);
    tv.start();
    QVERIFY2(tv.waitForStarted(10000), qPrintable(tv.errorString()));
    const auto pid = pid_t(tv.processId());
    int signalled = 0; // then 1 once sent, -1 when kill() failed
    if (!linkUp) {
        // From inside the master's handler, and without returning to the event loop until the
        // application has ended: the handshake's answer is still in this process, so the application
        // stops on a link it still sees as opening while the master already counts it as open.
        connect(&master, &MasterSimulator::linkOpened, &master, [&signalled, &tv, pid, signalNumber] {
            if (signalled != 0)
                return;
            signalled = ::kill(pid, signalNumber) == 0 ? 1 : -1;
            tv.waitForFinished(10000);
        });
    }

    // Generous bounds throughout: the application starts from nothing, maybe on a loaded machine.
    QTRY_VERIFY_WITH_TIMEOUT(!opened.isEmpty() || tv.state() == QProcess::NotRunning, 30000);
    QVERIFY2(!opened.isEmpty(), "the application ended, or never linked to the master");
    const QString deviceId = opened.constLast().constFirst().toString();
    if (linkUp) {
        // A PONG shows the application's side of the link open as well; asked for until it comes.
        const auto answered = [&master] {
            const QList<QJsonObject> &messages = master.linkMessages();
            if (std::any_of(messages.begin(), messages.end(), [](const QJsonObject &message) {
                    return message.value(QLatin1StringView("event")).toString() == u"PONG";
                }))
                return true;
            master.broadcastEvent(QStringLiteral("PING"));
            return false;
        };
        QTRY_VERIFY_WITH_TIMEOUT(answered() || tv.state() == QProcess::NotRunning, 30000);
        QVERIFY2(answered(), "the application never answered on the link");
        signalled = ::kill(pid, signalNumber) == 0 ? 1 : -1;
    }
    QCOMPARE(signalled, 1);
    QTRY_VERIFY_WITH_TIMEOUT(!finished.isEmpty(), 10000);
    QCOMPARE(tv.exitStatus(), QProcess::NormalExit);
    QCOMPARE(tv.exitCode(), 0);

    // The link ended with the closing handshake the application started, not by its socket vanishing.
    QTRY_COMPARE_WITH_TIMEOUT(closed.count(), opened.count(), 10000);
    QCOMPARE(master.linkCount(), 0);
    QCOMPARE(master.linkCloseCodes().size(), opened.count());
    QCOMPARE(master.linkCloseCodes().constLast(), int(QWebSocketProtocol::CloseCodeGoingAway));

    QSettings preferences(settingsFile, QSettings::IniFormat);
    QCOMPARE(preferences.status(), QSettings::NoError);
    QCOMPARE(preferences.value(QStringLiteral("korva_mesh_tv_device_id")).toString(), deviceId);
    QCOMPARE(preferences.value(QStringLiteral("korva_mesh_tv_master_ip")).toString(),
             QStringLiteral("127.0.0.1"));
    QCOMPARE(preferences.value(QStringLiteral("korva_mesh_tv_master_port")).toInt(), int(master.port()));
#endif
}

QTEST_MAIN(TestStopOnSignal)
#include "tst_stop_on_signal.moc"
