/*
 * Checks how animated media is recognised, both from a path and from raw WebP header bytes. A slot
 * ending in _data fills a table, and Qt Test runs the slot of the same base name once per row. The
 * byte layouts come from small builders; local cases are written into one shared temporary
 * directory and then judged by path. Remote and asset paths can only be judged by their text,
 * while a local WebP is judged by its content, so the two groups need different fixtures.
 */
#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

#include "utils/animated_media_detector.h"

namespace {
/// RIFF header with a WebP form type, followed by the given chunk bytes.
QByteArray webp(const QByteArray &chunks)
{
    // The length 4 is given because the plain constructor would stop at the first zero byte. The
    // header is 4 + 4 + 4 = 12 bytes, so the chunks start at offset 12.
    return QByteArray("RIFF") + QByteArray("\x00\x00\x00\x00", 4) + QByteArray("WEBP") + chunks;
}

// One chunk: a four-byte tag, a four-byte length and filler. The length field holds 16 whatever
// payloadSize is, so this gives bytes to search and not a well-formed chunk.
QByteArray chunk(const char *tag, qsizetype payloadSize)
{
    return QByteArray(tag, 4) + QByteArray("\x10\x00\x00\x00", 4) + QByteArray(payloadSize, 'x');
}

/// A WebP whose ANIM tag starts exactly at the given offset.
QByteArray animTagAt(qsizetype offset)
{
    // The header already takes 12 bytes, so the offset must be at least 12. For 508 the filler is
    // 496 bytes and the tag fills bytes 508 to 511.
    QByteArray bytes = webp(QByteArray(offset - 12, 'x'));
    // The 64 bytes after the tag keep the file longer than 512 bytes, so only the tag's position
    // differs between the edge cases.
    return bytes + "ANIM" + QByteArray(64, 'y');
}

// Counts this process's open descriptors. Listing the directory may itself need one, so the number
// is only meaningful when compared with another call.
int openDescriptorCount()
{
    return int(QDir(QStringLiteral("/proc/self/fd"))
                   .entryList(QDir::Files | QDir::System | QDir::NoDotAndDotDot)
                   .size());
}
} // namespace

class TestAnimatedMediaDetector : public QObject {
    Q_OBJECT

private:
    // Shared by all tests and removed with the test object. Fixtures using the same name overwrite
    // each other, so each test writes its file just before judging it or picks its own name.
    QTemporaryDir m_dir;

    QString writeFile(const QString &name, const QByteArray &bytes)
    {
        // The file is closed, and its buffer flushed, when the local QFile is destroyed on return,
        // so the caller can read the complete content. A failed write aborts the run instead of
        // producing a misleading verdict.
        const QString path = m_dir.filePath(name);
        QFile file(path);
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
            qFatal("cannot write the fixture %s", qPrintable(path));
        return path;
    }

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    void judgedByName_data()
    {
        QTest::addColumn<QString>("path");
        QTest::addColumn<bool>("animated");
        QTest::newRow("gif in capitals") << QStringLiteral("promo.GIF") << true;
        QTest::newRow("gif with blanks around") << QStringLiteral("  media/promo.gif \n") << true;
        QTest::newRow("remote gif with query")
            << QStringLiteral("https://cdn.example.com/promo.gif?v=3") << true;
        QTest::newRow("remote still webp") << QStringLiteral("https://cdn.example.com/promo.webp") << false;
        QTest::newRow("remote animated webp")
            << QStringLiteral("https://cdn.example.com/promo-anim.webp") << true;
        // The file name matches the still remote row apart from its capital; the query makes the
        // difference, and its upper-case word still counts.
        QTest::newRow("remote webp with query")
            << QStringLiteral("http://10.0.0.2/Promo.webp?kind=VIDEO") << true;
        QTest::newRow("asset clip") << QStringLiteral("assets/clip_intro.webp") << true;
        QTest::newRow("asset still") << QStringLiteral("assets/burger.webp") << false;
        // The prefixes are matched in their given case: these are local paths that do not exist.
        QTest::newRow("capital Assets is a local path") << QStringLiteral("Assets/clip_intro.webp") << false;
        QTest::newRow("capital HTTPS is a local path")
            << QStringLiteral("HTTPS://cdn/promo-anim.webp") << false;
        // The name contains the same word as the animated remote row, but a local file is judged
        // by its content, and there is none to read.
        QTest::newRow("missing local webp") << QStringLiteral("/nonexistent/dir/promo-anim.webp") << false;
        QTest::newRow("png") << QStringLiteral("https://cdn.example.com/anim.png") << false;
        QTest::newRow("webp not at the end")
            << QStringLiteral("https://cdn.example.com/anim.webp.png") << false;
        QTest::newRow("blank") << QStringLiteral("   ") << false;
        QTest::newRow("null") << QString() << false;
    }
    void judgedByName()
    {
        QFETCH(QString, path);
        QFETCH(bool, animated);
        QCOMPARE(AnimatedMediaDetector::isAnimatedMediaPath(path), animated);
    }

    void localFiles_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("animated");
        QTest::newRow("still webp") << QStringLiteral("still.webp") << webp(chunk("VP8 ", 40)) << false;
        QTest::newRow("animated webp")
            << QStringLiteral("moving.webp") << webp(chunk("VP8X", 10) + chunk("ANIM", 6) + chunk("ANMF", 30))
            << true;
        QTest::newRow("upper-case extension")
            << QStringLiteral("MOVING.WEBP") << webp(chunk("ANIM", 6)) << true;
        QTest::newRow("15 bytes") << QStringLiteral("short.webp") << QByteArray("RIFF\0\0\0\0WEBPANI", 15)
                                  << false;
        // The two edge rows fix the search range at the first 512 bytes: at 508 the tag just fits,
        // at 509 its last byte is byte index 512 and falls outside.
        QTest::newRow("ANIM ends at byte 512") << QStringLiteral("edge.webp") << animTagAt(508) << true;
        QTest::newRow("ANIM crosses byte 512") << QStringLiteral("beyond.webp") << animTagAt(509) << false;
        // The tag starts at 12 + 18 + 908 = 938, well past the range that is searched.
        QTest::newRow("ANIM far beyond the header")
            << QStringLiteral("far.webp") << webp(chunk("VP8X", 10) + chunk("EXIF", 900) + chunk("ANIM", 6))
            << false;
        // Sixteen bytes, so the content is long enough to be examined and is refused for its
        // signature although the tag occurs in it.
        QTest::newRow("png content named webp")
            << QStringLiteral("fake.webp") << QByteArray("\x89PNG\r\n\x1a\nANIMANIM") << false;
        // A non-WebP name is never opened, whatever the file holds.
        QTest::newRow("animated content named png")
            << QStringLiteral("moving.png") << webp(chunk("ANIM", 6)) << false;
    }
    void localFiles()
    {
        QFETCH(QString, name);
        QFETCH(QByteArray, bytes);
        QFETCH(bool, animated);
        QCOMPARE(AnimatedMediaDetector::isAnimatedMediaPath(writeFile(name, bytes)), animated);
    }

    void directoryNamedWebp()
    {
        QVERIFY(QDir(m_dir.path()).mkpath(QStringLiteral("folder.webp")));
        QVERIFY(!AnimatedMediaDetector::isAnimatedMediaPath(m_dir.filePath(QStringLiteral("folder.webp"))));
    }

    void unreadableFile()
    {
        const QString path = writeFile(QStringLiteral("locked.webp"), webp(chunk("ANIM", 6)));
        QVERIFY(QFile::setPermissions(path, QFileDevice::Permissions()));
        // A privileged user can open the file even with every permission bit cleared, and then the
        // case cannot be produced.
        if (QFile(path).open(QIODevice::ReadOnly))
            QSKIP("running with permissions that ignore file modes");
        QVERIFY(!AnimatedMediaDetector::isAnimatedMediaPath(path));
    }

    void filesAreClosed()
    {
        if (!QDir(QStringLiteral("/proc/self/fd")).exists())
            QSKIP("no /proc/self/fd here");
        // One file takes the animated outcome and the other, with four bytes, the early refusal. A
        // descriptor leaked on either path would raise the count by 20 over the loop.
        const QString animated = writeFile(QStringLiteral("closed-a.webp"), webp(chunk("ANIM", 6)));
        const QString tiny = writeFile(QStringLiteral("closed-b.webp"), QByteArray("RIFF"));
        const int before = openDescriptorCount();
        for (int i = 0; i < 20; ++i) {
            QVERIFY(AnimatedMediaDetector::isAnimatedMediaPath(animated));
            QVERIFY(!AnimatedMediaDetector::isAnimatedMediaPath(tiny));
        }
        QCOMPARE(openDescriptorCount(), before);
    }

    void header_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<bool>("animated");
        QTest::newRow("16 bytes, ANIM at 12") << QByteArray("RIFF\x01\x02\x03\x04WEBPANIM") << true;
        // ANMF alone is enough, and the search must reach the very end of the data.
        QTest::newRow("ANMF as the last four bytes") << webp(QByteArray(20, 'x') + "ANMF") << true;
        QTest::newRow("15 bytes") << QByteArray("RIFF\0\0\0\0WEBPANI", 15) << false;
        QTest::newRow("not RIFF") << QByteArray("RIFX\0\0\0\0WEBPANIM", 16) << false;
        QTest::newRow("not WEBP") << QByteArray("RIFF\0\0\0\0WAVEANIM", 16) << false;
        // The tag sits at bytes 4 to 7, so the search may only begin after the 12-byte header.
        QTest::newRow("ANIM in the size field only") << QByteArray("RIFFANIMWEBPVP8 ") << false;
        QTest::newRow("still") << webp(chunk("VP8 ", 40)) << false;
        QTest::newRow("lower-case tag") << webp(chunk("anim", 6)) << false;
        QTest::newRow("empty") << QByteArray() << false;
    }
    void header()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(bool, animated);
        QCOMPARE(AnimatedMediaDetector::hasAnimatedWebpHeader(bytes), animated);
    }
};

QTEST_GUILESS_MAIN(TestAnimatedMediaDetector)
#include "tst_animated_media_detector.moc"
