/*
 * Exercises a satellite client's text and address parsing, its state before any start, and what it
 * still does once disposed. The parsing tests are tables of rows run through one comparison, while
 * the lifecycle tests build a client from the shared fixture and watch its signals. Two ways of
 * signalling matter here: `safeNotifyListeners()` reaches listeners at once, whereas
 * `emitOnStream()` waits for the event loop. Tests that expect silence must therefore let the loop
 * run before they count signals.
 */
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include <qcoro/qcorosignal.h>

#include "media_cache_service.h"
#include "test_support.h"

namespace {

/// A credential store that answers only when the test opens the gate.
class Gate : public QObject {
    Q_OBJECT
Q_SIGNALS:
    void opened();
};

// Holds a start open at its credential read so that a test can act in the middle of it. Writes and
// removals report success at once and store nothing.
class GatedSecretStore final : public SecretStore {
public:
    explicit GatedSecretStore(Gate *gate)
        : m_gate(gate)
    {
    }
    QCoro::Task<ReadResult> read(QString) override
    {
        // The signal isn't remembered: an emission before the read has reached this await would
        // leave it waiting for good.
        co_await qCoro(m_gate, &Gate::opened);
        // The answer is a found token, so a client that ends up without a lease has dropped the
        // result rather than met an empty store.
        co_return ReadResult{ReadOutcome::found, leaseTokenText(1900000000000), {}};
    }
    QCoro::Task<WriteResult> write(QString, QString) override { co_return WriteResult{true, {}}; }
    QCoro::Task<WriteResult> remove(QString) override { co_return WriteResult{true, {}}; }

private:
    // Not owned. The gate must outlive the store, which is why the test declares it before the
    // client.
    Gate *m_gate;
};

} // namespace

class TestSatelliteClientState : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sends the standard paths to Qt's test locations, away from the user's own settings and data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Only a top-level object yields keys. The array row holds two elements yet expects 0, so
    // valid JSON of another shape counts the same as malformed or empty text: an empty map.
    void tryDecodeMap_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<int>("keys");
        QTest::newRow("object") << QStringLiteral(R"({"a":1,"b":[2]})") << 2;
        QTest::newRow("array") << QStringLiteral("[1,2]") << 0;
        QTest::newRow("null literal") << QStringLiteral("null") << 0;
        QTest::newRow("empty") << QString() << 0;
        QTest::newRow("white space") << QStringLiteral(" \n\t ") << 0;
        QTest::newRow("malformed") << QStringLiteral(R"({"a":)") << 0;
        QTest::newRow("html error page") << QStringLiteral("<html><body>502</body></html>") << 0;
    }
    void tryDecodeMap()
    {
        QFETCH(QString, text);
        QFETCH(int, keys);
        QCOMPARE(KorvaSatelliteClient::tryDecodeMap(text).size(), keys);
    }

    void normalizeFailoverUrl_data()
    {
        QTest::addColumn<QString>("value");
        QTest::addColumn<QString>("expected");
        QTest::newRow("bare address")
            << QStringLiteral(" 127.0.0.2 ") << QStringLiteral("http://127.0.0.2:8089");
        QTest::newRow("path dropped")
            << QStringLiteral("https://pos.local:9443/api?x=1") << QStringLiteral("https://pos.local:9443");
        // A port outside 1 to 65535 rejects the whole value; it doesn't fall back to 8089.
        QTest::newRow("port zero") << QStringLiteral("127.0.0.2:0") << QString();
        QTest::newRow("port too large") << QStringLiteral("127.0.0.2:70000") << QString();
        QTest::newRow("empty") << QStringLiteral("   ") << QString();
        QTest::newRow("unparsable") << QStringLiteral("http://[bad") << QString();
        QTest::newRow("IPv6 address")
            << QStringLiteral("http://[::1]:8099") << QStringLiteral("http://[::1]:8099");
        QTest::newRow("bare IPv6 address")
            << QStringLiteral("[fd00::5]") << QStringLiteral("http://[fd00::5]:8089");
    }
    void normalizeFailoverUrl()
    {
        QFETCH(QString, value);
        QFETCH(QString, expected);
        // A rejected value comes back as an empty optional, which `value_or` turns into the empty
        // string those rows expect.
        QCOMPARE(RecordingClient::normalizeFailoverUrl(value).value_or(QString()), expected);
    }

    // The default name stands in only when there is no lease. A lease without a name gives an
    // empty one, and a name of two blanks stays two blanks, although " Le Zinc " loses its outer
    // spaces.
    void storeName_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("expected");
        QTest::newRow("no lease") << QString() << QStringLiteral("Korva POS");
        QTest::newRow("lease without client name") << leaseTokenText(1, QString()) << QString();
        QTest::newRow("lease with blank client name")
            << leaseTokenText(1, QStringLiteral("  ")) << QStringLiteral("  ");
        QTest::newRow("lease with client name")
            << leaseTokenText(1, QStringLiteral(" Le Zinc ")) << QStringLiteral("Le Zinc");
    }
    void storeName()
    {
        QFETCH(QString, token);
        QFETCH(QString, expected);
        ClientFixture fixture;
        // The token must be in the store before `init()`, which reads the lease from there. An
        // empty token stands for a store without one.
        if (!token.isEmpty())
            fixture.secrets->write(QStringLiteral("korva_mesh_tv_lease_token"), token);
        auto client = fixture.makeClient();
        QCoro::waitFor(client->init());
        QCOMPARE(client->storeName(), expected);
    }

    // `init()` isn't called here, so these are the values a client has from construction alone.
    void keysCarryTheAppTypePrefix()
    {
        ClientFixture fixture;
        auto client = fixture.makeClient();
        QCOMPARE(client->appType(), SatelliteAppType::tv);
        QCOMPARE(client->prefsPrefix(), QStringLiteral("korva_mesh_tv_"));
        QCOMPARE(client->kStationFilter(), QStringLiteral("korva_mesh_tv_station_filter"));
        QCOMPARE(client->state(), SatelliteConnectionState::disconnected);
        QCOMPARE(client->discoveryPort(), 8090);
        QCOMPARE(client->kdsWarningMinutes(), 8);
        QCOMPARE(client->reconnectBaseDelay, std::chrono::milliseconds(4000));
        QVERIFY(!client->masterIp().has_value());
        QVERIFY(client->kitchenOrders().isEmpty() && client->tables().isEmpty());
        QCOMPARE(client->tableAccessConfig(), TableAccessConfig());
        QCOMPARE(client->waiterPayConfig().waiterPayAllowCash(), true);
        QCOMPARE(client->waiterPayConfig().waiterPayEnabled(), false);
    }

    void disposeTwiceIsHarmlessAndSilent()
    {
        ClientFixture fixture;
        auto client = fixture.makeClient();
        QSignalSpy notified(client.get(), &KorvaSatelliteClient::changed);
        QSignalSpy revoked(client.get(), &KorvaSatelliteClient::sessionRevoked);
        // Queued ahead of `dispose()`, so the test also covers an emission already pending at that
        // moment, not just one requested afterwards.
        client->emitOnStream(
            [raw = client.get()] { Q_EMIT raw->sessionRevoked(QStringLiteral("queued before")); });

        client->dispose();
        client->dispose();
        QVERIFY(client->isDisposed());
        QVERIFY(client->reconnectSuppressed());
        QVERIFY(client->mediaCache()->isDisposed());

        client->safeNotifyListeners();
        client->emitOnStream([raw = client.get()] { Q_EMIT raw->sessionRevoked(QStringLiteral("after")); });
        // Starting a disposed client must still complete, or this wait would not return, and it
        // must not begin discovery.
        QCoro::waitFor(client->init());
        // Gives queued emissions their turn; without it the zero count for `sessionRevoked` could
        // simply mean that nothing had been delivered yet.
        QCoreApplication::processEvents();
        QCOMPARE(notified.size(), 0);
        QCOMPARE(revoked.size(), 0);
        QCOMPARE(client->discoveryStarts, 0);
    }

    void disposeWhileStartingStopsQuietly()
    {
        Gate gate;
        ClientFixture fixture;
        // A stored master address gives the start something to connect to, so that the empty
        // `connectCalls` at the end carries meaning.
        fixture.preferences->setString(QStringLiteral("korva_mesh_tv_master_ip"),
                                       QStringLiteral("127.0.0.1"));
        // Built by hand instead of through `makeClient()` to put the gated store in place of the
        // fixture's. The clock lambda refers to the fixture, which therefore has to be declared
        // first.
        RecordingClient client(
            {fixture.preferences, std::make_shared<GatedSecretStore>(&gate), [&] { return fixture.clock; }});
        QSignalSpy notified(&client, &KorvaSatelliteClient::changed);
        auto start = client.init();
        // Proves that the start is suspended at the gate; had it already finished, `dispose()`
        // would come too late to test anything.
        QVERIFY(!start.isReady());
        client.dispose();
        // Resumes the read after disposal: the token does arrive, and the client must neither keep
        // it as a lease nor notify, connect or start discovery.
        Q_EMIT gate.opened();
        QCoro::waitFor(start);
        QVERIFY(!client.lease().has_value());
        QCOMPARE(notified.size(), 0);
        QVERIFY(client.connectCalls.isEmpty());
        QCOMPARE(client.discoveryStarts, 0);
    }

    void streamsDeliverInALaterTurn()
    {
        ClientFixture fixture;
        auto client = fixture.makeClient();
        QStringList order;
        connect(client.get(), &KorvaSatelliteClient::changed, this,
                [&] { order.append(QStringLiteral("changed")); });
        connect(client.get(), &KorvaSatelliteClient::sessionRevoked, this,
                [&](const QString &message) { order.append(message); });
        // Requested first but expected second: "changed" is in the list as soon as
        // `safeNotifyListeners()` returns, and "revoked" joins it only when `QTRY_COMPARE` runs
        // the event loop.
        client->emitOnStream([raw = client.get()] { Q_EMIT raw->sessionRevoked(QStringLiteral("revoked")); });
        client->safeNotifyListeners();
        QCOMPARE(order, QStringList{QStringLiteral("changed")});
        QTRY_COMPARE(order, (QStringList{QStringLiteral("changed"), QStringLiteral("revoked")}));
    }
};

// No window is needed, so a core application is enough. The moc include below is required because
// the `Q_OBJECT` classes live in this source file.
QTEST_GUILESS_MAIN(TestSatelliteClientState)
#include "tst_satellite_client_state.moc"
