// The media cache against the master simulator: what is fetched, what is kept, and what never leaves.
#include <memory>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "integration_support.h"
#include "media_cache_service.h"

namespace {

QString sha256Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// A file that cannot be opened reads as empty bytes, so a missing file and an empty one look alike
// here; reuse() therefore checks cacheEntries() as well.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

// True only if the file opened and every byte was taken. The folder must already exist, because
// QFile creates files but not directories.
bool writeFile(const QString &path, const QByteArray &bytes)
{
    QFile file(path);
    return file.open(QIODevice::WriteOnly | QIODevice::Truncate) && file.write(bytes) == bytes.size();
}

/// An asset as the master announces it: its digest and size, served from /api/media/.
MediaAssetRef announced(const QString &name, const QByteArray &bytes, const QString &originalPath = {})
{
    // The name is percent-encoded as UTF-8 for the URL, while filename keeps it plain: "menu
    // été.jpg" gives /api/media/menu%20%C3%A9t%C3%A9.jpg. Digest and size are computed from the
    // bytes passed in, so the asset describes exactly what the test handed over.
    return MediaAssetRef(
        {.filename = name,
         .sha256 = sha256Of(bytes),
         .sizeBytes = bytes.size(),
         .relativeUrl = QStringLiteral("/api/media/") + QString::fromLatin1(QUrl::toPercentEncoding(name)),
         .originalPath = originalPath});
}

// Keeps the order in which the requests were recorded, which nineAssetsInRoundsOfFour() relies on
// to split them into rounds. Requests outside /api/media/ are left out of the list and so out of
// every count made from it.
QStringList mediaPaths(const QList<RecordedRequest> &requests)
{
    QStringList paths;
    for (const RecordedRequest &request : requests) {
        if (request.path.startsWith(u"/api/media/"))
            paths.append(request.path);
    }
    return paths;
}

/// Answers every request with a body that never ends and announces no length.
class EndlessServer : public QTcpServer {
public:
    EndlessServer()
    {
        // Several connections may be waiting when newConnection is emitted, so the loop drains
        // them until nextPendingConnection() returns null.
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                serve(socket);
        });
    }
    // Counts the answers begun, so that a test can tell that one request was made and not
    // repeated.
    int answered = 0;

private:
    void serve(QTcpSocket *socket)
    {
        // The request head can arrive in several pieces, so the buffer has to outlive a single
        // readyRead call. The lambda shares ownership of it, and it is freed when the socket and
        // its connections are destroyed.
        auto head = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, head] {
            head->append(socket->readAll());
            // The blank line ends the request head; until it has arrived there is nothing to
            // answer.
            if (!head->contains("\r\n\r\n") || head->isNull())
                return;
            *head = QByteArray(); // answered once
            ++answered;
            // Without a Content-Length, and with the connection marked to close, the body lasts
            // until the connection ends. The client cannot learn the size in advance and has to
            // count the bytes as they come.
            socket->write(
                "HTTP/1.1 200 OK\r\nContent-Type: application/octet-stream\r\nConnection: close\r\n\r\n");
            // Tops up the send buffer only while less than 64 KiB is waiting, then adds 64 KiB. At
            // most just under 128 KiB is queued at a time, so an endless body does not fill the
            // memory of the test process.
            const auto more = [socket] {
                if (socket->bytesToWrite() < 64 * 1024)
                    socket->write(QByteArray(64 * 1024, 'x'));
            };
            // Each part handed to the network triggers the next top-up, which keeps the body
            // going. The chain stops when the client hangs up, since the socket is then deleted
            // and this connection with it.
            connect(socket, &QTcpSocket::bytesWritten, socket, more);
            more();
        });
    }
};

/// A master serving the files of its own folder, and a cache service over a support directory of its own.
struct CacheAgainstMaster {
    // Members are destroyed in reverse order: the service goes first, then the master, and the two
    // folders last. Neither object outlives the directory it works in, so keep the folders
    // declared above them.
    QTemporaryDir served;
    QTemporaryDir support;
    std::unique_ptr<MasterSimulator> master;
    std::unique_ptr<KorvaMediaCacheService> service;
    QString token;

    /// Starts the master with these files in its media folder.
    bool start(const QHash<QString, QByteArray> &files = {})
    {
        // The files are on disk before the master starts, so a failed write ends the setup before
        // any server is running.
        for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
            if (!writeFile(QDir(served.path()).filePath(it.key()), it.value()))
                return false;
        }
        MasterSimConfig config = loopbackMaster();
        config.mediaDirectory = served.path();
        master = std::make_unique<MasterSimulator>(config);
        if (!master->start())
            return false;
        // The lease is issued for the same device id and app type that headers() sends. headers()
        // reads this token, so start() has to succeed before sync() or headers() is of use.
        token = master->issueLeaseToken(QStringLiteral("dev-1"), QStringLiteral("TV App-DEV1"),
                                        QStringLiteral("tv"));
        service = newService();
        return true;
    }
    /// Another service over the same cache, as after a restart.
    std::unique_ptr<KorvaMediaCacheService> newService() const
    {
        // The cache directory is shared by every service made here, but nothing held in memory is.
        // The 3 s limit is a default that tests replace on the service itself, after start() has
        // created it.
        auto fresh = std::make_unique<KorvaMediaCacheService>();
        fresh->applicationSupportDirectory = support.path();
        fresh->downloadTimeout = 3s;
        return fresh;
    }
    // Device id and app type repeat the values given to issueLeaseToken() in start(); change them
    // in both places together.
    KorvaMediaCacheService::Headers headers() const
    {
        return {{"X-Korva-Device-Id", "dev-1"},
                {"X-Korva-App-Type", "tv"},
                {"Authorization", "Bearer " + token.toUtf8()}};
    }
    // The folder name is spelled out here and not asked of the service, so these tests also pin
    // where the service keeps its files below applicationSupportDirectory.
    QString cache() const { return support.filePath(QStringLiteral("korva_media_cache")); }
    QString cached(const QString &name) const { return QDir(cache()).filePath(name); }
    QStringList cacheEntries() const
    {
        // Hidden and system entries are listed too, so a leftover temporary file shows up even
        // under a dotted name. A folder that does not exist gives an empty list, the same as an
        // empty folder.
        return QDir(cache()).entryList(QDir::AllEntries | QDir::Hidden | QDir::System | QDir::NoDotAndDotDot,
                                       QDir::Name);
    }
    // Puts files in the cache before the service has seen it, as an earlier run would have left
    // them. The folder is made first because writeFile() cannot create it; mkpath() also succeeds
    // if it is already there.
    bool prepareCache(const QHash<QString, QByteArray> &files)
    {
        if (!QDir().mkpath(cache()))
            return false;
        for (auto it = files.constBegin(); it != files.constEnd(); ++it) {
            if (!writeFile(cached(it.key()), it.value()))
                return false;
        }
        return true;
    }
    // Runs the event loop until the whole manifest is done, which also lets servers living on this
    // thread answer. The result counts the assets usable afterwards, reused ones as well as
    // fetched ones. The master must exist even when a base URL is passed, as value_or() evaluates
    // its argument either way.
    int sync(const QList<MediaAssetRef> &assets, std::optional<QString> baseUrl = std::nullopt)
    {
        return QCoro::waitFor(service->syncManifest(assets, headers(), baseUrl.value_or(master->baseUrl())));
    }
};

} // namespace

// Each test builds its own CacheAgainstMaster, so no cached file, fault or recorded request
// carries over from one test or data row to the next. A function ending in _data supplies the rows
// for the test of the same name, which then runs once for each row.
class TestMediaCacheSync : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Sends QStandardPaths to test locations, so that a lookup through it does not reach the
    // user's real folders.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // ---- what is already there ----------------------------------------------------------------

    void reuse_data()
    {
        QTest::addColumn<QByteArray>("cachedBytes");
        QTest::addColumn<bool>("withDigest");
        QTest::addColumn<bool>("withSize");
        QTest::addColumn<bool>("fetched");
        // reuse() declares the same bytes again; the two must stay equal, because the rows below
        // are derived from these.
        const QByteArray served("the master's picture");
        QTest::newRow("digest matches") << served << true << true << false;
        QTest::newRow("digest differs") << QByteArray("an older picture") << true << true << true;
        // 20 bytes of 'o' against a 20-byte picture: without a digest an equal size is enough, and
        // the file is kept although its content differs.
        QTest::newRow("size matches, no digest") << QByteArray(served.size(), 'o') << false << true << false;
        QTest::newRow("size differs, no digest") << QByteArray("short") << false << true << true;
        // With nothing to compare against, a cached file that is not empty is taken as good.
        QTest::newRow("neither, not empty") << QByteArray("anything") << false << false << false;
        // An empty file is not taken as good when there is nothing to compare against, so it is
        // fetched again.
        QTest::newRow("neither, empty") << QByteArray() << false << false << true;
        // The empty bytes are not written in this row: reuse() recognises it by its name and
        // leaves the cache folder uncreated.
        QTest::newRow("nothing cached") << QByteArray() << true << true << true;
    }
    void reuse()
    {
        QFETCH(QByteArray, cachedBytes);
        QFETCH(bool, withDigest);
        QFETCH(bool, withSize);
        QFETCH(bool, fetched);
        const QByteArray served("the master's picture");
        CacheAgainstMaster env;
        QVERIFY(env.start({{QStringLiteral("logo.png"), served}}));
        // Tied to the row's name in reuse_data(). An empty cachedBytes cannot stand for a missing
        // file, since another row uses it for a file that exists and is empty.
        const bool nothingCached = QByteArray(QTest::currentDataTag()) == "nothing cached";
        if (!nothingCached)
            QVERIFY(env.prepareCache({{QStringLiteral("logo.png"), cachedBytes}}));

        const MediaAssetRef full =
            announced(QStringLiteral("logo.png"), served, QStringLiteral("D:\\Brand\\logo.png"));
        // Works on a copy of the fields, from which a new asset is built. A cleared digest and a
        // size of 0 mean that the manifest does not announce them.
        MediaAssetRef::Fields fields = full.fields();
        if (!withDigest)
            fields.sha256.clear();
        if (!withSize)
            fields.sizeBytes = 0;
        // The count is 1 in every row, so it does not tell reuse from a download; the recorded
        // requests checked next do.
        QCOMPARE(env.sync({MediaAssetRef(fields)}), 1);

        QCOMPARE(mediaPaths(env.master->requests()),
                 fetched ? QStringList{QStringLiteral("/api/media/logo.png")} : QStringList());
        // A reused file must keep its own bytes, even where they differ from the master's, as in
        // the row whose size alone matches.
        QCOMPARE(readAll(env.cached(QStringLiteral("logo.png"))), fetched ? served : cachedBytes);
        QCOMPARE(env.cacheEntries(), QStringList{QStringLiteral("logo.png")});
        // Reused or fetched, the file now answers to every name the manifest gives it.
        for (const QString &name : {QStringLiteral("logo.png"), QStringLiteral("D:\\Brand\\logo.png"),
                                    QStringLiteral("/api/media/logo.png")})
            QCOMPARE(env.service->resolveMediaPath(name), env.cached(QStringLiteral("logo.png")));
    }

    void badDigestKeepsTheOldFile()
    {
        const QByteArray served("the new picture");
        CacheAgainstMaster env;
        QVERIFY(env.start({{QStringLiteral("logo.png"), served}}));
        // Both pictures are 15 bytes long, so the size gives no reason to fetch; only the digest
        // tells the old file from the announced one.
        QVERIFY(env.prepareCache({{QStringLiteral("logo.png"), QByteArray("the old picture")}}));
        env.master->setFault(QStringLiteral("/api/media/logo.png"), SimFault{.wrongDigest = true});

        LogCapture log;
        QCOMPARE(env.sync({announced(QStringLiteral("logo.png"), served)}), 0);
        QCOMPARE(log.lines(QStringLiteral("[KorvaMediaCache] ")),
                 QStringList{QStringLiteral("[KorvaMediaCache] SHA-256 verification failed for logo.png")});
        // The old file survives because the new bytes are checked before they may take its place.
        // The listing that follows shows that the rejected download left nothing behind.
        QCOMPARE(readAll(env.cached(QStringLiteral("logo.png"))), QByteArray("the old picture"));
        QCOMPARE(env.cacheEntries(), QStringList{QStringLiteral("logo.png")});
        QCOMPARE(mediaPaths(env.master->requests()).size(), 1);
    }

    void aFailedRenameKeepsWhatWasThere()
    {
        const QByteArray served("a picture");
        CacheAgainstMaster env;
        QVERIFY(env.start({{QStringLiteral("logo.png"), served}}));
        // A directory in the file's place: the rename over it fails, and it stays as it was.
        QVERIFY(QDir().mkpath(env.cached(QStringLiteral("logo.png"))));
        // A file inside makes the directory non-empty, and its content shows afterwards that the
        // directory was not cleared away to make room.
        QVERIFY(
            writeFile(QDir(env.cached(QStringLiteral("logo.png"))).filePath(QStringLiteral("keep")), "kept"));

        LogCapture log;
        QCOMPARE(env.sync({announced(QStringLiteral("logo.png"), served)}), 0);
        const QStringList lines = log.lines(QStringLiteral("[KorvaMediaCache] "));
        QCOMPARE(lines.size(), 1);
        // Only the start of the line is compared, as what follows depends on the run.
        QVERIFY2(lines.first().startsWith(
                     QStringLiteral("[KorvaMediaCache] Download failed for logo.png: cannot replace ")),
                 qPrintable(lines.first()));
        QCOMPARE(readAll(QDir(env.cached(QStringLiteral("logo.png"))).filePath(QStringLiteral("keep"))),
                 QByteArray("kept"));
        // Only the directory is left, so the downloaded bytes that could not be moved into place
        // have been removed.
        QCOMPARE(env.cacheEntries(), QStringList{QStringLiteral("logo.png")});
    }

    // ---- how it is fetched --------------------------------------------------------------------

    void nineAssetsInRoundsOfFour()
    {
        // Nine assets give two full rounds of four and one round with a single asset left over, so
        // both a full and a partial round are covered.
        QHash<QString, QByteArray> files;
        QList<MediaAssetRef> assets;
        for (int i = 1; i <= 9; ++i) {
            const QString name = QStringLiteral("slide_%1.jpg").arg(i);
            files.insert(name, QByteArray("slide ") + QByteArray::number(i));
            assets.append(announced(name, files.value(name)));
        }
        CacheAgainstMaster env;
        QVERIFY(env.start(files));
        // Slow answers: every request of a round is in before the first of them is answered.
        env.master->setFault(QStringLiteral("/api/media/*"), SimFault{.delay = 200ms});

        QCOMPARE(env.sync(assets), 9);
        const QList<RecordedRequest> requests = env.master->requests();
        // Counts how many requests overlapped in each round. 4, 4, 1 means that no round began
        // while an earlier one was still open, and that no more than four requests ran at once.
        QCOMPARE(overlapRounds(requests), (QList<int>{4, 4, 1}));
        // In manifest order, round by round (the order within a round is the network's).
        const QStringList paths = mediaPaths(requests);
        // A failed comparison leaves the test function, so paths.at(i) below stays in range.
        QCOMPARE(paths.size(), 9);
        // Round 0 covers indexes 0 to 3 (slides 1 to 4), round 1 covers 4 to 7 (slides 5 to 8),
        // and round 2 covers only index 8 (slide 9), where std::min() stops the range at 9.
        for (int round = 0; round < 3; ++round) {
            QStringList expected, actual;
            for (int i = round * 4; i < std::min(9, round * 4 + 4); ++i) {
                expected.append(QStringLiteral("/api/media/slide_%1.jpg").arg(i + 1));
                actual.append(paths.at(i));
            }
            // Sorting removes the arrival order within a round. The expected list is already
            // sorted because the numbers have one digit; with ten slides, slide_10 would sort
            // before slide_9 and the expected list would need sorting too.
            actual.sort();
            QCOMPARE(actual, expected);
        }
        for (auto it = files.constBegin(); it != files.constEnd(); ++it)
            QCOMPARE(readAll(env.cached(it.key())), it.value());
    }

    void downloadUrl_data()
    {
        QTest::addColumn<QString>("baseUrl");
        QTest::addColumn<QString>("filename");
        QTest::addColumn<QString>("relativeUrl");
        QTest::addColumn<QString>("expected");
        const QString base = QStringLiteral("http://10.0.0.5:8089");
        QTest::newRow("path with a slash")
            << base << QStringLiteral("promo.webp") << QStringLiteral("/api/media/promo.webp")
            << QStringLiteral("http://10.0.0.5:8089/api/media/promo.webp");
        // Whether the base ends in a slash or the path begins with one, exactly one slash joins
        // them; this row and the next two cover the remaining combinations.
        QTest::newRow("base with a trailing slash")
            << base + QStringLiteral("/") << QStringLiteral("promo.webp")
            << QStringLiteral("/api/media/promo.webp")
            << QStringLiteral("http://10.0.0.5:8089/api/media/promo.webp");
        QTest::newRow("path without a slash")
            << base << QStringLiteral("promo.webp") << QStringLiteral("media/promo.webp")
            << QStringLiteral("http://10.0.0.5:8089/media/promo.webp");
        QTest::newRow("both slashes once")
            << base + QStringLiteral("/") << QStringLiteral("promo.webp")
            << QStringLiteral("media/promo.webp") << QStringLiteral("http://10.0.0.5:8089/media/promo.webp");
        // With no relativeUrl the address is built from the file name, encoded as UTF-8: the space
        // becomes %20 and each é becomes %C3%A9.
        QTest::newRow("no path: the name, encoded")
            << base << QStringLiteral("menu été.jpg") << QString()
            << QStringLiteral("http://10.0.0.5:8089/api/media/menu%20%C3%A9t%C3%A9.jpg");
        // The base is ignored and only the blanks around the URL are trimmed; the space inside "a
        // b" is left as it is.
        QTest::newRow("full URL unchanged") << base << QStringLiteral("clip.webp")
                                            << QStringLiteral(" https://cdn.example.com/a b/clip.webp?v=2 ")
                                            << QStringLiteral("https://cdn.example.com/a b/clip.webp?v=2");
        // The scheme is recognised whatever its case, and the URL is passed on without being
        // lowered.
        QTest::newRow("full URL in capitals")
            << base << QStringLiteral("clip.webp") << QStringLiteral("HTTP://Other:81/clip")
            << QStringLiteral("HTTP://Other:81/clip");
        // The name decides first: "..", which cannot name a cached file, gives no URL even though
        // the path beside it could be fetched.
        QTest::newRow("no usable name")
            << base << QStringLiteral("..") << QStringLiteral("/api/media/x") << QString();
    }
    void downloadUrl()
    {
        QFETCH(QString, baseUrl);
        QFETCH(QString, filename);
        QFETCH(QString, relativeUrl);
        QFETCH(QString, expected);
        QCOMPARE(KorvaMediaCacheService::downloadUrl(
                     MediaAssetRef({.filename = filename, .relativeUrl = relativeUrl}), baseUrl),
                 expected);
    }

    void anEncodedNameReachesTheMaster()
    {
        const QByteArray served("plat du jour");
        CacheAgainstMaster env;
        QVERIFY(env.start({{QStringLiteral("menu été.jpg"), served}}));
        // Without a relativeUrl the service has to build the address from the name, here on a base
        // that ends in a slash.
        QCOMPARE(env.sync({MediaAssetRef(
                              {.filename = QStringLiteral("menu été.jpg"), .sha256 = sha256Of(served)})},
                          env.master->baseUrl() + QStringLiteral("/")),
                 1);
        // The path is recorded decoded, so the plain name appearing here shows that the encoding
        // was undone to the same characters.
        QCOMPARE(mediaPaths(env.master->requests()), QStringList{QStringLiteral("/api/media/menu été.jpg")});
        QCOMPARE(readAll(env.cached(QStringLiteral("menu été.jpg"))), served);
    }

    void failures_data()
    {
        // The numbers select the fault set in failures(); 0 stands for a master that does not have
        // the file.
        QTest::addColumn<int>("kind");
        QTest::addColumn<QString>("expectedLine"); // a regular expression
        // The port is picked when the master starts, so the pattern accepts any number there.
        QTest::newRow("not on the master")
            << 0
            << QStringLiteral(
                   "^HTTP 404 downloading logo\\.png from http://127\\.0\\.0\\.1:\\d+/api/media/logo\\.png$");
        // The 300 ms in this text is the downloadTimeout that failures() sets; change both
        // together.
        QTest::newRow("time-out") << 1
                                  << QStringLiteral(
                                         "^Download failed for logo\\.png: no whole answer within 300 ms$");
        // The reason after the colon is worded by the network layer, so any text is accepted as
        // long as there is some.
        QTest::newRow("cut short") << 2 << QStringLiteral("^Download failed for logo\\.png: .+");
        QTest::newRow("connection reset") << 3 << QStringLiteral("^Download failed for logo\\.png: .+");
        // A redirect is reported as a failed status and not followed to the address it names.
        QTest::newRow("redirected elsewhere")
            << 4 << QStringLiteral("^HTTP 302 downloading logo\\.png from ");
    }
    void failures()
    {
        QFETCH(int, kind);
        QFETCH(QString, expectedLine);
        const QByteArray served("a picture, long enough to be cut in half");
        CacheAgainstMaster env;
        QVERIFY(env.start(kind == 0 ? QHash<QString, QByteArray>()
                                    : QHash<QString, QByteArray>{{QStringLiteral("logo.png"), served}}));
        // Has to come after start(), which creates the service with its 3 s limit.
        env.service->downloadTimeout = 300ms;
        const QString path = QStringLiteral("/api/media/logo.png");
        if (kind == 1)
            env.master->setFault(path, SimFault::timeout());
        else if (kind == 2)
            env.master->setFault(path, SimFault{.truncateBody = true});
        else if (kind == 3)
            env.master->setFault(path, SimFault{.resetAfterPartialBody = true});
        else if (kind == 4)
            env.master->setFault(path, SimFault::redirect("http://127.0.0.1:9/api/media/logo.png"));

        // Neither digest nor size: what the wire says alone must tell a failure.
        LogCapture log;
        QCOMPARE(env.sync({MediaAssetRef({.filename = QStringLiteral("logo.png")})}), 0);
        const QStringList lines = log.lines(QStringLiteral("[KorvaMediaCache] "));
        QCOMPARE(lines.size(), 1);
        // The log prefix is cut off first, because the patterns are anchored to the start of the
        // message.
        QVERIFY2(QRegularExpression(expectedLine)
                     .match(lines.first().mid(int(qstrlen("[KorvaMediaCache] "))))
                     .hasMatch(),
                 qPrintable(lines.first()));
        // Part of the body may have arrived before the failure; none of it may remain as a file.
        QCOMPARE(env.cacheEntries(), QStringList());
        // Qt itself sends a request again, once, when its connection was reset.
        const qsizetype sent = mediaPaths(env.master->requests()).size();
        QVERIFY2(sent == 1 || (kind == 3 && sent == 2), qPrintable(QString::number(sent)));
        // After a failure the name must not resolve to a path in the cache, where there is no file
        // to show.
        QVERIFY(!env.service->resolveMediaPath(QStringLiteral("logo.png"))->startsWith(env.cache()));
    }

    void oversizedAnswersAreCut_data()
    {
        QTest::addColumn<bool>("endless");
        // The manifest says 1000 bytes while the master serves 4096, so the announced size is the
        // limit.
        QTest::newRow("larger than the manifest says") << false;
        QTest::newRow("never ending, no length announced") << true;
    }
    void oversizedAnswersAreCut()
    {
        QFETCH(bool, endless);
        CacheAgainstMaster env;
        QVERIFY(env.start({{QStringLiteral("big.bin"), QByteArray(4096, 'b')}}));
        EndlessServer elsewhere;
        // No port is given, so the system picks a free one, and the asset's URL reads it back
        // through serverPort().
        QVERIFY(elsewhere.listen(QHostAddress::LocalHost));
        // Were the answer only measured once whole, the endless one would run into the time limit instead.
        env.service->downloadTimeout = 10s;
        // 256 * 1024 is 262144 bytes, the number expected in the log for the endless answer. This
        // cap applies where the manifest gives no size; the other row is held to its own, smaller
        // size of 1000.
        env.service->maxDownloadBytes = 256 * 1024;
        const MediaAssetRef asset =
            endless ? MediaAssetRef(
                          {.filename = QStringLiteral("big.bin"),
                           .relativeUrl =
                               QStringLiteral("http://127.0.0.1:%1/big.bin").arg(elsewhere.serverPort())})
                    : MediaAssetRef({.filename = QStringLiteral("big.bin"), .sizeBytes = 1000});

        LogCapture log;
        QElapsedTimer elapsed;
        elapsed.start();
        QCOMPARE(env.sync({asset}), 0);
        // 5 s is half the 10 s time limit set above, so passing means that the size ended the
        // download and not the clock.
        QVERIFY2(elapsed.elapsed() < 5000, "cut as it arrived, long before the time limit");
        const QString limit = endless ? QStringLiteral("262144") : QStringLiteral("1000");
        QCOMPARE(log.lines(QStringLiteral("[KorvaMediaCache] ")),
                 QStringList{QStringLiteral(
                                 "[KorvaMediaCache] Download failed for big.bin: answer larger than %1 bytes")
                                 .arg(limit)});
        QCOMPARE(env.cacheEntries(), QStringList());
        // The count comes from whichever server the row uses. One request means that an oversized
        // answer is not asked for again.
        QCOMPARE(endless ? elsewhere.answered : int(mediaPaths(env.master->requests()).size()), 1);
    }

    void headersGoOnlyToTheMastersOrigin_data()
    {
        QTest::addColumn<int>("where"); // 0: a path on the master, 1: a full URL on it, 2: another port
        QTest::addColumn<bool>("withHeaders");
        QTest::newRow("path on the master") << 0 << true;
        QTest::newRow("full URL on the master") << 1 << true;
        QTest::newRow("another origin") << 2 << false;
    }
    void headersGoOnlyToTheMastersOrigin()
    {
        QFETCH(int, where);
        QFETCH(bool, withHeaders);
        const QByteArray served("a promo");
        CacheAgainstMaster env;
        QVERIFY(env.start({{QStringLiteral("promo.png"), served}}));
        // Another server on this machine, which serves the file to anyone.
        QTemporaryDir otherMedia;
        MasterSimConfig otherConfig = loopbackMaster();
        otherConfig.mediaDirectory = otherMedia.path();
        MasterSimulator other(otherConfig);
        QVERIFY(other.start());
        // The answer is laid down in full by the fault, so this server's media folder can stay
        // empty.
        other.setFault(QStringLiteral("/api/media/promo.png"),
                       SimFault{.status = 200, .body = served, .contentType = "application/octet-stream"});

        // For where == 0 the announced path stays as it is; the other two cases replace it with a
        // full URL.
        MediaAssetRef::Fields fields = announced(QStringLiteral("promo.png"), served).fields();
        if (where == 1)
            fields.relativeUrl = env.master->baseUrl() + QStringLiteral("/api/media/promo.png");
        else if (where == 2)
            fields.relativeUrl = other.baseUrl() + QStringLiteral("/api/media/promo.png");
        // The download succeeds in every row, so missing headers are checked on a request that was
        // really answered and used.
        QCOMPARE(env.sync({MediaAssetRef(fields)}), 1);
        QCOMPARE(readAll(env.cached(QStringLiteral("promo.png"))), served);

        const QList<RecordedRequest> reached = where == 2 ? other.requests() : env.master->requests();
        QCOMPARE(reached.size(), 1);
        // The server that was not addressed must have seen no media request at all.
        QCOMPARE(mediaPaths(where == 2 ? env.master->requests() : other.requests()), QStringList());
        const RecordedRequest &request = reached.first();
        QCOMPARE(request.hasHeader("Authorization"), withHeaders);
        QCOMPARE(request.hasHeader("X-Korva-Device-Id"), withHeaders);
        QCOMPARE(request.hasHeader("X-Korva-App-Type"), withHeaders);
        if (!withHeaders) {
            // Looks through every header value as well, so the token would also be found under
            // another header name or inside a longer value.
            for (const auto &[name, value] : request.headers)
                QVERIFY2(!value.contains(env.token.toUtf8()), name.constData());
        }
    }

    // ---- names ----------------------------------------------------------------------------------

    void unsafeNamesAreRefused_data()
    {
        QTest::addColumn<QString>("filename");
        QTest::newRow("control character") << QStringLiteral("lo\u0001go.png");
        // The length of 9 is given because the text holds a NUL: 4 characters, the NUL and 4 more.
        // Without it the conversion would stop at "logo", an acceptable name, and the row would
        // test nothing.
        QTest::newRow("NUL") << QString::fromUtf16(u"logo\0.png", 9);
        QTest::newRow("new line inside") << QStringLiteral("logo\n.png");
        QTest::newRow("DEL") << QStringLiteral("logo\u007F.png");
        QTest::newRow("C1 control") << QStringLiteral("logo\u0085.png");
        QTest::newRow("dot dot") << QStringLiteral("..");
        // Folders in front of the name are dropped first, so the check has to be made on what is
        // left, here "..".
        QTest::newRow("dot dot at the end of a path") << QStringLiteral("media/..");
        QTest::newRow("dot") << QStringLiteral("media/.");
        // Qt file classes read a leading colon as a path into the application's built-in
        // resources, so such a name would not mean a file in the cache.
        QTest::newRow("a resource of the application") << QStringLiteral(":logo.png");
        QTest::newRow("colon alone") << QStringLiteral("media/:");
    }
    void unsafeNamesAreRefused()
    {
        QFETCH(QString, filename);
        CacheAgainstMaster env;
        QVERIFY(env.start({{QStringLiteral("logo.png"), QByteArray("x")}}));
        // The path and the original path are both usable. This shows that a bad file name is
        // refused outright and not replaced by a name taken from another field.
        const MediaAssetRef asset({.filename = filename,
                                   .relativeUrl = QStringLiteral("/api/media/logo.png"),
                                   .originalPath = QStringLiteral("media/logo.png")});
        QCOMPARE(KorvaMediaCacheService::cacheFileName(asset), QString());
        // downloadAsset() is tried on its own besides syncManifest(), so that neither way in skips
        // the check of the name.
        QVERIFY(!QCoro::waitFor(env.service->downloadAsset(asset, env.headers(), env.master->baseUrl()))
                     .has_value());
        QCOMPARE(env.sync({asset}), 0);
        QCOMPARE(env.master->requests().size(), 0);
        QCOMPARE(env.cacheEntries(), QStringList());
    }

    void pathsStayInTheCache()
    {
        const QByteArray served("x");
        CacheAgainstMaster env;
        QVERIFY(env.start({{QStringLiteral("escape.png"), served}}));
        // Both assets come down to escape.png: the first by dropping the folders from its file
        // name, the second, which has no file name, from its original path with backslashes.
        const QList<MediaAssetRef> assets{
            MediaAssetRef({.filename = QStringLiteral("../../escape.png"),
                           .relativeUrl = QStringLiteral("/api/media/escape.png")}),
            MediaAssetRef({.originalPath = QStringLiteral("..\\..\\escape.png")}),
        };
        QCOMPARE(env.sync(assets), 2);
        QCOMPARE(env.cacheEntries(), QStringList{QStringLiteral("escape.png")});
        // The cache lies directly below the support folder, so one step up would land in that
        // folder and two steps, as in "../../escape.png", beside it. These two lines look in both
        // places.
        QVERIFY(!QFile::exists(env.support.filePath(QStringLiteral("escape.png"))));
        QVERIFY(!QFile::exists(QDir(env.support.path()).filePath(QStringLiteral("../escape.png"))));
    }

    // ---- after a restart, after dispose ---------------------------------------------------------

    void aRestartFindsTheCachedFileByItsBaseName()
    {
        const QByteArray served("logo bytes");
        CacheAgainstMaster env;
        QVERIFY(env.start({{QStringLiteral("logo.png"), served}}));
        QCOMPARE(
            env.sync({announced(QStringLiteral("logo.png"), served, QStringLiteral("D:\\Brand\\logo.png"))}),
            1);
        // Drops what the first service held in memory; only the files in the cache remain for the
        // next one.
        env.service.reset();

        const auto restarted = env.newService();
        const QString master = env.master->baseUrl();
        // Not prepared yet: nothing is known of the cache, so the master's URL stands in.
        QCOMPARE(restarted->resolveMediaPath(QStringLiteral("D:\\Brand\\logo.png"), master),
                 master + QStringLiteral("/api/media/logo.png"));
        // Until this has run, resolveMediaPath() does not use the cached file; afterwards the same
        // call gives the local path.
        QVERIFY(QCoro::waitFor(restarted->ensureCacheDirectory()).has_value());
        QCOMPARE(restarted->resolveMediaPath(QStringLiteral("D:\\Brand\\logo.png"), master),
                 env.cached(QStringLiteral("logo.png")));
        // A name that is not in the cache still falls back to the master's URL, built from its
        // base name other.png.
        QCOMPARE(restarted->resolveMediaPath(QStringLiteral("D:\\Brand\\other.png"), master),
                 master + QStringLiteral("/api/media/other.png"));
        // The one request is the first service's download; resolving names after the restart asks
        // the master for nothing.
        QCOMPARE(env.master->requests().size(), 1);
    }

    void afterDisposeNothingIsFetched()
    {
        CacheAgainstMaster env;
        QVERIFY(env.start({{QStringLiteral("logo.png"), QByteArray("x")}}));
        env.service->dispose();
        QCOMPARE(env.sync({announced(QStringLiteral("logo.png"), "x")}), 0);
        QVERIFY(!QCoro::waitFor(env.service->downloadAsset(announced(QStringLiteral("logo.png"), "x"),
                                                           env.headers(), env.master->baseUrl()))
                     .has_value());
        QCOMPARE(env.master->requests().size(), 0);
        // Checks the folder itself, since cacheEntries() would be empty both for a missing folder
        // and for an empty one. After dispose() not even the directory is created.
        QVERIFY(!QFile::exists(env.cache()));
    }

    void downloadsInFlightGiveNone_data()
    {
        QTest::addColumn<bool>("destroyed");
        QTest::newRow("disposed") << false;
        QTest::newRow("destroyed") << true;
    }
    void downloadsInFlightGiveNone()
    {
        QFETCH(bool, destroyed);
        CacheAgainstMaster env;
        QVERIFY(env.start(
            {{QStringLiteral("a.png"), QByteArray("a")}, {QStringLiteral("b.png"), QByteArray("b")}}));
        // Longer than the steps below should take, so both answers are still outstanding when the
        // service is stopped.
        env.master->setFault(QStringLiteral("/api/media/*"), SimFault{.delay = 5s});
        LogCapture log;
        // The task is kept and not waited for, since the service has to be stopped while it is
        // still running; env.sync() would block until the end.
        QCoro::Task<int> sync = env.service->syncManifest(
            {announced(QStringLiteral("a.png"), "a"), announced(QStringLiteral("b.png"), "b")}, env.headers(),
            env.master->baseUrl());
        // Runs the event loop until both requests have reached the master, so both downloads are
        // known to be in flight.
        QTRY_COMPARE(env.master->requests().size(), 2);
        if (destroyed)
            env.service.reset();
        else
            env.service->dispose();
        // The task must still finish, with a count of 0, even when the service that started it has
        // been destroyed.
        QCOMPARE(QCoro::waitFor(sync), 0);
        // Stopping is not a failure, so no "Download failed" line may appear for either asset.
        QCOMPARE(log.lines(QStringLiteral("[KorvaMediaCache] ")), QStringList());
        QCOMPARE(env.cacheEntries(), QStringList());
    }
};

// Provides a main() with a QCoreApplication: the event loop that the network code needs, without a
// window system. The .moc file is included below because the Q_OBJECT class is defined in this
// source file and not in a header.
QTEST_GUILESS_MAIN(TestMediaCacheSync)
#include "tst_media_cache_sync.moc"
