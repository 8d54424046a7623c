// The client hands every manifest it receives to its media cache, and tells the screens when files arrived.
#include <memory>
#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "integration_support.h"
#include "media_fixtures.h"

namespace {

// A file that cannot be opened reads as empty. Callers can therefore poll for content before the
// file exists.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// Keeps the order of arrival and any repeats, so a file fetched twice changes the count.
QStringList mediaPaths(const QList<RecordedRequest> &requests)
{
    QStringList paths;
    for (const RecordedRequest &request : requests) {
        if (request.path.startsWith(u"/api/media/"))
            paths.append(request.path);
    }
    return paths;
}

/// A client whose media cache lives in a directory of its own, against a master with the generated brand
/// media.
struct ClientWithCache {
    // Members are destroyed in reverse order: the client goes first, then the master, and the
    // directory last, when nothing writes to it any more.
    QTemporaryDir support;
    ClientFixture stores;
    QElapsedTimer steady;
    std::unique_ptr<MasterSimulator> master;
    std::unique_ptr<KorvaSatelliteClient> client;

    // Prepares the client but does not start the master. A test can still set faults or snapshot
    // overrides before it calls connect().
    explicit ClientWithCache(MasterSimConfig config = loopbackMaster())
    {
        steady.start();
        master = std::make_unique<MasterSimulator>(config);
        client = std::make_unique<KorvaSatelliteClient>(KorvaSatelliteClient::Services{
            stores.preferences, stores.secrets, [] { return QDateTime::currentDateTime(); },
            [this] { return steady.elapsed(); }});
        client->authTimeout = 1500ms;
        client->webSocketOpenTimeout = 2000ms;
        client->snapshotTimeout = 1500ms;
        client->setDiscoveryPort(0); // tests run in parallel: never the real discovery port
        // Before init: it prepares the cache directory.
        client->mediaCache()->applicationSupportDirectory = support.path();
        client->mediaCache()->downloadTimeout = 3s;
        QCoro::waitFor(client->init());
    }
    // The master has to be started first: the right-hand side reads its port, and && evaluates it
    // only after a successful start.
    bool connect()
    {
        return master->start() &&
               QCoro::waitFor(client->connectToMaster(QStringLiteral("127.0.0.1"), master->port()));
    }
    // Only builds the path where the cache would keep this name. It does not tell whether the file
    // exists.
    QString cached(const QString &name) const
    {
        return QDir(support.filePath(QStringLiteral("korva_media_cache"))).filePath(name);
    }
    /// Names of the files in the cache.
    QStringList cacheFiles() const
    {
        // A directory that does not exist yet gives an empty list, the same as an empty cache.
        return QDir(support.filePath(QStringLiteral("korva_media_cache"))).entryList(QDir::Files, QDir::Name);
    }
    // The lists must be equal, so a missing file makes this false, and so does an extra one such
    // as a partial download under another name. Sorting makes the generator's own order
    // irrelevant.
    bool allGeneratedCached() const
    {
        QStringList expected = MediaFixtures::generatedFileNames();
        expected.sort();
        return cacheFiles() == expected;
    }
};

} // namespace

// Unlike LiveFixture, these tests leave the media cache running, so downloads go on in the
// background and most results have to be polled.
class TestClientMediaSync : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void aSnapshotWithAManifestCachesTheFilesAndNotifiesOnce()
    {
        MasterSimConfig config = loopbackMaster();
        config.snapshotInAuthAnswer = false; // the snapshot comes when the test asks for it
        ClientWithCache env(config);
        QVERIFY(env.connect());
        // The connection alone brought no manifest, as the auth answer carried no snapshot, so the
        // cache starts empty.
        QCOMPARE(env.cacheFiles(), QStringList());
        // Slow answers, so that the snapshot's own notification is long gone when the files arrive.
        env.master->setFault(QStringLiteral("/api/media/*"), SimFault{.delay = 150ms});

        // Each change signal appends the number of files cached at that moment. A sync that
        // notified per file, or before the last one was written, would give other numbers than 0
        // followed by the full count.
        QList<int> filesAtEachNotification;
        QObject::connect(env.client.get(), &KorvaSatelliteClient::changed, env.client.get(),
                         [&] { filesAtEachNotification.append(int(env.cacheFiles().size())); });
        const QString logo = QStringLiteral("media/brand/logo.png");
        // Until the file is cached, the path resolves to an address on the master, so the screens
        // can still load it from there.
        QVERIFY(env.client->resolveMediaPath(logo).startsWith(env.master->baseUrl()));

        QCoro::waitFor(env.client->refreshSnapshot());
        QCOMPARE(filesAtEachNotification, QList<int>{0}); // the snapshot's own
        QTRY_COMPARE(filesAtEachNotification.size(), 2);
        const int generated = int(MediaFixtures::generatedFileNames().size());
        QCOMPARE(filesAtEachNotification, (QList<int>{0, generated}));
        QVERIFY(env.allGeneratedCached());
        // One request per file: nothing is fetched twice.
        QCOMPARE(mediaPaths(env.master->requests()).size(), generated);
        for (const RecordedRequest &request : env.master->requests()) {
            if (request.path.startsWith(u"/api/media/"))
                QVERIFY(request.header("Authorization").startsWith("Bearer "));
        }
        // Lets a notification that is still queued arrive, so that a third one would be seen here.
        QCoreApplication::processEvents();
        QCOMPARE(filesAtEachNotification.size(), 2);

        // The screens now find the files the identity names by the master's own paths.
        QCOMPARE(env.client->resolveMediaPath(logo), env.cached(QStringLiteral("korva_logo.png")));
        // The cached name differs from the last part of the path, tacos.jpg against
        // slide_tacos.jpg. The lookup must therefore use the names the manifest gives and not
        // simply the file name.
        QCOMPARE(env.client->resolveMediaPath(QStringLiteral("media/brand/slides/tacos.jpg")),
                 env.cached(QStringLiteral("slide_tacos.jpg")));
        // Hashes what is on disk against the manifest's own digest. A missing file reads as empty
        // and fails here too.
        for (const QJsonValue &entry : env.master->mediaManifest()) {
            const QJsonObject asset = entry.toObject();
            QCOMPARE(QString::fromLatin1(
                         QCryptographicHash::hash(
                             readAll(env.cached(asset.value(QLatin1StringView("filename")).toString())),
                             QCryptographicHash::Sha256)
                             .toHex()),
                     asset.value(QLatin1StringView("sha256")).toString());
        }
    }

    void visualIdentityUpdatedWithAChangedManifestFetchesTheNewFile()
    {
        ClientWithCache env;
        QVERIFY(env.connect());
        // The snapshot of the pairing brought the manifest: the brand media are cached first.
        QTRY_VERIFY(env.allGeneratedCached());
        // Waiting for the full count before clearing keeps a request of the first sync from being
        // taken for one caused by the update.
        QTRY_COMPARE(mediaPaths(env.master->requests()).size(), MediaFixtures::generatedFileNames().size());
        env.master->clearRequests();

        QSignalSpy changed(env.client.get(), &KorvaSatelliteClient::changed);
        const QByteArray menu("today's menu, as a picture");
        env.master->publishMedia(QStringLiteral("menu_du_jour.jpg"), menu,
                                 QStringLiteral("D:\\Brand\\menu.jpg"));
        // The file reads as empty until it has arrived, so the poll simply goes on until the
        // content matches.
        QTRY_COMPARE(readAll(env.cached(QStringLiteral("menu_du_jour.jpg"))), menu);
        // The files already there are checked on disk, not fetched again.
        QCOMPARE(mediaPaths(env.master->requests()),
                 QStringList{QStringLiteral("/api/media/menu_du_jour.jpg")});
        QTRY_COMPARE(changed.size(), 2); // the event's own, then the one for the files
        // The alias is a Windows path with backslashes, and it has to resolve exactly as the
        // master wrote it.
        QCOMPARE(env.client->resolveMediaPath(QStringLiteral("D:\\Brand\\menu.jpg")),
                 env.cached(QStringLiteral("menu_du_jour.jpg")));
    }

    void onlyUsableObjectEntriesAreHandedOver()
    {
        ClientWithCache env;
        const QJsonObject usable = MediaFixtures::manifestEntryFor(QStringLiteral("plat.jpg"), "plat",
                                                                   QStringLiteral("media/plat.jpg"));
        // Only the last element may lead to a download. Before it come a number, a string, a null,
        // a nested array, an empty object and an entry whose file name is blank. That entry has a
        // plausible address, so handing it over would show as a request for /api/media/x.
        env.master->setSnapshotOverrides(
            {{QStringLiteral("media_manifest"),
              QJsonArray{1, QStringLiteral("plat.jpg"), QJsonValue(), QJsonArray{usable}, QJsonObject{},
                         QJsonObject{{QStringLiteral("filename"), QStringLiteral("  ")},
                                     {QStringLiteral("relative_url"), QStringLiteral("/api/media/x")}},
                         usable}}});
        // The answer holds the same bytes the entry was made from, so the download agrees with
        // what the manifest announces.
        env.master->setFault(QStringLiteral("/api/media/plat.jpg"),
                             SimFault{.status = 200, .body = "plat", .contentType = "image/jpeg"});
        QVERIFY(env.connect());
        QTRY_COMPARE(env.cacheFiles(), QStringList{QStringLiteral("plat.jpg")});
        QCOMPARE(mediaPaths(env.master->requests()), QStringList{QStringLiteral("/api/media/plat.jpg")});
    }

    void withoutAMasterAddressNothingIsSynced()
    {
        QTemporaryDir support;
        ClientFixture stores;
        auto client = stores.makeClient();
        client->mediaCache()->applicationSupportDirectory = support.path();
        QCoro::waitFor(client->init());
        QVERIFY(!client->masterBaseUrl().has_value());
        QSignalSpy changed(client.get(), &KorvaSatelliteClient::changed);
        // Applied directly, without a connection, so there is no base address to fetch from. The
        // cache must not even take in the aliases, and applySnapshot must not signal a change of
        // its own.
        client->applySnapshot({{QStringLiteral("media_manifest"), QJsonArray{MediaFixtures::manifestEntryFor(
                                                                      QStringLiteral("plat.jpg"), "plat")}}});
        QCoreApplication::processEvents();
        QVERIFY(!client->mediaCache()->lastBaseUrl().has_value());
        QVERIFY(client->mediaCache()->aliases().isEmpty());
        QCOMPARE(changed.size(), 0);
    }

    void disposeEndsASyncInFlightQuietly()
    {
        ClientWithCache env;
        QVERIFY(env.master->start());
        // Five seconds keep every download open well past the end of the test, so dispose is sure
        // to meet a running sync.
        env.master->setFault(QStringLiteral("/api/media/*"), SimFault{.delay = 5s});
        QVERIFY(QCoro::waitFor(env.client->connectToMaster(QStringLiteral("127.0.0.1"), env.master->port())));
        QTRY_VERIFY(!mediaPaths(env.master->requests()).isEmpty());
        env.client->dispose();
        int notified = 0;
        // Connected after dispose, so only notifications that come later are counted.
        QObject::connect(env.client.get(), &KorvaSatelliteClient::changed, env.client.get(),
                         [&] { ++notified; });
        // Gives the interrupted downloads several turns of the event loop to finish. None of them
        // may notify or leave a file behind.
        for (int i = 0; i < 3; ++i)
            QCoreApplication::processEvents();
        QCOMPARE(notified, 0);
        QCOMPARE(env.cacheFiles(), QStringList());
        // Destroys the client while the master and the event loop are still there. The turn that
        // follows would run any callback that outlived it.
        env.client.reset();
        QCoreApplication::processEvents();
    }
};

QTEST_GUILESS_MAIN(TestClientMediaSync)
#include "tst_client_media_sync.moc"
