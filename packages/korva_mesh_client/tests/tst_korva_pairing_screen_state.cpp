/*
 * Drives the pairing screen's state object through its setters and actions, and reads the outcome
 * from its properties, its signals and the calls recorded by the test client. Cases normally build
 * a fixture: preferences are filled, the client is initialised from them, and the state then takes
 * its fields from the client. The test plays the master by calling announce and become on the
 * client. Actions whose names end in Task are coroutines, so the tests wait for them before they
 * look at the result.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "korva_pairing_screen_state.h"
#include "pairing_screen_support.h"

namespace {

// Holds what one case needs. Members are destroyed in reverse order, so the state goes before the
// client it listens to, and the client before the stores it was built from. The clipboard reader
// captures this, so a fixture must stay where it was built.
struct StateFixture {
    ClientFixture stores;
    std::unique_ptr<ScreenClient> client;
    KorvaPairingScreenState state;
    std::optional<QString> clipboard;

    explicit StateFixture(const QString &storedIp = {}, int storedPort = 8089)
    {
        // Preferences must be written before the client is built and initialised, or it would
        // start without a master.
        if (!storedIp.isEmpty()) {
            stores.preferences->setString(QStringLiteral("korva_mesh_tv_master_ip"), storedIp);
            stores.preferences->setInteger(QStringLiteral("korva_mesh_tv_master_port"), storedPort);
        }
        client = std::make_unique<ScreenClient>(stores.services());
        // With no address prefix to scan, a subnet scan has nothing to probe and ends with no
        // master found.
        client->scanPrefixSource = [] { return QStringList(); };
        QCoro::waitFor(client->init());
        // Clears what init may have recorded, so that the counts start from 0 for the case itself.
        client->discoveryStarts = 0;
        client->connectCalls.clear();
        state.clipboardReader = [this] { return clipboard; };
        // Comes last, since the first setClient copies the stored master into the fields and needs
        // an initialised client.
        state.setClient(client.get());
    }
    // Turns the recorded calls into comparable values. A call without a code becomes "-", which
    // keeps it apart from a call with an empty code.
    QList<Connection> connections() const
    {
        QList<Connection> result;
        for (const auto &call : client->connectCalls)
            result.append({call.ip, call.port, call.pairingCode.value_or(QStringLiteral("-"))});
        return result;
    }
};

} // namespace

/// The pairing screen's rules and actions, against a client whose answers the test decides.
class TestKorvaPairingScreenState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the test slots and moves QStandardPaths to its test folders, so that files
    // located through it do not land among the user's own.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // A stored master fills address and port; without one the address is empty and the port falls
    // back to 8089. The code and payload fields start empty.
    void fieldsStartFromTheStoredMaster()
    {
        StateFixture stored(QStringLiteral("192.168.1.42"), 9001);
        QCOMPARE(stored.state.ipText(), QStringLiteral("192.168.1.42"));
        QCOMPARE(stored.state.portText(), QStringLiteral("9001"));
        QVERIFY(stored.state.pinText().isEmpty());
        QVERIFY(stored.state.payloadText().isEmpty());

        StateFixture fresh;
        QVERIFY(fresh.state.ipText().isEmpty());
        QCOMPARE(fresh.state.portText(), QStringLiteral("8089"));
        QVERIFY(!fresh.state.pinRequested());
        QVERIFY(!fresh.state.formError() && !fresh.state.scanStatus() && !fresh.state.selectedStoreName());
    }

    // Each row gives the fields as typed, then what the submit must leave behind: the error, the
    // connections sent, the fields afterwards and whether the code field asks for focus. An empty
    // error or list means none.
    void submitManualConnection_data()
    {
        QTest::addColumn<QString>("payload");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<bool>("requirePin");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QList<Connection>>("sent");
        QTest::addColumn<QString>("ipAfter");
        QTest::addColumn<QString>("portAfter");
        QTest::addColumn<QString>("pinAfter");
        QTest::addColumn<QString>("storeAfter");
        QTest::addColumn<bool>("pinFocus");

        const QString json = QStringLiteral(
            R"({"korva_pair":1,"ip":"10.0.0.7","port":9000,"pin":"482913","store":"Chez Amal"})");
        QTest::newRow("the payload wins over the address fields")
            << json << "192.168.1.42"
            << "8089"
            << "" << false << "" << QList<Connection>{{"10.0.0.7", 9000, "482913"}} << "10.0.0.7"
            << "9000"
            << "482913"
            << "Chez Amal" << false;
        // A payload that cannot be read stops the submit. It does not fall back to the address
        // field, although that holds a usable address.
        QTest::newRow("an unreadable payload") << "not a code at all"
                                               << "192.168.1.42"
                                               << "8089"
                                               << "" << false
                                               << "Code de jumelage invalide. Collez le code JSON Korva, un "
                                                  "lien korva://pair ou une adresse IP:Port."
                                               << QList<Connection>{} << "192.168.1.42"
                                               << "8089"
                                               << ""
                                               << "" << false;
        // The port inside the address beats the port field: 8089 is used, not 7000, and both
        // fields are rewritten to the values sent.
        QTest::newRow("ip:port in the address field")
            << ""
            << " 192.168.1.42:8089 "
            << "7000"
            << "" << false << "" << QList<Connection>{{"192.168.1.42", 8089, "-"}} << "192.168.1.42"
            << "8089"
            << ""
            << "" << false;
        // The link supplies address, port and code, but its store name is dropped, unlike the
        // store of the JSON payload in the first row.
        QTest::newRow("a link in the address field keeps no store name")
            << ""
            << "korva://pair?ip=10.0.0.8&port=8100&pin=123456&store=Annexe"
            << ""
            << "" << false << "" << QList<Connection>{{"10.0.0.8", 8100, "123456"}} << "10.0.0.8"
            << "8100"
            << "123456"
            << "" << false;
        // Blanks count as no address, yet the field keeps them: a refused submit leaves the input
        // as typed.
        QTest::newRow("nothing typed")
            << ""
            << "  "
            << "8089"
            << "" << false << "Saisissez l'adresse IP locale de la caisse principale (ex. 192.168.1.42)."
            << QList<Connection>{} << "  "
            << "8089"
            << ""
            << "" << false;
        QTest::newRow("port 0") << ""
                                << "192.168.1.42"
                                << "0"
                                << "" << false << "Le port réseau doit être compris entre 1 et 65535."
                                << QList<Connection>{} << "192.168.1.42"
                                << "0"
                                << ""
                                << "" << false;
        QTest::newRow("port above 65535")
            << ""
            << "192.168.1.42"
            << "65536"
            << "" << false << "Le port réseau doit être compris entre 1 et 65535." << QList<Connection>{}
            << "192.168.1.42"
            << "65536"
            << ""
            << "" << false;
        // A blank port is not an error: 8089 is sent, while the field itself is left alone.
        QTest::newRow("an empty port is 8089")
            << ""
            << "192.168.1.42"
            << " "
            << "" << false << "" << QList<Connection>{{"192.168.1.42", 8089, "-"}} << "192.168.1.42"
            << " "
            << ""
            << "" << false;
        // Only the surrounding blanks go: "12" is sent although it is no six-digit code, since the
        // length is checked only with requirePin.
        QTest::newRow("without requirePin the code goes as typed")
            << ""
            << "192.168.1.42"
            << "8089"
            << " 12 " << false << "" << QList<Connection>{{"192.168.1.42", 8089, "12"}} << "192.168.1.42"
            << "8089"
            << " 12 "
            << "" << false;
        // With requirePin a short code is refused before a connection is tried, and the focus goes
        // to the code field.
        QTest::newRow("five digits for the code panel")
            << ""
            << "192.168.1.42"
            << "8089"
            << "12345" << true << "Saisissez les 6 chiffres du code d'appairage affiché sur Korva POS."
            << QList<Connection>{} << "192.168.1.42"
            << "8089"
            << "12345"
            << "" << true;
        QTest::newRow("six digits for the code panel")
            << ""
            << "192.168.1.42"
            << "8089"
            << "123456" << true << "" << QList<Connection>{{"192.168.1.42", 8089, "123456"}} << "192.168.1.42"
            << "8089"
            << "123456"
            << "" << false;
        // With requirePin neither the payload nor the address is parsed: the JSON is skipped and
        // the address goes out as typed, together with the port field.
        QTest::newRow("the code panel ignores the payload and reads ip:port as an address")
            << json << "192.168.1.42:8089"
            << "8089"
            << "123456" << true << "" << QList<Connection>{{"192.168.1.42:8089", 8089, "123456"}}
            << "192.168.1.42:8089"
            << "8089"
            << "123456"
            << "" << false;
    }
    void submitManualConnection()
    {
        QFETCH(QString, payload);
        QFETCH(QString, ip);
        QFETCH(QString, port);
        QFETCH(QString, pin);
        QFETCH(bool, requirePin);
        QFETCH(QString, error);
        QFETCH(QList<Connection>, sent);
        StateFixture fixture;
        fixture.state.setPayloadText(payload);
        fixture.state.setIpText(ip);
        fixture.state.setPortText(port);
        fixture.state.setPinText(pin);
        // Created after the setters, so it counts only the focus requests made by the submit.
        QSignalSpy focus(&fixture.state, &KorvaPairingScreenState::focusRequested);

        // The task is a coroutine; waitFor runs the event loop until it finishes, so the checks
        // below see the final state.
        QCoro::waitFor(fixture.state.submitManualConnectionTask(requirePin));

        QCOMPARE(fixture.state.formErrorText(), error);
        QCOMPARE(fixture.connections(), sent);
        QTEST(fixture.state.ipText(), "ipAfter");
        QTEST(fixture.state.portText(), "portAfter");
        QTEST(fixture.state.pinText(), "pinAfter");
        QTEST(fixture.state.selectedStoreNameText(), "storeAfter");
        QFETCH(bool, pinFocus);
        QCOMPARE(focus.size(), pinFocus ? 1 : 0);
        // The signal's first argument names the field; it may be read only when the signal was
        // sent, as first() needs a non-empty list.
        if (pinFocus)
            QCOMPARE(focus.first().first().toString(), QStringLiteral("pin"));
    }

    // The first submit has no address and leaves an error; the second one has an address and must
    // remove that error.
    void aSuccessfulSubmitClearsTheEarlierMessage()
    {
        StateFixture fixture;
        QCoro::waitFor(fixture.state.submitManualConnectionTask());
        QVERIFY(fixture.state.formError());
        fixture.state.setIpText(QStringLiteral("10.0.0.2"));
        QSignalSpy changed(&fixture.state, &KorvaPairingScreenState::changed);
        QCoro::waitFor(fixture.state.submitManualConnectionTask());
        QVERIFY(!fixture.state.formError());
        QVERIFY(changed.size() >= 1);
        QCOMPARE(fixture.connections(), (QList<Connection>{{"10.0.0.2", 8089, "-"}}));
    }

    // An absent clipboard text and one made only of blanks must give the same message and leave
    // the fields untouched.
    void paste_data()
    {
        QTest::addColumn<std::optional<QString>>("clipboard");
        QTest::addColumn<QString>("error");
        QTest::addColumn<QString>("payloadAfter");
        QTest::addColumn<QString>("ipAfter");
        QTest::addColumn<QString>("portAfter");
        QTest::addColumn<QString>("pinAfter");
        QTest::addColumn<QString>("storeAfter");
        const QString empty = QStringLiteral("Le presse-papiers est vide.");
        QTest::newRow("nothing on the clipboard") << std::optional<QString>() << empty << ""
                                                  << ""
                                                  << "8089"
                                                  << ""
                                                  << "";
        QTest::newRow("only blanks") << std::optional<QString>(QStringLiteral(" \n\t ")) << empty << ""
                                     << ""
                                     << "8089"
                                     << ""
                                     << "";
        // The trimmed text stays in the payload field, where the user can see and correct it,
        // while the address fields keep their values.
        QTest::newRow("unreadable text is kept in the field")
            << std::optional<QString>(QStringLiteral("  bonjour la caisse  "))
            << "Format de code de jumelage non reconnu. Collez le JSON Korva ou une adresse IP:Port."
            << "bonjour la caisse"
            << ""
            << "8089"
            << ""
            << "";
        // The port is a string here and a number in the submit table; both forms must be read as
        // 9000. The blanks around the JSON are trimmed.
        QTest::newRow("the master's JSON")
            << std::optional<QString>(QStringLiteral(
                   R"( {"korva_pair":1,"ip":"10.0.0.7","port":"9000","pin":"482913","store":"Chez Amal"} )"))
            << ""
            << R"({"korva_pair":1,"ip":"10.0.0.7","port":"9000","pin":"482913","store":"Chez Amal"})"
            << "10.0.0.7"
            << "9000"
            << "482913"
            << "Chez Amal";
        QTest::newRow("an address") << std::optional<QString>(QStringLiteral("192.168.1.42:8100")) << ""
                                    << "192.168.1.42:8100"
                                    << "192.168.1.42"
                                    << "8100"
                                    << ""
                                    << "";
    }
    void paste()
    {
        QFETCH(std::optional<QString>, clipboard);
        StateFixture fixture;
        fixture.clipboard = clipboard;
        QSignalSpy changed(&fixture.state, &KorvaPairingScreenState::changed);
        fixture.state.pastePairingPayload();
        // One paste can change the error, the payload and four more values, but it must be
        // announced once.
        QCOMPARE(changed.size(), 1);
        QTEST(fixture.state.formErrorText(), "error");
        QTEST(fixture.state.payloadText(), "payloadAfter");
        QTEST(fixture.state.ipText(), "ipAfter");
        QTEST(fixture.state.portText(), "portAfter");
        QTEST(fixture.state.pinText(), "pinAfter");
        QTEST(fixture.state.selectedStoreNameText(), "storeAfter");
        // Pasting never connects.
        QVERIFY(fixture.client->connectCalls.isEmpty());
    }

    // A master that wants a code is connected to only with a code of six digits. An open master
    // gets whatever was typed, even "42", and with nothing typed no code is sent.
    void discoveredMaster_data()
    {
        QTest::addColumn<bool>("codeRequired");
        QTest::addColumn<QString>("typedPin");
        QTest::addColumn<bool>("asksForCode");
        QTest::addColumn<QList<Connection>>("sent");
        QTest::newRow("open master") << false << "" << false << QList<Connection>{{"10.0.0.5", 8089, "-"}};
        QTest::newRow("code wanted, none typed") << true << "" << true << QList<Connection>{};
        QTest::newRow("code wanted, five digits typed") << true << "12345" << true << QList<Connection>{};
        QTest::newRow("code wanted and typed")
            << true << " 123456 " << false << QList<Connection>{{"10.0.0.5", 8089, "123456"}};
        QTest::newRow("an open master still gets a typed code")
            << false << "42" << false << QList<Connection>{{"10.0.0.5", 8089, "42"}};
    }
    void discoveredMaster()
    {
        QFETCH(bool, codeRequired);
        QFETCH(QString, typedPin);
        QFETCH(bool, asksForCode);
        QFETCH(QList<Connection>, sent);
        StateFixture fixture;
        fixture.state.setPinText(typedPin);
        QSignalSpy found(&fixture.state, &KorvaPairingScreenState::firstMasterFound);
        fixture.client->announce(QStringLiteral("10.0.0.5"), 8089, QStringLiteral("Chez Amal"), codeRequired);
        QCOMPARE(found.size(), 1);
        QCOMPARE(fixture.state.masters()->count(), 1);
        QCOMPARE(fixture.state.initialFocusTarget(), QStringLiteral("master"));
        // Started after the announcement, so that a count of 1 can only come from the code being
        // asked for.
        QSignalSpy focus(&fixture.state, &KorvaPairingScreenState::focusRequested);

        // The key is the ip:port of the announced master. Its address and store name go into the
        // state even when the connection waits for a code, because the panel's title and a later
        // submit use them.
        QCoro::waitFor(fixture.state.connectToDiscoveredTask(QStringLiteral("10.0.0.5:8089")));

        QCOMPARE(fixture.state.ipText(), QStringLiteral("10.0.0.5"));
        QCOMPARE(fixture.state.portText(), QStringLiteral("8089"));
        QCOMPARE(fixture.state.selectedStoreNameText(), QStringLiteral("Chez Amal"));
        QCOMPARE(fixture.state.pinRequested(), asksForCode);
        QCOMPARE(fixture.state.showPinPanel(), asksForCode);
        QCOMPARE(focus.size(), asksForCode ? 1 : 0);
        QCOMPARE(fixture.connections(), sent);
        if (asksForCode)
            QCOMPARE(fixture.state.pinPanelTitle(), QStringLiteral("Appairage sécurisé · Chez Amal"));
    }

    // The list holds no master, so the key finds nothing; the action must end quietly and leave
    // the address field empty.
    void aMasterThatHasGoneIsNotConnected()
    {
        StateFixture fixture;
        QCoro::waitFor(fixture.state.connectToDiscoveredTask(QStringLiteral("10.0.0.5:8089")));
        QVERIFY(fixture.client->connectCalls.isEmpty());
        QVERIFY(fixture.state.ipText().isEmpty());
    }

    // pinRequested is a latch: it is set when the client enters pairingRequired and stays set when
    // the connection drops, so the user does not lose the panel while typing.
    void theMasterAskingForACodeOpensThePanelForGood()
    {
        StateFixture fixture;
        QSignalSpy focus(&fixture.state, &KorvaPairingScreenState::focusRequested);
        fixture.client->become(SatelliteConnectionState::authenticating);
        QVERIFY(!fixture.state.showPinPanel());
        fixture.client->become(SatelliteConnectionState::pairingRequired,
                               QStringLiteral("Code requis par la caisse."));
        QVERIFY(fixture.state.pinRequested());
        QVERIFY(fixture.state.showPinPanel());
        QCOMPARE(fixture.state.pinPanelExplanation(), QStringLiteral("Code requis par la caisse."));
        // The panel tells the message: no separate notice.
        QVERIFY(fixture.state.clientNotice().isEmpty());
        QCOMPARE(focus.size(), 1);
        QCOMPARE(focus.first().first().toString(), QStringLiteral("pin"));

        // The message changes place with the state: outside pairingRequired it is a general
        // notice, and the panel goes back to its fixed instruction.
        fixture.client->become(SatelliteConnectionState::disconnected, QStringLiteral("Délai dépassé."));
        QVERIFY(fixture.state.pinRequested());
        QVERIFY(fixture.state.showPinPanel());
        QCOMPARE(fixture.state.clientNotice(), QStringLiteral("Délai dépassé."));
        QCOMPARE(
            fixture.state.pinPanelExplanation(),
            QStringLiteral(
                "Saisissez le code d'appairage à 6 chiffres affiché dans Korva POS › Écrans Connectés."));
    }

    // Follows codeSent through four requests for a code. The flag decides whether PAIRING_REQUIRED
    // is a first question or a refusal, so the steps rely on their order.
    void aRefusedCodeIsThePanelsError()
    {
        StateFixture fixture;
        QSignalSpy changed(&fixture.state, &KorvaPairingScreenState::changed);
        // Asked for the first time: the master's message explains.
        fixture.client->become(SatelliteConnectionState::pairingRequired, QStringLiteral("Code requis."),
                               QStringLiteral("PAIRING_REQUIRED"));
        QVERIFY(!fixture.state.pinRefused());
        QCOMPARE(fixture.state.pinPanelExplanation(), QStringLiteral("Code requis."));
        QVERIFY(fixture.state.pinPanelError().isEmpty());

        // A code sent, and asked for again with the master's message: refused.
        fixture.state.setIpText(QStringLiteral("10.0.0.9"));
        fixture.state.setPinText(QStringLiteral("123456"));
        QCoro::waitFor(fixture.state.submitManualConnectionTask(true));
        QCOMPARE(fixture.connections(),
                 QList<Connection>({{QStringLiteral("10.0.0.9"), 8089, QStringLiteral("123456")}}));
        QVERIFY(fixture.state.codeSent());
        // Drops the signals of the submit, so that the count below belongs to the one change of
        // the client.
        changed.clear();
        fixture.client->become(SatelliteConnectionState::pairingRequired, QStringLiteral("Code expiré."),
                               QStringLiteral("PAIRING_REQUIRED"));
        QCOMPARE(changed.size(), 1);
        QVERIFY(fixture.state.pinRefused());
        QCOMPARE(fixture.state.pinPanelError(), QStringLiteral("Code expiré."));
        QVERIFY(fixture.state.pinPanelExplanation().isEmpty());

        // Said to be wrong: refused, whoever sent it.
        fixture.state.cancelPinPanel();
        // Cancelling forgets that a code was sent, so the refusal that follows can only stem from
        // INVALID_PAIRING_CODE.
        QVERIFY(!fixture.state.codeSent());
        fixture.client->become(SatelliteConnectionState::pairingRequired,
                               QStringLiteral("Code d'appairage incorrect ou expiré."),
                               QStringLiteral("INVALID_PAIRING_CODE"));
        QVERIFY(fixture.state.pinRefused());
        QCOMPARE(fixture.state.pinPanelError(), QStringLiteral("Code d'appairage incorrect ou expiré."));

        // A connection without a code, asked for the code: a first request again.
        fixture.state.setPinText(QString());
        // With the code field empty the submit sends none, codeSent stays false and the next
        // PAIRING_REQUIRED explains again.
        QCoro::waitFor(fixture.state.submitManualConnectionTask(false));
        QVERIFY(!fixture.state.codeSent());
        fixture.client->become(SatelliteConnectionState::pairingRequired, QStringLiteral("Code requis."),
                               QStringLiteral("PAIRING_REQUIRED"));
        QVERIFY(!fixture.state.pinRefused());
        QCOMPARE(fixture.state.pinPanelExplanation(), QStringLiteral("Code requis."));
    }

    // The panel shows when pinRequested is set or the client is in pairingRequired. Cancelling
    // clears only the first of these, so the panel closes once the client leaves that state.
    void cancellingThePanel()
    {
        StateFixture fixture;
        fixture.state.setPinText(QStringLiteral("123"));
        fixture.client->become(SatelliteConnectionState::pairingRequired);
        QCoro::waitFor(fixture.state.submitManualConnectionTask(true));
        QVERIFY(fixture.state.formError());

        fixture.state.cancelPinPanel();
        QVERIFY(!fixture.state.pinRequested());
        QVERIFY(fixture.state.pinText().isEmpty());
        QVERIFY(!fixture.state.formError());
        // The client still wants the code: the panel stays.
        QVERIFY(fixture.state.showPinPanel());

        fixture.client->become(SatelliteConnectionState::disconnected);
        QVERIFY(!fixture.state.showPinPanel());
    }

    // The submit without an address leaves an error on purpose, to show that a scan clears it. The
    // fixture has no prefix to scan, so the result is the text for 0 masters.
    void subnetScanWithNothingFound()
    {
        StateFixture fixture;
        fixture.state.setIpText(QStringLiteral(""));
        QCoro::waitFor(fixture.state.submitManualConnectionTask());
        QVERIFY(fixture.state.formError());
        QCoro::waitFor(fixture.state.runSubnetScanTask());
        QVERIFY(!fixture.state.formError());
        QCOMPARE(
            fixture.state.scanStatusText(),
            QStringLiteral("Aucune caisse détectée sur ce sous-réseau. Saisissez son IP ou collez le code de "
                           "jumelage."));
        QVERIFY(!fixture.state.isScanning());
    }

    // The address is chosen in order: the typed one, then the client's own master, then a new
    // discovery.
    void retry_data()
    {
        QTest::addColumn<QString>("storedIp");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<QString>("port");
        QTest::addColumn<QString>("pin");
        QTest::addColumn<QList<Connection>>("sent");
        QTest::addColumn<int>("discoveryStarts");
        QTest::newRow("the typed address")
            << "10.0.0.1"
            << " 10.0.0.9 "
            << "9100"
            << " 654321 " << QList<Connection>{{"10.0.0.9", 9100, "654321"}} << 0;
        // The port 9001 comes with the client's master; the blank port field does not turn it into
        // 8089.
        QTest::newRow("the client's master when the field is empty")
            << "10.0.0.1"
            << ""
            << ""
            << "" << QList<Connection>{{"10.0.0.1", 9001, "-"}} << 0;
        QTest::newRow("no address anywhere: discovery") << ""
                                                        << " "
                                                        << "8089"
                                                        << "" << QList<Connection>{} << 1;
    }
    void retry()
    {
        QFETCH(QString, storedIp);
        StateFixture fixture(storedIp, 9001);
        QFETCH(QString, ip);
        QFETCH(QString, port);
        QFETCH(QString, pin);
        // Needed even for an empty text, because setClient has already put the stored address in
        // the field.
        fixture.state.setIpText(ip);
        fixture.state.setPortText(port);
        fixture.state.setPinText(pin);
        QCoro::waitFor(fixture.state.retryCurrentMasterTask());
        QTEST(fixture.connections(), "sent");
        QTEST(fixture.client->discoveryStarts, "discoveryStarts");
    }

    // First gives the state something to forget: a revoked client, a code, a payload and an error.
    // Afterwards the client and the preferences must have lost the master, and discovery must have
    // started once.
    void changingTheMasterForgetsItAndSearchesAgain()
    {
        StateFixture fixture(QStringLiteral("10.0.0.1"), 9001);
        fixture.client->become(SatelliteConnectionState::revoked, QStringLiteral("Révoqué."));
        QVERIFY(fixture.state.showRevocationBanner());
        QCOMPARE(fixture.state.revocationMessage(), QStringLiteral("Révoqué."));
        QVERIFY(fixture.state.clientNotice().isEmpty());
        fixture.state.setPinText(QStringLiteral("123456"));
        fixture.state.setPayloadText(QStringLiteral("10.0.0.1:9001"));
        // An empty clipboard is a short way to a form error; paste works here because a revoked
        // client is not busy.
        fixture.clipboard = QStringLiteral("");
        fixture.state.pastePairingPayload();
        QVERIFY(fixture.state.formError());

        QCoro::waitFor(fixture.state.resetAndSearchAgainTask());

        QVERIFY(!fixture.state.pinRequested() && !fixture.state.formError() && !fixture.state.scanStatus());
        QVERIFY(!fixture.state.selectedStoreName());
        QVERIFY(fixture.state.pinText().isEmpty());
        QVERIFY(fixture.state.payloadText().isEmpty());
        // The address field survives the reset, although the client and the preferences have
        // dropped the same address.
        QCOMPARE(fixture.state.ipText(), QStringLiteral("10.0.0.1"));
        QVERIFY(!fixture.client->masterIp());
        QVERIFY(!fixture.stores.preferences->string(QStringLiteral("korva_mesh_tv_master_ip")));
        QCOMPARE(fixture.client->discoveryStarts, 1);
        QCOMPARE(fixture.state.stateName(), QStringLiteral("disconnected"));
    }

    // The authenticating state counts as busy. A master is announced and the clipboard later holds
    // an address, so it is the busy state, not a lack of input, that holds the card and the paste
    // back.
    void whileBusy()
    {
        StateFixture fixture;
        fixture.client->announce(QStringLiteral("10.0.0.5"), 8089, QStringLiteral("Chez Amal"));
        fixture.client->become(SatelliteConnectionState::authenticating);
        QVERIFY(fixture.state.isBusy());
        QCOMPARE(fixture.state.connectButtonLabel(), QStringLiteral("Connexion en cours…"));
        QVERIFY(fixture.state.dotPulses());

        // Cards, paste, scan, refresh, demo and the panel's buttons do nothing.
        QCoro::waitFor(fixture.state.connectToDiscoveredTask(QStringLiteral("10.0.0.5:8089")));
        fixture.clipboard = QStringLiteral("10.0.0.9:9000");
        fixture.state.pastePairingPayload();
        QCoro::waitFor(fixture.state.runSubnetScanTask());
        fixture.state.refreshDiscovery();
        fixture.state.enterDemo();
        fixture.state.setPinText(QStringLiteral("12"));
        fixture.state.cancelPinPanel();
        QVERIFY(fixture.client->connectCalls.isEmpty());
        QVERIFY(fixture.state.payloadText().isEmpty());
        QVERIFY(!fixture.state.scanStatus());
        QCOMPARE(fixture.client->discoveryStarts, 0);
        QVERIFY(!fixture.client->isDemoMode());
        QCOMPARE(fixture.state.pinText(), QStringLiteral("12"));

        // The fields stay editable, but neither their submit keys nor a retry start a second connection.
        fixture.state.setIpText(QStringLiteral("10.0.0.6"));
        QCOMPARE(fixture.state.ipText(), QStringLiteral("10.0.0.6"));
        // A usable address makes sure that the plain submit and the retry stop because of the busy
        // state, not for want of a master.
        QCoro::waitFor(fixture.state.submitManualConnectionTask());
        QCoro::waitFor(fixture.state.submitManualConnectionTask(true));
        QCoro::waitFor(fixture.state.retryCurrentMasterTask());
        QVERIFY(fixture.connections().isEmpty());
    }

    void actionsWhenIdle()
    {
        StateFixture fixture;
        fixture.state.refreshDiscovery();
        QCOMPARE(fixture.client->discoveryStarts, 1);
        fixture.state.enterDemo();
        QVERIFY(fixture.client->isDemoMode());
    }

    void statusFollowsTheClient()
    {
        StateFixture fixture;
        QSignalSpy changed(&fixture.state, &KorvaPairingScreenState::changed);
        fixture.client->become(SatelliteConnectionState::discovering);
        QCOMPARE(changed.size(), 1);
        QCOMPARE(fixture.state.statusLabel(), QStringLiteral("Recherche des caisses Korva POS sur le LAN…"));
        QCOMPARE(fixture.state.statusColor(), QColor(0x25, 0x63, 0xEB));
        fixture.client->become(SatelliteConnectionState::disconnected,
                               QStringLiteral("  Impossible de joindre.  "));
        QCOMPARE(fixture.state.clientNotice(), QStringLiteral("Impossible de joindre."));
        QCOMPARE(fixture.state.statusLabel(), QStringLiteral("En attente de connexion"));
        QCOMPARE(fixture.state.badgeTitle(), QStringLiteral("Korva TV"));
        QCOMPARE(fixture.state.badgeSubtitle(),
                 QStringLiteral("Tableau d'appel des commandes en temps réel pour vos clients."));
        QCOMPARE(fixture.state.deviceName(), fixture.client->deviceName());
        QCOMPARE(fixture.state.deviceIdShort(), fixture.client->deviceId().left(8).toUpper());
        // The discovery port 8090 is a different one from 8089, which the fields offer for the
        // connection.
        QCOMPARE(fixture.state.discoveryPortText(), QStringLiteral("Port 8090"));
    }

    void revocationAsksForTheRetryButton()
    {
        StateFixture fixture;
        QSignalSpy focus(&fixture.state, &KorvaPairingScreenState::focusRequested);
        fixture.client->become(SatelliteConnectionState::revoked, QStringLiteral("Révoqué."));
        // The same state again must not ask for focus a second time, or a repeated announcement
        // would pull the user away from where they are.
        fixture.client->become(SatelliteConnectionState::revoked, QStringLiteral("Révoqué."));
        QCOMPARE(focus.size(), 1);
        QCOMPARE(focus.first().first().toString(), QStringLiteral("retry"));
        QCOMPARE(fixture.state.initialFocusTarget(), QStringLiteral("retry"));
    }

    // The static overload decides from its three arguments alone. The first row has a panel and
    // masters too, which proves that revocation outranks both.
    void initialFocus_data()
    {
        QTest::addColumn<int>("state");
        QTest::addColumn<bool>("pinPanel");
        QTest::addColumn<int>("masters");
        QTest::addColumn<QString>("target");
        QTest::newRow("revoked first") << int(SatelliteConnectionState::revoked) << true << 2 << "retry";
        QTest::newRow("then the code")
            << int(SatelliteConnectionState::pairingRequired) << true << 2 << "pin";
        QTest::newRow("then the first master")
            << int(SatelliteConnectionState::discovering) << false << 1 << "master";
        QTest::newRow("else the scan") << int(SatelliteConnectionState::disconnected) << false << 0 << "scan";
    }
    void initialFocus()
    {
        QFETCH(int, state);
        QFETCH(bool, pinPanel);
        QFETCH(int, masters);
        QTEST(KorvaPairingScreenState::initialFocusTarget(SatelliteConnectionState(state), pinPanel, masters),
              "target");
    }

    void anotherClientIsListenedToWithoutRefillingTheFields()
    {
        StateFixture fixture(QStringLiteral("10.0.0.1"));
        fixture.state.setIpText(QStringLiteral("10.0.0.77"));
        ClientFixture otherStores;
        otherStores.preferences->setString(QStringLiteral("korva_mesh_tv_master_ip"),
                                           QStringLiteral("10.9.9.9"));
        ScreenClient other(otherStores.services());
        QCoro::waitFor(other.init());
        fixture.state.setClient(&other);
        QCOMPARE(fixture.state.ipText(), QStringLiteral("10.0.0.77"));

        QSignalSpy changed(&fixture.state, &KorvaPairingScreenState::changed);
        // The earlier client is still alive, so a connection left in place would show up here as a
        // count of 1.
        fixture.client->become(SatelliteConnectionState::revoked);
        QCOMPARE(changed.size(), 0);
        other.become(SatelliteConnectionState::revoked);
        QCOMPARE(changed.size(), 1);
        QVERIFY(fixture.state.showRevocationBanner());
        // Without a client the state reports disconnected. The call also lets go of the second
        // client before that local is destroyed.
        fixture.state.setClient(nullptr);
        QCOMPARE(fixture.state.stateName(), QStringLiteral("disconnected"));
    }

    void theStateOutlivingItsClient()
    {
        auto stores = std::make_unique<ClientFixture>();
        auto client = std::make_unique<ScreenClient>(stores->services());
        KorvaPairingScreenState state;
        state.setClient(client.get());
        client->announce(QStringLiteral("10.0.0.5"), 8089, QStringLiteral("Chez Amal"));
        QCOMPARE(state.masters()->count(), 1);
        // From here on the state must hold neither the client nor rows from its list; client()
        // reads null rather than a stale pointer.
        client.reset();
        QVERIFY(!state.client());
        QCOMPARE(state.masters()->count(), 0);
        // The address is empty, which is an error while a client is set, but without one the
        // submit ends without a message.
        QCoro::waitFor(state.submitManualConnectionTask());
        QVERIFY(!state.formError());
    }
};

// The QCoreApplication made here provides the event handling that waiting for the tasks relies on;
// no window is opened.
QTEST_GUILESS_MAIN(TestKorvaPairingScreenState)
#include "tst_korva_pairing_screen_state.moc"
