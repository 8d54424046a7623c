#include <QJsonDocument>
#include <QRegularExpression>
#include <QTest>

#include "models/satellite_mesh_models.h"

namespace {
// Invalid JSON ends up as an empty object here, which the readers then fill with defaults.
QJsonObject object(const QByteArray &json)
{
    return QJsonDocument::fromJson(json).object();
}

// Fills each field, and where leaseDefaults shows a default it picks another value, such as port
// 9000 instead of 8089 or tier "enterprise" instead of "pro". A field lost on the way through a
// token therefore shows up as a difference. The client name holds accents and a symbol to exercise
// the text encoding.
LanLeaseToken sampleLease()
{
    return LanLeaseToken({
        .deviceId = QStringLiteral("0f8fad5b-d9cb-469f-a165-70867728950e"),
        .deviceName = QStringLiteral("TV App-0F8F"),
        .appType = SatelliteAppType::tvBrowser,
        .clientName = QStringLiteral("Café Zénith ☕"),
        .tenantSlug = QStringLiteral("zenith"),
        .masterHwid = QStringLiteral("HW-1"),
        .masterIp = QStringLiteral("127.0.0.1"),
        .masterPort = 9000,
        .tier = QStringLiteral("enterprise"),
        .currencySymbol = QStringLiteral("€"),
        .issuedAtMs = 1700000000000,
        .validUntilMs = 1900000000000,
        .signature = QStringLiteral("sig+/=="),
    });
}
} // namespace

// Must stand at global scope, outside the unnamed namespace, because the macro specialises a Qt
// template.
Q_DECLARE_METATYPE(SatelliteAppType)

class TestSatelliteMeshModels : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Matching ignores case and surrounding blanks, and several words may lead to one type: "TV"
    // and "calling" both give tv.
    void appTypeFromCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<SatelliteAppType>("expected");
        QTest::newRow("TV with blanks") << QStringLiteral("  TV ") << SatelliteAppType::tv;
        QTest::newRow("Serveur capitalised") << QStringLiteral("Serveur") << SatelliteAppType::waiter;
        QTest::newRow("calling") << QStringLiteral("calling") << SatelliteAppType::tv;
        QTest::newRow("borne") << QStringLiteral("BORNE") << SatelliteAppType::kiosk;
        QTest::newRow("smart_tv") << QStringLiteral("smart_tv") << SatelliteAppType::tvBrowser;
        QTest::newRow("cuisine") << QStringLiteral("cuisine") << SatelliteAppType::kds;
        QTest::newRow("waitertablet") << QStringLiteral("WaiterTablet") << SatelliteAppType::waiter;
        // Unknown and empty codes fall back to kds, so a caller cannot tell them from a real kds
        // code.
        QTest::newRow("unknown") << QStringLiteral("toaster") << SatelliteAppType::kds;
        QTest::newRow("nothing") << QString() << SatelliteAppType::kds;
    }
    void appTypeFromCode()
    {
        QFETCH(QString, code);
        QFETCH(SatelliteAppType, expected);
        QCOMPARE(satelliteAppTypeFromCode(code), expected);
    }

    void appTypeCodesRoundTrip()
    {
        // The list is written by hand, so a new type must be added to it. A code that the reader
        // does not know comes back as kds and fails the comparison, except for kds itself, which
        // would pass through the fallback.
        for (auto type : {SatelliteAppType::kds, SatelliteAppType::kiosk, SatelliteAppType::tv,
                          SatelliteAppType::tvBrowser, SatelliteAppType::waiter})
            QCOMPARE(satelliteAppTypeFromCode(satelliteAppTypeCode(type)), type);
        QCOMPARE(satelliteAppTypeCode(SatelliteAppType::tvBrowser), QStringLiteral("tv_browser"));
        QCOMPARE(satelliteAppTypeBadgeTitle(SatelliteAppType::tvBrowser), QStringLiteral("Korva TV"));
    }

    void leaseDefaults()
    {
        // The explicit null and the absent keys are treated alike: both give the default.
        const LanLeaseToken lease = LanLeaseToken::fromJson(object(R"({"device_name":null})"));
        QCOMPARE(lease.deviceName(), QStringLiteral("Terminal"));
        QCOMPARE(lease.tier(), QStringLiteral("pro"));
        QCOMPARE(lease.tenantSlug(), QStringLiteral("default"));
        QCOMPARE(lease.currencySymbol(), QStringLiteral("DH"));
        QCOMPARE(lease.appType(), SatelliteAppType::kds);
        QCOMPARE(lease.masterPort(), 8089);
        QCOMPARE(lease.validUntilMs(), 0);
        // A lease without an expiry holds 0 and is already expired at the epoch itself; 0 does not
        // mean unlimited.
        QVERIFY(!lease.isValidAt(QDateTime::fromMSecsSinceEpoch(0)));
    }

    void leaseReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("port");
        QTest::addColumn<QString>("clientName");
        QTest::newRow("port as text") << QByteArray(R"({"master_port":"9000"})") << qint64(9000) << QString();
        QTest::newRow("port letters") << QByteArray(R"({"master_port":"abc"})") << qint64(8089) << QString();
        QTest::newRow("port with fraction")
            << QByteArray(R"({"master_port":9000.5})") << qint64(8089) << QString();
        QTest::newRow("texts not trimmed, numbers as text")
            << QByteArray(R"({"client_name":"  Chez Nous ","master_port":9001})") << qint64(9001)
            << QStringLiteral("  Chez Nous ");
        QTest::newRow("number as client name")
            << QByteArray(R"({"client_name":5})") << qint64(8089) << QStringLiteral("5");
    }
    void leaseReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, port);
        QFETCH(QString, clientName);
        const LanLeaseToken lease = LanLeaseToken::fromJson(object(json));
        QCOMPARE(lease.masterPort(), port);
        QCOMPARE(lease.clientName(), clientName);
    }

    void leaseWriterKeyOrder()
    {
        QCOMPARE(sampleLease().toJson().keys(),
                 QStringList({"device_id", "device_name", "app_type", "client_name", "tenant_slug",
                              "master_hwid", "master_ip", "master_port", "tier", "currency_symbol",
                              "issued_at_ms", "valid_until_ms", "signature"}));
        QCOMPARE(sampleLease().toJson().value(QStringLiteral("app_type")).toString(),
                 QStringLiteral("tv_browser"));
    }

    void tokenRoundTrip()
    {
        const LanLeaseToken lease = sampleLease();
        const QString token = lease.encodeToken();
        // The token may hold only the URL-safe alphabet, with "-" and "_" in place of "+" and "/",
        // plus "=" as padding. The "+" and "/" in the sample signature sit inside the encoded JSON
        // and so do not appear.
        QVERIFY(QRegularExpression(QStringLiteral("^[A-Za-z0-9_=-]+$")).match(token).hasMatch());
        // Blanks and line breaks around a token, as copying can leave them, must not prevent
        // decoding.
        const auto decoded = LanLeaseToken::decodeToken(QStringLiteral("  ") + token + QStringLiteral("\n"));
        QVERIFY(decoded.has_value());
        QCOMPARE(decoded->fields(), lease.fields());
        // Non-ASCII characters travel as UTF-8, not as escapes.
        const QByteArray json = QByteArray::fromBase64(token.toLatin1(), QByteArray::Base64UrlEncoding);
        QVERIFY(json.contains("Café Zénith ☕"));
        // The JSON inside the token keeps the writer's order, with device_id first, and is
        // compact, with no space after the brace or colon.
        QVERIFY(json.startsWith("{\"device_id\":\"0f8fad5b"));
    }

    void tokenDecodeFailures_data()
    {
        QTest::addColumn<QString>("token");
        QTest::newRow("empty") << QString();
        QTest::newRow("blank") << QStringLiteral("   ");
        QTest::newRow("not base64") << QStringLiteral("*** not a token ***");
        QTest::newRow("non-UTF-8 bytes")
            << QString::fromLatin1(QByteArray("\xff\xfe{\"a\":1}").toBase64(QByteArray::Base64UrlEncoding));
        QTest::newRow("json array") << QString::fromLatin1(
            QByteArray("[1,2]").toBase64(QByteArray::Base64UrlEncoding));
        QTest::newRow("malformed json")
            << QString::fromLatin1(QByteArray("{\"a\":").toBase64(QByteArray::Base64UrlEncoding));
    }
    void tokenDecodeFailures()
    {
        QFETCH(QString, token);
        QVERIFY(!LanLeaseToken::decodeToken(token).has_value());
    }

    void validityBoundary()
    {
        const LanLeaseToken lease({.validUntilMs = 1800000000000});
        // The end is exclusive: the lease still holds at 1799999999999 and no longer at
        // 1800000000000, the very millisecond it names.
        QVERIFY(!lease.isValidAt(QDateTime::fromMSecsSinceEpoch(1800000000000)));
        QVERIFY(lease.isValidAt(QDateTime::fromMSecsSinceEpoch(1799999999999)));
        QVERIFY(!lease.isValidAt(QDateTime::fromMSecsSinceEpoch(1800000000001)));
    }

    void discoveredMasterReading_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("ip");
        QTest::addColumn<qint64>("port");
        QTest::addColumn<QString>("storeName");
        QTest::addColumn<bool>("pairingCodeRequired");
        QTest::newRow("blank ip uses fallback")
            << QByteArray(R"({"ip":"   ","port":"9000"})") << QStringLiteral("10.0.0.9") << qint64(9000)
            << QStringLiteral("Korva POS (Caisse Principale)") << false;
        QTest::newRow("empty store name")
            << QByteArray(R"({"ip":" 127.0.0.1 ","store_name":""})") << QStringLiteral("127.0.0.1")
            << qint64(8089) << QStringLiteral("Korva POS (Caisse Principale)") << false;
        QTest::newRow("pairing flag as text")
            << QByteArray(R"({"pairing_code_required":"true"})") << QStringLiteral("10.0.0.9") << qint64(8089)
            << QStringLiteral("Korva POS (Caisse Principale)") << false;
        QTest::newRow("pairing flag as number")
            << QByteArray(R"({"pairing_code_required":1})") << QStringLiteral("10.0.0.9") << qint64(8089)
            << QStringLiteral("Korva POS (Caisse Principale)") << false;
        QTest::newRow("everything given")
            << QByteArray(
                   R"({"ip":"127.0.0.2","port":8100,"store_name":"  Le Comptoir ","pairing_code_required":true})")
            << QStringLiteral("127.0.0.2") << qint64(8100) << QStringLiteral("Le Comptoir") << true;
    }
    void discoveredMasterReading()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, ip);
        QFETCH(qint64, port);
        QFETCH(QString, storeName);
        QFETCH(bool, pairingCodeRequired);
        const QDateTime now = QDateTime(QDate(2026, 12, 21), QTime(9, 30, 1, 250));
        const auto master = DiscoveredMasterPos::fromJson(object(json), QStringLiteral("10.0.0.9"), now);
        QCOMPARE(master.ip(), ip);
        QCOMPARE(master.port(), port);
        QCOMPARE(master.storeName(), storeName);
        QCOMPARE(master.pairingCodeRequired(), pairingCodeRequired);
        QCOMPARE(master.discoveredAt(), now);
    }

    void discoveredMasterWriter()
    {
        const QDateTime now = QDateTime(QDate(2026, 12, 21), QTime(9, 30, 1, 250));
        const auto master = DiscoveredMasterPos::fromJson(
            object(R"({"discovered_at":"2001-01-01T00:00:00","version":"2.0.1"})"),
            QStringLiteral("127.0.0.1"), now);
        const OrderedJsonObject json = master.toJson();
        QCOMPARE(json.keys(),
                 QStringList({"ip", "port", "store_name", "master_hwid", "tenant_slug",
                              "pairing_code_required", "currency_symbol", "version", "discovered_at"}));
        QCOMPARE(json.value(QStringLiteral("discovered_at")).toString(),
                 QStringLiteral("2026-12-21T09:30:01.250"));
        QCOMPARE(master.version(), QStringLiteral("2.0.1"));
        QCOMPARE(master.tenantSlug(), QStringLiteral("default"));
    }
};

QTEST_GUILESS_MAIN(TestSatelliteMeshModels)
#include "tst_satellite_mesh_models.moc"
