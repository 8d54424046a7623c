// The updater's download against a loopback update server: progress, verification, failures, and
// never an archive left behind.
#include <QCryptographicHash>
#include <QSignalSpy>
#include <QTest>

#include "desktop_updater_fixture.h"

namespace {

// These texts are compared in full, so they must match the updater's wording to the character,
// ellipsis included. The first one carries the version that offer() sets, 2.2.0; change both
// together.
const QString downloading = QStringLiteral("Téléchargement de Korva TV v2.2.0…");
const QString verifying = QStringLiteral("Vérification cryptographique SHA-256…");
const QString ready = QStringLiteral("Téléchargement prêt. Redémarrage…");
// The name ends with the last segment of the offered URL, so only a test that offers
// /files/app-2.2.0.zip can compare against it.
const QString archiveName = QStringLiteral("korva_tv_update_1767000000000_app-2.2.0.zip");

// toHex() writes 64 lower-case characters, so the rows that need capitals must make them with
// toUpper().
QString sha256Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

// The bytes depend only on the size, so the served body, its digest and the file read back can
// each be produced by a separate call. The i / 251 term breaks the 256-byte period that i * 7 has
// alone: byte 0 is 0, byte 251 is 1758 & 0xff = 222, and byte 256 is 1793 & 0xff = 1 rather than 0
// again.
QByteArray archiveBytes(qsizetype size = 200000)
{
    // Left unfilled because the loop writes each index; a loop that skipped one would make the
    // digest vary between calls.
    QByteArray bytes(size, Qt::Uninitialized);
    for (qsizetype i = 0; i < size; ++i)
        bytes[i] = char((i * 7 + i / 251) & 0xff);
    return bytes;
}

// A file that cannot be opened reads as empty, so comparing the result with non-empty expected
// bytes also fails when the file is missing.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// An updater given its update directly, so that it may name a loopback URL without a digest.
class OfferedUpdater : public KorvaDesktopUpdater {
public:
    using KorvaDesktopUpdater::KorvaDesktopUpdater;
    using KorvaDesktopUpdater::setAvailableUpdate;
};

/// What a download went through: each new status, the progress values it notified and called back.
struct DownloadWatch {
    // Consecutive repeats are folded into one entry, so the list shows the order of phases and not
    // the number of signals.
    QStringList statuses;
    QList<double> notified;
    QList<double> calledBack;

    // The connection's context is the updater, so it ends with the updater and not with the watch.
    // The lambda keeps the watch's address: a watch must not be copied or moved, and must be alive
    // whenever the signal fires.
    explicit DownloadWatch(KorvaDesktopUpdater &updater)
    {
        QObject::connect(&updater, &KorvaDesktopUpdater::changed, &updater, [this, &updater] {
            if (statuses.isEmpty() || statuses.last() != updater.statusMessageText())
                statuses.append(updater.statusMessageText());
            // Signals sent once the download flag is down are left out, so the closing
            // notification adds a status but no progress value.
            if (updater.isDownloading())
                notified.append(updater.downloadProgress());
        });
    }
    // Kept in a list of its own so that a test can compare what the callback received with what
    // the signal announced. The returned function points at this watch, which has to outlive the
    // download.
    std::function<void(double)> callback()
    {
        return [this](double progress) { calledBack.append(progress); };
    }
};

struct DownloadFixture : UpdaterFixture {
    // As a member of the derived struct it is destroyed before the inherited server and the other
    // base members, so the updater goes away while they still exist.
    std::unique_ptr<OfferedUpdater> updater;

    DownloadFixture()
    {
        KorvaDesktopUpdater::Services quiet = services();
        // Set before the updater is built, since the services are handed over in its constructor.
        // The update under test then comes from offer() alone.
        quiet.environment.insert(QString::fromLatin1(KorvaDesktopUpdater::disableChecksVariable),
                                 QStringLiteral("1"));
        updater = std::make_unique<OfferedUpdater>(quiet, timing);
        QCoro::waitFor(updater->start());
    }
    // Puts the update in place with no manifest involved. A null sha256 means that the download
    // has nothing to verify against; the build number matters to the test that asks for a second
    // archive.
    void offer(const QByteArray &path, const std::optional<QString> &sha256, qint64 buildNumber = 91)
    {
        KorvaDesktopUpdateInfo update;
        update.version = QStringLiteral("2.2.0");
        update.buildNumber = buildNumber;
        update.downloadUrl = server.url(path);
        update.sha256 = sha256;
        updater->setAvailableUpdate(update);
    }
};

} // namespace

// Each test builds its own fixture, so request counts, temporary files and updater state start
// afresh. To look at a download midway, a test has the server hold back half of the body, waits
// with a QTRY macro, which keeps events running, until the progress is 0.5, and then releases the
// rest or disposes of the updater.
class TestDesktopUpdaterDownload : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void downloadsVerifiesOrFailsCleanly_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<int>("delivery");
        QTest::addColumn<QString>("sha256"); // null: the update has none
        QTest::addColumn<bool>("ok");
        QTest::addColumn<QStringList>("statuses"); // the last one compared by its beginning

        const QByteArray zip = "application/zip";
        // The enum travels through the table as an int, which needs no metatype declaration, and
        // is cast back when the canned answer is built.
        const int whole = int(CannedAnswer::Delivery::whole);
        const QString digest = sha256Of(archiveBytes());
        // Without a digest the verifying status must not appear: the download goes straight to
        // ready.
        QTest::newRow("no digest") << 200 << zip << whole << QString() << true
                                   << QStringList{downloading, ready};
        QTest::newRow("digest") << 200 << zip << whole << digest << true
                                << QStringList{downloading, verifying, ready};
        // A digest is accepted whatever its letter case and with white space around it, as a
        // hand-edited manifest might have it.
        QTest::newRow("digest in capitals with blanks")
            << 200 << zip << whole << QStringLiteral("  ") + digest.toUpper() + QStringLiteral(" \n") << true
            << QStringList{downloading, verifying, ready};
        // Swaps the first character for one that is sure to differ: a leading 0 becomes 1,
        // anything else becomes 0. The length stays 64, so only the comparison of contents can
        // refuse it. The copy is needed because replace() changes its string in place.
        QTest::newRow("digest mismatch")
            << 200 << zip << whole << QString(digest).replace(0, 1, digest.startsWith(u'0') ? u'1' : u'0')
            << false
            << QStringList{downloading, verifying,
                           QStringLiteral("Échec de vérification d'intégrité (SHA-256 invalide).")};
        // The first 63 characters are right, so a comparison that accepted a matching prefix would
        // wrongly pass here.
        QTest::newRow("digest of another length")
            << 200 << zip << whole << digest.left(63) << false
            << QStringList{downloading, verifying,
                           QStringLiteral("Échec de vérification d'intégrité (SHA-256 invalide).")};
        // The digest is correct for the body sent, yet no verifying status is expected: the HTTP
        // code ends the download first.
        QTest::newRow("404") << 404 << zip << whole << digest << false
                             << QStringList{downloading,
                                            QStringLiteral("Échec du téléchargement : Code HTTP 404")};
        QTest::newRow("500") << 500 << zip << whole << QString() << false
                             << QStringList{downloading,
                                            QStringLiteral("Échec du téléchargement : Code HTTP 500")};
        // A 200 answer can still be an error page. The mixed case and the charset parameter make
        // sure that the type is recognised without an exact string match.
        QTest::newRow("HTML page")
            << 200 << QByteArray("Text/HTML; charset=utf-8") << whole << QString() << false
            << QStringList{downloading, QStringLiteral("Échec du téléchargement : Fichier de mise à jour "
                                                       "introuvable sur le serveur.")};
        // Only the fixed beginning is listed, because the rest is the network error's own text.
        QTest::newRow("cut short") << 200 << zip << int(CannedAnswer::Delivery::cut) << QString() << false
                                   << QStringList{downloading, QStringLiteral("Échec du téléchargement : ")};
    }
    void downloadsVerifiesOrFailsCleanly()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(int, delivery);
        QFETCH(QString, sha256);
        QFETCH(bool, ok);
        QFETCH(QStringList, statuses);
        DownloadFixture fixture;
        fixture.server.answers.insert("/files/app-2.2.0.zip", {.status = status,
                                                               .contentType = contentType,
                                                               .body = archiveBytes(),
                                                               .delivery = CannedAnswer::Delivery(delivery)});
        // Null, not empty, is the mark for a missing digest, which is why the rows use QString()
        // there.
        fixture.offer("/files/app-2.2.0.zip",
                      sha256.isNull() ? std::nullopt : std::optional<QString>(sha256));
        // Attached after the offer and before the download, so that the first recorded status is
        // the download's own.
        DownloadWatch watch(*fixture.updater);

        QCOMPARE(QCoro::waitFor(fixture.updater->downloadUpdate()), ok);

        QVERIFY(!fixture.updater->isDownloading());
        // The sizes are compared first because a failed QCOMPARE leaves the test: at(i) and last()
        // below then cannot reach past the end.
        QCOMPARE(watch.statuses.size(), statuses.size());
        // Stops one short of the end; the last status is checked by its beginning only.
        for (qsizetype i = 0; i + 1 < statuses.size(); ++i)
            QCOMPARE(watch.statuses.at(i), statuses.at(i));
        QVERIFY2(watch.statuses.last().startsWith(statuses.last()), qPrintable(watch.statuses.last()));
        const QString archive = fixture.temporaryDirectory() + QLatin1Char('/') + archiveName;
        if (ok) {
            QCOMPARE(fixture.updater->downloadedPath(), std::optional<QString>(archive));
            QCOMPARE(readAll(archive), archiveBytes());
            QCOMPARE(fixture.updater->downloadProgress(), 1.0);
            // The whole listing is compared, so a partial file left next to the finished archive
            // would fail the test too.
            QCOMPARE(fixture.temporaryFiles(), QStringList{archiveName});
        } else {
            QCOMPARE(fixture.updater->downloadedPath(), std::nullopt);
            QCOMPARE(fixture.temporaryFiles(), QStringList());
        }
        // Holds for the failing rows as well: a 404, a 500 or a cut connection is not retried.
        QCOMPARE(fixture.server.count("/files/app-2.2.0.zip"), 1);
        QVERIFY(!fixture.server.anyCarried("authorization"));
        QVERIFY(!fixture.server.anyCarried("cookie"));
    }

    void reportsProgressPerChunkWhenTheLengthIsKnown()
    {
        DownloadFixture fixture;
        fixture.server.answers.insert("/files/app-2.2.0.zip",
                                      {.body = archiveBytes(), .delivery = CannedAnswer::Delivery::held});
        fixture.offer("/files/app-2.2.0.zip", std::nullopt);
        DownloadWatch watch(*fixture.updater);

        // A QCoro task starts running when it is called, so the request is under way before
        // anything waits for it.
        QCoro::Task<bool> download = fixture.updater->downloadUpdate(watch.callback());
        QTRY_COMPARE(fixture.updater->downloadProgress(), 0.5); // the held half
        QVERIFY(fixture.updater->isDownloading());
        QCOMPARE(watch.calledBack.last(), 0.5);
        fixture.server.release();
        QVERIFY(QCoro::waitFor(download));

        QCOMPARE(watch.calledBack.last(), 1.0);
        // Sorted allows equal neighbours: progress may stand still but must not go back.
        QVERIFY(std::is_sorted(watch.calledBack.cbegin(), watch.calledBack.cend()));
        // The start of the download is notified as a value of its own but not called back. The
        // comparison below therefore skips the first notification.
        QVERIFY(watch.calledBack.first() > 0);
        // A notification for each chunk, each carrying its progress.
        QCOMPARE(watch.notified.mid(1), watch.calledBack);
    }

    void showsHalfWayWhenTheLengthIsUnknown()
    {
        DownloadFixture fixture;
        fixture.server.answers.insert(
            "/files/app-2.2.0.zip",
            {.body = archiveBytes(), .delivery = CannedAnswer::Delivery::held, .announceLength = false});
        fixture.offer("/files/app-2.2.0.zip", std::nullopt);
        DownloadWatch watch(*fixture.updater);

        QCoro::Task<bool> download = fixture.updater->downloadUpdate(watch.callback());
        // With no announced length there is no total to divide by, so this 0.5 is a fixed value
        // and not a measured half. It stays the same while the second half arrives.
        QTRY_COMPARE(fixture.updater->downloadProgress(), 0.5);
        fixture.server.release();
        QVERIFY(QCoro::waitFor(download));

        // The callback stays silent when no real share can be computed; only the signal reports.
        QVERIFY(watch.calledBack.isEmpty());
        QCOMPARE(watch.notified.first(), 0.0);
        // all_of is true for an empty range, so without this check the next one could pass with no
        // chunk notified.
        QVERIFY(watch.notified.size() >= 2);
        QVERIFY(std::all_of(watch.notified.cbegin() + 1, watch.notified.cend(),
                            [](double p) { return p == 0.5; }));
        QCOMPARE(fixture.updater->downloadProgress(), 1.0);
        QCOMPARE(readAll(*fixture.updater->downloadedPath()), archiveBytes());
    }

    void aSecondCallerSharesTheRunningDownloadAndTheReadyArchive()
    {
        DownloadFixture fixture;
        fixture.server.answers.insert("/files/app-2.2.0.zip",
                                      {.body = archiveBytes(), .delivery = CannedAnswer::Delivery::held});
        fixture.offer("/files/app-2.2.0.zip", sha256Of(archiveBytes()));

        QCoro::Task<bool> first = fixture.updater->downloadUpdate();
        QTRY_COMPARE(fixture.updater->downloadProgress(), 0.5); // the held half
        // The dialog closed and opened again: its new install waits for the same download.
        QCoro::Task<bool> second = fixture.updater->downloadUpdate();
        // Released only after both calls are waiting, so the second one meets a download that is
        // still running.
        fixture.server.release();
        QVERIFY(QCoro::waitFor(first));
        QVERIFY(QCoro::waitFor(second));
        QCOMPARE(fixture.server.count("/files/app-2.2.0.zip"), 1);

        // Verified already for this build: used again, not fetched again.
        QVERIFY(QCoro::waitFor(fixture.updater->downloadUpdate()));
        QCOMPARE(fixture.server.count("/files/app-2.2.0.zip"), 1);
        // Another build needs its own archive.
        fixture.server.answers.insert("/files/app-2.2.0-92.zip", {.body = archiveBytes()});
        // The bytes and the digest are the same as before; the path and the build number differ. A
        // matching digest alone must not bring back the earlier archive.
        fixture.offer("/files/app-2.2.0-92.zip", sha256Of(archiveBytes()), 92);
        QVERIFY(QCoro::waitFor(fixture.updater->downloadUpdate()));
        QCOMPARE(fixture.server.count("/files/app-2.2.0-92.zip"), 1);
    }

    void followsARedirectWithoutItsCookie()
    {
        DownloadFixture fixture;
        // The cookie's Path=/ covers the archive's address as well, so a client that stored
        // cookies would send it with the redirected request.
        fixture.server.answers.insert(
            "/go", {.status = 302,
                    .contentType = "text/plain",
                    .extraHeaders = "Location: /files/app-2.2.0.zip\r\nSet-Cookie: session=abc; Path=/\r\n"});
        fixture.server.answers.insert("/files/app-2.2.0.zip", {.body = archiveBytes()});
        // The digest is that of the final archive, so success also shows that the redirect's own
        // body was not taken for the file.
        fixture.offer("/go", sha256Of(archiveBytes()));

        QVERIFY(QCoro::waitFor(fixture.updater->downloadUpdate()));
        QCOMPARE(fixture.server.count("/files/app-2.2.0.zip"), 1);
        QVERIFY(!fixture.server.anyCarried("cookie"));
    }

    void needsADownloadUrl()
    {
        DownloadFixture fixture;
        // No update is offered here. The spy is created after the fixture has started the updater,
        // so it counts only the signals of the refused download.
        QSignalSpy changed(fixture.updater.get(), &KorvaDesktopUpdater::changed);
        QVERIFY(!QCoro::waitFor(fixture.updater->downloadUpdate()));
        QCOMPARE(fixture.updater->statusMessageText(),
                 QStringLiteral("Aucun lien de téléchargement disponible pour cette plateforme."));
        QCOMPARE(changed.size(), 1);
        QVERIFY(!fixture.updater->isDownloading());
    }

    // Both ways of ending must clean up: dispose() on an updater that lives on, and deletion with
    // the coroutine still suspended.
    void disposalDuringTheDownloadLeavesNoArchive_data()
    {
        QTest::addColumn<bool>("destroy");
        QTest::newRow("disposed") << false;
        QTest::newRow("destroyed") << true;
    }
    void disposalDuringTheDownloadLeavesNoArchive()
    {
        QFETCH(bool, destroy);
        DownloadFixture fixture;
        fixture.server.answers.insert("/files/app-2.2.0.zip",
                                      {.body = archiveBytes(), .delivery = CannedAnswer::Delivery::held});
        fixture.offer("/files/app-2.2.0.zip", std::nullopt);

        QCoro::Task<bool> download = fixture.updater->downloadUpdate();
        // The file must be seen first, otherwise the empty listing further down would prove
        // nothing.
        QTRY_COMPARE(fixture.temporaryFiles(), QStringList{archiveName});
        QTRY_COMPARE(fixture.updater->downloadProgress(), 0.5);
        if (destroy)
            fixture.updater.reset();
        else
            fixture.updater->dispose();
        // Compared at once, with no event loop run in between: the archive has to be removed
        // within dispose() or the destructor itself.
        QCOMPARE(fixture.temporaryFiles(), QStringList());

        // The server never releases the second half, so the task can finish only because the
        // disposal ended it. QTRY_VERIFY turns a hang into a failure.
        QTRY_VERIFY(download.isReady());
        QVERIFY(!QCoro::waitFor(download));
        // Listed again because the coroutine has run on since the first check and must not have
        // put the file back.
        QCOMPARE(fixture.temporaryFiles(), QStringList());
        // After reset() the pointer is null, so these checks apply to the disposed updater alone.
        // It also has to refuse a new download.
        if (!destroy) {
            QVERIFY(!fixture.updater->isDownloading());
            QCOMPARE(fixture.updater->downloadedPath(), std::nullopt);
            QVERIFY(!QCoro::waitFor(fixture.updater->downloadUpdate()));
        }
    }

    void verifiesAFileByItsDigest_data()
    {
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("matches");
        const QString digest = sha256Of(archiveBytes(5000));
        QTest::newRow("same") << digest << true;
        QTest::newRow("capitals and blanks")
            << QStringLiteral("\t") + digest.toUpper() + QStringLiteral("  ") << true;
        // A digest that is empty after trimming counts as nothing to check, so the result is true.
        QTest::newRow("blank digest") << QStringLiteral("   ") << true;
        // Ends in b if the digest ended in a, and in a otherwise, so the 64th character is certain
        // to differ.
        QTest::newRow("last character differs")
            << digest.left(63) + (digest.endsWith(u'a') ? u'b' : u'a') << false;
        QTest::newRow("longer") << digest + QStringLiteral("0") << false;
        // Would match if the file's contents were never fed to the hash.
        QTest::newRow("empty file's digest") << sha256Of({}) << false;
    }
    void verifiesAFileByItsDigest()
    {
        QFETCH(QString, expected);
        QFETCH(bool, matches);
        QTemporaryDir directory;
        const QString path = directory.filePath(QStringLiteral("archive.zip"));
        QFile file(path);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(archiveBytes(5000));
        // Closing flushes the buffered bytes; the verification opens the file by its path and must
        // find all 5000.
        file.close();
        QCOMPARE(QCoro::waitFor(KorvaDesktopUpdater::verifyFileSha256(path, expected)), matches);
        // A file that does not exist fails against a real digest but passes with a blank one,
        // since there is then nothing to compare.
        QCOMPARE(QCoro::waitFor(KorvaDesktopUpdater::verifyFileSha256(
                     directory.filePath(QStringLiteral("gone")), expected)),
                 expected.trimmed().isEmpty());
    }
};

// Runs on a QCoreApplication: the coroutines and the network need an event loop but no display.
QTEST_GUILESS_MAIN(TestDesktopUpdaterDownload)
#include "tst_desktop_updater_download.moc"
