/*
 * Checks which glyph the culinary and generic category lookups return, and how amounts become text
 * with a comma, two decimals and an optional currency symbol. Each lookup test takes its rows from
 * the slot of the same name ending in _data, which QtTest runs first, and compares whole glyphs,
 * so both the name and the outlined flag must match. The lookup tests are independent of each
 * other, but the two currency tests share one process-wide symbol and depend on their declaration
 * order, which is the order QtTest runs them in.
 */
#include <cmath>
#include <limits>
#include <QTest>

#include "utils/culinary_art_icons.h"
#include "utils/currency_formatter.h"

// QCOMPARE calls this to print a glyph when a comparison fails. The suffix matters because two
// glyphs may differ only in the flag: "build_circle" against "build_circle (outlined)". QtTest
// frees the returned buffer, so it must come from QTest::toString and not point into a local
// string.
char *toString(const KorvaGlyph &glyph)
{
    return QTest::toString(glyph.name + (glyph.outlined ? QStringLiteral(" (outlined)") : QString()));
}

namespace {
KorvaGlyph glyph(const char *name, bool outlined = false)
{
    return KorvaGlyph{.name = QString::fromLatin1(name), .outlined = outlined};
}
} // namespace

// Lets the test tables store a glyph in a column and QFETCH read it back; the macro has to stand
// outside any namespace.
Q_DECLARE_METATYPE(KorvaGlyph)

class TestCulinaryIconsAndCurrency : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void presetGlyphs_data()
    {
        QTest::addColumn<QString>("key");
        QTest::addColumn<KorvaGlyph>("expected");
        QTest::newRow("smash_burger") << QStringLiteral("smash_burger") << glyph("lunch_dining");
        QTest::newRow("steakhouse_lounge") << QStringLiteral("steakhouse_lounge") << glyph("outdoor_grill");
        QTest::newRow("poke_healthy") << QStringLiteral("poke_healthy") << glyph("ramen_dining");
        // An id the lookup does not know gives the default glyph, not an empty one.
        QTest::newRow("preset id is not a culinary key")
            << QStringLiteral("pizza_italia") << glyph("restaurant_menu");
        QTest::newRow("exact case only") << QStringLiteral("Smash_Burger") << glyph("restaurant_menu");
        QTest::newRow("empty") << QString() << glyph("restaurant_menu");
    }
    void presetGlyphs()
    {
        QFETCH(QString, key);
        QFETCH(KorvaGlyph, expected);
        QCOMPARE(HospitalityCulinaryArt::iconForPresetId(key), expected);
    }

    // Rows are chosen where several keywords could match, so they pin the order of the lookup as
    // well as its words.
    void culinaryCategoryGlyphs_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<KorvaGlyph>("expected");
        QTest::newRow("burger row before grill row")
            << QStringLiteral("Burgers & Grill") << glyph("lunch_dining");
        // "gâteaux" contains the letters "eau", so the dessert match has to be tried before the
        // drinks one or cakes would get local_bar.
        QTest::newRow("gâteau before eau") << QStringLiteral("Gâteaux") << glyph("icecream");
        QTest::newRow("eau before the dessert row") << QStringLiteral("Eaux minérales") << glyph("local_bar");
        QTest::newRow("sucré") << QStringLiteral("Crêpes Sucrées") << glyph("icecream");
        QTest::newRow("bar as a word") << QStringLiteral("Le Bar") << glyph("local_bar");
        QTest::newRow("bar before a hyphen") << QStringLiteral("Bar-à-vin") << glyph("local_bar");
        // "Barbecue" begins with "bar" but the word goes on, so it must not count as a bar; in
        // "Bar-à-vin" the hyphen ends the word and it does.
        QTest::newRow("bar inside a word") << QStringLiteral("Barbecue") << glyph("restaurant_menu");
        QTest::newRow("thé before glace") << QStringLiteral("Thés glacés") << glyph("coffee");
        QTest::newRow("not trimmed, still lower-cased") << QStringLiteral(" MENU ") << glyph("fastfood");
        QTest::newRow("mer") << QStringLiteral("Fruits de mer") << glyph("set_meal");
        QTest::newRow("entrée") << QStringLiteral("Entrées") << glyph("soup_kitchen");
        QTest::newRow("last row") << QStringLiteral("Frites") << glyph("tapas");
        QTest::newRow("Tous") << QStringLiteral("Tous") << glyph("grid_view");
        QTest::newRow("ALL") << QStringLiteral("ALL") << glyph("grid_view");
        QTest::newRow("empty") << QString() << glyph("grid_view");
        // Three blanks are not an empty string, so they pass the culinary rows unmatched and
        // become "Tous"-like only once trimmed.
        QTest::newRow("blanks reach the trimming fallback") << QStringLiteral("   ") << glyph("grid_view");
        QTest::newRow("fallback table") << QStringLiteral("Accessoires") << glyph("cable");
        QTest::newRow("fallback outlined glyph")
            << QStringLiteral("Réparation") << glyph("build_circle", true);
        QTest::newRow("nothing matches") << QStringLiteral("Plats du jour") << glyph("restaurant_menu");
    }
    void culinaryCategoryGlyphs()
    {
        QFETCH(QString, category);
        QFETCH(KorvaGlyph, expected);
        QCOMPARE(HospitalityCulinaryArt::iconForCategory(category), expected);
    }

    void genericCategoryGlyphs_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<KorvaGlyph>("expected");
        QTest::newRow("audio") << QStringLiteral("Casques audio") << glyph("headphones");
        QTest::newRow("support") << QStringLiteral("Support voiture") << glyph("directions_car");
        QTest::newRow("SAV is outlined") << QStringLiteral("SAV") << glyph("build_circle", true);
        QTest::newRow("trimmed") << QStringLiteral("  Tous  ") << glyph("grid_view");
        QTest::newRow("first row wins") << QStringLiteral("Smartphone & audio") << glyph("smartphone");
        // The capital É must be lower-cased too, which plain ASCII folding would not do.
        QTest::newRow("énergie") << QStringLiteral("ÉNERGIE solaire") << glyph("bolt");
        QTest::newRow("câble") << QStringLiteral("Câbles") << glyph("cable");
        QTest::newRow("no match") << QStringLiteral("Burgers") << glyph("restaurant_menu");
    }
    void genericCategoryGlyphs()
    {
        QFETCH(QString, category);
        QFETCH(KorvaGlyph, expected);
        QCOMPARE(KorvaCategoryIcons::forCategory(category), expected);
    }

    // Runs before any symbol is set: the process-wide symbol cannot be cleared again.
    void formatWithoutSymbol_data()
    {
        QTest::addColumn<double>("amount");
        QTest::addColumn<QString>("expected");
        // 0.125 is exact in binary, so this is a true tie: rounding half to even would give 0,12.
        // The next row, 0.375, gives 0,38 under either rule.
        QTest::newRow("exact tie rounds away from zero") << 0.125 << QStringLiteral("0,13");
        QTest::newRow("exact tie, odd cent") << 0.375 << QStringLiteral("0,38");
        QTest::newRow("negative exact tie") << -0.125 << QStringLiteral("-0,13");
        // The nearest double to 2.675 is slightly smaller, about 2.67499999999999982, so 2,67 is
        // the correct rounding of the stored value.
        QTest::newRow("2.675 lies below the tie") << 2.675 << QStringLiteral("2,67");
        QTest::newRow("1.005 lies below the tie") << 1.005 << QStringLiteral("1,00");
        QTest::newRow("0.005 lies above the tie") << 0.005 << QStringLiteral("0,01");
        QTest::newRow("carry into the units") << 9.999 << QStringLiteral("10,00");
        QTest::newRow("half") << 45.5 << QStringLiteral("45,50");
        QTest::newRow("integer") << 109.0 << QStringLiteral("109,00");
        // Doubles near 1e15 are 0.125 apart, so this value is exact. Multiplying it by 100 first
        // would lose the fraction, as doubles near 1e17 are 16 apart, and would end in 16 cents.
        QTest::newRow("no grouping, exact tie at 1e15")
            << 1000000000000000.125 << QStringLiteral("1000000000000000,13");
        // The sign follows the amount and not the rounded digits, while a true negative zero in
        // the next row prints without one.
        QTest::newRow("negative rounding to zero keeps its sign") << -0.001 << QStringLiteral("-0,00");
        QTest::newRow("negative zero") << -0.0 << QStringLiteral("0,00");
        QTest::newRow("NaN") << std::numeric_limits<double>::quiet_NaN() << QStringLiteral("0,00");
        QTest::newRow("infinity") << std::numeric_limits<double>::infinity() << QStringLiteral("0,00");
        QTest::newRow("minus infinity") << -std::numeric_limits<double>::infinity() << QStringLiteral("0,00");
    }
    void formatWithoutSymbol()
    {
        QFETCH(double, amount);
        QFETCH(QString, expected);
        // Guards the precondition: a symbol set by an earlier test would be appended to the
        // formatted text.
        QVERIFY(KorvaCurrency::symbol().isEmpty());
        QCOMPARE(KorvaCurrency::format(amount), expected);
    }

    // Has to stay after formatWithoutSymbol, since it leaves a symbol set for the rest of the
    // process.
    void formatWithSymbol()
    {
        KorvaCurrency::setSymbol(QStringLiteral("  DH "));
        // A blank symbol is ignored, so the trimmed "DH" from the call above stays in force for
        // the next three checks.
        KorvaCurrency::setSymbol(QStringLiteral("   "));
        QCOMPARE(KorvaCurrency::format(109), QStringLiteral("109,00 DH"));
        QCOMPARE(KorvaCurrency::format(-3.5), QStringLiteral("-3,50 DH"));
        QCOMPARE(KorvaCurrency::format(std::nan("")), QStringLiteral("0,00 DH"));
        KorvaCurrency::setSymbol(QStringLiteral("€"));
        QCOMPARE(KorvaCurrency::format(0.125), QStringLiteral("0,13 €"));
    }
};

// Runs the tests under a QCoreApplication, so no display is needed. The .moc include below is
// required because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestCulinaryIconsAndCurrency)
#include "tst_culinary_icons_and_currency.moc"
