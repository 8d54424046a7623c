/*
 * Checks QmlWarnings from two sides. In this process, small QML documents make the engine write
 * real warnings, which WarningCapture collects and isQmlWarning() must recognise, while ordinary
 * log lines must not match. Whether the installed patterns really fail a test function can only be
 * seen from a failing run, so initTestCase() starts this same program again as a child with a
 * variable set. main() then runs QmlWarningProbe instead, and the parent reads the verdicts from
 * the child's output.
 */
#include <memory>
#include <QGuiApplication>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QTest>

#include "qml_warning_support.h"

namespace {

/// The warnings written while it lives.
class WarningCapture {
public:
    WarningCapture()
    {
        // Set before the handler goes in, so the first message already finds its target; the
        // destructor undoes the two in the reverse order.
        s_current = this;
        s_previous = qInstallMessageHandler(&WarningCapture::handle);
    }
    ~WarningCapture()
    {
        qInstallMessageHandler(s_previous);
        s_current = nullptr;
    }
    const QStringList &warnings() const { return m_warnings; }

private:
    static void handle(QtMsgType type, const QMessageLogContext &, const QString &message)
    {
        // Whatever arrives during a capture stops here and is not passed on to the previous
        // handler.
        if (s_current && type == QtWarningMsg)
            s_current->m_warnings.append(message);
    }
    // A message handler is a plain function without an object, so the current capture is reached
    // through a static. Only one capture may live at a time: a second would take over the pointer
    // and clear it when it ends.
    inline static WarningCapture *s_current = nullptr;
    inline static QtMessageHandler s_previous = nullptr;
    QStringList m_warnings;
};

std::unique_ptr<QObject> create(QQmlEngine &engine, const QByteArray &document)
{
    QQmlComponent component(&engine);
    // The URL gives the document a name and place, which the engine puts into its warnings; no
    // such file is needed.
    component.setData("import QtQuick\n" + document, QUrl(QStringLiteral("qrc:/probe/Probe.qml")));
    // The caller owns the object, and the engine must outlive it. The result is null if the
    // document does not compile, so callers check it.
    return std::unique_ptr<QObject>(component.create());
}

const char kProbeVariable[] = "KORVA_QML_WARNING_PROBE";

/// Run in a child process: its test functions pass or fail as the installed patterns decide.
class QmlWarningProbe : public QObject {
    Q_OBJECT

    QQmlEngine m_engine;
    // Keeps an object alive past the end of its test function, so that it dies in cleanup().
    // Declared after the engine, it is also destroyed before it.
    std::unique_ptr<QObject> m_kept;

private Q_SLOTS:
    void init() { QmlWarnings::failOnQmlWarnings(); }
    void cleanup()
    {
        // Installed before the reset below, because reset() runs the object's destruction handler
        // and the warning from there must still fail the test function.
        QmlWarnings::failOnQmlWarnings();
        m_kept.reset();
    }

    void quietDocument() { QVERIFY(create(m_engine, "Item { width: 10; height: width }")); }
    // Height is always one more than width and width equals height, so no pair of sizes settles
    // both bindings.
    void bindingLoop() { QVERIFY(create(m_engine, "Item { width: height; height: width + 1 }")); }
    void warningOnDestruction()
    {
        m_kept = create(m_engine, "Item { Component.onDestruction: missingThing.go() }");
        QVERIFY(m_kept);
    }
};

} // namespace

/// The QML warnings every Qt Quick test fails on, read from what the engine really writes.
class TestQmlWarningSupport : public QObject {
    Q_OBJECT

    QString m_probeOutput;

private Q_SLOTS:
    void initTestCase()
    {
        QProcess probe;
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.insert(QString::fromLatin1(kProbeVariable), QStringLiteral("1"));
        probe.setProcessEnvironment(environment);
        // Joins standard error to standard output, so readAll() returns both.
        probe.setProcessChannelMode(QProcess::MergedChannels);
        // No arguments are handed on: the child runs all probe functions and writes the plain text
        // log searched below, whatever options this run was given.
        probe.start(QCoreApplication::applicationFilePath(), {});
        QVERIFY(probe.waitForFinished(60'000));
        m_probeOutput = QString::fromUtf8(probe.readAll());
        // bindingLoop and warningOnDestruction fail, quietDocument passes.
        QCOMPARE(probe.exitCode(), 2); // the number of failed test functions
    }

    void engineWarningsAreCaught_data()
    {
        QTest::addColumn<QByteArray>("document");
        QTest::newRow("binding loop") << QByteArray("Item { width: height; height: width + 1 }");
        // Setting source to 1 changes shown, whose handler sets source to 2 and so asks for shown
        // again while it is still being updated.
        QTest::newRow("binding loop through a change handler")
            << QByteArray("Item { readonly property int shown: source; property int source: 0\n"
                          "       onShownChanged: source = source + 1; Component.onCompleted: source = 1 }");
        QTest::newRow("TypeError") << QByteArray("Item { property var thing: null; width: thing.x }");
        QTest::newRow("ReferenceError") << QByteArray("Item { width: nothingHere }");
        QTest::newRow("Unable to assign") << QByteArray("Item { property string text: undefined }");
        QTest::newRow("an element's own warning")
            << QByteArray("Image { source: 'file:///no/such/picture.png' }");
    }
    void engineWarningsAreCaught()
    {
        QFETCH(QByteArray, document);
        QQmlEngine engine;
        // Installed before the document is created, since warnings may be written during creation
        // itself.
        WarningCapture capture;
        const std::unique_ptr<QObject> object = create(engine, document);
        QVERIFY(object);
        // Waits for warnings that come only after creation; without this check, a silent engine
        // would pass the loop below with nothing to look at.
        QTRY_VERIFY(!capture.warnings().isEmpty());
        for (const QString &warning : capture.warnings())
            QVERIFY2(QmlWarnings::isQmlWarning(warning), qPrintable(warning));
    }

    void otherMessagesPass_data()
    {
        QTest::addColumn<QString>("message");
        QTest::newRow("the client's log")
            << QStringLiteral("[KorvaSatelliteClient] Auth connection error (127.0.0.1:8089)");
        QTest::newRow("the media cache's log") << QStringLiteral("[KorvaMediaCache] Stored logo.png (4 KiB)");
        QTest::newRow("an audio backend") << QStringLiteral("PulseAudioService: pa_context_connect() failed");
        QTest::newRow("a URL in a sentence")
            << QStringLiteral("Cannot reach http://127.0.0.1:8089/api/health: refused");
    }
    void otherMessagesPass()
    {
        QFETCH(QString, message);
        QVERIFY(!QmlWarnings::isQmlWarning(message));
    }

    void installedPatternsFailTheTestFunction_data()
    {
        QTest::addColumn<QString>("function");
        QTest::addColumn<bool>("fails");
        QTest::newRow("quiet document") << QStringLiteral("quietDocument") << false;
        QTest::newRow("warning in the test function") << QStringLiteral("bindingLoop") << true;
        QTest::newRow("warning in cleanup()") << QStringLiteral("warningOnDestruction") << true;
    }
    void installedPatternsFailTheTestFunction()
    {
        QFETCH(QString, function);
        QFETCH(bool, fails);
        // The spaces copy the columns of the test log, and the opening bracket added below keeps a
        // name from matching a longer one that starts with it.
        const QString verdict = fails ? QStringLiteral("FAIL!  : ") : QStringLiteral("PASS   : ");
        QVERIFY2(m_probeOutput.contains(verdict + QStringLiteral("QmlWarningProbe::") + function + u'('),
                 qPrintable(m_probeOutput));
    }
};

int main(int argc, char **argv)
{
    QGuiApplication application(argc, argv);
    // The child must run the probe alone: running TestQmlWarningSupport there would start another
    // child, and so on. The value returned is the exit code that initTestCase() compares.
    if (qEnvironmentVariableIsSet(kProbeVariable)) {
        QmlWarningProbe probe;
        return QTest::qExec(&probe, argc, argv);
    }
    TestQmlWarningSupport test;
    return QTest::qExec(&test, argc, argv);
}

#include "tst_qml_warning_support.moc"
