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
        QTest::newRow("url with query and fragment") << QStringLiteral("/api/media/slide%201.webp?v=3#x")
                                                     << QStringLiteral("slide%201.webp");
        QTest::newRow("windows path") << QStringLiteral("C:\\brand\\logo.svg") << QStringLiteral("logo.svg");
        QTest::newRow("trailing slash") << QStringLiteral("media/clips/") << QStringLiteral("clips");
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

    void directoryIsMadeIndexedAndRemade()
    {
        QTemporaryDir support;
        QDir(support.path()).mkpath(QStringLiteral("korva_media_cache"));
        const QString cache = support.filePath(QStringLiteral("korva_media_cache"));
        for (const char *name : {"logo.png", "clip.webp.part"}) {
            QFile file(QDir(cache).filePath(QLatin1StringView(name)));
            QVERIFY(file.open(QIODevice::WriteOnly));
        }

        KorvaMediaCacheService service;
        service.applicationSupportDirectory = support.path();
        QCOMPARE(QCoro::waitFor(service.ensureCacheDirectory()), cache);
        QCOMPARE(service.aliases().keys(), QStringList{QStringLiteral("logo.png")});

        QVERIFY(QDir(cache).removeRecursively());
        QCOMPARE(QCoro::waitFor(service.ensureCacheDirectory()), cache);
        QVERIFY(QDir(cache).exists());
    }

    void failureIsRetriedAndDisposedGivesNone()
    {
        QTemporaryDir support;
        QFile blocker(support.filePath(QStringLiteral("not_a_directory")));
        QVERIFY(blocker.open(QIODevice::WriteOnly));
        blocker.close();

        KorvaMediaCacheService service;
        service.applicationSupportDirectory = blocker.fileName();
        QTest::ignoreMessage(QtDebugMsg, QRegularExpression(QStringLiteral("^\\[KorvaMediaCache\\] Unable to initialize cache directory: ")));
        QVERIFY(!QCoro::waitFor(service.ensureCacheDirectory()).has_value());
        service.applicationSupportDirectory = support.path();
        QVERIFY(QCoro::waitFor(service.ensureCacheDirectory()).has_value());

        service.dispose();
        service.dispose();
        QVERIFY(!QCoro::waitFor(service.ensureCacheDirectory()).has_value());
    }
};

QTEST_GUILESS_MAIN(TestMediaCacheDirectory)
#include "tst_media_cache_directory.moc"
