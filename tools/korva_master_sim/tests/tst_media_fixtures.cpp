/*
 * Checks the brand pictures, animations and manifest that MediaFixtures writes, by comparing them
 * with the bytes on disk and decoding them with Qt. initTestCase() generates the set once into a
 * temporary folder and keeps the returned manifest, which later tests use as their reference.
 * Those tests share that folder, so one that spoils a file has to restore it before it ends. Tests
 * that need other contents work in paths of their own beside it.
 */
#include <QBuffer>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QImage>
#include <QImageReader>
#include <QJsonDocument>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>

#include "media_fixtures.h"

namespace {
// A file that cannot be opened and an empty file both give an empty array, so callers check the
// content before they rely on it.
QByteArray readAll(const QString &path)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return {};
    return file.readAll();
}

// A missing name gives an empty object, which makes the caller's comparison fail instead of
// crashing.
QJsonObject entryNamed(const QJsonArray &manifest, const QString &name)
{
    for (const QJsonValue &value : manifest) {
        if (value.toObject().value(QLatin1StringView("filename")).toString() == name)
            return value.toObject();
    }
    return {};
}

/// Where the emerald disc of a promo frame is: the mean position of its clearly green pixels.
QPointF emeraldCentroid(const QImage &frame, int *count)
{
    qreal sumX = 0;
    qreal sumY = 0;
    *count = 0;
    const QImage rgb = frame.convertToFormat(QImage::Format_RGB32);
    for (int y = 0; y < rgb.height(); ++y) {
        for (int x = 0; x < rgb.width(); ++x) {
            const QRgb pixel = rgb.pixel(x, y);
            const int green = qGreen(pixel);
            // Green must be strong and stand clear of the other channels. For example (20, 180,
            // 130) counts, as 180 exceeds 70 and 150, while white does not, its green being no
            // higher than its red.
            if (green >= 100 && green > qRed(pixel) + 50 && green > qBlue(pixel) + 20) {
                sumX += x;
                sumY += y;
                ++*count;
            }
        }
    }
    // Avoids a division by zero when nothing matched; the count of 0 tells the caller that the
    // position means nothing.
    return *count > 0 ? QPointF(sumX / *count, sumY / *count) : QPointF(-1, -1);
}

// The limits leave room for a bluish background and for the small colour shifts of lossy
// compression.
bool isDark(QRgb pixel)
{
    return qRed(pixel) < 70 && qGreen(pixel) < 70 && qBlue(pixel) < 80;
}

/// Reads every frame and checks each shows the disc somewhere else than the frame before.
void verifyAnimation(QImageReader &reader, int expectedFrames, QSize expectedSize)
{
    // A failed check returns from this helper only, not from the test that called it. The callers
    // therefore have it as their last statement; code placed after it would still run.
    QVERIFY2(reader.canRead(), qPrintable(reader.errorString()));
    QVERIFY(reader.supportsAnimation());
    QCOMPARE(reader.imageCount(), expectedFrames);
    // Qt reports -1 for an animation that repeats forever.
    QCOMPARE(reader.loopCount(), -1);
    // Far outside any frame, so the first frame passes the distance check without a special case.
    QPointF previous(-1000, -1000);
    for (int i = 0; i < expectedFrames; ++i) {
        const QImage frame = reader.read();
        QVERIFY2(!frame.isNull(),
                 qPrintable(QStringLiteral("frame %1: %2").arg(QString::number(i), reader.errorString())));
        QCOMPARE(frame.size(), expectedSize);
        // Corners are the dark background: a mangled bitstream shows up as noise or a truncated frame.
        QVERIFY(isDark(frame.pixel(0, 0)));
        QVERIFY(isDark(frame.pixel(frame.width() - 1, frame.height() - 1)));
        int greenPixels = 0;
        const QPointF centroid = emeraldCentroid(frame, &greenPixels);
        // The disc must cover more than a fiftieth of the picture: over 1152 pixels at 320 by 180,
        // over 4608 at 640 by 360. This also rules out the (-1, -1) position of an empty match.
        QVERIFY2(greenPixels > frame.width() * frame.height() / 50, qPrintable(QString::number(greenPixels)));
        // A frame repeated by mistake has a distance of 0 from the one before and fails here.
        QVERIFY2(QLineF(previous, centroid).length() > 4,
                 qPrintable(QStringLiteral("frame %1 did not move").arg(i)));
        previous = centroid;
        // The delay leads to the following frame, so it is not checked after the last one.
        if (i + 1 < expectedFrames)
            QCOMPARE(reader.nextImageDelay(), MediaFixtures::frameDurationMs);
    }
}
} // namespace

class TestMediaFixtures : public QObject {
    Q_OBJECT

private:
    QTemporaryDir m_dir;
    QString m_media;
    QJsonArray m_manifest;

    QString mediaPath(const QString &name) const { return QDir(m_media).filePath(name); }

private Q_SLOTS:
    // Qt Test runs this slot before the others and skips them if it fails, so they may rely on the
    // files and the manifest.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // Two levels that do not exist yet.
        m_media = m_dir.filePath(QStringLiteral("brand/media"));
        // Makes sure that generate() has to create the parent folder as well as the last one.
        QVERIFY(!QDir(m_media).exists());
        QString error;
        m_manifest = MediaFixtures::generate(m_media, &error);
        QVERIFY2(!m_manifest.isEmpty(), qPrintable(error));
    }

    void manifestMatchesTheFilesOnDisk()
    {
        const QStringList names = MediaFixtures::generatedFileNames();
        QCOMPARE(names.size(), 5);
        QCOMPARE(m_manifest.size(), names.size());
        // Entries are compared by position, so generate() has to list the files in the order of
        // generatedFileNames().
        for (qsizetype i = 0; i < names.size(); ++i) {
            const QJsonObject entry = m_manifest.at(i).toObject();
            const QByteArray bytes = readAll(mediaPath(names.at(i)));
            QVERIFY2(!bytes.isEmpty(), qPrintable(names.at(i)));
            QCOMPARE(entry.value(QLatin1StringView("filename")).toString(), names.at(i));
            QCOMPARE(
                entry.value(QLatin1StringView("sha256")).toString(),
                QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex()));
            // The size has to be a JSON number; a string holding the same digits is not accepted.
            QVERIFY(entry.value(QLatin1StringView("size_bytes")).isDouble());
            QCOMPARE(entry.value(QLatin1StringView("size_bytes")).toInteger(), bytes.size());
            QCOMPARE(entry.value(QLatin1StringView("relative_url")).toString(),
                     QStringLiteral("/api/media/") + names.at(i));
            QVERIFY(entry.value(QLatin1StringView("original_path")).toString().startsWith(u"media/brand/"));
        }
        QCOMPARE(entryNamed(m_manifest, QStringLiteral("korva_logo.png"))
                     .value(QLatin1StringView("original_path"))
                     .toString(),
                 QStringLiteral("media/brand/logo.png"));
        // The same folder read back gives the same manifest.
        QCOMPARE(MediaFixtures::manifestOf(m_media).size(), m_manifest.size());
        // Entries are looked up by name, so the listing may come in another order. The count
        // compared above catches extra ones.
        for (const QJsonValue &entry : MediaFixtures::manifestOf(m_media)) {
            const QString name = entry.toObject().value(QLatin1StringView("filename")).toString();
            QCOMPARE(entry.toObject(), entryNamed(m_manifest, name));
        }
    }

    void regenerationReplacesTheFiles()
    {
        // Overwrites a file the other tests need, and closes it before generating so that no
        // buffered text lands in the new picture.
        QFile stale(mediaPath(QStringLiteral("korva_logo.png")));
        QVERIFY(stale.open(QIODevice::WriteOnly | QIODevice::Truncate));
        stale.write("not a picture");
        stale.close();
        // Same bytes every run, and the stale logo is gone.
        QCOMPARE(MediaFixtures::generate(m_media), m_manifest);
        QCOMPARE(MediaFixtures::manifestOf(m_media).size(), m_manifest.size());
        // The new logo has to decode as a picture, which the text written above would not.
        QVERIFY(!QImage(mediaPath(QStringLiteral("korva_logo.png"))).isNull());
    }

    void serialisedKeysKeepTheirOrder()
    {
        const QByteArray json = MediaFixtures::toJson(m_manifest);
        QCOMPARE(QJsonDocument::fromJson(json).array(), m_manifest);
        const QStringList keys = MediaFixtures::manifestKeys();
        QCOMPARE(keys, QStringList({QStringLiteral("filename"), QStringLiteral("sha256"),
                                    QStringLiteral("size_bytes"), QStringLiteral("relative_url"),
                                    QStringLiteral("original_path")}));
        for (const QJsonValue &entry : m_manifest)
            QCOMPARE(entry.toObject().size(), keys.size());
        // Each object's keys appear in the announced order, which is not QJsonObject's sorted one.
        const qsizetype firstObjectEnd = json.indexOf('}');
        // Starting at -1 also catches a missing key: indexOf() then returns -1, which is not
        // greater. Each search starts at the beginning of the text, so it finds the key of the
        // first object.
        qsizetype previous = -1;
        for (const QString &key : keys) {
            const qsizetype at = json.indexOf('"' + key.toLatin1() + "\":");
            QVERIFY2(at > previous && at < firstObjectEnd, qPrintable(key));
            previous = at;
        }
    }

    void stillsHaveTheirSizes()
    {
        const QImage logo(mediaPath(QStringLiteral("korva_logo.png")));
        QCOMPARE(logo.size(), QSize(512, 512));
        QVERIFY(logo.hasAlphaChannel());
        // The corner is fully transparent, while the point tested next, left of centre at half
        // height, has to be opaque and clearly green.
        QCOMPARE(qAlpha(logo.pixel(0, 0)), 0);
        const QRgb emblem = logo.pixel(100, 256);
        QCOMPARE(qAlpha(emblem), 255);
        QVERIFY(qGreen(emblem) > qRed(emblem) + 80);
        const QStringList slides{QStringLiteral("slide_smash_burger.jpg"), QStringLiteral("slide_tacos.jpg")};
        for (const QString &name : slides) {
            QImageReader reader(mediaPath(name));
            QCOMPARE(reader.format(), QByteArray("jpeg"));
            const QImage slide = reader.read();
            QCOMPARE(slide.size(), QSize(1280, 720));
            QVERIFY(isDark(slide.pixel(0, 0)));
        }
    }

    void gifLoopsThroughEveryFrame()
    {
        const QByteArray bytes = readAll(mediaPath(QStringLiteral("promo_loop.gif")));
        QVERIFY(bytes.startsWith("GIF89a"));
        // This extension block holds the repeat count; without it a GIF plays only once.
        QVERIFY(bytes.contains("NETSCAPE2.0"));
        QVERIFY(MediaFixtures::gifFrameCount >= 6);
        QBuffer buffer;
        buffer.setData(bytes);
        // The format is named because a buffer has no file extension to go by. The reader opens
        // the buffer itself.
        QImageReader reader(&buffer, "gif");
        verifyAnimation(reader, MediaFixtures::gifFrameCount, QSize(320, 180));
    }

    void webpIsAnAnimation()
    {
        const QByteArray bytes = readAll(mediaPath(QStringLiteral("promo_clip.webp")));
        QVERIFY(bytes.startsWith("RIFF"));
        // The size is stored with its lowest byte first: bytes 10 27 00 00 in hex give 10000. The
        // top byte is widened before its shift, since it could otherwise reach the sign bit of an
        // int.
        const quint32 riffSize = quint8(bytes.at(4)) | quint8(bytes.at(5)) << 8 | quint8(bytes.at(6)) << 16 |
                                 quint32(quint8(bytes.at(7))) << 24;
        // The stored size leaves out the first eight bytes, so 10000 belongs to a file of 10008
        // bytes. A truncated file fails here.
        QCOMPARE(qsizetype(riffSize) + 8, bytes.size());
        const QByteArray head = bytes.left(512);
        QCOMPARE(head.mid(8, 8), QByteArray("WEBPVP8X"));
        // Twelve bytes of file header and eight of chunk header put the flags at byte 20; this bit
        // marks an animation.
        QVERIFY(quint8(head.at(20)) & 0x02);
        QVERIFY(head.contains("ANIM"));
        // Each frame has a chunk of its own with this tag.
        QCOMPARE(bytes.count("ANMF"), MediaFixtures::webpFrameCount);
        QVERIFY(MediaFixtures::webpFrameCount >= 6);

        QBuffer buffer;
        buffer.setData(bytes);
        QImageReader reader(&buffer, "webp");
        verifyAnimation(reader, MediaFixtures::webpFrameCount, QSize(640, 360));
    }

    void unwritableFolderGivesAnError()
    {
        // Below a regular file: no folder can be made there, not even by root.
        const QString blocker = m_dir.filePath(QStringLiteral("blocker"));
        QFile file(blocker);
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.close();
        QString error;
        QVERIFY(MediaFixtures::generate(blocker + QStringLiteral("/media"), &error).isEmpty());
        QVERIFY(!error.isEmpty());
        // The error pointer is optional, so failing without one must work as well.
        QVERIFY(MediaFixtures::generate(blocker + QStringLiteral("/media")).isEmpty());
    }

    void userFolderListsItsOwnFiles()
    {
        // A separate folder keeps the extra file out of the shared one, whose entry count other
        // tests compare.
        const QString user = m_dir.filePath(QStringLiteral("user"));
        QVERIFY(QDir().mkpath(user));
        QVERIFY(!MediaFixtures::generate(user).isEmpty());
        // The space, apostrophe, hash sign and accented letter all need encoding in a URL. A bare
        // hash sign would cut the rest off as a fragment.
        const QString extraName = QStringLiteral("Chef's special #2 é.png");
        QFile extra(QDir(user).filePath(extraName));
        QVERIFY(extra.open(QIODevice::WriteOnly));
        extra.write("user bytes");
        extra.close();

        const QJsonArray manifest = MediaFixtures::manifestOf(user);
        QCOMPARE(manifest.size(), MediaFixtures::generatedFileNames().size() + 1);
        const QJsonObject entry = entryNamed(manifest, extraName);
        // The accented letter becomes two escapes, one for each of its UTF-8 bytes, whereas the
        // filename and original path keep the name as written.
        QCOMPARE(entry.value(QLatin1StringView("relative_url")).toString(),
                 QStringLiteral("/api/media/Chef%27s%20special%20%232%20%C3%A9.png"));
        QCOMPARE(entry.value(QLatin1StringView("size_bytes")).toInteger(), 10);
        const QByteArray digest = QCryptographicHash::hash("user bytes", QCryptographicHash::Sha256);
        QCOMPARE(entry.value(QLatin1StringView("sha256")).toString(), QString::fromLatin1(digest.toHex()));
        QCOMPARE(entry.value(QLatin1StringView("original_path")).toString(),
                 QStringLiteral("media/brand/") + extraName);
    }
};

// Images can be decoded without a GUI application, so the plain core one is enough and no display
// is needed.
QTEST_GUILESS_MAIN(TestMediaFixtures)
#include "tst_media_fixtures.moc"
