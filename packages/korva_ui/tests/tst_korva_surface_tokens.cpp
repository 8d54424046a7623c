/*
 * Checks the colour and font helpers that surfaces draw their text with. The ink tests hold the
 * luminance and the choice between slate and white against fixed values, through both the C++ and
 * the QML form of contrastInkOn(). The font tests look at QFont's resolve mask as well as its
 * values, because an attribute that was never set can still be inherited from another font, while
 * one that was set cannot.
 */
#include <QTest>

#include "korva_color_utils.h"
#include "korva_fonts.h"
#include "korva_typography.h"

class TestKorvaSurfaceTokens : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void contrastInk_data()
    {
        QTest::addColumn<QColor>("background");
        QTest::addColumn<QColor>("ink");
        QTest::addColumn<double>("luminance");
        const QColor slate(QStringLiteral("#0F172A"));
        const QColor white(Qt::white);
        QTest::newRow("white") << QColor(Qt::white) << slate << 1.0;
        QTest::newRow("black") << QColor(Qt::black) << white << 0.0;
        // The middle rows lie on both sides of the switch from white to slate: emerald at 0.3639
        // still gets white, amber at 0.4389 gets slate.
        QTest::newRow("brand red") << QColor(QStringLiteral("#E11D48")) << white << 0.1735;
        QTest::newRow("amber") << QColor(QStringLiteral("#F59E0B")) << slate << 0.4389;
        QTest::newRow("emerald") << QColor(QStringLiteral("#10B981")) << white << 0.3639;
        QTest::newRow("grey just below the threshold")
            << QColor(QStringLiteral("#ADADAD")) << white << 0.4179;
        // 0xAD and 0xAE are neighbouring grey levels, so these two rows pin the threshold between
        // 0.4179 and 0.4233 as tightly as eight-bit greys allow.
        QTest::newRow("grey just above it") << QColor(QStringLiteral("#AEAEAE")) << slate << 0.4233;
    }
    void contrastInk()
    {
        QFETCH(QColor, background);
        QFETCH(QColor, ink);
        QFETCH(double, luminance);
        // The expected luminances are rounded to four decimals, so an exact comparison could not
        // hold.
        QVERIFY2(qAbs(KorvaColorUtils::relativeLuminance(background) - luminance) < 0.0005,
                 qPrintable(QString::number(KorvaColorUtils::relativeLuminance(background))));
        QCOMPARE(KorvaColorUtils::contrastInkOn(background), ink);
        // QML passes a color, a colour text or undefined.
        KorvaColorUtils utils;
        QCOMPARE(utils.contrastInkOn(QVariant::fromValue(background)), ink);
        // name() gives the #rrggbb text, so this goes through the parsing of a colour and has to
        // reach the same ink.
        QCOMPARE(utils.contrastInkOn(QVariant(background.name())), ink);
    }

    void unreadableBackgroundGetsWhiteInk()
    {
        KorvaColorUtils utils;
        QCOMPARE(KorvaColorUtils::contrastInkOn(QColor()), QColor(Qt::white));
        // An empty QVariant is what an undefined value from QML arrives as.
        QCOMPARE(utils.contrastInkOn(QVariant()), QColor(Qt::white));
        QCOMPARE(utils.contrastInkOn(QVariant(QStringLiteral("not a colour"))), QColor(Qt::white));
    }

    void tabularFigures_data()
    {
        QTest::addColumn<int>("weight");
        QTest::addColumn<double>("letterSpacing");
        QTest::addColumn<bool>("weightSet");
        QTest::addColumn<bool>("spacingSet");
        // A weight of -1 and a spacing of NaN mean "not given". NaN is needed for the spacing
        // because negative values are real ones, as in the last row.
        QTest::newRow("size only") << -1 << qQNaN() << false << false;
        QTest::newRow("weight") << int(QFont::Bold) << qQNaN() << true << false;
        QTest::newRow("letter spacing") << -1 << 1.5 << false << true;
        QTest::newRow("both") << int(QFont::Black) << -0.5 << true << true;
    }
    void tabularFigures()
    {
        QFETCH(int, weight);
        QFETCH(double, letterSpacing);
        QFETCH(bool, weightSet);
        QFETCH(bool, spacingSet);
        const QFont font = KorvaTypography::tabularFigures(27.6, weight, letterSpacing);
        QCOMPARE(font.family(), KorvaFonts::textFamily());
        // Pixel sizes are whole numbers in QFont, so 27.6 is rounded to 28 and not cut to 27.
        QCOMPARE(font.pixelSize(), 28);
        QCOMPARE(bool(font.resolveMask() & QFont::WeightResolved), weightSet);
        QCOMPARE(bool(font.resolveMask() & QFont::LetterSpacingResolved), spacingSet);
        if (weightSet)
            QCOMPARE(int(font.weight()), weight);
        if (spacingSet) {
            // Absolute spacing counts in pixels; as a percentage the same 1.5 would squeeze the
            // letters together.
            QCOMPARE(font.letterSpacingType(), QFont::AbsoluteSpacing);
            QCOMPARE(font.letterSpacing(), letterSpacing);
        }
    }

    void paletteFiguresAreBlackAndNothingElse()
    {
        const QFont font = KorvaPalette::tabularFigures(40);
        QCOMPARE(font, KorvaTypography::tabularFigures(40, QFont::Black));
        QCOMPARE(font.weight(), QFont::Black);
        // Checked apart from the comparison above, since QFont's equality looks at the values and
        // not at which of them were set.
        QVERIFY(!(font.resolveMask() & QFont::LetterSpacingResolved));
    }
};

QTEST_GUILESS_MAIN(TestKorvaSurfaceTokens)
#include "tst_korva_surface_tokens.moc"
