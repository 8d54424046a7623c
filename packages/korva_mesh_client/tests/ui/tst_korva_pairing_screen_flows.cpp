/*
 * Drives the pairing screen in a window with synthetic keys and clicks while a real client talks
 * to a master simulator on loopback. A test builds a FlowFixture and calls start(), which creates
 * the simulator and then shows the window. Input then passes from the screen to the client and on
 * to the simulator. Results are read back from three places: item properties in the window, the
 * client's state, and the requests the simulator recorded. Waiting checks (QTRY_*) cover what
 * arrives over the network or the event loop, and plain checks cover what must already hold at
 * that moment.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>
#include <QTest>

#include "integration_support.h"
#include "korva_fonts.h"
#include "pairing_screen_window.h"
#include "qml_warning_support.h"

namespace {

const QString kCode = QStringLiteral("482913");

/// The UDP port a live client listens on, so that a simulator announces itself there.
int discoveryPortOf(const KorvaSatelliteClient &client)
{
    // The accessor is protected; naming it through a derived class is how a test may reach it.
    struct Peek : KorvaSatelliteClient {
        // Because the member is declared in KorvaSatelliteClient, &Peek::listeningDiscoveryPort
        // has the type of a pointer to a member of the base. It can therefore be applied to a
        // plain KorvaSatelliteClient, and no Peek object is ever created.
        static int port(const KorvaSatelliteClient &of) { return (of.*(&Peek::listeningDiscoveryPort))(); }
    };
    return Peek::port(client);
}

/// A real client listening for announcements, a master on loopback and the screen in a window.
struct FlowFixture {
    // Members are destroyed in reverse order: the window first, then the simulator, then the
    // client. Keep live before ui, since the window is given a raw pointer to the client.
    LiveFixture live;
    std::unique_ptr<MasterSimulator> master;
    PairingScreenWindow ui;

    // Must succeed before the other helpers are used, since master is null until then. An absent
    // pairingCode leaves the simulator without a code to ask for. With announce set to false the
    // simulator does not announce itself, so a master has to reach the screen by a scan, a paste
    // or typing.
    bool start(std::optional<QString> pairingCode = {}, bool announce = true)
    {
        // Set before the window is shown. The variable belongs to the process, so it stays set for
        // the tests that follow.
        qputenv("KORVA_REDUCE_MOTION", "1");
        MasterSimConfig config = loopbackMaster();
        config.pairingCode = std::move(pairingCode);
        config.announce = announce;
        // The port comes from the client that is already listening, so the live fixture has to
        // exist before the simulator is configured.
        config.announcePort = quint16(discoveryPortOf(*live.client));
        master = std::make_unique<MasterSimulator>(config);
        // Evaluated left to right, stopping at the first failure: without a discovery port the
        // simulator is not started, and the window is shown only once the master has started.
        return config.announcePort > 0 && master->start() && ui.show(live.client.get(), QSize(1280, 1400));
    }
    KorvaSatelliteClient &client() { return *live.client; }
    QString key() const { return QStringLiteral("127.0.0.1:") + QString::number(master->port()); }
    QString card() const { return QStringLiteral("korva_master_card_") + key(); }
    QString text(const QString &name) const { return ui.read(name, QStringLiteral("text")).toString(); }
    // Counts the authentication requests recorded so far, refused ones included, so a test about
    // one step compares against an earlier count.
    int authRequests() const { return int(master->requestsTo(QStringLiteral("/api/mesh/auth")).size()); }
};

} // namespace

/// The pairing screen against the master simulator: what a restaurant owner does, from the remote.
class TestKorvaPairingScreenFlows : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A QML warning (a binding loop, a script error) fails the test function it shows in.
    void init() { QmlWarnings::failOnQmlWarnings(); }
    void cleanup() { QmlWarnings::failOnQmlWarnings(); }

    void initTestCase()
    {
        // Redirects the standard writable locations to test directories, so it has to come before
        // a fixture creates a client.
        QStandardPaths::setTestModeEnabled(true);
        KorvaFonts::registerBundledFonts();
    }

    void anOpenMasterFromItsCard()
    {
        FlowFixture fixture;
        QVERIFY(fixture.start());
        QTRY_VERIFY(fixture.ui.shown(fixture.card()));
        QCOMPARE(fixture.ui.read(fixture.card(), QStringLiteral("storeName")).toString(),
                 fixture.master->storeName());
        // Keys go to the focused item, so the test waits for the card to take focus by itself
        // before pressing Return.
        QTRY_COMPARE(fixture.ui.focused(), fixture.card());
        fixture.ui.press(Qt::Key_Return);
        QTRY_COMPARE(fixture.client().state(), SatelliteConnectionState::connected);
        QCOMPARE(fixture.text(QStringLiteral("korva_pairing_status_label")),
                 QStringLiteral("Connecté à ") + fixture.client().storeName());
        QVERIFY(!fixture.ui.shown(QStringLiteral("korva_pairing_code_panel")));
    }

    void aMasterThatWantsTheCode()
    {
        FlowFixture fixture;
        QVERIFY(fixture.start(kCode));
        QTRY_COMPARE(fixture.ui.focused(), fixture.card());
        fixture.ui.press(Qt::Key_Return);
        QTRY_COMPARE(fixture.ui.focused(), QStringLiteral("korva_pairing_code_field"));
        // Choosing the card opens the code panel without contacting the master first: no
        // authentication request may go out before a code is entered.
        QCOMPARE(fixture.authRequests(), 0);

        // Asked for the first time: explained, no error.
        QVERIFY(fixture.ui.shown(QStringLiteral("korva_pairing_code_explanation")));
        QVERIFY(!fixture.ui.shown(QStringLiteral("korva_pairing_code_error")));

        // A wrong code: the master's refusal as an error in the panel, the field ready for another try.
        fixture.ui.type(QStringLiteral("000000"));
        fixture.ui.press(Qt::Key_Return);
        QTRY_COMPARE(fixture.client().state(), SatelliteConnectionState::pairingRequired);
        QCOMPARE(fixture.client().errorCodeText(), QStringLiteral("INVALID_PAIRING_CODE"));
        QVERIFY(!fixture.client().errorMessageText().isEmpty());
        QTRY_VERIFY(fixture.ui.shown(QStringLiteral("korva_pairing_code_error")));
        QQuickItem *refusal = fixture.ui.child(QStringLiteral("korva_pairing_code_error"),
                                               QStringLiteral("korva_pairing_notice_text"));
        // Compared with the client's own message rather than a fixed sentence, which shows that
        // the panel passes the refusal on unchanged.
        QCOMPARE(refusal->property("text").toString(), fixture.client().errorMessageText());
        QVERIFY(!fixture.ui.shown(QStringLiteral("korva_pairing_code_explanation")));
        QVERIFY(!fixture.ui.shown(QStringLiteral("korva_pairing_client_error")));
        QCOMPARE(fixture.ui.focused(), QStringLiteral("korva_pairing_code_field"));

        // One Backspace for each of the six zeros typed above. Digits left in the field would be
        // sent along with kCode, and the check on the request body would fail.
        for (int i = 0; i < 6; ++i)
            fixture.ui.press(Qt::Key_Backspace);
        fixture.ui.type(kCode);
        fixture.ui.press(Qt::Key_Return);
        QTRY_COMPARE(fixture.client().state(), SatelliteConnectionState::connected);
        // The refused attempt is in the list too, so last() picks the request that carried the
        // second code.
        const QJsonObject auth =
            QJsonDocument::fromJson(fixture.master->requestsTo(QStringLiteral("/api/mesh/auth")).last().body)
                .object();
        QCOMPARE(auth.value(QLatin1StringView("pairing_code")).toString(), kCode);
    }

    void cancellingWhileTheMasterAsks()
    {
        FlowFixture fixture;
        QVERIFY(fixture.start(kCode));
        // Typed by hand: the master asks for the code the screen did not know it needed.
        fixture.ui.state->setIpText(QStringLiteral("127.0.0.1"));
        fixture.ui.state->setPortText(QString::number(fixture.master->port()));
        fixture.ui.click(QStringLiteral("korva_pairing_connect_btn"));
        QTRY_COMPARE(fixture.client().state(), SatelliteConnectionState::pairingRequired);
        QTRY_COMPARE(fixture.ui.focused(), QStringLiteral("korva_pairing_code_field"));
        fixture.ui.type(QStringLiteral("12"));
        fixture.ui.click(QStringLiteral("korva_pairing_code_cancel_btn"));
        // Cancelling empties the field, but the panel stays visible even though pinRequested() is
        // false. Its visibility therefore does not hang on that flag alone; the client was last
        // seen in pairingRequired.
        QCOMPARE(fixture.text(QStringLiteral("korva_pairing_code_field")), QString());
        QVERIFY(fixture.ui.shown(QStringLiteral("korva_pairing_code_panel")));
        QVERIFY(!fixture.ui.state->pinRequested());
    }

    void aRevokedScreenTriesAgainThenChangesMaster()
    {
        FlowFixture fixture;
        QVERIFY(fixture.start());
        QTRY_COMPARE(fixture.ui.focused(), fixture.card());
        fixture.ui.press(Qt::Key_Return);
        QTRY_COMPARE(fixture.client().state(), SatelliteConnectionState::connected);

        // The reason given here is expected word for word in the banner, so it has to travel from
        // the master through the client to the screen.
        fixture.master->revoke(fixture.client().deviceId(), QStringLiteral("Écran retiré par le gérant"));
        QTRY_COMPARE(fixture.client().state(), SatelliteConnectionState::revoked);
        QTRY_VERIFY(fixture.ui.shown(QStringLiteral("korva_pairing_revoked_banner")));
        QCOMPARE(fixture.text(QStringLiteral("korva_pairing_revoked_message")),
                 QStringLiteral("Écran retiré par le gérant"));
        QTRY_COMPARE(fixture.ui.focused(), QStringLiteral("korva_pairing_retry_btn"));

        // "Réessayer" goes back to the same master, which still refuses.
        const int before = fixture.authRequests();
        // The client is already in the revoked state, so that state alone would not show that a
        // retry happened. The request count, taken before the key press, does.
        fixture.ui.press(Qt::Key_Return);
        QTRY_COMPARE(fixture.authRequests(), before + 1);
        QTRY_COMPARE(fixture.client().state(), SatelliteConnectionState::revoked);

        // "Changer de caisse" forgets it and listens again; the address stays typed.
        fixture.ui.click(QStringLiteral("korva_pairing_change_master_btn"));
        QTRY_COMPARE(fixture.client().state(), SatelliteConnectionState::discovering);
        QVERIFY(!fixture.client().masterIp());
        QVERIFY(!fixture.client().leaseToken());
        QCOMPARE(fixture.text(QStringLiteral("korva_pairing_ip_field")), QStringLiteral("127.0.0.1"));
        QVERIFY(!fixture.ui.shown(QStringLiteral("korva_pairing_revoked_banner")));
    }

    void theSubnetScan_data()
    {
        // The masters column serves twice: it decides how many simulators run and how many entries
        // the screen must list afterwards.
        QTest::addColumn<QString>("prefix");
        QTest::addColumn<int>("masters");
        QTest::addColumn<QString>("status");
        QTest::newRow("nothing answers")
            << QStringLiteral("127.0.1") << 0
            << QStringLiteral("Aucune caisse détectée sur ce sous-réseau. Saisissez son "
                              "IP ou collez le code de jumelage.");
        QTest::newRow("one master, singular")
            << QStringLiteral("127.0.0") << 1 << QStringLiteral("1 caisse détectée sur le réseau LAN.");
        QTest::newRow("two masters, both plurals")
            << QStringLiteral("127.0.0") << 2 << QStringLiteral("2 caisses détectées sur le réseau LAN.");
    }
    void theSubnetScan()
    {
        QFETCH(QString, prefix);
        QFETCH(int, masters);
        FlowFixture fixture;
        // Announcements are off, so the masters counted at the end come from the scan and not from
        // discovery.
        QVERIFY(fixture.start({}, false));
        // A second master on another loopback address, on the same port: the scan probes one port.
        std::unique_ptr<MasterSimulator> second;
        if (masters > 1) {
            MasterSimConfig config = loopbackMaster();
            config.address = QHostAddress(QStringLiteral("127.0.0.2"));
            config.port = fixture.master->port();
            second = std::make_unique<MasterSimulator>(config);
            if (!second->start())
                QSKIP("127.0.0.2 cannot be listened on here");
        } else if (masters == 0) {
            fixture.master->stop();
        }
        // Both settings have to be in place before the click that starts the scan. They limit it
        // to one prefix and to the port the simulators share.
        fixture.client().scanPrefixSource = [prefix] { return QStringList{prefix}; };
        fixture.client().healthProbePort = fixture.master->port();

        fixture.ui.click(QStringLiteral("korva_subnet_scan_btn"));
        // Checked without waiting: the progress text, the changed label and the disabled button
        // must be there as soon as the click returns, while the scan still runs.
        QCOMPARE(fixture.text(QStringLiteral("korva_pairing_scan_status")),
                 QStringLiteral("Analyse du sous-réseau LAN (/24) en cours…"));
        QCOMPARE(fixture.ui.read(QStringLiteral("korva_subnet_scan_btn"), QStringLiteral("label")).toString(),
                 QStringLiteral("Scan LAN (/24)…"));
        QVERIFY(!fixture.ui.item(QStringLiteral("korva_subnet_scan_btn"))->isEnabled());

        // A /24 holds up to 254 host addresses, so the wait is longer than the default five
        // seconds of QTRY_VERIFY.
        QTRY_VERIFY_WITH_TIMEOUT(!fixture.client().isScanningSubnet(), 20000);
        QFETCH(QString, status);
        QCOMPARE(fixture.text(QStringLiteral("korva_pairing_scan_status")), status);
        QCOMPARE(fixture.ui.read(QStringLiteral("korva_subnet_scan_btn"), QStringLiteral("label")).toString(),
                 QStringLiteral("Scan réseau LAN (/24)"));
        QCOMPARE(fixture.ui.state->masters()->count(), masters);
        if (masters > 0)
            QVERIFY(fixture.ui.shown(fixture.card()));
    }

    void aPastedCodeConnectsWithIt()
    {
        FlowFixture fixture;
        QVERIFY(fixture.start(kCode, false));
        const QJsonObject payload{{QStringLiteral("korva_pair"), 1},
                                  {QStringLiteral("ip"), QStringLiteral("127.0.0.1")},
                                  {QStringLiteral("port"), fixture.master->port()},
                                  {QStringLiteral("pin"), kCode},
                                  {QStringLiteral("store"), QStringLiteral("Chez Amal")}};
        const QString text = QString::fromUtf8(QJsonDocument(payload).toJson(QJsonDocument::Compact));
        // Stands in for the system clipboard, so the test neither depends on its content nor
        // changes it. The text is captured by value.
        fixture.ui.state->clipboardReader = [text] { return std::optional<QString>(text); };

        fixture.ui.click(QStringLiteral("korva_paste_pairing_code_btn"));
        QCOMPARE(fixture.text(QStringLiteral("korva_pairing_payload_field")), text);
        QCOMPARE(fixture.text(QStringLiteral("korva_pairing_port_field")),
                 QString::number(fixture.master->port()));
        // Pasting only fills in the form; the master is contacted by the click on connect. Since
        // it demands kCode and no code is typed here, reaching connected shows that the pin came
        // from the pasted payload.
        QCOMPARE(fixture.authRequests(), 0);

        fixture.ui.click(QStringLiteral("korva_pairing_connect_btn"));
        QTRY_COMPARE(fixture.client().state(), SatelliteConnectionState::connected);
    }

    void pastingNothing_data()
    {
        QTest::addColumn<std::optional<QString>>("clipboard");
        QTest::addColumn<QString>("message");
        // An empty optional means there is nothing to paste, which has its own message, distinct
        // from the one for text that cannot be parsed.
        QTest::newRow("empty clipboard")
            << std::optional<QString>() << QStringLiteral("Le presse-papiers est vide.");
        QTest::newRow("unreadable text")
            << std::optional<QString>(QStringLiteral("Bonjour !"))
            << QStringLiteral(
                   "Format de code de jumelage non reconnu. Collez le JSON Korva ou une adresse IP:Port.");
    }
    void pastingNothing()
    {
        QFETCH(std::optional<QString>, clipboard);
        QFETCH(QString, message);
        FlowFixture fixture;
        QVERIFY(fixture.start({}, false));
        fixture.ui.state->clipboardReader = [clipboard] { return clipboard; };
        fixture.ui.click(QStringLiteral("korva_paste_pairing_code_btn"));
        QTRY_VERIFY(fixture.ui.shown(QStringLiteral("korva_pairing_form_error")));
        QCOMPARE(fixture.ui
                     .child(QStringLiteral("korva_pairing_form_error"),
                            QStringLiteral("korva_pairing_notice_text"))
                     ->property("text")
                     .toString(),
                 message);
        // Rejected text stays in the field: "Bonjour !" is still there after the error. With an
        // empty clipboard, value_or() makes the expected content an empty string.
        QCOMPARE(fixture.text(QStringLiteral("korva_pairing_payload_field")), clipboard.value_or(QString()));
        QCOMPARE(fixture.authRequests(), 0);
    }
};

// The .moc include that follows is needed because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(TestKorvaPairingScreenFlows)
#include "tst_korva_pairing_screen_flows.moc"
