/*
 * Checks how KorvaMediaCacheService names, verifies and stores cached media. The name and digest
 * checks are table driven: a slot ending in _data fills the rows, and the slot it is named after
 * runs once per row against a static function. The directory checks build a service over a
 * temporary support directory and block on its coroutine with QCoro::waitFor. The support
 * directory has to be assigned before ensureCacheDirectory() is called, because the outcome
 * depends on it.
 */
#include <QBuffer>
#include <QCryptographicHash>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include <qcoro/qcorotask.h>

#include "media_cache_service.h"

class TestMediaCacheDirectory : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void extractBasename_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("plain") << QStringLiteral(" logo.png ") << QStringLiteral("logo.png");
        // The percent escape is kept: the name is slide%201.webp, not a decoded one with a space.
        QTest::newRow("url with query and fragment")
            << QStringLiteral("/api/media/slide%201.webp?v=3#x") << QStringLiteral("slide%201.webp");
        QTest::newRow("windows path") << QStringLiteral("C:\\brand\\logo.svg") << QStringLiteral("logo.svg");
        QTest::newRow("trailing slash") << QStringLiteral("media/clips/") << QStringLiteral("clips");
        QTest::newRow("windows media path")
            << QStringLiteral("C:\\media\\logo.png") << QStringLiteral("logo.png");
        QTest::newRow("upload with space, query and fragment")
            << QStringLiteral("/uploads/a b.jpg?x=1#top") << QStringLiteral("a b.jpg");
        // The cut falls at whichever mark comes first, so everything from the # on is dropped
        // here.
        QTest::newRow("fragment before query")
            << QStringLiteral("clip.webp#t=2?x") << QStringLiteral("clip.webp");
        QTest::newRow("mixed separators")
            << QStringLiteral("D:\\Brand/promos\\loop.gif") << QStringLiteral("loop.gif");
        QTest::newRow("dot dot alone") << QStringLiteral("..") << QString();
        // A final dot segment gives an empty name and does not fall back to "media", unlike the
        // empty segment after a trailing slash, which is skipped.
        QTest::newRow("dot at the end") << QStringLiteral("media/.") << QString();
        QTest::newRow("dot dot") << QStringLiteral("media/..") << QString();
        QTest::newRow("only separators") << QStringLiteral("//\\") << QString();
        QTest::newRow("blank") << QStringLiteral("   ") << QString();
    }
    void extractBasename()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(KorvaMediaCacheService::extractBasename(text), expected);
    }

    void verifySha256_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("expected");
        QTest::addColumn<bool>("accepted");
        const QByteArray bytes(100000, 'k'); // more than one read of the streamed check
        const QString digest =
            QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
        QTest::newRow("matching") << bytes << digest << true;
        QTest::newRow("capitals and blanks")
            << bytes << QStringLiteral("  ") + digest.toUpper() + QStringLiteral("\n") << true;
        QTest::newRow("blank accepts anything") << bytes << QStringLiteral("  ") << true;
        // Turning the first hex digit into 1 if it was 0, and into 0 otherwise, guarantees a
        // different digest of the same length.
        QTest::newRow("another digest")
            << bytes << QString(digest).replace(0, 1, digest.at(0) == u'0' ? u'1' : u'0') << false;
        QTest::newRow("a prefix only") << bytes << digest.left(32) << false;
        // The + binds tighter than <<, so this row carries 100001 bytes against the digest of
        // 100000.
        QTest::newRow("one byte more") << bytes + 'k' << digest << false;
    }
    void verifySha256()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, expected);
        QFETCH(bool, accepted);
        QCOMPARE(KorvaMediaCacheService::verifySha256(bytes, expected), accepted);
        // QBuffer reads from bytes without copying it, and both overloads must reach the same
        // verdict for a row.
        QBuffer buffer(&bytes);
        QVERIFY(buffer.open(QIODevice::ReadOnly));
        QCOMPARE(KorvaMediaCacheService::verifySha256(&buffer, expected), accepted);
    }

    void directoryIsMadeIndexedAndRemade()
    {
        QTemporaryDir support;
        QDir(support.path()).mkpath(QStringLiteral("korva_media_cache"));
        const QString cache = support.filePath(QStringLiteral("korva_media_cache"));
        // Both files exist before the service does; only logo.png may appear among the aliases,
        // the .part file must be left out.
        for (const char *name : {"logo.png", "clip.webp.part"}) {
            QFile file(QDir(cache).filePath(QLatin1StringView(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        KorvaMediaCacheService service;
        service.applicationSupportDirectory = support.path();
        QCOMPARE(QCoro::waitFor(service.ensureCacheDirectory()), cache);
        QCOMPARE(service.aliases().keys(), QStringList{QStringLiteral("logo.png")});

        // With the directory gone, the second call has to create it again, not just repeat the
        // path it returned before.
        QVERIFY(QDir(cache).removeRecursively());
        QCOMPARE(QCoro::waitFor(service.ensureCacheDirectory()), cache);
        QVERIFY(QDir(cache).exists());
    }

    void failureIsRetriedAndDisposedGivesNone()
    {
        QTemporaryDir support;
        // A regular file can't contain a directory, so using it as the support directory makes the
        // preparation fail.
        QFile blocker(support.filePath(QStringLiteral("not_a_directory")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        KorvaMediaCacheService service;
        service.applicationSupportDirectory = blocker.fileName();
        // Has to be registered before the call that logs, and the test fails if no matching
        // message arrives.
        QTest::ignoreMessage(
            QtDebugMsg, QRegularExpression(
                            QStringLiteral("^\\[KorvaMediaCache\\] Unable to initialize cache directory: ")));
        QVERIFY(!QCoro::waitFor(service.ensureCacheDirectory()).has_value());
        // The same service is used again, which shows that a failed attempt isn't remembered.
        service.applicationSupportDirectory = support.path();
        QVERIFY(QCoro::waitFor(service.ensureCacheDirectory()).has_value());

        // The second call checks that disposing twice is harmless. The directory still exists on
        // disk, so the empty result below comes from the disposal.
        service.dispose();
        service.dispose();
        QVERIFY(!QCoro::waitFor(service.ensureCacheDirectory()).has_value());
    }
};

// Supplies a QCoreApplication without a GUI, giving waitFor an event loop. The .moc include is
// needed because the Q_OBJECT class is defined in a .cpp file.
QTEST_GUILESS_MAIN(TestMediaCacheDirectory)
#include "tst_media_cache_directory.moc"
