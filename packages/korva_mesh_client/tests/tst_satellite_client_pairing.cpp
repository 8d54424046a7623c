/*
 * Checks how pasted pairing text becomes a host, a port, an optional code and an optional store
 * name, and how the client acts on the result. A large table drives the static parser alone, while
 * the other tests run connectFromPairingPayload on a client from ClientFixture and inspect the
 * connect calls it recorded. Tables hold optional texts as QVariant, which optionalText converts
 * just before comparison. QCoro::waitFor runs each coroutine to its end, so state and errors are
 * read after the call has finished.
 */
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "test_support.h"

// addColumn and QFETCH pass the enum through Qt's metatype system. The macro specialises a Qt
// template, so it has to stand outside the anonymous namespace.
Q_DECLARE_METATYPE(SatelliteConnectionState)

namespace {

/// None is an invalid QVariant in the tables.
std::optional<QString> optionalText(const QVariant &value)
{
    // A valid QVariant holding an empty string gives an engaged optional, so an expected empty
    // text stays distinct from an expected absent one.
    return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
}

// Compared in full with the client's errorMessage, so a change of wording has to be made on both
// sides.
const QString kInvalidMessage = QStringLiteral(
    "Code de jumelage invalide. Collez le code JSON Korva, un lien korva://pair ou une adresse IP:Port.");

} // namespace

// Qt Test runs each private slot as a test and feeds it the rows of the slot with the same name
// plus _data. The class has no data members, so no state passes from one test to the next through
// it.
class TestSatelliteClientPairing : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the tests and points QStandardPaths at test locations, away from the user's
    // real settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Refused rows still fill all six columns, as Qt Test requires, but their host, port, code and
    // store are placeholders that payloads() never compares.
    void payloads_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("valid");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QVariant>("code");
        QTest::addColumn<QVariant>("store");
        const QVariant none;
        const QString ip = QStringLiteral("192.168.1.42");

        // The master's JSON object.
        QTest::newRow("json: all four fields")
            << QStringLiteral("{\"korva_pair\":1,\"ip\":\"192.168.1.42\",\"port\":8089,\"pin\":\"123456\","
                              "\"store\":\"Chez Amal\"}")
            << true << ip << 8089 << QVariant(QStringLiteral("123456"))
            << QVariant(QStringLiteral("Chez Amal"));
        // Alternative key names are accepted, and blanks are trimmed both around the whole text
        // and inside each value.
        QTest::newRow("json: host, pairing_code and store_name")
            << QStringLiteral("  {\"host\":\" 192.168.1.42 \",\"port\":8089,\"pairing_code\":\" 123456 \","
                              "\"store_name\":\" Chez Amal \"}\n")
            << true << ip << 8089 << QVariant(QStringLiteral("123456"))
            << QVariant(QStringLiteral("Chez Amal"));
        QTest::newRow("json: port as decimal text")
            << QStringLiteral("{\"ip\":\"192.168.1.42\",\"port\":\"9000\"}") << true << ip << 9000 << none
            << none;
        // A numeric port outside the range refuses the whole payload; it does not fall back to
        // 8089 as an unreadable one does.
        QTest::newRow("json: port above 65535") << QStringLiteral("{\"ip\":\"192.168.1.42\",\"port\":70000}")
                                                << false << QString() << 0 << none << none;
        QTest::newRow("json: port 0") << QStringLiteral("{\"ip\":\"192.168.1.42\",\"port\":0}") << false
                                      << QString() << 0 << none << none;
        QTest::newRow("json: unreadable port is 8089")
            << QStringLiteral("{\"ip\":\"192.168.1.42\",\"port\":\"http\"}") << true << ip << 8089 << none
            << none;
        QTest::newRow("json: without port")
            << QStringLiteral("{\"ip\":\"192.168.1.42\"}") << true << ip << 8089 << none << none;
        // The presence of ip decides, not its content: the empty string is chosen, no host
        // remains, and the usable host key is not consulted.
        QTest::newRow("json: empty ip wins over host")
            << QStringLiteral("{\"ip\":\"\",\"host\":\"192.168.1.42\"}") << false << QString() << 0 << none
            << none;
        QTest::newRow("json: null ip gives way to host")
            << QStringLiteral("{\"ip\":null,\"host\":\"caisse.local\"}") << true
            << QStringLiteral("caisse.local") << 8089 << none << none;
        // The empty store is chosen over store_name, so the result is none and not "Autre". Blank
        // optional fields leave the payload valid, unlike a blank ip.
        QTest::newRow("json: blank pin and store are none")
            << QStringLiteral(
                   "{\"ip\":\"192.168.1.42\",\"pin\":\"  \",\"store\":\"\",\"store_name\":\"Autre\"}")
            << true << ip << 8089 << none << none;
        QTest::newRow("json: numeric pin as text")
            << QStringLiteral("{\"ip\":\"192.168.1.42\",\"pin\":123456}") << true << ip << 8089
            << QVariant(QStringLiteral("123456")) << none;
        QTest::newRow("json: array") << QStringLiteral("[{\"ip\":\"192.168.1.42\"}]") << false << QString()
                                     << 0 << none << none;
        QTest::newRow("json: braces but not JSON")
            << QStringLiteral("{ip: 192.168.1.42}") << false << QString() << 0 << none << none;

        // Links.
        QTest::newRow("pairing link") << QStringLiteral("korva://pair?ip=192.168.1.42&port=8089&pin=654321")
                                      << true << ip << 8089 << QVariant(QStringLiteral("654321")) << none;
        // Plus signs must become spaces before percent sequences are decoded: "Port%2B" then keeps
        // its final plus, while the reverse order would turn it into a space. The port "+9000+"
        // becomes " 9000 " and is trimmed to 9000.
        QTest::newRow("pairing link in capitals, form-encoded store")
            << QStringLiteral("KORVA://pair?host=192.168.1.42&port=+9000+&pairing_code=%20654321&"
                              "store_name=Caf%C3%A9+du+Port%2B")
            << true << ip << 9000 << QVariant(QStringLiteral("654321"))
            << QVariant(QString::fromUtf8("Café du Port+"));
        QTest::newRow("pairing link: first parameter of a name")
            << QStringLiteral("korva://pair?ip=10.0.0.1&ip=10.0.0.2") << true << QStringLiteral("10.0.0.1")
            << 8089 << none << none;
        // The word "pair" sits where a URL has its host, but for this scheme it is not taken as an
        // address.
        QTest::newRow("pairing link with a pin only")
            << QStringLiteral("korva://pair?pin=654321") << false << QString() << 0 << none << none;
        // Stricter than JSON, where a port that cannot be read becomes 8089.
        QTest::newRow("pairing link: port not a number")
            << QStringLiteral("korva://pair?ip=192.168.1.42&port=abc") << false << QString() << 0 << none
            << none;
        // An empty port parameter is an error, whereas a missing one gives 8089.
        QTest::newRow("pairing link: empty port") << QStringLiteral("korva://pair?ip=192.168.1.42&port=")
                                                  << false << QString() << 0 << none << none;
        QTest::newRow("pairing link: port out of range")
            << QStringLiteral("korva://pair?ip=192.168.1.42&port=65536") << false << QString() << 0 << none
            << none;
        QTest::newRow("http link takes its own host and port")
            << QStringLiteral("http://192.168.1.42:9000/pair?pin=111222") << true << ip << 9000
            << QVariant(QStringLiteral("111222")) << none;
        // The default stays 8089, not the usual 443 of https.
        QTest::newRow("https link without a port") << QStringLiteral("https://caisse.local/") << true
                                                   << QStringLiteral("caisse.local") << 8089 << none << none;
        // Host and port are settled separately: ip replaces example.test, while 9000 still comes
        // from the URL because the query has no port.
        QTest::newRow("http link: the parameters win")
            << QStringLiteral("http://example.test:9000/?ip=192.168.1.42&store=Le+Zinc") << true << ip << 9000
            << none << QVariant(QStringLiteral("Le Zinc"));
        // As in JSON, the empty ip hides the host parameter, but here the URL's own host is left
        // to fall back on.
        QTest::newRow("http link: an empty ip uses the URL's host")
            << QStringLiteral("http://192.168.1.42:9000/?ip=&host=10.0.0.1") << true << ip << 9000 << none
            << none;

        // Addresses.
        QTest::newRow("address and port")
            << QStringLiteral("192.168.1.42:8089") << true << ip << 8089 << none << none;
        QTest::newRow("address alone")
            << QStringLiteral(" 192.168.1.42 ") << true << ip << 8089 << none << none;
        QTest::newRow("host name") << QStringLiteral("caisse-principale.local") << true
                                   << QStringLiteral("caisse-principale.local") << 8089 << none << none;
        // A colon announces a port, so a missing number is refused and not replaced by 8089.
        QTest::newRow("address and a lone colon")
            << QStringLiteral("192.168.1.42:") << false << QString() << 0 << none << none;
        QTest::newRow("a colon and a port alone")
            << QStringLiteral(":8089") << false << QString() << 0 << none << none;
        QTest::newRow("space before the colon")
            << QStringLiteral("192.168.1.42 :8089") << false << QString() << 0 << none << none;
        QTest::newRow("port not a number")
            << QStringLiteral("192.168.1.42:http") << false << QString() << 0 << none << none;
        QTest::newRow("port out of range")
            << QStringLiteral("192.168.1.42:99999") << false << QString() << 0 << none << none;
        QTest::newRow("other characters")
            << QStringLiteral("caisse/principale") << false << QString() << 0 << none << none;
        QTest::newRow("empty") << QStringLiteral("   ") << false << QString() << 0 << none << none;
    }
    void payloads()
    {
        QFETCH(QString, text);
        QFETCH(bool, valid);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QVariant, code);
        QFETCH(QVariant, store);

        const std::optional<PairingPayload> payload = KorvaSatelliteClient::parsePairingPayload(text);

        QCOMPARE(payload.has_value(), valid);
        // A refused payload is an empty optional, and dereferencing it below would be undefined
        // behaviour.
        if (!valid)
            return;
        QCOMPARE(payload->host, host);
        QCOMPARE(payload->port, port);
        QCOMPARE(payload->pairingCode, optionalText(code));
        QCOMPARE(payload->storeName, optionalText(store));
    }

    void connectingWithAPayload_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("connectResult");
        QTest::addColumn<QString>("host");
        QTest::addColumn<int>("port");
        QTest::addColumn<QVariant>("code");
        QTest::newRow("with a code") << QStringLiteral(
                                            "{\"ip\":\"127.0.0.1\",\"port\":9000,\"pin\":\"123456\"}")
                                     << true << QStringLiteral("127.0.0.1") << 9000
                                     << QVariant(QStringLiteral("123456"));
        // A refusal by the master comes back as plain false and must not be reported as an
        // unreadable payload.
        QTest::newRow("address only, the master refuses")
            << QStringLiteral("127.0.0.1:9001") << false << QStringLiteral("127.0.0.1") << 9001 << QVariant();
    }
    void connectingWithAPayload()
    {
        QFETCH(QString, text);
        QFETCH(bool, connectResult);
        QFETCH(QString, host);
        QFETCH(int, port);
        QFETCH(QVariant, code);
        ClientFixture fixture;
        auto client = fixture.makeClient();
        client->connectResult = connectResult;

        QCOMPARE(QCoro::waitFor(client->connectFromPairingPayload(text)), connectResult);

        // QCOMPARE leaves the test on failure, so this also protects the first() calls below from
        // an empty list.
        QCOMPARE(client->connectCalls.size(), 1);
        QCOMPARE(client->connectCalls.first().ip, host);
        QCOMPARE(client->connectCalls.first().port, port);
        QCOMPARE(client->connectCalls.first().pairingCode, optionalText(code));
        QVERIFY(!client->errorCode());
    }

    void anUnreadablePayloadIsReported_data()
    {
        QTest::addColumn<SatelliteConnectionState>("state");
        QTest::newRow("discovering") << SatelliteConnectionState::discovering;
        QTest::newRow("pairing required") << SatelliteConnectionState::pairingRequired;
    }
    // A bad payload must leave the connection state as it was, set the error code and message, and
    // notify exactly once. Each row starts from a different state to show that it is kept.
    void anUnreadablePayloadIsReported()
    {
        QFETCH(SatelliteConnectionState, state);
        ClientFixture fixture;
        auto client = fixture.makeClient();
        // The recording client takes the state it is given when asked to connect.
        client->stateAfterConnect = state;
        QCoro::waitFor(client->connectToMaster(QStringLiteral("127.0.0.1"), 9000));
        // The preparatory connection was recorded too and would make the isEmpty check below fail.
        client->connectCalls.clear();
        // Created after the preparatory connection so that its change signals are not counted.
        QSignalSpy notified(client.get(), &KorvaSatelliteClient::changed);

        QCOMPARE(QCoro::waitFor(client->connectFromPairingPayload(QStringLiteral("korva://pair?pin=123456"))),
                 false);

        QVERIFY(client->connectCalls.isEmpty());
        QCOMPARE(client->state(), state);
        QCOMPARE(client->errorCode(), std::optional<QString>(QStringLiteral("INVALID_PAIRING_PAYLOAD")));
        QCOMPARE(client->errorMessage(), std::optional<QString>(kInvalidMessage));
        QCOMPARE(notified.size(), 1);
    }

    void disposedClientDoesNotConnect()
    {
        ClientFixture fixture;
        auto client = fixture.makeClient();
        // With a connect that would succeed, the false below cannot come from a refusal by the
        // recording client.
        client->connectResult = true;
        client->dispose();
        QCOMPARE(QCoro::waitFor(client->connectFromPairingPayload(QStringLiteral("127.0.0.1:9000"))), false);
        QVERIFY(client->connectCalls.isEmpty());
        // After dispose, even unreadable text sets no error, unlike on a live client.
        QCOMPARE(QCoro::waitFor(client->connectFromPairingPayload(QStringLiteral("nonsense payload"))),
                 false);
        QVERIFY(!client->errorCode());
    }
};

// Creates a QCoreApplication, which supplies the event handling for waitFor without needing a
// display.
QTEST_GUILESS_MAIN(TestSatelliteClientPairing)
#include "tst_satellite_client_pairing.moc"
