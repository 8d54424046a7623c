// korva-master-sim: a Korva POS master on loopback, with a live kitchen, for demos and manual runs.
#include <cstdio>
#include <memory>
#include <QCommandLineParser>
#include <QGuiApplication>
#include <QRegularExpression>

#include "kitchen_traffic_generator.h"
#include "master_simulator.h"

namespace {

/// "20/min", "20" or "1.5/s" → orders per minute; none when unreadable.
std::optional<double> parseRate(const QString &text)
{
    // Static, so the pattern is compiled once. It allows no sign and no exponent, which keeps
    // negative rates out, and the unit must be in lower case.
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*([0-9]+(?:\\.[0-9]+)?)\\s*(?:/\\s*(min|s|h))?\\s*$"));
    const auto match = pattern.match(text);
    if (!match.hasMatch())
        return std::nullopt;
    const double value = match.captured(1).toDouble();
    const QString unit = match.captured(2);
    // "1.5/s" gives 90 and "30/h" gives 0.5; "20" has an empty unit and stays 20 a minute.
    return unit == u"s" ? value * 60 : unit == u"h" ? value / 60 : value;
}

void print(const QString &line)
{
    std::fprintf(stdout, "%s\n", qPrintable(line));
    // Standard output is buffered in blocks when it goes to a pipe, and the program then stays in
    // its event loop; without the flush a script would wait in vain for the line.
    std::fflush(stdout);
}

} // namespace

// Reads and checks the options before a master is started, so a wrong value ends with 1 and no
// port opened. After that it starts the master, then the standby, then the kitchen traffic.
int main(int argc, char *argv[])
{
    // QtGui draws the generated brand pictures; no window is ever shown.
    qputenv("QT_QPA_PLATFORM",
            qgetenv("QT_QPA_PLATFORM").isEmpty() ? "offscreen" : qgetenv("QT_QPA_PLATFORM"));
    // The platform plugin is chosen in this constructor, so the variable above has to be set
    // before it.
    QGuiApplication application(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("korva-master-sim"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("A Korva POS master on loopback for Korva TV: health, "
                                                    "pairing, snapshots, media, live kitchen events."));
    parser.addHelpOption();
    const QCommandLineOption port(QStringLiteral("port"),
                                  QStringLiteral("HTTP and WebSocket port (default 8089)."),
                                  QStringLiteral("port"), QStringLiteral("8089"));
    const QCommandLineOption address(QStringLiteral("address"),
                                     QStringLiteral("Address to listen on (default 127.0.0.1)."),
                                     QStringLiteral("address"), QStringLiteral("127.0.0.1"));
    const QCommandLineOption pairingCode(QStringLiteral("pairing-code"),
                                         QStringLiteral("Require this 6-digit code from new devices."),
                                         QStringLiteral("code"));
    const QCommandLineOption rate(QStringLiteral("rate"),
                                  QStringLiteral("Kitchen orders per minute, e.g. 20/min (0: none)."),
                                  QStringLiteral("rate"), QStringLiteral("20/min"));
    const QCommandLineOption announce(QStringLiteral("announce"),
                                      QStringLiteral("Send discovery announcements."));
    const QCommandLineOption announcePort(QStringLiteral("announce-port"),
                                          QStringLiteral("UDP port of the announcements (default 8090)."),
                                          QStringLiteral("port"), QStringLiteral("8090"));
    const QCommandLineOption standbyPort(
        QStringLiteral("standby-port"),
        QStringLiteral("Also run a standby master on this port, announced in snapshots."),
        QStringLiteral("port"));
    const QCommandLineOption mediaDir(
        QStringLiteral("media-dir"),
        QStringLiteral("Serve the brand media of this folder instead of generated ones."),
        QStringLiteral("dir"));
    const QCommandLineOption allowLan(
        QStringLiteral("allow-lan"), QStringLiteral("Allow a non-loopback address and announce on the LAN."));
    const QCommandLineOption quiet(QStringLiteral("quiet"),
                                   QStringLiteral("Do not fill the kitchen at start."));
    parser.addOptions(
        {port, address, pairingCode, rate, announce, announcePort, standbyPort, mediaDir, allowLan, quiet});
    // Ends the program by itself on --help or an unknown option; what follows only sees options
    // the parser knows.
    parser.process(application);

    const auto ordersPerMinute = parseRate(parser.value(rate));
    if (!ordersPerMinute) {
        std::fprintf(stderr, "Unreadable --rate \"%s\": give for example 20/min\n",
                     qPrintable(parser.value(rate)));
        return 1;
    }
    // 65535 is accepted and 65536 is not; without the range check the cast would turn 65536 into
    // 0.
    const auto readPort = [](const QString &text) -> std::optional<quint16> {
        bool ok = false;
        const uint value = text.toUInt(&ok);
        return ok && value <= 65535 ? std::optional<quint16>(quint16(value)) : std::nullopt;
    };

    MasterSimConfig config;
    // Takes a numeric address only. A host name such as localhost gives a null address, which is
    // refused below.
    config.address = QHostAddress(parser.value(address));
    config.allowLan = parser.isSet(allowLan);
    const auto mainPort = readPort(parser.value(port));
    const auto udpPort = readPort(parser.value(announcePort));
    if (config.address.isNull() || !mainPort || !udpPort) {
        std::fprintf(stderr, "Unreadable --address or port\n");
        return 1;
    }
    config.port = *mainPort;
    config.announce = parser.isSet(announce);
    config.announcePort = *udpPort;
    config.mediaDirectory = parser.value(mediaDir);
    // Without the option pairingCode stays unset, and the closing message then mentions no code.
    if (parser.isSet(pairingCode)) {
        const QString code = parser.value(pairingCode).trimmed();
        if (!QRegularExpression(QStringLiteral("^[0-9]{6}$")).match(code).hasMatch()) {
            std::fprintf(stderr, "--pairing-code takes 6 digits\n");
            return 1;
        }
        config.pairingCode = code;
    }

    // Declared before the master and so destroyed after it; stays null without --standby-port.
    std::unique_ptr<MasterSimulator> standby;
    if (parser.isSet(standbyPort)) {
        const auto port2 = readPort(parser.value(standbyPort));
        if (!port2) {
            std::fprintf(stderr, "Unreadable --standby-port\n");
            return 1;
        }
        // Copied before standbyUrl is set, so the standby shares address, pairing code and media
        // folder but names no standby of its own.
        MasterSimConfig standbyConfig = config;
        standbyConfig.port = *port2;
        // Only the main master announces itself, even when --announce is given.
        standbyConfig.announce = false;
        standby = std::make_unique<MasterSimulator>(standbyConfig);
        config.standbyUrl = QStringLiteral("http://%1:%2").arg(config.address.toString()).arg(*port2);
    }

    MasterSimulator master(config);
    QString error;
    // The standby is started only once the master is up, so the error text belongs to the first
    // one that failed. Returning destroys both, including a master already listening.
    if (!master.start(&error) || (standby && !standby->start(&error))) {
        std::fprintf(stderr, "korva-master-sim: %s\n", qPrintable(error));
        return 1;
    }
    // With --rate 0 the generator is left alone: no orders at the start and no timer.
    if (*ordersPerMinute > 0) {
        master.traffic()->setOrdersPerMinute(*ordersPerMinute);
        // Now and then a guest who is late: the board calls that number again.
        master.traffic()->lateGuestEvery = 12;
        // Comes after setOrdersPerMinute(), because the cooking and waiting times of these orders
        // are measured at the rate set there.
        if (!parser.isSet(quiet))
            master.traffic()->seedService(8, 4);
        master.traffic()->start();
    }
    // This form of arg() fills all places in one pass, so a percent sign followed by a digit in
    // the store name is left as it is.
    print(QStringLiteral("korva-master-sim: %1 listening on %2%3%4")
              .arg(master.storeName(), master.baseUrl(),
                   config.pairingCode ? QStringLiteral(", pairing code required") : QString(),
                   standby ? QStringLiteral(", standby on ") + standby->baseUrl() : QString()));
    return QCoreApplication::exec();
}
