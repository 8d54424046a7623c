/*
 * Checks how a stored media reference is turned into a cached file, a local path or a URL on the
 * master. CacheFixture lays out real files in a temporary directory and hands out a service that
 * has already indexed them, so most tests start from a known alias table. A table of references
 * then covers the order of the choices, and separate tests cover late files, an unprepared cache
 * and a disposed service. The last test goes through the client, which takes its base URL from
 * stored preferences.
 */
#include <memory>
#include <QDir>
#include <QFile>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "media_cache_service.h"
#include "test_support.h"

namespace {

// Creates or truncates the file and reports success only if its single byte was accepted. The file
// is closed on return, and the parent directory must already exist.
bool touch(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly) && file.write("x") == 1;
}

/// A support directory whose cache already holds logo.png, and a picture outside the cache.
struct CacheFixture {
    // Has to stay declared before cache, whose initializer calls it. The directory is deleted with
    // the fixture, so the fixture should outlive any service built on it.
    QTemporaryDir support;
    QString cache = support.filePath(QStringLiteral("korva_media_cache"));

    // The && chain stops at the first failure, and both directories are made before the files
    // because opening a file doesn't create its parents.
    bool populate()
    {
        return QDir().mkpath(cache) && QDir().mkpath(support.filePath(QStringLiteral("local"))) &&
               touch(QDir(cache).filePath(QStringLiteral("logo.png"))) &&
               touch(support.filePath(QStringLiteral("local/photo.jpg")));
    }
    /// A service over this support directory, its cache directory prepared (and so indexed).
    std::unique_ptr<KorvaMediaCacheService> preparedService()
    {
        auto service = std::make_unique<KorvaMediaCacheService>();
        service->applicationSupportDirectory = support.path();
        // The files must be in place before the directory is prepared, since that is when they are
        // indexed. Failure is returned as nullptr because QVERIFY can't be used in a function that
        // returns a value; callers check the pointer instead.
        if (!populate() || !QCoro::waitFor(service->ensureCacheDirectory()))
            return nullptr;
        return service;
    }
    /// "{cache}" and "{support}" stand for the fixture's directories.
    QString expand(const QString &text) const
    {
        // replace() edits in place, so it works on a copy of the const argument.
        return QString(text)
            .replace(QStringLiteral("{cache}"), cache)
            .replace(QStringLiteral("{support}"), support.path());
    }
};

// Keeps "none" apart from blank text: an invalid variant becomes nullopt, while a variant holding
// two spaces stays a string.
std::optional<QString> optionalText(const QVariant &value)
{
    return value.isValid() ? std::optional<QString>(value.toString()) : std::nullopt;
}

} // namespace

class TestMediaResolution : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Runs once before the other tests and points QStandardPaths at test locations, away from the
    // user's real data.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void normalizeBaseUrl_data()
    {
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral("http://10.0.0.2:8089")
                               << QStringLiteral("http://10.0.0.2:8089");
        // The spaces have to go before the slash is cut, because the slash isn't the last
        // character until then.
        QTest::newRow("trailing slash and spaces")
            << QStringLiteral(" http://10.0.0.2:8089/ ") << QStringLiteral("http://10.0.0.2:8089");
        QTest::newRow("several slashes") << QStringLiteral("http://h:1///") << QStringLiteral("http://h:1");
        QTest::newRow("blank") << QStringLiteral("  ") << QString();
    }
    void normalizeBaseUrl()
    {
        QFETCH(QString, baseUrl);
        QFETCH(QString, expected);
        QCOMPARE(KorvaMediaCacheService::normalizeBaseUrl(baseUrl), expected);
    }

    // An invalid QVariant is "none" in the raw, override, last base URL and expected columns.
    void resolveMediaPath_data()
    {
        QTest::addColumn<QVariant>("raw");
        QTest::addColumn<QVariant>("baseUrlOverride");
        QTest::addColumn<QVariant>("lastBaseUrl");
        QTest::addColumn<QVariant>("expected");
        const QVariant none;
        // The trailing slash is deliberate: the expected URLs have a single slash before api, so
        // they also depend on the base being normalized.
        const QVariant master(QStringLiteral("http://10.0.0.2:8089/"));

        QTest::newRow("null") << none << master << none << none;
        QTest::newRow("blank") << QVariant(QStringLiteral("   ")) << master << none << none;
        QTest::newRow("cached name") << QVariant(QStringLiteral(" logo.png ")) << master << none
                                     << QVariant(QStringLiteral("{cache}/logo.png"));
        // Only the last segment counts, so a Windows path from another machine still finds
        // logo.png in the cache.
        QTest::newRow("master path of a cached file")
            << QVariant(QStringLiteral("D:\\Brand\\logo.png")) << master << none
            << QVariant(QStringLiteral("{cache}/logo.png"));
        // The cache is consulted before the text is treated as a remote URL, and the query plays
        // no part in the name.
        QTest::newRow("cached file wins over its URL")
            << QVariant(QStringLiteral("http://10.0.0.2:8089/api/media/logo.png?v=2")) << master << none
            << QVariant(QStringLiteral("{cache}/logo.png"));
        QTest::newRow("remote url") << QVariant(QStringLiteral(" https://cdn.example/promo.webp ")) << master
                                    << none << QVariant(QStringLiteral("https://cdn.example/promo.webp"));
        // The scheme is recognized regardless of case, but the text comes back with its capitals
        // unchanged.
        QTest::newRow("remote url in capitals")
            << QVariant(QStringLiteral("HTTP://cdn.example/promo.webp")) << master << none
            << QVariant(QStringLiteral("HTTP://cdn.example/promo.webp"));
        QTest::newRow("application asset")
            << QVariant(QStringLiteral("assets/images/brand/mark.png")) << master << none
            << QVariant(QStringLiteral("assets/images/brand/mark.png"));
        QTest::newRow("package asset") << QVariant(QStringLiteral("packages/korva_ui/mark.png")) << master
                                       << none << QVariant(QStringLiteral("packages/korva_ui/mark.png"));
        // The file exists outside the cache, so its own path is returned although a base URL is
        // available.
        QTest::newRow("local file") << QVariant(QStringLiteral("{support}/local/photo.jpg")) << master << none
                                    << QVariant(QStringLiteral("{support}/local/photo.jpg"));
        QTest::newRow("no base url") << QVariant(QStringLiteral(" menu.png ")) << none << none
                                     << QVariant(QStringLiteral("menu.png"));
        // Trimming and slash removal reduce " / " to nothing, which counts as no base URL, so the
        // reference itself is returned.
        QTest::newRow("blank override, no last")
            << QVariant(QStringLiteral("menu.png")) << QVariant(QStringLiteral(" / ")) << none
            << QVariant(QStringLiteral("menu.png"));
        QTest::newRow("media path on the master")
            << QVariant(QStringLiteral("/api/media/promo.webp")) << master << none
            << QVariant(QStringLiteral("http://10.0.0.2:8089/api/media/promo.webp"));
        QTest::newRow("other name, encoded")
            << QVariant(QStringLiteral("C:\\media\\menu \u00e9t\u00e9.jpg")) << master << none
            << QVariant(QStringLiteral("http://10.0.0.2:8089/api/media/menu%20%C3%A9t%C3%A9.jpg"));
        // A blank override falls through to the remembered base URL. The uploads directory is
        // dropped, as only the name goes after /api/media/.
        QTest::newRow("last base url without override")
            << QVariant(QStringLiteral("uploads/promo.webp")) << QVariant(QStringLiteral("  ")) << master
            << QVariant(QStringLiteral("http://10.0.0.2:8089/api/media/promo.webp"));
        QTest::newRow("override wins over last")
            << QVariant(QStringLiteral("promo.webp")) << QVariant(QStringLiteral("http://10.0.0.9:9000"))
            << master << QVariant(QStringLiteral("http://10.0.0.9:9000/api/media/promo.webp"));
        // The reference yields no file name, so it is returned as it stands instead of as a URL
        // with nothing after /api/media/.
        QTest::newRow("no file name")
            << QVariant(QStringLiteral("media/..")) << master << none << QVariant(QStringLiteral("media/.."));
    }
    // Each row gets its own fixture and service, so no alias or remembered base URL leaks into the
    // next. The placeholders are expanded here because the temporary path isn't known when the
    // rows are built.
    void resolveMediaPath()
    {
        QFETCH(QVariant, raw);
        QFETCH(QVariant, baseUrlOverride);
        QFETCH(QVariant, lastBaseUrl);
        QFETCH(QVariant, expected);
        CacheFixture fixture;
        const auto service = fixture.preparedService();
        QVERIFY(service);
        if (lastBaseUrl.isValid())
            service->rememberBaseUrl(lastBaseUrl.toString());

        const std::optional<QString> rawText =
            raw.isValid() ? std::optional<QString>(fixture.expand(raw.toString())) : std::nullopt;
        const std::optional<QString> wanted =
            expected.isValid() ? std::optional<QString>(fixture.expand(expected.toString())) : std::nullopt;
        QCOMPARE(service->resolveMediaPath(rawText, optionalText(baseUrlOverride)), wanted);
    }

    void fileFoundInTheCacheIsThenServedFromAliases()
    {
        CacheFixture fixture;
        const auto service = fixture.preparedService();
        QVERIFY(service);
        // Arrives after the directory was indexed, as a download of another run would.
        const QString late = QDir(fixture.cache).filePath(QStringLiteral("late.png"));
        QVERIFY(touch(late));
        const QString master = QStringLiteral("http://10.0.0.2:8089");

        // The file isn't in the index yet, so this call finds it on disk and records it under two
        // keys, the bare name and the trimmed reference.
        QCOMPARE(service->resolveMediaPath(QStringLiteral(" /uploads/late.png "), master), late);
        QCOMPARE(service->aliases().value(QStringLiteral("late.png")), late);
        QCOMPARE(service->aliases().value(QStringLiteral("/uploads/late.png")), late);

        // Once the file is deleted, the path can come only from the aliases, which shows that a
        // hit isn't checked against the disk again. E:\late.png was never asked for before, so it
        // matches through the bare name.
        QVERIFY(QFile::remove(late));
        QCOMPARE(service->resolveMediaPath(QStringLiteral("/uploads/late.png"), master), late);
        QCOMPARE(service->resolveMediaPath(QStringLiteral("E:\\late.png"), master), late);
    }

    // logo.png is on disk, but ensureCacheDirectory() was never called, so the lookup goes
    // straight to the master's URL and records no alias.
    void unpreparedCacheIsNotSearched()
    {
        CacheFixture fixture;
        QVERIFY(fixture.populate());
        KorvaMediaCacheService service;
        service.applicationSupportDirectory = fixture.support.path();
        QCOMPARE(service.resolveMediaPath(QStringLiteral("logo.png"), QStringLiteral("http://h:1")),
                 QStringLiteral("http://h:1/api/media/logo.png"));
        QVERIFY(service.aliases().isEmpty());
    }

    // Disposal leaves the alias table usable. No base URL is given, so without the alias the
    // result would be plain "logo.png".
    void disposedServiceStillResolvesFromAliases()
    {
        CacheFixture fixture;
        const auto service = fixture.preparedService();
        QVERIFY(service);
        service->dispose();
        QCOMPARE(service->resolveMediaPath(QStringLiteral("logo.png")),
                 QDir(fixture.cache).filePath(QStringLiteral("logo.png")));
    }

    void clientResolvesAgainstItsMaster_data()
    {
        QTest::addColumn<QString>("storedMasterIp");
        QTest::addColumn<QString>("raw");
        QTest::addColumn<QString>("expected");
        QTest::newRow("with a master") << QStringLiteral("127.0.0.1") << QStringLiteral(" menu.png ")
                                       << QStringLiteral("http://127.0.0.1:8123/api/media/menu.png");
        QTest::newRow("without a master")
            << QString() << QStringLiteral(" menu.png ") << QStringLiteral("menu.png");
        // The client returns a plain string, so what is "none" in the service arrives here as
        // empty text.
        QTest::newRow("blank gives empty text")
            << QStringLiteral("127.0.0.1") << QStringLiteral("  ") << QString();
    }
    void clientResolvesAgainstItsMaster()
    {
        QFETCH(QString, storedMasterIp);
        QFETCH(QString, raw);
        QFETCH(QString, expected);
        QTemporaryDir support;
        ClientFixture fixture;
        if (!storedMasterIp.isEmpty()) {
            // Stored before the client is made and initialized, so that the address and port are
            // there when it reads them. The port 8123 reappears in the expected URL.
            fixture.preferences->setString(QStringLiteral("korva_mesh_tv_master_ip"), storedMasterIp);
            fixture.preferences->setInteger(QStringLiteral("korva_mesh_tv_master_port"), 8123);
        }
        auto client = fixture.makeClient();
        // Set before init() so that cache work started there stays in the temporary directory. As
        // support is declared before client, it is also removed after it.
        client->mediaCache()->applicationSupportDirectory = support.path();
        QCoro::waitFor(client->init());
        QCOMPARE(client->resolveMediaPath(raw), expected);
    }
};

QTEST_GUILESS_MAIN(TestMediaResolution)
#include "tst_media_resolution.moc"
