/*
 * Checks the logo's size rules and text helpers as plain calculations, without any QML. The test
 * framework runs a slot ending in _data first to fill a table, then runs the slot of the same name
 * once per row, which fetches its columns by name. Expected colours are written as short codes,
 * and a private helper turns the computed colours into the same form for comparison.
 */
#include <QTest>

#include "kiosk_brand_logo_geometry.h"

class TestKioskBrandLogoGeometry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Colours are white (w) or black (k) with an opacity in percent; "-" is no colour.
    void geometry_data()
    {
        // Values in the rows below are streamed in the order of these columns, and the names must
        // match those fetched in the test.
        QTest::addColumn<double>("size");
        QTest::addColumn<bool>("hasLogo");
        QTest::addColumn<QString>("frameStyle");
        QTest::addColumn<KioskBrandLogoGeometry::FrameKind>("frame");
        QTest::addColumn<double>("frameRadius");
        QTest::addColumn<double>("innerPadding");
        QTest::addColumn<double>("clipRadius");
        QTest::addColumn<QString>("fill");
        QTest::addColumn<QString>("border");
        QTest::addColumn<double>("borderWidth");
        QTest::addColumn<double>("emblemSize");
        using F = KioskBrandLogoGeometry::FrameKind;

        QTest::newRow("logo, no frame") << 50.0 << true << QStringLiteral("none") << F::None << 0.0 << 0.0
                                        << 0.0 << QStringLiteral("-") << QStringLiteral("-") << 0.0 << 28.0;
        // With neither logo nor frame the emblem takes 0.72 of the size, 36 of 50. In the other
        // rows it takes 0.56, which gives 28 of 50.
        QTest::newRow("emblem alone, larger")
            << 50.0 << false << QStringLiteral("none") << F::None << 0.0 << 0.0 << 0.0 << QStringLiteral("-")
            << QStringLiteral("-") << 0.0 << 36.0;
        // The frame radius is half the size, the padding 5 is a tenth of it, and the clip radius
        // is what remains: 25 - 5 = 20.
        QTest::newRow("logo in a circle")
            << 50.0 << true << QStringLiteral("circle") << F::Circle << 25.0 << 5.0 << 20.0
            << QStringLiteral("k35") << QStringLiteral("w38") << 1.5 << 28.0;
        // A tenth of 200 would be 20, but the padding stops at 12, which leaves a clip radius of
        // 100 - 12 = 88.
        QTest::newRow("large circle, padding capped")
            << 200.0 << true << QStringLiteral("circle") << F::Circle << 100.0 << 12.0 << 88.0
            << QStringLiteral("k35") << QStringLiteral("w38") << 1.5 << 112.0;
        // A tenth of 20 would be 2; the padding is held at 3, so the clip radius is 10 - 3 = 7.
        QTest::newRow("small circle, padding floored")
            << 20.0 << true << QStringLiteral("circle") << F::Circle << 10.0 << 3.0 << 7.0
            << QStringLiteral("k35") << QStringLiteral("w38") << 1.5 << 11.2;
        // Without a picture there is nothing to pad or clip, so both values are 0, and the fill is
        // a light white instead of a dark one.
        QTest::newRow("emblem in a circle")
            << 50.0 << false << QStringLiteral("circle") << F::Circle << 25.0 << 0.0 << 0.0
            << QStringLiteral("w14") << QStringLiteral("w32") << 1.2 << 28.0;
        // The radius is 0.22 × 50 = 11 and the padding 0.08 × 50 = 4. Unlike in a circle, the clip
        // radius is the frame radius less 2, whatever the padding.
        QTest::newRow("logo in a rounded square")
            << 50.0 << true << QStringLiteral("rounded") << F::RoundedSquare << 11.0 << 4.0 << 9.0
            << QStringLiteral("k32") << QStringLiteral("w32") << 1.3 << 28.0;
        // Unlimited values would be a radius of 44 and a padding of 16; they are capped at 26 and
        // 10.
        QTest::newRow("large square, radius capped")
            << 200.0 << true << QStringLiteral("square") << F::RoundedSquare << 26.0 << 10.0 << 24.0
            << QStringLiteral("k32") << QStringLiteral("w32") << 1.3 << 112.0;
        // Here the limits work the other way: 4.4 is raised to 8 and 1.6 to 3.
        QTest::newRow("small square, radius floored")
            << 20.0 << true << QString() << F::RoundedSquare << 8.0 << 3.0 << 6.0 << QStringLiteral("k32")
            << QStringLiteral("w32") << 1.3 << 11.2;
        // The capital letter matters: this is not the "circle" style, and an unrecognised style
        // gives a rounded square.
        QTest::newRow("emblem in a rounded square")
            << 50.0 << false << QStringLiteral("Circle") << F::RoundedSquare << 11.0 << 0.0 << 0.0
            << QStringLiteral("w14") << QStringLiteral("w32") << 1.2 << 28.0;
    }
    void geometry()
    {
        QFETCH(double, size);
        QFETCH(bool, hasLogo);
        QFETCH(QString, frameStyle);
        QFETCH(KioskBrandLogoGeometry::FrameKind, frame);
        QFETCH(double, frameRadius);
        QFETCH(double, innerPadding);
        QFETCH(double, clipRadius);
        QFETCH(QString, fill);
        QFETCH(QString, border);
        QFETCH(double, borderWidth);
        QFETCH(double, emblemSize);

        const KioskBrandLogoGeometry g = KioskBrandLogoGeometry::forLogo(size, hasLogo, frameStyle);
        QCOMPARE(g.frame, frame);
        QCOMPARE(g.size, size);
        QCOMPARE(g.frameRadius, frameRadius);
        QCOMPARE(g.innerPadding, innerPadding);
        QCOMPARE(g.clipRadius, clipRadius);
        QCOMPARE(describe(g.fillColor), fill);
        QCOMPARE(describe(g.borderColor), border);
        QCOMPARE(g.borderWidth, borderWidth);
        // Doubles are compared with a relative tolerance, so a rounding error in a product such as
        // 0.56 × 20 does not fail the row.
        QCOMPARE(g.emblemSize, emblemSize);
    }

    void unframedWidth_data()
    {
        QTest::addColumn<QSizeF>("picture");
        QTest::addColumn<double>("width");
        // Size 40, at most 2.1 × 40 = 84 wide.
        QTest::newRow("wide logo, capped") << QSizeF(400, 100) << 84.0;
        // Below the cap the width follows the picture's proportions at height 40: 40 × 150 / 100 =
        // 60.
        QTest::newRow("a little wide") << QSizeF(150, 100) << 60.0;
        QTest::newRow("square") << QSizeF(64, 64) << 40.0;
        QTest::newRow("tall, held to the height") << QSizeF(50, 100) << 20.0;
        // A default QSizeF is not a valid size, so there are no proportions to follow and the logo
        // takes a square of 40.
        QTest::newRow("not loaded") << QSizeF() << 40.0;
    }
    void unframedWidth()
    {
        QFETCH(QSizeF, picture);
        QFETCH(double, width);
        QCOMPARE(KioskBrandLogoMetrics::unframedWidth(40, 2.1, picture), width);
    }

    void announcedName_data()
    {
        QTest::addColumn<QString>("title");
        QTest::addColumn<QString>("brandName");
        QTest::addColumn<QString>("announced");
        QTest::newRow("title") << QStringLiteral(" Chez Amal ") << QStringLiteral("Brand")
                               << QStringLiteral("Chez Amal");
        // Spaces alone do not count as a title, and the name that is chosen loses its outer
        // spaces.
        QTest::newRow("blank title, brand")
            << QStringLiteral("  ") << QStringLiteral(" Brand ") << QStringLiteral("Brand");
        QTest::newRow("nothing") << QStringLiteral(" ") << QStringLiteral(" ") << QString();
    }
    void announcedName()
    {
        QFETCH(QString, title);
        QFETCH(QString, brandName);
        QFETCH(QString, announced);
        QCOMPARE(KioskBrandLogoMetrics::announcedName(title, brandName), announced);
    }

    void logoPathCountsWhenNotBlank()
    {
        QVERIFY(KioskBrandLogoMetrics::hasLogo(QStringLiteral(" logo.png ")));
        QVERIFY(!KioskBrandLogoMetrics::hasLogo(QStringLiteral(" \t ")));
    }

private:
    static QString describe(const QColor &color)
    {
        // A fully transparent colour is no colour, whatever its red, green and blue are.
        if (color.alpha() == 0)
            return QStringLiteral("-");
        // rgb() leaves the opacity out, so white at 14 percent still matches white. A colour that
        // is neither white nor black shows its full name in the failure message.
        const QString base = color.rgb() == QColor(Qt::white).rgb()   ? QStringLiteral("w")
                             : color.rgb() == QColor(Qt::black).rgb() ? QStringLiteral("k")
                                                                      : color.name();
        // The stored opacity is not exact, so 0.35 may read back slightly off; rounding still
        // gives "k35".
        return base + QString::number(qRound(color.alphaF() * 100));
    }
};

// Colours and sizes need no window system, so a core application is enough.
QTEST_GUILESS_MAIN(TestKioskBrandLogoGeometry)
#include "tst_kiosk_brand_logo_geometry.moc"
