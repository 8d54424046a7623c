/*
 * Checks that the bundled fonts register and behave as layouts need: families are found by name,
 * digits share one width, and icon names turn into a single glyph. Registration comes first in
 * `initTestCase`, since the other slots look the fonts up by family.
 */
#include <QFontDatabase>
#include <QFontInfo>
#include <QFontMetricsF>
#include <QTest>

#include "korva_fonts.h"
#include "korva_typography.h"

class TestKorvaFonts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QVERIFY(KorvaFonts::registerBundledFonts()); }

    void bundledFamiliesAreKnown()
    {
        const QStringList families = QFontDatabase::families();
        QVERIFY(families.contains(KorvaFonts::textFamily()));
        QVERIFY(families.contains(KorvaFonts::iconFamily()));
        QVERIFY(families.contains(KorvaFonts::outlinedIconFamily()));
        QVERIFY(families.contains(QStringLiteral("Noto Sans Arabic")));
        // `QFontInfo` reports the font really chosen, so a silent substitute would show here.
        QCOMPARE(QFontInfo(QFont(KorvaFonts::textFamily())).family(), KorvaFonts::textFamily());
    }

    void digitsHaveEqualAdvances_data()
    {
        QTest::addColumn<QFont>("font");
        QTest::newRow("regular") << KorvaTypography::tabularFigures(120, QFont::Normal);
        QTest::newRow("semibold") << KorvaTypography::tabularFigures(120, QFont::DemiBold);
        QTest::newRow("palette black") << KorvaPalette::tabularFigures(120);
    }
    void digitsHaveEqualAdvances()
    {
        QFETCH(QFont, font);
        const QFontMetricsF metrics(font);
        // Zero sets the width the other nine digits must match, so a changing number does not
        // shift its neighbours.
        const qreal zero = metrics.horizontalAdvance(QLatin1Char('0'));
        for (char digit = '1'; digit <= '9'; ++digit)
            QCOMPARE(metrics.horizontalAdvance(QLatin1Char(digit)), zero);
        // The untouched letters keep their own widths.
        QVERIFY(metrics.horizontalAdvance(QLatin1Char('i')) < metrics.horizontalAdvance(QLatin1Char('W')));
    }

    void iconLigatureIsOneGlyph()
    {
        QFont font(KorvaFonts::iconFamily());
        font.setPixelSize(48);
        const QFontMetricsF metrics(font);
        // A ligature draws the whole name as one square glyph, far narrower than the letters.
        QVERIFY(metrics.horizontalAdvance(QStringLiteral("lunch_dining")) <= 48.5);
    }
};

// Font lookups need a `QGuiApplication`, so the guiless main will not do here.
QTEST_MAIN(TestKorvaFonts)
#include "tst_korva_fonts.moc"
