/*
 * Checks how argument lists become KorvaTvOptions, and how a screen number or a stored preference
 * becomes a KioskScreen decision. Qt Test calls each _data slot first, then its namesake once per
 * row, where QFETCH reads the columns by name and type. Rows write a refused or absent value as a
 * sentinel (an invalid QSize, an empty host, 0 or -1), and the tests bring the parsed optionals to
 * the same form before comparing. Each parse gets its own argument list, so the tests do not
 * depend on one another's order.
 */
#include <QRegularExpression>
#include <QTest>

#include "command_line.h"
#include "kiosk_screen.h"
#include "memory_preference_store.h"

class TestCommandLine : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void parseSize_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QSize>("expected");
        QTest::newRow("wide") << QStringLiteral("1920x1080") << QSize(1920, 1080);
        QTest::newRow("upper-case X, blanks") << QStringLiteral(" 800X480 ") << QSize(800, 480);
        // Well formed, yet refused: the parser has a minimum size, above 100x100 and no higher
        // than the 800x480 accepted in the row before.
        QTest::newRow("too small") << QStringLiteral("100x100") << QSize();
        QTest::newRow("missing height") << QStringLiteral("1280x") << QSize();
        QTest::newRow("words") << QStringLiteral("full") << QSize();
    }
    void parseSize()
    {
        QFETCH(QString, text);
        QFETCH(QSize, expected);
        // A refusal is an empty optional; value_or turns it into the invalid QSize that the
        // refused rows expect.
        QCOMPARE(KorvaTvOptions::parseSize(text).value_or(QSize()), expected);
    }

    void hostPort_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::newRow("address and port")
            << QStringLiteral("127.0.0.1:9001") << QStringLiteral("127.0.0.1") << 9001;
        // Surrounding blanks are dropped, and a missing port becomes 8089.
        QTest::newRow("host without port")
            << QStringLiteral(" pos.local ") << QStringLiteral("pos.local") << 8089;
        // 65535 is the highest TCP port; a larger one refuses the whole text rather than falling
        // back to the default port.
        QTest::newRow("port out of range") << QStringLiteral("127.0.0.1:70000") << QString() << 0;
        // Refused although a valid host and port stand inside it: the parser takes no scheme.
        QTest::newRow("url") << QStringLiteral("http://127.0.0.1:8089") << QString() << 0;
    }
    void hostPort()
    {
        QFETCH(QString, text);
        QFETCH(QString, host);
        QFETCH(int, port);
        const auto parsed = KorvaTvOptions::parseHostPort(text);
        // An empty host in the row means a refusal is expected; the port column of such rows is
        // not compared.
        QCOMPARE(parsed.has_value(), !host.isEmpty());
        if (parsed) {
            QCOMPARE(parsed->first, host);
            QCOMPARE(parsed->second, port);
        }
    }

    void screenshotOptions()
    {
        QString error;
        const auto options = KorvaTvOptions::parse(
            {QStringLiteral("korva-tv"), QStringLiteral("--screenshot"), QStringLiteral("/tmp/a.png"),
             QStringLiteral("--size"), QStringLiteral("1280x720"), QStringLiteral("--delay"),
             QStringLiteral("0"), QStringLiteral("--when-shown"), QStringLiteral("tv_pairing_screen")},
            &error);
        // Shows the parser's own message on failure, and leaves the test before the empty optional
        // is dereferenced.
        QVERIFY2(options.has_value(), qPrintable(error));
        QCOMPARE(options->screenshotFile, QStringLiteral("/tmp/a.png"));
        QCOMPARE(options->windowSize, QSize(1280, 720));
        QCOMPARE(options->screenshotDelayMs, 0);
        QCOMPARE(options->screenshotWhenShown, QStringLiteral("tv_pairing_screen"));
        QVERIFY(!options->demo);
        QVERIFY(KorvaTvOptions::parse({QStringLiteral("korva-tv"), QStringLiteral("--demo")}, &error)->demo);
    }

    void kioskOptions_data()
    {
        QTest::addColumn<QStringList>("arguments");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<bool>("kiosk");
        QTest::addColumn<int>("screen");
        // With the program name alone, kiosk is off and no screen is chosen, which the last column
        // writes as 0.
        QTest::newRow("nothing") << QStringList{} << true << false << 0;
        QTest::newRow("kiosk") << QStringList{QStringLiteral("--kiosk")} << true << true << 0;
        QTest::newRow("kiosk on the second screen")
            << QStringList{QStringLiteral("--kiosk"), QStringLiteral("--screen"), QStringLiteral("2")} << true
            << true << 2;
        // Screens count from 1, so 0 is a mistake and not a way to say "default".
        QTest::newRow("screen zero") << QStringList{QStringLiteral("--screen"), QStringLiteral("0")} << false
                                     << false << 0;
        QTest::newRow("screen by name")
            << QStringList{QStringLiteral("--screen"), QStringLiteral("HDMI-1")} << false << false << 0;
    }
    void kioskOptions()
    {
        QFETCH(QStringList, arguments);
        QFETCH(bool, valid);
        QFETCH(bool, kiosk);
        QFETCH(int, screen);
        QString error;
        const auto options =
            KorvaTvOptions::parse(QStringList{QStringLiteral("korva-tv")} + arguments, &error);
        QCOMPARE(options.has_value(), valid);
        if (!valid) {
            // The message has to name the option at fault. The test ends here, as a refusal leaves
            // no options to compare.
            QVERIFY(error.contains(QStringLiteral("--screen")));
            return;
        }
        QCOMPARE(options->kiosk, kiosk);
        // 0 can stand for "not given" because the parser refuses it as a real screen number.
        QCOMPARE(options->screenNumber.value_or(0), screen);
    }

    void screenNumberPicksFromTheSystemsList_data()
    {
        QTest::addColumn<int>("number");
        QTest::addColumn<int>("screens");
        QTest::addColumn<int>("index");
        QTest::newRow("none given") << 0 << 2 << -1;
        QTest::newRow("the first") << 1 << 2 << 0;
        QTest::newRow("the second") << 2 << 2 << 1;
        // Screen 3 of 2 gives no index, rather than being clamped to the last screen.
        QTest::newRow("beyond the screens present") << 3 << 2 << -1;
    }
    void screenNumberPicksFromTheSystemsList()
    {
        QFETCH(int, number);
        QFETCH(int, screens);
        QFETCH(int, index);
        // Rebuilds the optional the parser would deliver: 0 becomes nullopt, while 2 stays 2 and
        // must give index 1 in the zero-based list.
        const std::optional<int> given = number > 0 ? std::optional(number) : std::nullopt;
        QCOMPARE(KioskScreen::indexFor(given, screens).value_or(-1), index);
    }

    void kioskFromTheSettings_data()
    {
        // QVariant, so that a row can store a value of the wrong type, or none at all when
        // invalid.
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<bool>("commandLine");
        QTest::addColumn<bool>("kiosk");
        QTest::newRow("default off") << QVariant() << false << false;
        QTest::newRow("stored on") << QVariant(true) << false << true;
        // The command line wins over a stored false.
        QTest::newRow("asked on the command line") << QVariant(false) << true << true;
        // Text where a boolean belongs counts as off.
        QTest::newRow("stored as text") << QVariant(QStringLiteral("yes please")) << false << false;
    }
    void kioskFromTheSettings()
    {
        QFETCH(QVariant, stored);
        QFETCH(bool, commandLine);
        QFETCH(bool, kiosk);
        MemoryPreferenceStore preferences;
        // The default row leaves the key absent, which is a different case from a stored false.
        if (stored.isValid())
            preferences.setRaw(KioskScreen::kioskKey(), stored);
        QCOMPARE(KioskScreen::kioskRequested(commandLine, &preferences), kiosk);
    }

    void qtOptionsPassThrough()
    {
        QString error;
        // -platform is Qt's own option: the parser has to step over it and its value, and still
        // read the --size that follows.
        const auto options = KorvaTvOptions::parse({QStringLiteral("korva-tv"), QStringLiteral("-platform"),
                                                    QStringLiteral("offscreen"), QStringLiteral("--size"),
                                                    QStringLiteral("800x480")},
                                                   &error);
        QVERIFY2(options.has_value(), qPrintable(error));
        QCOMPARE(options->windowSize, QSize(800, 480));
    }

    void helpIsNotAMistake()
    {
        QString error;
        const auto options =
            KorvaTvOptions::parse({QStringLiteral("korva-tv"), QStringLiteral("--help")}, &error);
        // An empty optional is kept for mistakes, so a request for help returns options with
        // helpText filled.
        QVERIFY(options.has_value());
        QVERIFY(options->helpText.contains(QStringLiteral("--screenshot")));
    }

    void helpNamesTheProgramByItsExecutable_data()
    {
        QTest::addColumn<QString>("argument");
        QTest::addColumn<QString>("usage");
        QTest::newRow("by its path") << QStringLiteral("/opt/korva/bin/korva-tv")
                                     << QStringLiteral("Usage: korva-tv [options]");
        QTest::newRow("by its name") << QStringLiteral("korva-tv")
                                     << QStringLiteral("Usage: korva-tv [options]");
        QTest::newRow("renamed") << QStringLiteral("./build/tv-board")
                                 << QStringLiteral("Usage: tv-board [options]");
        // The blank within the name must survive: only the path before the last slash is cut off.
        QTest::newRow("the macOS bundle")
            << QStringLiteral("/Applications/Korva TV.app/Contents/MacOS/Korva TV")
            << QStringLiteral("Usage: Korva TV [options]");
    }
    void helpNamesTheProgramByItsExecutable()
    {
        QFETCH(QString, argument);
        QFETCH(QString, usage);
        QString error;
        const auto options = KorvaTvOptions::parse({argument, QStringLiteral("--help")}, &error);
        QVERIFY(options.has_value());
        QCOMPARE(options->helpText.section(QLatin1Char('\n'), 0, 0), usage);
        // Neither QCommandLineParser's placeholder nor the path of the running test executable may
        // show: the name comes from the first argument alone.
        QVERIFY(!options->helpText.contains(QStringLiteral("<executable_name>")));
        QVERIFY(!options->helpText.contains(QCoreApplication::applicationFilePath()));
        // The rest of the help is the parser's own.
        QVERIFY(options->helpText.contains(QStringLiteral("Korva TV: the order call board")));
        QVERIFY(options->helpText.contains(QStringLiteral("--connect <host:port>")));
    }

    void mistakesAreExplained()
    {
        QString error;
        // Two kinds of mistake: a bad value for a known option, whose message must name that
        // option, and an unknown option, which needs some message.
        QVERIFY(!KorvaTvOptions::parse(
            {QStringLiteral("korva-tv"), QStringLiteral("--size"), QStringLiteral("huge")}, &error));
        QVERIFY(error.contains(QStringLiteral("--size")));
        QVERIFY(!KorvaTvOptions::parse({QStringLiteral("korva-tv"), QStringLiteral("--bogus")}, &error));
        QVERIFY(!error.isEmpty());
    }

    void versionNamesTheBuild()
    {
        // Its values are CMake's: the package's test reads them from the installed executable.
        QString error;
        const auto options =
            KorvaTvOptions::parse({QStringLiteral("korva-tv"), QStringLiteral("--version")}, &error);
        QVERIFY2(options.has_value(), qPrintable(error));
        // Anchored at both ends, so nothing may surround the text; "Korva TV 1.2.3 (build 45)"
        // would match, whatever the numbers.
        QVERIFY2(QRegularExpression(QStringLiteral("^Korva TV \\d+\\.\\d+\\.\\d+ \\(build \\d+\\)$"))
                     .match(options->versionText)
                     .hasMatch(),
                 qPrintable(options->versionText));
        // Only the text asked for is filled: --version leaves the help empty, and a plain start
        // leaves the version empty.
        QVERIFY(options->helpText.isEmpty());
        QVERIFY(KorvaTvOptions::parse({QStringLiteral("korva-tv"), QStringLiteral("--help")}, &error)
                    ->helpText.contains(QStringLiteral("--version")));
        QVERIFY(KorvaTvOptions::parse({QStringLiteral("korva-tv")}, &error)->versionText.isEmpty());
    }
};

// Runs with a QCoreApplication and no window system; the sizes and screen counts compared here are
// plain values.
QTEST_GUILESS_MAIN(TestCommandLine)
#include "tst_command_line.moc"
