/*
 * Qt Test cases that run a satellite client through start-up, restart and saving, and check how it
 * restores its identity, lease, master address and offline outbox. A typical case seeds the
 * fixture's preferences and secret store, builds a client on them, waits for init() and then
 * compares the client's getters, the recorded connect and discovery calls, the log lines and the
 * stores themselves. Seeding and the scripted connect result have to come before init(), because
 * that is where stored values are read and the choice between connecting and discovering is made.
 * Two cases use a real settings file in a temporary directory in place of the fixture's
 * preferences.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "fallback_secret_store.h"
#include "file_secret_store.h"
#include "media_cache_service.h"
#include "settings_preference_store.h"
#include "test_support.h"
#include "utils/currency_formatter.h"
#include "utils/json_value_reading.h"

namespace {
// The literal keys under which values are stored. The cases seed and inspect the stores directly
// through them, so the client has to use the same spelling. kToken serves as a key both in the
// preferences and in the secret store.
const QString kId = QStringLiteral("korva_mesh_tv_device_id");
const QString kName = QStringLiteral("korva_mesh_tv_device_name");
const QString kIp = QStringLiteral("korva_mesh_tv_master_ip");
const QString kPort = QStringLiteral("korva_mesh_tv_master_port");
const QString kToken = QStringLiteral("korva_mesh_tv_lease_token");
const QString kStation = QStringLiteral("korva_mesh_tv_station_filter");
// Reference time for lease tokens. A token built with kNow + 1000 is still valid in these cases,
// while one built with exactly kNow has already expired.
constexpr qint64 kNow = 1800000000000;
} // namespace

// Private slots run as test cases, and a slot ending in _data supplies the rows for the slot of
// the same name. A failing QVERIFY or QCOMPARE returns from the slot at once, so later lines may
// rely on earlier checks.
class TestSatelliteClientStartup : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs before the first case and redirects QStandardPaths to test locations, so code asking it
    // for a writable directory stays off the user's real data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Starts with nothing stored: the client has to make up an id and a name, save both, and look
    // for a master because it has no address to connect to.
    void firstStartCreatesTheIdentity()
    {
        ClientFixture fixture;
        auto client = fixture.makeClient();
        // Attached before init(), since a spy records only the signals sent after it was created.
        QSignalSpy notified(client.get(), &KorvaSatelliteClient::changed);
        QCoro::waitFor(client->init());

        const QString id = fixture.preferences->string(kId).value_or(QString());
        // The form of a random (version 4) UUID in lower case and without braces: the third group
        // starts with 4 and the fourth with 8, 9, a or b.
        QVERIFY2(QRegularExpression(
                     QStringLiteral("^[0-9a-f]{8}-[0-9a-f]{4}-4[0-9a-f]{3}-[89ab][0-9a-f]{3}-[0-9a-f]{12}$"))
                     .match(id)
                     .hasMatch(),
                 qPrintable(id));
        QCOMPARE(client->deviceId(), id);
        // The default name carries the first four characters of the id in upper case, so an id
        // starting with 3fa9 gives "TV App-3FA9".
        QCOMPARE(fixture.preferences->string(kName), QStringLiteral("TV App-") + id.left(4).toUpper());
        // No port was stored, so this is the client's default.
        QCOMPARE(client->masterPort(), 8089);
        QVERIFY(client->connectCalls.isEmpty());
        QCOMPARE(client->discoveryStarts, 1);
        // One notification covers the whole of init(), however many values it sets.
        QCOMPARE(notified.size(), 1);

        // The next start on the same device keeps both.
        auto second = fixture.makeClient();
        // Built on the same fixture, so this client finds the id and name that the first one
        // saved.
        QCoro::waitFor(second->init());
        QCOMPARE(second->deviceId(), id);
        QCOMPARE(second->deviceName(), client->deviceName());
    }

    // An invalid QVariant means the key is not written at all, which differs from storing a blank
    // text. Both have to lead to a generated or derived value.
    void identityRestore_data()
    {
        QTest::addColumn<QVariant>("storedId");
        QTest::addColumn<QVariant>("storedName");
        QTest::addColumn<bool>("keepsGeneratedId");
        QTest::addColumn<QString>("expectedName");
        // The expected name stays empty because it depends on the random id; the test derives it
        // from the generated id instead.
        QTest::newRow("blank id counts as absent")
            << QVariant(QStringLiteral("   ")) << QVariant() << true << QString();
        // The spaces around the id are dropped before use, so the name comes from "abcd" and not
        // from a leading space.
        QTest::newRow("stored id without name")
            << QVariant(QStringLiteral(" abcd1234-0000-4000-8000-000000000000 ")) << QVariant() << false
            << QStringLiteral("TV App-ABCD");
        QTest::newRow("stored id and name, trimmed")
            << QVariant(QStringLiteral("abcd1234-0000-4000-8000-000000000000"))
            << QVariant(QStringLiteral("  Écran comptoir ")) << false << QStringLiteral("Écran comptoir");
        QTest::newRow("blank name is derived again")
            << QVariant(QStringLiteral("ffee1234-0000-4000-8000-000000000000"))
            << QVariant(QStringLiteral(" ")) << false << QStringLiteral("TV App-FFEE");
    }
    // Stores what the row provides, starts a client and checks both the values in memory and the
    // name left in the preferences.
    void identityRestore()
    {
        QFETCH(QVariant, storedId);
        QFETCH(QVariant, storedName);
        QFETCH(bool, keepsGeneratedId);
        QFETCH(QString, expectedName);
        ClientFixture fixture;
        if (storedId.isValid())
            fixture.preferences->setString(kId, storedId.toString());
        if (storedName.isValid())
            fixture.preferences->setString(kName, storedName.toString());
        auto client = fixture.makeClient();
        // Read before init(): the client already has a generated id at this point, and init()
        // either keeps it or replaces it with the stored one.
        const QString generated = client->deviceId();
        QCoro::waitFor(client->init());

        if (keepsGeneratedId) {
            QCOMPARE(client->deviceId(), generated);
            QCOMPARE(fixture.preferences->string(kId), generated);
            QCOMPARE(client->deviceName(), QStringLiteral("TV App-") + generated.left(4).toUpper());
        } else {
            QCOMPARE(client->deviceId(), storedId.toString().trimmed());
            QCOMPARE(client->deviceName(), expectedName);
        }
        // Trimming applies to the value in memory only. A usable stored name keeps its spaces in
        // the preferences, so "  Écran comptoir " is still there unchanged, while a missing or
        // blank name is overwritten with the derived one.
        const bool nameWasStored = storedName.isValid() && !storedName.toString().trimmed().isEmpty();
        QCOMPARE(fixture.preferences->string(kName),
                 nameWasStored ? storedName.toString() : client->deviceName());
    }

    // The rows spell out the start-up rule: a connection is tried only with an unexpired lease and
    // a non-blank address. Discovery starts when no connection was tried, or when the attempt
    // failed without the state becoming pairingRequired or revoked.
    void connectionDecision_data()
    {
        QTest::addColumn<QString>("token");
        QTest::addColumn<QString>("masterIp");
        QTest::addColumn<bool>("connectResult");
        QTest::addColumn<int>("stateAfterConnect"); // -1: unchanged
        QTest::addColumn<int>("expectedConnects");
        QTest::addColumn<int>("expectedDiscovery");
        QTest::addColumn<bool>("holdsLease");

        const QString valid = leaseTokenText(kNow + 60000);
        // Ends exactly at kNow, the boundary case: a lease whose end has been reached no longer
        // counts as valid.
        const QString expired = leaseTokenText(kNow);
        QTest::newRow("no lease") << QString() << QStringLiteral("127.0.0.1") << false << -1 << 0 << 1
                                  << false;
        // Text that cannot be decoded yields no lease, so this row behaves like the one without a
        // token.
        QTest::newRow("undecodable token")
            << QStringLiteral("%%garbage%%") << QStringLiteral("127.0.0.1") << false << -1 << 0 << 1 << false;
        // An expired lease is still held by the client, but it does not lead to a connection
        // attempt even though the address is known.
        QTest::newRow("expired lease, address restored")
            << expired << QStringLiteral("127.0.0.1") << false << -1 << 0 << 1 << true;
        QTest::newRow("valid lease without address") << valid << QString() << false << -1 << 0 << 1 << true;
        QTest::newRow("valid lease, blank address")
            << valid << QStringLiteral("   ") << false << -1 << 0 << 1 << true;
        // The state is left alone and connecting returns false, so discovery follows the single
        // failed attempt.
        QTest::newRow("valid lease, master unreachable")
            << valid << QStringLiteral("127.0.0.1") << false << -1 << 1 << 1 << true;
        // Connecting also returns false here, but the state now asks for pairing, and that keeps
        // discovery from starting. The revoked row below works the same way.
        QTest::newRow("valid lease, master asks for a code")
            << valid << QStringLiteral("127.0.0.1") << false << int(SatelliteConnectionState::pairingRequired)
            << 1 << 0 << true;
        QTest::newRow("valid lease, device revoked")
            << valid << QStringLiteral("127.0.0.1") << false << int(SatelliteConnectionState::revoked) << 1
            << 0 << true;
        QTest::newRow("valid lease, reconnected")
            << valid << QStringLiteral("127.0.0.1") << true << int(SatelliteConnectionState::connected) << 1
            << 0 << true;
    }
    // Scripts the outcome of a connection attempt, runs init() and counts the attempts and the
    // discovery starts.
    void connectionDecision()
    {
        QFETCH(QString, token);
        QFETCH(QString, masterIp);
        QFETCH(bool, connectResult);
        QFETCH(int, stateAfterConnect);
        QFETCH(int, expectedConnects);
        QFETCH(int, expectedDiscovery);
        QFETCH(bool, holdsLease);

        ClientFixture fixture;
        if (!token.isEmpty())
            fixture.secrets->write(kToken, token);
        if (!masterIp.isEmpty())
            fixture.preferences->setString(kIp, masterIp);
        // Differs from the default of 8089, so the port check below shows that the stored value
        // was used.
        fixture.preferences->setInteger(kPort, 9100);
        auto client = fixture.makeClient();
        // Set before init(), which makes the connection attempt and acts on this result.
        client->connectResult = connectResult;
        if (stateAfterConnect >= 0)
            client->stateAfterConnect = SatelliteConnectionState(stateAfterConnect);
        QCoro::waitFor(client->init());

        QCOMPARE(client->connectCalls.size(), expectedConnects);
        // Guards first(), which must not be called on an empty list. The attempt made at start-up
        // passes no pairing code; it relies on the restored lease.
        if (expectedConnects) {
            QCOMPARE(client->connectCalls.first().ip, QStringLiteral("127.0.0.1"));
            QCOMPARE(client->connectCalls.first().port, 9100);
            QVERIFY(!client->connectCalls.first().pairingCode.has_value());
        }
        QCOMPARE(client->discoveryStarts, expectedDiscovery);
        QCOMPARE(client->lease().has_value(), holdsLease);
        // An undecodable token stays where it was.
        if (!token.isEmpty())
            QCOMPARE(fixture.secrets->secrets().value(kToken), token);
    }

    void leaseRestoresStoreNameAndCurrency()
    {
        ClientFixture fixture;
        const QString token = leaseTokenText(kNow + 1000);
        // Spaces and a line break around the stored token have to be stripped before it is
        // decoded, and leaseToken() returns the stripped text.
        fixture.secrets->write(kToken, QStringLiteral("  ") + token + QStringLiteral("\n"));
        auto client = fixture.makeClient();
        QCoro::waitFor(client->init());
        QCOMPARE(client->leaseToken(), token);
        QCOMPARE(client->masterStoreName(), QStringLiteral("Chez Amal"));
        QCOMPARE(client->storeName(), QStringLiteral("Chez Amal"));
        QCOMPARE(client->currencySymbol(), QStringLiteral("MAD"));
        // Asked without going through the client: code that formats amounts elsewhere has to see
        // the same symbol as the client reports.
        QCOMPARE(KorvaCurrency::symbol(), QStringLiteral("MAD"));
    }

    // The two rows differ in whether the secret store accepts the token, which decides if the copy
    // in the preferences may be removed.
    void legacyPreferenceTokenLeavesOnlyOnceItsNewHomeConfirmed_data()
    {
        QTest::addColumn<bool>("unavailable");
        QTest::newRow("credential store confirms") << false;
        QTest::newRow("nothing confirms") << true;
    }
    // Moves a token from the preferences to the secret store. The order matters: removing the old
    // copy before the new one is confirmed would lose the lease when the store is unavailable, and
    // the device would have to pair again.
    void legacyPreferenceTokenLeavesOnlyOnceItsNewHomeConfirmed()
    {
        QFETCH(bool, unavailable);
        ClientFixture fixture;
        fixture.secrets->unavailable = unavailable;
        const QString token = leaseTokenText(kNow + 1000);
        fixture.preferences->setString(kToken, token);
        fixture.preferences->setString(kIp, QStringLiteral("127.0.0.1"));
        auto client = fixture.makeClient();
        LogCapture log;
        QCoro::waitFor(client->init());
        QCoro::waitFor(client->persistConnectionState());

        // Either way this run holds the lease and reconnects with it.
        QCOMPARE(client->leaseToken(), token);
        QCOMPARE(client->connectCalls.size(), 1);
        // With the store unavailable the preference copy is the one remaining, so it has to stay;
        // otherwise it has to be gone.
        QCOMPARE(fixture.preferences->contains(kToken), unavailable);
        QCOMPARE(fixture.secrets->secrets().value(kToken), unavailable ? QString() : token);
        const QStringList lines = log.lines();
        // One warning for init() and the save together, and none when the store works.
        QCOMPARE(lines.size(), unavailable ? 1 : 0);
        if (unavailable)
            QVERIFY(lines.first().startsWith(
                QStringLiteral("[KorvaSatelliteClient] Credential store and lease file unavailable: ")));
        // The token grants access to the master, so log text must not contain it even when saving
        // it fails.
        QVERIFY(!log.all().contains(token));

        // Once a later save is confirmed, the preference copy goes.
        fixture.secrets->unavailable = false;
        QCoro::waitFor(client->persistConnectionState());
        QVERIFY(!fixture.preferences->contains(kToken));
        QCOMPARE(fixture.secrets->secrets().value(kToken), token);
    }

    // Starts three clients one after another on the same settings file. The token moves from the
    // preferences to a file of its own, is read back from there, and finally moves to the
    // credential store once that answers.
    void restartWithoutCredentialStoreRestoresTheLeaseFromItsFile()
    {
        // An earlier version left the token in the preferences of a machine without a credential store.
        QTemporaryDir dir;
        const QString settingsFile = dir.filePath(QStringLiteral("Korva TV.conf"));
        const QString token = leaseTokenText(kNow + 60000);
        {
            // The inner scope destroys this store before a client opens the same file, so the
            // clients get the values from disk.
            SettingsPreferenceStore earlier(settingsFile);
            earlier.setString(kToken, token);
            earlier.setString(kIp, QStringLiteral("127.0.0.1"));
        }
        ClientFixture fixture;
        fixture.secrets->unavailable = true;
        auto file = std::make_shared<FileSecretStore>(dir.filePath(QStringLiteral("data/secrets")));
        // Tries the fixture's store first and turns to the file store when that one is
        // unavailable.
        auto secrets = std::make_shared<FallbackSecretStore>(fixture.secrets, file);
        // Acts as one program start: a new preference store reads the settings file again and a
        // new client runs init() and a save. The secret stores are shared between starts. The
        // clock is captured by reference, so the fixture has to outlive the clients.
        const auto start = [&] {
            auto preferences = std::make_shared<SettingsPreferenceStore>(settingsFile);
            auto client = std::make_unique<RecordingClient>(
                KorvaSatelliteClient::Services{preferences, secrets, [&] { return fixture.clock; }});
            client->connectResult = true;
            client->stateAfterConnect = SatelliteConnectionState::connected;
            QCoro::waitFor(client->init());
            QCoro::waitFor(client->persistConnectionState());
            return client;
        };
        // Returns true when the file cannot be opened, so the negated checks below fail instead of
        // passing on a file that was not read.
        const auto preferenceFileHoldsTheToken = [&] {
            QFile stored(settingsFile);
            if (!stored.open(QIODevice::ReadOnly))
                return true;
            const QByteArray contents = stored.readAll();
            // Looks for the end of the key as well as the first 24 characters of the token, so a
            // leftover key or a partial copy of the value is noticed too.
            return contents.contains("lease_token") || contents.contains(token.left(24).toUtf8());
        };

        LogCapture log;
        auto first = start();
        QCOMPARE(first->leaseToken(), token);
        QVERIFY(!preferenceFileHoldsTheToken());
        // Reads the file store directly, not through the fallback, to show where the token really
        // went.
        QCOMPARE(QCoro::waitFor(file->read(kToken)).secret, token);
        QVERIFY(fixture.secrets->secrets().isEmpty());
        // Ends the first client before the next one starts, as leaving the program would.
        first.reset();

        // The restart finds the lease in its file and reconnects without pairing again.
        auto second = start();
        QCOMPARE(second->leaseToken(), token);
        QVERIFY(second->lease().has_value());
        QCOMPARE(second->connectCalls.size(), 1);
        QCOMPARE(second->discoveryStarts, 0);
        QVERIFY(!preferenceFileHoldsTheToken());
        const QStringList lines = log.lines();
        QCOMPARE(lines.size(), 2); // once per client
        for (const QString &line : lines)
            QVERIFY2(line.startsWith(QStringLiteral("[KorvaSatelliteClient] Credential store unavailable, "
                                                    "the lease is kept in a file of its own")),
                     qPrintable(line));
        QVERIFY(!log.all().contains(token));
        second.reset();

        // The credential store answers again: the lease moves there and its file goes.
        fixture.secrets->unavailable = false;
        // The same start now ends with the token in the credential store. The file has to be
        // deleted after the move, or a second copy of the lease would stay on disk.
        auto third = start();
        QCOMPARE(third->leaseToken(), token);
        QCOMPARE(fixture.secrets->secrets().value(kToken), token);
        QVERIFY(!QFile::exists(file->filePath(kToken)));
        QVERIFY(!preferenceFileHoldsTheToken());
    }

    // Checks the settings file as raw bytes after a save, with a token in it beforehand and a
    // working secret store.
    void tokenNeverReachesThePreferenceFile()
    {
        QTemporaryDir dir;
        const QString file = dir.filePath(QStringLiteral("Korva TV.conf"));
        const QString token = leaseTokenText(kNow + 1000);
        // The temporary store is destroyed at the end of this statement, before the file is opened
        // again below.
        SettingsPreferenceStore(file).setString(kToken, token);

        ClientFixture fixture;
        auto settings = std::make_shared<SettingsPreferenceStore>(file);
        // Built directly instead of through makeClient(), so that the client uses the settings
        // file and not the fixture's preferences.
        RecordingClient client({settings, fixture.secrets, [&] { return fixture.clock; }});
        QCoro::waitFor(client.init());
        QCoro::waitFor(client.persistConnectionState());

        QFile stored(file);
        QVERIFY(stored.open(QIODevice::ReadOnly));
        const QByteArray contents = stored.readAll();
        // Shows that the client did write to this file; without it the two checks that follow
        // could pass on an empty one.
        QVERIFY(contents.contains(client.deviceId().toUtf8()));
        QVERIFY(!contents.contains("lease_token"));
        QVERIFY(!contents.contains(token.left(24).toUtf8()));
        QCOMPARE(fixture.secrets->secrets().value(kToken), token);
    }

    // Checks that a save writes what the client holds in memory, including a lease that has
    // expired.
    void persistWritesTheSettings()
    {
        ClientFixture fixture;
        fixture.preferences->setString(kIp, QStringLiteral("127.0.0.7"));
        fixture.preferences->setInteger(kPort, 9001);
        fixture.secrets->write(kToken, leaseTokenText(kNow - 1));
        auto client = fixture.makeClient();
        QCoro::waitFor(client->init());
        // Removed after init() has read them, so whatever is found after the save must have been
        // written by the client.
        fixture.preferences->remove(kIp);
        fixture.preferences->remove(kPort);
        fixture.secrets->remove(kToken);

        QCoro::waitFor(client->persistConnectionState());
        QCOMPARE(fixture.preferences->string(kIp), QStringLiteral("127.0.0.7"));
        QCOMPARE(fixture.preferences->integer(kPort), qint64(9001));
        QCOMPARE(fixture.secrets->secrets().value(kToken), leaseTokenText(kNow - 1));
        // No station filter was set, so the save leaves its key out instead of storing an empty
        // value.
        QVERIFY(!fixture.preferences->contains(kStation));
    }

    void preferenceFailuresAreLoggedAndStartUpGoesOn()
    {
        ClientFixture fixture;
        // Text that cannot be read as a number makes loading fail halfway: the address is read
        // before the port, the lease after it.
        fixture.preferences->setRaw(kPort, QStringLiteral("not a port"));
        fixture.preferences->setString(kIp, QStringLiteral("127.0.0.1"));
        fixture.secrets->write(kToken, leaseTokenText(kNow + 1000));
        auto client = fixture.makeClient();
        QSignalSpy notified(client.get(), &KorvaSatelliteClient::changed);
        LogCapture log;
        QCoro::waitFor(client->init());

        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines().first().startsWith(
            QStringLiteral("[KorvaSatelliteClient] Failed loading preferences: ")));
        // What came before the failure is kept; the lease after it was never read.
        QCOMPARE(client->masterIp(), QStringLiteral("127.0.0.1"));
        QVERIFY(!client->lease().has_value());
        // Start-up still finishes after the failure: listeners are told once, and discovery starts
        // because there is no lease to connect with.
        QCOMPARE(notified.size(), 1);
        QCOMPARE(client->discoveryStarts, 1);
    }

    // Saves without a preceding init(). The refused write ends up as a log line and does not reach
    // the caller.
    void persistFailureIsLogged()
    {
        ClientFixture fixture;
        auto client = fixture.makeClient();
        fixture.preferences->failWrites = true;
        LogCapture log;
        QCoro::waitFor(client->persistConnectionState());
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines().first().startsWith(
            QStringLiteral("[KorvaSatelliteClient] Failed persisting lease: ")));
    }

    // A renewed lease has to reach the secret store even when the preferences cannot be written,
    // or the next start would fall back to the old token.
    void aRenewedLeaseIsStoredWhenThePreferencesRefuseWrites()
    {
        ClientFixture fixture;
        auto client = fixture.makeClient();
        fixture.preferences->failWrites = true; // a full disk
        const QString token = leaseTokenText(kNow + 3'600'000);
        LogCapture log;
        // A renewal arrives as a JSON object with the event name and a payload holding the new
        // token.
        client->handleWsMessage(QString::fromUtf8(
            QJsonDocument(
                QJsonObject{{QStringLiteral("event"), QStringLiteral("LEASE_REFRESHED")},
                            {QStringLiteral("payload"), QJsonObject{{QStringLiteral("lease_token"), token}}}})
                .toJson(QJsonDocument::Compact)));
        // handleWsMessage() gives the test nothing to wait for, so this keeps the event loop
        // running and compares again until the token appears or the time limit passes.
        QTRY_COMPARE(fixture.secrets->secrets().value(kToken), token);
        QCOMPARE(log.lines().size(), 1);
        QVERIFY(log.lines().first().startsWith(
            QStringLiteral("[KorvaSatelliteClient] Failed persisting lease: ")));
    }

    // Spaces around the stored filter are dropped, so "  grill " becomes "grill".
    void storedStationFilter()
    {
        ClientFixture fixture;
        fixture.preferences->setString(kStation, QStringLiteral("  grill "));
        auto client = fixture.makeClient();
        QCoro::waitFor(client->init());
        QCOMPARE(client->stationFilter(), QStringLiteral("grill"));
    }

    // Texts as they might be found in the preferences, with the keys expected in the outbox after
    // loading and the number of log lines.
    void outboxLoading_data()
    {
        QTest::addColumn<QString>("stored");
        QTest::addColumn<QStringList>("expectedKeys");
        QTest::addColumn<int>("expectedLogLines");
        // The arguments are pieces of JSON inserted as they are, so a text brings its own quotes.
        // That lets a row pass null as a path or an array as a body.
        const auto entry = [](const QString &key, const QString &path, const QString &body) {
            return QStringLiteral(
                       R"({"idempotency_key":%1,"path":%2,"body":%3,"created_at":"2026-12-20T10:00:00.000"})")
                .arg(key, path, body);
        };
        // The first key is trimmed from " k1 " to "k1", which makes the second entry a duplicate.
        // The others fall away for an empty key, a null path, a body that is not an object, and a
        // bare 7 that is no entry at all. None of this is logged.
        QTest::newRow("duplicates and broken entries dropped")
            << QStringLiteral("[%1,%2,%3,%4,%5,7]")
                   .arg(entry(QStringLiteral("\" k1 \""), QStringLiteral("\"/api/kds/orders/1/bump\""),
                              QStringLiteral("{}")),
                        entry(QStringLiteral("\"k1\""), QStringLiteral("\"/x\""), QStringLiteral("{}")),
                        entry(QStringLiteral("\"\""), QStringLiteral("\"/x\""), QStringLiteral("{}")),
                        entry(QStringLiteral("\"k3\""), QStringLiteral("null"), QStringLiteral("{}")),
                        entry(QStringLiteral("\"k4\""), QStringLiteral("\"/x\""), QStringLiteral("[1]")))
            << QStringList{QStringLiteral("k1")} << 0;
        // Text that does not parse is logged and leaves the outbox as it was. The rows below keep
        // it too, but without a log line.
        QTest::newRow("not JSON") << QStringLiteral("[{") << QStringList{QStringLiteral("previous")} << 1;
        QTest::newRow("not an array")
            << QStringLiteral(R"({"a":1})") << QStringList{QStringLiteral("previous")} << 0;
        // JSON all the same, though Qt's reader refuses a bare value at the top level.
        QTest::newRow("a bare number")
            << QStringLiteral(" 42 ") << QStringList{QStringLiteral("previous")} << 0;
        QTest::newRow("a bare text") << QStringLiteral(R"("k1")") << QStringList{QStringLiteral("previous")}
                                     << 0;
        // Blank text is not valid JSON either, yet it counts as nothing stored and is not
        // reported.
        QTest::newRow("blank") << QStringLiteral("  ") << QStringList{QStringLiteral("previous")} << 0;
    }
    // Loads twice, so that a row can tell an outbox left alone from one that was replaced or
    // emptied.
    void outboxLoading()
    {
        QFETCH(QString, stored);
        QFETCH(QStringList, expectedKeys);
        QFETCH(int, expectedLogLines);
        ClientFixture fixture;
        auto client = fixture.makeClient();
        // The first load puts the entry "previous" into the outbox. If the second load rejects its
        // text, that key has to be the one still there.
        fixture.preferences->setString(
            KorvaSatelliteClient::outboxPreferenceKey(),
            QStringLiteral(R"([{"idempotency_key":"previous","path":"/p","body":{}}])"));
        QCoro::waitFor(client->loadOfflineOutbox());
        fixture.preferences->setString(KorvaSatelliteClient::outboxPreferenceKey(), stored);
        // Created after the first load, so it counts only the lines written by the second.
        LogCapture log;
        QCoro::waitFor(client->loadOfflineOutbox());
        QStringList keys;
        for (const QJsonObject &entry : client->offlineOutbox())
            keys.append(entry.value(QLatin1StringView("idempotency_key")).toString());
        QCOMPARE(keys, expectedKeys);
        QCOMPARE(log.lines().size(), expectedLogLines);
    }

    // Stores 250 entries, k0 to k249, without dates. Loading keeps the first 200 in order, so the
    // last one is k199 and k200 to k249 are dropped.
    void outboxKeepsTheFirst200AndStampsMissingDates()
    {
        ClientFixture fixture;
        QStringList entries;
        for (int i = 0; i < 250; ++i)
            entries.append(QStringLiteral(R"({"idempotency_key":"k%1","path":"/p","body":{"n":%1}})").arg(i));
        fixture.preferences->setString(KorvaSatelliteClient::outboxPreferenceKey(),
                                       QLatin1Char('[') + entries.join(QLatin1Char(',')) + QLatin1Char(']'));
        auto client = fixture.makeClient();
        QCoro::waitFor(client->init());
        QCOMPARE(client->offlineOutbox().size(), 200);
        QCOMPARE(client->offlineOutbox().last().value(QLatin1StringView("idempotency_key")).toString(),
                 QStringLiteral("k199"));
        // An entry without a date gets the time of the client's clock, written as local ISO text.
        QCOMPARE(client->offlineOutbox().first().value(QLatin1StringView("created_at")).toString(),
                 JsonValueReading::toLocalIsoText(fixture.clock));
    }

    // After init() the media cache has a directory, and it exists on disk.
    void startUpPreparesTheMediaCache()
    {
        ClientFixture fixture;
        auto client = fixture.makeClient();
        QCoro::waitFor(client->init());
        // Checked first because the next line dereferences the optional.
        QVERIFY(client->mediaCache()->cacheDirectory().has_value());
        QVERIFY(QDir(*client->mediaCache()->cacheDirectory()).exists());
    }
};

// Provides a main() with a core application and no GUI, which is enough for the event loop these
// cases wait on. The moc output is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestSatelliteClientStartup)
#include "tst_satellite_client_startup.moc"
