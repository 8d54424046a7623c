/*
 * Turns the program's argument list into a KorvaTvOptions value, or into an error text when
 * something cannot be read. The parser first checks the arguments against the declared options,
 * then help and version requests return early, and only after that are the remaining values copied
 * and checked. Size and master address go through two small text parsers that can also be called
 * alone and answer with an empty optional on bad input. Nothing is printed and the process is not
 * ended here: the caller acts on the result.
 */
#include "command_line.h"

#include <QCommandLineParser>
#include <QFileInfo>
#include <QRegularExpression>

#include "korva_build_info.h"

std::optional<QSize> KorvaTvOptions::parseSize(const QString &text)
{
    // Both ends are anchored, so "1920x1080px" does not match, while spaces around the numbers do.
    // At most five digits a side keeps toInt() clear of overflow.
    static const QRegularExpression pattern(QStringLiteral("^\\s*(\\d{2,5})\\s*[xX×]\\s*(\\d{2,5})\\s*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const QSize size(match.captured(1).toInt(), match.captured(2).toInt());
    // The pattern alone lets small sizes through: "150x900" matches but is refused here, and
    // "200x200" is the smallest accepted.
    if (size.width() < 200 || size.height() < 200)
        return std::nullopt;
    return size;
}

std::optional<QPair<QString, int>> KorvaTvOptions::parseHostPort(const QString &text)
{
    // The port is optional, but a colon must be followed by digits: "box" and "box:9000" match,
    // "box:" does not. The host takes only ASCII letters, digits, dots and hyphens, so an IPv6
    // address or a URL is refused.
    static const QRegularExpression pattern(QStringLiteral("^\\s*([A-Za-z0-9.\\-]+)(?::(\\d{1,5}))?\\s*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    // An absent port group is captured as an empty string, so "box" becomes box with 8089. Five
    // digits can still exceed a port's range: "box:70000" matches and is refused by the check
    // below.
    const int port = match.captured(2).isEmpty() ? 8089 : match.captured(2).toInt();
    if (port < 1 || port > 65535)
        return std::nullopt;
    return QPair<QString, int>(match.captured(1), port);
}

QString KorvaTvOptions::programName(const QStringList &arguments)
{
    // An empty list, or a first argument without a file name such as a path ending in a slash,
    // falls back to the fixed name.
    const QString name = arguments.isEmpty() ? QString() : QFileInfo(arguments.first()).fileName();
    return name.isEmpty() ? QStringLiteral("korva-tv") : name;
}

// An empty result means failure, with the reason in `error`, which is written without a null check
// and so must point to a string. On success `error` is left untouched.
std::optional<KorvaTvOptions> KorvaTvOptions::parse(const QStringList &arguments, QString *error)
{
    QCommandLineParser parser;
    parser.setApplicationDescription(
        QStringLiteral("Korva TV: the order call board of a Korva POS restaurant."));
    parser.addHelpOption();
    const QCommandLineOption version(QStringLiteral("version"),
                                     QStringLiteral("Print the version and build number, and quit."));
    parser.addOption(version);
    const QCommandLineOption screenshot(QStringLiteral("screenshot"),
                                        QStringLiteral("Render the window into a PNG file and quit."),
                                        QStringLiteral("file"));
    const QCommandLineOption size(
        QStringLiteral("size"), QStringLiteral("Window size, for example 1920x1080."), QStringLiteral("WxH"));
    const QCommandLineOption delay(QStringLiteral("delay"),
                                   QStringLiteral("Milliseconds to wait before the screenshot."),
                                   QStringLiteral("ms"));
    const QCommandLineOption when(
        QStringLiteral("when-shown"),
        QStringLiteral("Take the screenshot once the element with this name is shown."),
        QStringLiteral("objectName"));
    const QCommandLineOption fullScreen(QStringLiteral("fullscreen"), QStringLiteral("Fill the screen."));
    const QCommandLineOption connectTo(
        QStringLiteral("connect"), QStringLiteral("Connect to this master at start unless already paired."),
        QStringLiteral("host:port"));
    const QCommandLineOption demo(QStringLiteral("demo"),
                                  QStringLiteral("Show the demo restaurant, without any master."));
    const QCommandLineOption kiosk(
        QStringLiteral("kiosk"),
        QStringLiteral("TV mode: full screen, above other windows, no mouse pointer until "
                       "the mouse moves (also the setting korva_tv_kiosk)."));
    const QCommandLineOption screen(QStringLiteral("screen"),
                                    QStringLiteral("The screen to fill, counted from 1 in the system's order "
                                                   "(default: the primary screen)."),
                                    QStringLiteral("N"));
    parser.addOptions({screenshot, size, delay, when, fullScreen, connectTo, demo, kiosk, screen});
    // Qt's own options, for QApplication to read after us.
    parser.setSingleDashWordOptionMode(QCommandLineParser::ParseAsLongOptions);
    // Declared only so that parsing does not fail on them as unknown options; their values are not
    // read here. Each takes a value, so in "-platform offscreen" the second word belongs to the
    // option. The single-dash mode set above makes that "platform", not a run of one-letter
    // options.
    for (const char *name : {"platform", "platformpluginpath", "platformtheme", "plugin", "qwindowgeometry",
                             "qwindowtitle", "style", "display"}) {
        QCommandLineOption qtOption(QString::fromLatin1(name), QString(), QStringLiteral("value"));
        qtOption.setFlags(QCommandLineOption::HiddenFromHelp);
        parser.addOption(qtOption);
    }
    // Kept out of the loop because it is a plain flag: declared with a value, it would swallow the
    // argument after it.
    QCommandLineOption reverse(QStringLiteral("reverse"));
    reverse.setFlags(QCommandLineOption::HiddenFromHelp);
    parser.addOption(reverse);

    // parse() reports failure to the caller, where process() would print a message and exit by
    // itself.
    if (!parser.parse(arguments)) {
        *error = parser.errorText();
        return std::nullopt;
    }
    KorvaTvOptions options;
    // Help comes before version, and both before the value checks, so "--help --size abc" still
    // gives the help text.
    if (parser.isSet(QStringLiteral("help"))) {
        // The parser names the program after the application object, which --help runs without: its
        // usage line would read "<executable_name>" (or, in a test, the test's own path).
        options.helpText = parser.helpText();
        const qsizetype endOfUsage = options.helpText.indexOf(QLatin1Char('\n'));
        // Only the first line is replaced and its newline stays, so the description and option
        // list follow unchanged. Without any newline the whole text is replaced.
        options.helpText.replace(0, endOfUsage < 0 ? options.helpText.size() : endOfUsage,
                                 QStringLiteral("Usage: %1 [options]").arg(programName(arguments)));
        return options;
    }
    if (parser.isSet(version)) {
        options.versionText = KorvaBuildInfo::versionLine();
        return options;
    }
    // An option that was not given yields an empty string here.
    options.screenshotFile = parser.value(screenshot);
    options.screenshotWhenShown = parser.value(when);
    options.fullScreen = parser.isSet(fullScreen);
    options.demo = parser.isSet(demo);
    options.kiosk = parser.isSet(kiosk);
    if (parser.isSet(screen)) {
        bool ok = false;
        const int number = parser.value(screen).toInt(&ok);
        // toInt() clears `ok` for text such as "2nd" or a number too large for int. Whether a
        // screen with that number exists is not checked here.
        if (!ok || number < 1) {
            *error = QStringLiteral("Unreadable --screen \"%1\": give the screen's number, 1 for the first.")
                         .arg(parser.value(screen));
            return std::nullopt;
        }
        options.screenNumber = number;
    }
    if (parser.isSet(connectTo)) {
        options.connectTo = parseHostPort(parser.value(connectTo));
        // Bad text ends the parse, so in a returned result an empty connectTo means the option was
        // not given. The window size below works the same way.
        if (!options.connectTo) {
            *error =
                QStringLiteral("Unreadable --connect \"%1\": give HOST:PORT, for example 127.0.0.1:8089.")
                    .arg(parser.value(connectTo));
            return std::nullopt;
        }
    }
    if (parser.isSet(size)) {
        options.windowSize = parseSize(parser.value(size));
        if (!options.windowSize) {
            *error = QStringLiteral("Unreadable --size \"%1\": give WIDTHxHEIGHT, for example 1920x1080.")
                         .arg(parser.value(size));
            return std::nullopt;
        }
    }
    if (parser.isSet(delay)) {
        bool ok = false;
        options.screenshotDelayMs = parser.value(delay).toInt(&ok);
        // Zero is accepted; "900ms" and "-5" are not. Without the option, the field keeps its
        // initial value.
        if (!ok || options.screenshotDelayMs < 0) {
            *error = QStringLiteral("Unreadable --delay \"%1\": give milliseconds.").arg(parser.value(delay));
            return std::nullopt;
        }
    }
    return options;
}
