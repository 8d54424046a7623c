/*
 * Checks how pictures are cut to a circle, a rounded square or a plain square, and how such a cut
 * is asked for through an image URL. KioskRoundedPicture::source packs the radius fraction and the
 * path into an id, requestFromId unpacks it, and the provider loads and cuts the file it names.
 * The tests enter that path at different points: the cut alone, the id's round trip, the provider
 * with real files, and KioskBrandLogoGeometry, which decides whether a logo is cut at all.
 */
#include <QImage>
#include <QTemporaryDir>
#include <QTest>

#include "kiosk_brand_logo_geometry.h"
#include "kiosk_rounded_picture.h"

namespace {

QImage filled(int width, int height)
{
    QImage image(width, height, QImage::Format_ARGB32);
    image.fill(Qt::red);
    return image;
}

// Gives the id as an image provider receives it: without scheme and host a path such as /0.5/...
// is left, and mid(1) drops its leading slash.
QString idOf(const QUrl &source)
{
    return source.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
}

} // namespace

class TestKioskRoundedPicture : public QObject {
    Q_OBJECT

    QTemporaryDir m_dir;

private Q_SLOTS:
    void initTestCase() { QVERIFY(m_dir.isValid()); }

    // The fraction is the corner radius over the side: on a side of 100, 0.5 is a radius of 50 and
    // 0.2 one of 20. Pixel (12, 12) has its centre 37.5 from the middle both ways, 53 in all, so
    // it lies just outside the circle; for the rounded square it is about 10.6 from the corner's
    // centre at (20, 20), well inside.
    void pictureIsCutToItsShape_data()
    {
        QTest::addColumn<QSize>("picture");
        QTest::addColumn<double>("radiusFraction");
        QTest::addColumn<QPoint>("point");
        QTest::addColumn<bool>("opaque");
        const QSize square(100, 100);
        QTest::newRow("circle, centre") << square << 0.5 << QPoint(50, 50) << true;
        QTest::newRow("circle, corner") << square << 0.5 << QPoint(3, 3) << false;
        QTest::newRow("circle, inside its edge") << square << 0.5 << QPoint(50, 2) << true;
        QTest::newRow("circle, beyond its edge") << square << 0.5 << QPoint(12, 12) << false;
        QTest::newRow("beyond a half is a circle") << square << 0.9 << QPoint(12, 12) << false;
        QTest::newRow("rounded square, corner") << square << 0.2 << QPoint(1, 1) << false;
        QTest::newRow("rounded square, beside its corner") << square << 0.2 << QPoint(12, 12) << true;
        QTest::newRow("rounded square, along an edge") << square << 0.2 << QPoint(50, 0) << true;
        QTest::newRow("square, corner") << square << 0.0 << QPoint(0, 0) << true;
        QTest::newRow("wide picture, above it") << QSize(100, 50) << 0.0 << QPoint(50, 10) << false;
        QTest::newRow("wide picture, centre") << QSize(100, 50) << 0.5 << QPoint(50, 50) << true;
        // The picture's 50 rows sit centred at 25 to 74, so row 30 is within it; but (1, 30) is
        // about 52 from the middle, outside the circle's radius of 50.
        QTest::newRow("wide picture, its end cut by the circle")
            << QSize(100, 50) << 0.5 << QPoint(1, 30) << false;
        QTest::newRow("tall picture, beside it") << QSize(40, 100) << 0.0 << QPoint(10, 50) << false;
    }
    void pictureIsCutToItsShape()
    {
        QFETCH(QSize, picture);
        QFETCH(double, radiusFraction);
        QFETCH(QPoint, point);
        QFETCH(bool, opaque);
        const QImage cut =
            KioskRoundedPicture::cut(filled(picture.width(), picture.height()), radiusFraction);
        // The result is a square on the longer side, with clear bands where the picture does not
        // reach. Alpha is compared exactly below, so sample points must stay off the antialiased
        // rim.
        const int side = std::max(picture.width(), picture.height());
        QCOMPARE(cut.size(), QSize(side, side));
        const QRgb pixel = cut.pixel(point);
        QCOMPARE(qAlpha(pixel), opaque ? 255 : 0);
        if (opaque)
            QCOMPARE(qRed(pixel), 255);
    }

    void theEdgeIsAntialiased()
    {
        const QImage cut = KioskRoundedPicture::cut(filled(100, 100), 0.5);
        // Along the diagonal, from outside the circle to inside it: some pixel is neither.
        bool partial = false;
        // The circle crosses the diagonal at 50 - 50 / √2, about 14.6, so pixels 10 to 19 straddle
        // the edge.
        for (int i = 10; i < 20; ++i)
            partial = partial || (qAlpha(cut.pixel(i, i)) > 0 && qAlpha(cut.pixel(i, i)) < 255);
        QVERIFY(partial);
    }

    // An empty path marks a picture that must get no source. The space and the accent in the file
    // name prove that the id survives URL encoding; a qrc URL must come back as the :/ path that
    // Qt's file classes open.
    void onlyReadablePicturesAreServed_data()
    {
        QTest::addColumn<QUrl>("picture");
        QTest::addColumn<QString>("path");
        QTest::newRow("file") << QUrl::fromLocalFile(QStringLiteral("/tmp/a logo é.png"))
                              << QStringLiteral("/tmp/a logo é.png");
        QTest::newRow("asset") << QUrl(QStringLiteral("qrc:/korva/assets/logo.png"))
                               << QStringLiteral(":/korva/assets/logo.png");
        QTest::newRow("remote") << QUrl(QStringLiteral("http://127.0.0.1:8089/api/media/logo.png"))
                                << QString();
        QTest::newRow("nothing") << QUrl() << QString();
    }
    void onlyReadablePicturesAreServed()
    {
        QFETCH(QUrl, picture);
        QFETCH(QString, path);
        const QUrl source = KioskRoundedPicture::source(picture, 0.5);
        QCOMPARE(source.isEmpty(), path.isEmpty());
        if (path.isEmpty())
            return;
        QCOMPARE(source.host(), KioskRoundedPictureProvider::name());
        const auto request = KioskRoundedPicture::requestFromId(idOf(source));
        QVERIFY(request);
        QCOMPARE(request->path, path);
        QCOMPARE(request->radiusFraction, 0.5);
    }

    void badIdsNameNothing_data()
    {
        QTest::addColumn<QString>("id");
        QTest::newRow("empty") << QString();
        QTest::newRow("no picture") << QStringLiteral("0.5");
        QTest::newRow("not base64") << QStringLiteral("0.5/***");
        // A real id with its fraction swapped: section keeps what follows the first slash, so the
        // fraction is the one thing wrong.
        QTest::newRow("fraction beyond a half")
            << QStringLiteral("0.7/") +
                   idOf(KioskRoundedPicture::source(QUrl::fromLocalFile(QStringLiteral("/tmp/x.png")), 0.5))
                       .section(QLatin1Char('/'), 1);
        // Encoded by hand because source() gives an empty URL for a remote picture; requestFromId
        // must refuse such a path by itself.
        QTest::newRow("remote") << QStringLiteral("0.5/") +
                                       QString::fromLatin1(QByteArrayLiteral("http://127.0.0.1/x.png")
                                                               .toBase64(QByteArray::Base64UrlEncoding |
                                                                         QByteArray::OmitTrailingEquals));
    }
    void badIdsNameNothing()
    {
        QFETCH(QString, id);
        QVERIFY(!KioskRoundedPicture::requestFromId(id));
    }

    void providerReadsAndCutsAFile()
    {
        const QString path = m_dir.filePath(QStringLiteral("logo.png"));
        QVERIFY(filled(80, 40).save(path));
        KioskRoundedPictureProvider provider;
        QSize size;
        // The provider is called directly, without a QML engine. The 80 × 40 picture lands on rows
        // 20 to 59 of an 80 × 80 square, so (40, 40) is filled and (40, 10) is in the clear band
        // above.
        const QImage image = provider.requestImage(
            idOf(KioskRoundedPicture::source(QUrl::fromLocalFile(path), 0.5)), &size, QSize());
        QCOMPARE(size, QSize(80, 80));
        QCOMPARE(qAlpha(image.pixel(40, 40)), 255);
        QCOMPARE(qAlpha(image.pixel(40, 10)), 0);

        const QImage missing =
            provider.requestImage(idOf(KioskRoundedPicture::source(
                                      QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("none.png"))), 0.5)),
                                  &size, QSize());
        QVERIFY(missing.isNull());
    }

    void aLargePictureIsReadSmaller()
    {
        const QString path = m_dir.filePath(QStringLiteral("large.png"));
        QVERIFY(filled(3000, 1500).save(path));
        const QImage image = KioskRoundedPicture::load({path, 0.5});
        QCOMPARE(image.size(), QSize(KioskRoundedPicture::largestSide, KioskRoundedPicture::largestSide));
    }

    void theLogoCutsOnlyFramedStillPictures_data()
    {
        QTest::addColumn<QString>("frameStyle");
        QTest::addColumn<bool>("animated");
        QTest::addColumn<QUrl>("picture");
        QTest::addColumn<double>("fraction"); // < 0: not cut
        const QUrl file = QUrl::fromLocalFile(QStringLiteral("/tmp/logo.png"));
        QTest::newRow("circle") << QStringLiteral("circle") << false << file << 0.5;
        // 50 - 2 × 4 = 42 wide, clipped with a radius of 9.
        QTest::newRow("rounded square") << QStringLiteral("rounded") << false << file << 9.0 / 42.0;
        QTest::newRow("unframed") << QStringLiteral("none") << false << file << -1.0;
        QTest::newRow("moving") << QStringLiteral("circle") << true << file << -1.0;
        QTest::newRow("remote") << QStringLiteral("circle") << false
                                << QUrl(QStringLiteral("http://127.0.0.1/logo.png")) << -1.0;
    }
    void theLogoCutsOnlyFramedStillPictures()
    {
        QFETCH(QString, frameStyle);
        QFETCH(bool, animated);
        QFETCH(QUrl, picture);
        QFETCH(double, fraction);
        const QUrl source =
            KioskBrandLogoGeometry::forLogo(50, true, frameStyle).roundedSource(picture, animated);
        QCOMPARE(source.isEmpty(), fraction < 0);
        // The id carries the fraction with four decimals, so the expected value is rounded the
        // same way: 9 / 42 = 0.21428... becomes 0.2143.
        if (fraction >= 0)
            QCOMPARE(KioskRoundedPicture::requestFromId(idOf(source))->radiusFraction,
                     std::round(fraction * 1e4) / 1e4);
    }
};

QTEST_GUILESS_MAIN(TestKioskRoundedPicture)
#include "tst_kiosk_rounded_picture.moc"
