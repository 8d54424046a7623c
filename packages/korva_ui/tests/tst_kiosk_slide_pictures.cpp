/*
 * Renders the slideshow's poster background, its light sweep and the pill shape into images and
 * compares single pixels with values worked out here. The helpers rebuild the expected poster
 * colour in layers: diagonal gives the gradient's colour at a pixel, and underHighlight lightens
 * that towards white. Both take the pixel's whole coordinates and move to its centre themselves.
 * The highlight's centre, radius and opacity come from EditorialPosterGeometry, so the pixel tests
 * check the drawing against those numbers, not the numbers themselves.
 */
#include <cmath>
#include <QImage>
#include <QPainter>
#include <QTest>

#include "editorial_poster_backdrop.h"
#include "editorial_poster_geometry.h"
#include "korva_pill.h"
#include "korva_shimmer_sweep.h"

namespace {

const QColor start(0xDC, 0x26, 0x26);
const QColor middle(0xA8, 0x22, 0x22);
const QColor end(0x7F, 0x1D, 0x1D);

// Compares channel by channel and leaves alpha out, so tests that care about transparency check
// qAlpha on their own.
bool sameColour(QRgb actual, const QColor &expected, int tolerance)
{
    return std::abs(qRed(actual) - expected.red()) <= tolerance &&
           std::abs(qGreen(actual) - expected.green()) <= tolerance &&
           std::abs(qBlue(actual) - expected.blue()) <= tolerance;
}

QString describe(QRgb pixel)
{
    return QStringLiteral("rgba(%1, %2, %3, %4)")
        .arg(qRed(pixel))
        .arg(qGreen(pixel))
        .arg(qBlue(pixel))
        .arg(qAlpha(pixel));
}

/// The colour under the highlight at a pixel's centre: white at 16 %, fading to nothing at the radius.
QColor underHighlight(const QColor &ground, const QSizeF &box, QPointF pixel)
{
    pixel += QPointF(0.5, 0.5);
    const QPointF d = pixel - EditorialPosterGeometry::highlightCentre(box);
    // Light falls in a straight line from highlightOpacity at the centre to 0 at the radius; max()
    // keeps it from going negative and darkening the ground further out. At full strength a green
    // of 38 becomes 38 + 217 × 0.16, about 73.
    const double light =
        EditorialPosterGeometry::highlightOpacity *
        std::max(0.0, 1 - std::hypot(d.x(), d.y()) / EditorialPosterGeometry::highlightRadius(box));
    const auto channel = [light](int c) { return int(std::lround(c + (255 - c) * light)); };
    return QColor(channel(ground.red()), channel(ground.green()), channel(ground.blue()));
}

/// The diagonal gradient at a pixel's centre: start at the top-left corner, end at the bottom-right one.
QColor diagonal(const QSizeF &box, QPointF pixel)
{
    pixel += QPointF(0.5, 0.5);
    // t is the pixel's projection on the box's diagonal: 0 at the top-left corner, 1 at the
    // bottom-right one. The top-right corner is halfway only in a square box: for 400 × 225 it is
    // 160000 / 210625, about 0.76, which falls in the middle-to-end half with f about 0.52.
    const double t = (pixel.x() * box.width() + pixel.y() * box.height()) /
                     (box.width() * box.width() + box.height() * box.height());
    const QColor &from = t < 0.5 ? start : middle;
    const QColor &to = t < 0.5 ? middle : end;
    const double f = t < 0.5 ? t * 2 : t * 2 - 1;
    const auto channel = [f](int a, int b) { return int(std::lround(a + (b - a) * f)); };
    return QColor(channel(from.red(), to.red()), channel(from.green(), to.green()),
                  channel(from.blue(), to.blue()));
}

} // namespace

class TestKioskSlidePictures : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void posterGlyphSticksOutPastTheTopRightCorner_data()
    {
        QTest::addColumn<QSizeF>("box");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        // Right edge 26 (compact 14) past the box's, top edge 18 (compact 10) above it.
        QTest::newRow("full") << QSizeF(1920, 1080) << false << 280.0 << 1920 + 26 - 280.0 << -18.0;
        QTest::newRow("compact") << QSizeF(520, 280) << true << 110.0 << 520 + 14 - 110.0 << -10.0;
        // x may be negative: 200 + 26 - 280 = -54, so a glyph wider than the box sticks out on the
        // left as well and is not shrunk.
        QTest::newRow("narrower than the glyph") << QSizeF(200, 120) << false << 280.0 << -54.0 << -18.0;
    }
    void posterGlyphSticksOutPastTheTopRightCorner()
    {
        QFETCH(QSizeF, box);
        QFETCH(bool, compact);
        QFETCH(double, size);
        QFETCH(double, x);
        QFETCH(double, y);
        const EditorialPosterGeometry g = EditorialPosterGeometry::forBox(box, compact);
        QCOMPARE(g.glyphSize, size);
        QCOMPARE(g.glyphX, x);
        QCOMPARE(g.glyphY, y);
        QCOMPARE(g.glyphX + g.glyphSize - box.width(), compact ? 14.0 : 26.0);
        QCOMPARE(g.glyphColor.rgb(), QColor(Qt::white).rgb());
        QVERIFY(std::abs(g.glyphColor.alphaF() - 0.08) < 0.005);
    }

    void highlightIsRoundNearTheTopRightCorner()
    {
        QCOMPARE(EditorialPosterGeometry::highlightCentre(QSizeF(1920, 1080)),
                 QPointF(1920 * 0.84, 1080 * 0.275));
        QCOMPARE(EditorialPosterGeometry::highlightRadius(QSizeF(1920, 1080)), 1.05 * 1080);
        // The radius follows the shorter side, so a portrait box of 300 × 900 gets 315, not 945.
        QCOMPARE(EditorialPosterGeometry::highlightRadius(QSizeF(300, 900)), 1.05 * 300);
    }

    void posterCornersCarryTheGradientsEnds_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("landscape") << QSize(400, 225);
        QTest::newRow("portrait") << QSize(180, 320);
        QTest::newRow("wide strip") << QSize(600, 120);
    }
    void posterCornersCarryTheGradientsEnds()
    {
        QFETCH(QSize, size);
        const QImage image = EditorialPosterBackdrop::render(size, start, middle, end);
        QCOMPARE(image.size(), size);
        QVERIFY(!image.hasAlphaChannel());
        const QSizeF box(size);
        const int right = size.width() - 1;
        const int bottom = size.height() - 1;
        // The corners, the middle, and the highlight's centre.
        const QPoint samples[] = {{0, 0},
                                  {right, bottom},
                                  {right, 0},
                                  {0, bottom},
                                  {size.width() / 2, size.height() / 2},
                                  EditorialPosterGeometry::highlightCentre(box).toPoint()};
        for (const QPoint &p : samples) {
            const QRgb pixel = image.pixel(p);
            const QColor expected = underHighlight(diagonal(box, p), box, p);
            QVERIFY2(sameColour(pixel, expected, 2),
                     qPrintable(QStringLiteral("(%1, %2): %3, not %4")
                                    .arg(p.x())
                                    .arg(p.y())
                                    .arg(describe(pixel), describe(expected.rgba()))));
        }
        // In the portrait case the highlight still reaches this corner, which is about 174 from
        // its centre with a radius of 189. That adds nearly 3 to green and blue, hence a tolerance
        // of 3 here.
        QVERIFY2(sameColour(image.pixel(0, 0), start, 3), qPrintable(describe(image.pixel(0, 0))));
        // The end colour alone would not match in the landscape case, where the highlight adds
        // about 9 to green at this corner.
        QVERIFY2(sameColour(image.pixel(right, bottom), underHighlight(end, box, QPoint(right, bottom)), 3),
                 qPrintable(describe(image.pixel(right, bottom))));
    }

    void posterTopLeftCornerIsTheStartColourExactly()
    {
        // Beyond the highlight's reach: nothing but the gradient's start.
        const QImage image = EditorialPosterBackdrop::render(QSize(1920, 1080), start, middle, end);
        QVERIFY2(sameColour(image.pixel(0, 0), start, 1), qPrintable(describe(image.pixel(0, 0))));
        // And the highlight's centre is the ground lightened by 16 % white.
        const QPoint centre(1612, 297);
        QVERIFY2(sameColour(image.pixel(centre),
                            underHighlight(diagonal(QSizeF(1920, 1080), centre), QSizeF(1920, 1080), centre),
                            2),
                 qPrintable(describe(image.pixel(centre))));
        // The check above takes the opacity from EditorialPosterGeometry, so it would also hold if
        // that opacity were 0; this one demands visible light. The ground's green is about 32 here
        // and 16 % white adds about 36.
        QVERIFY(qGreen(image.pixel(centre)) > qGreen(diagonal(QSizeF(1920, 1080), centre).rgb()) + 30);
    }

    void translucentPosterColoursKeepTheirAlpha()
    {
        QColor clear = start;
        clear.setAlpha(128);
        const QImage image = EditorialPosterBackdrop::render(QSize(40, 20), clear, clear, clear);
        QVERIFY(image.hasAlphaChannel());
        // (0, 0) is out of the highlight's reach, about 33 from its centre with a radius of 21, so
        // the alpha is the ground's own 128.
        QVERIFY(std::abs(qAlpha(image.pixel(0, 0)) - 128) <= 1);
        QVERIFY(EditorialPosterBackdrop::render(QSize(0, 20), start, middle, end).isNull());
    }

    void sweepLightsOnlyTheMasksPixels()
    {
        // Opaque on the left 60 columns, nothing on the right.
        QImage mask(100, 40, QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::transparent);
        QPainter(&mask).fillRect(0, 0, 60, 40, Qt::white);

        // Band centred on the box's centre (50, 20), at 0.28.
        const QImage band = KorvaShimmerSweep::compose(mask, 0, 0.28);
        QCOMPARE(band.size(), mask.size());
        // Column 50 is within the mask's 60 and at the band's centre, where it has its full
        // strength: 0.28 × 255 is about 71.
        const QRgb lit = band.pixel(50, 20);
        QVERIFY2(std::abs(qAlpha(lit) - 71) <= 2, qPrintable(describe(lit)));
        // White light, premultiplied.
        QCOMPARE(qRed(lit), qAlpha(lit));
        QCOMPARE(qBlue(lit), qAlpha(lit));
        // Off the mask: nothing, even in the band.
        QCOMPARE(qAlpha(band.pixel(62, 20)), 0);
        // On the mask, far from the band: nothing either.
        QCOMPARE(qAlpha(band.pixel(2, 20)), 0);
        // The band leans: along its direction (0.7, 0.6) in box units it fades out.
        QVERIFY(qAlpha(band.pixel(40, 20)) < qAlpha(lit));

        const QImage dark = KorvaShimmerSweep::compose(mask, 0, 0);
        QCOMPARE(qAlpha(dark.pixel(50, 20)), 0);
    }

    void sweepFollowsItsPosition()
    {
        QImage mask(200, 20, QImage::Format_ARGB32_Premultiplied);
        mask.fill(Qt::white);
        // -1 is the left edge, +1 the right one.
        const QImage left = KorvaShimmerSweep::compose(mask, -0.5, 0.28);
        // A position p puts the band's centre at (1 + p) / 2 of the width: column 150 for 0.5 and
        // column 50 for -0.5, the two columns compared below.
        const QImage right = KorvaShimmerSweep::compose(mask, 0.5, 0.28);
        QVERIFY(qAlpha(left.pixel(50, 10)) > qAlpha(left.pixel(150, 10)));
        QVERIFY(qAlpha(right.pixel(150, 10)) > qAlpha(right.pixel(50, 10)));
    }

    void pillHasRoundEnds()
    {
        KorvaPill pill;
        pill.setSize(QSizeF(60, 20));
        pill.setColor(QColor(0xF5, 0x9E, 0x0B));
        pill.setBorderColor(Qt::white);
        pill.setBorderWidth(2);
        QImage image(60, 20, QImage::Format_ARGB32_Premultiplied);
        image.fill(Qt::transparent);
        QPainter painter(&image);
        // The pill is painted straight onto an image, without a scene, and the painter is ended
        // before the pixels are read.
        pill.paint(&painter);
        painter.end();
        QVERIFY2(sameColour(image.pixel(30, 10), QColor(0xF5, 0x9E, 0x0B), 1),
                 qPrintable(describe(image.pixel(30, 10))));
        QCOMPARE(qAlpha(image.pixel(30, 10)), 255);
        // The outline along the top, inside the box.
        QVERIFY2(sameColour(image.pixel(30, 0), Qt::white, 40), qPrintable(describe(image.pixel(30, 0))));
        // Round ends: the corners are clear.
        for (const QPoint &corner : {QPoint(0, 0), QPoint(59, 0), QPoint(0, 19), QPoint(59, 19)})
            QCOMPARE(qAlpha(image.pixel(corner)), 0);
    }
};

// QTEST_MAIN starts a GUI application, so running this needs a Qt platform plugin, such as
// offscreen on a machine without a display.
QTEST_MAIN(TestKioskSlidePictures)
#include "tst_kiosk_slide_pictures.moc"
