/*
 * Checks a glow from its measurements to its pixels. KorvaGlowGeometry::forItem() turns an item's
 * size and glow settings into a margin, a nine-patch border and an image URL; pictureFromId()
 * reads the URL's id back, and render() paints the picture it describes. The tests follow that
 * path, then feed broken ids to the parser and to KorvaGlowImageProvider. The URL is the only link
 * between the geometry and the provider, so writing and reading the id must stay in step.
 */
#include <QTest>

#include "korva_glow.h"

namespace {

// An opacity of 0.55 is 140 in eight bits (0.55 × 255 = 140.25), the full-light alpha expected in
// theLightFadesOutwards().
const QColor heroGreen = QColor::fromRgbF(52 / 255.0f, 211 / 255.0f, 153 / 255.0f, 0.55f);

int alphaAt(const QImage &image, int x, int y)
{
    return qAlpha(image.pixel(x, y));
}

} // namespace

class TestKorvaGlow : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void geometryFollowsRectangularGlow_data()
    {
        // An empty picture size stands for a nine-patch, whose picture depends on the border
        // alone; otherwise the border is 0 and the picture covers the item plus the margin on each
        // side. The border is the ramp rounded up: 107.895 gives 108.
        QTest::addColumn<QSizeF>("item");
        QTest::addColumn<double>("glowRadius");
        QTest::addColumn<double>("spread");
        QTest::addColumn<double>("cornerRadius");
        QTest::addColumn<double>("margin");
        QTest::addColumn<double>("ramp");
        QTest::addColumn<int>("border");
        QTest::addColumn<QSize>("pictureSize");
        // margin = glow + corner; ramp = (1 - spread)² × glow + 2 × corner.
        QTest::newRow("hero card") << QSizeF(1100, 330) << 22.0 << 0.15 << 46.0 << 68.0 << 107.895 << 108
                                   << QSize(0, 0);
        QTest::newRow("tight hero card")
            << QSizeF(600, 150) << 10.0 << 0.15 << 26.0 << 36.0 << 59.225 << 60 << QSize(0, 0);
        QTest::newRow("no spread") << QSizeF(400, 300) << 20.0 << 0.0 << 20.0 << 40.0 << 60.0 << 60
                                   << QSize(0, 0);
        // The corner is held to half the shorter side plus the glow: 30 / 2 + 10 = 25 instead of
        // 80. The margin is then 10 + 25 = 35, the ramp 10 + 2 × 25 = 60 and the picture 40 + 70
        // by 30 + 70.
        QTest::newRow("corner held to half the item plus the glow")
            << QSizeF(40, 30) << 10.0 << 0.0 << 80.0 << 35.0 << 60.0 << 0 << QSize(110, 100);
        // A ramp of 50 would need a nine-patch of 2 × 50 + 1 = 101 pixels, but the item with its
        // margins is only 20 + 2 × 30 = 80 wide, so the whole picture is drawn at its own size.
        QTest::newRow("too small for a nine-patch")
            << QSizeF(20, 20) << 10.0 << 0.0 << 20.0 << 30.0 << 50.0 << 0 << QSize(80, 80);
        QTest::newRow("negative values count as none")
            << QSizeF(100, 100) << -5.0 << -1.0 << -3.0 << 0.0 << 0.0 << 0 << QSize(0, 0);
    }
    void geometryFollowsRectangularGlow()
    {
        QFETCH(QSizeF, item);
        QFETCH(double, glowRadius);
        QFETCH(double, spread);
        QFETCH(double, cornerRadius);
        QFETCH(double, margin);
        QFETCH(double, ramp);
        QFETCH(int, border);
        QFETCH(QSize, pictureSize);
        const KorvaGlowGeometry g =
            KorvaGlowGeometry::forItem(item, glowRadius, spread, cornerRadius, heroGreen);
        QCOMPARE(g.margin, margin);
        QCOMPARE(g.picture.ramp, ramp);
        QCOMPARE(g.border, border);
        QCOMPARE(g.picture.size, pictureSize);
        QCOMPARE(g.source.scheme(), QStringLiteral("image"));
        QCOMPARE(g.source.host(), KorvaGlowImageProvider::name());
        // The provider reads back what the geometry wrote.
        const QString id = g.source.toString(QUrl::RemoveScheme | QUrl::RemoveAuthority).mid(1);
        // The whole picture has to survive the trip through text, fractions of the ramp included,
        // or the provider would paint something other than what was measured.
        QCOMPARE(KorvaGlowGeometry::pictureFromId(id), std::optional(g.picture));
        const QImage image = KorvaGlowGeometry::render(g.picture);
        // A nine-patch has a border on either side and one pixel between them to stretch: 2 × 108
        // + 1 = 217 for the hero card. With a border of 0 and no size, a single pixel is left.
        QCOMPARE(image.size(), pictureSize.isEmpty() ? QSize(2 * border + 1, 2 * border + 1) : pictureSize);
    }

    void nothingToDrawHasNoSource_data()
    {
        QTest::addColumn<QSizeF>("item");
        QTest::addColumn<QColor>("color");
        // One side of 0 is enough to leave nothing to draw, even though the height is 40.
        QTest::newRow("no size") << QSizeF(0, 40) << heroGreen;
        QTest::newRow("transparent") << QSizeF(40, 40) << QColor(Qt::transparent);
        QTest::newRow("no colour") << QSizeF(40, 40) << QColor();
    }
    void nothingToDrawHasNoSource()
    {
        QFETCH(QSizeF, item);
        QFETCH(QColor, color);
        QVERIFY(KorvaGlowGeometry::forItem(item, 10, 0, 10, color).source.isEmpty());
    }

    void theLightFadesOutwards()
    {
        const KorvaGlowGeometry g = KorvaGlowGeometry::forItem(QSizeF(1100, 330), 22, 0.15, 46, heroGreen);
        const QImage image = KorvaGlowGeometry::render(g.picture);
        const int middle = g.border;
        // Full light inside the ramp: the colour itself, premultiplied.
        const QRgb full = image.pixel(middle, middle);
        QCOMPARE(qAlpha(full), 140);
        // A premultiplied channel is the colour times its opacity, so green is 211 × 0.55, rounded
        // to 116, and not 211.
        QCOMPARE(qGreen(full), qRound(211 * 0.55));
        // Nothing at the outer corner, and more light at every step inwards, along an edge and the diagonal.
        QCOMPARE(alphaAt(image, 0, 0), 0);
        QCOMPARE(alphaAt(image, 0, middle), 0);
        for (int i = 1; i <= middle; ++i) {
            // Equal neighbours pass, because eight-bit alpha can stay the same over several pixels
            // of a slow ramp; only a step back towards darkness fails.
            QVERIFY2(alphaAt(image, i, middle) >= alphaAt(image, i - 1, middle),
                     qPrintable(QString::number(i)));
            QVERIFY2(alphaAt(image, i, i) >= alphaAt(image, i - 1, i - 1), qPrintable(QString::number(i)));
        }
        // Where the card's edge is (the margin in), the light is well on its way.
        const int edge = int(g.margin);
        QVERIFY(alphaAt(image, edge, middle) > 40);
        QVERIFY(alphaAt(image, edge, middle) < 140);
        // Symmetric, so the nine-patch's four corners match.
        QCOMPARE(image.pixel(10, 30), image.pixel(image.width() - 11, image.height() - 31));
        // Swapping x and y mirrors the point across the diagonal, so the ramp has to be the same
        // along both axes.
        QCOMPARE(image.pixel(10, 30), image.pixel(30, 10));
    }

    void badIdsNameNoPicture_data()
    {
        QTest::addColumn<QString>("id");
        // A valid id has four parts: ramp, spread, colour as eight hex digits with alpha first,
        // and size as width x height, where 0x0 means a nine-patch. Each row breaks one thing; the
        // last two are well formed but too large to be painted.
        QTest::newRow("empty") << QString();
        QTest::newRow("too few parts") << QStringLiteral("10/0.1/8c34d399");
        QTest::newRow("not a number") << QStringLiteral("ten/0.1/8c34d399/0x0");
        QTest::newRow("bad colour") << QStringLiteral("10/0.1/zz/0x0");
        QTest::newRow("spread beyond 1") << QStringLiteral("10/1.5/8c34d399/0x0");
        QTest::newRow("huge") << QStringLiteral("10/0.1/8c34d399/100000x10");
        QTest::newRow("huge ramp") << QStringLiteral("90000/0.1/8c34d399/0x0");
    }
    void badIdsNameNoPicture()
    {
        QFETCH(QString, id);
        QVERIFY(!KorvaGlowGeometry::pictureFromId(id));
        KorvaGlowImageProvider provider;
        // Starts at an impossible size, so the comparison below proves that the provider writes 0
        // × 0 on failure instead of leaving the caller's value alone.
        QSize size(-1, -1);
        QVERIFY(provider.requestImage(id, &size, QSize()).isNull());
        QCOMPARE(size, QSize(0, 0));
    }
};

QTEST_GUILESS_MAIN(TestKorvaGlow)
#include "tst_korva_glow.moc"
