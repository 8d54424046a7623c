/*
 * Checks the arithmetic behind the title block without QML, window or event loop. forHeight()
 * turns a slide, an available height and the compact flag into fonts, line limits, gaps and the
 * parts to show. share() then takes measured heights and line counts, given here as plain numbers,
 * and divides the height among chip row, title and subtitle. contentWidth() and chipTextWidth() do
 * the same kind of work for widths, the former from the result of share(). Data tables hold the
 * heights around which the layout changes.
 */
#include <cmath>
#include <QTest>

#include "kiosk_motion_title_layout.h"

namespace {

// A part is left out by giving it an empty text. The badge names no icon, so its glyph stays out
// of these slides.
KioskSlide slideWith(bool badge, bool price, bool subtitle, const RestaurantVisualIdentity &identity = {})
{
    KioskPromoBanner::Fields fields;
    fields.id = QStringLiteral("promo");
    fields.title = QStringLiteral("Double smash");
    fields.subtitle = subtitle ? QStringLiteral("Cheddar fondu, oignons confits") : QString();
    fields.badgeText = badge ? QStringLiteral("Nouveau") : QString();
    fields.priceText = price ? QStringLiteral("89 MAD") : QString();
    fields.badgeIcon = QStringLiteral("none");
    return KioskSlide::of(KioskPromoBanner(fields), identity, 0, false);
}

// Infinity stands for no bound, so code and tests can tell the two cases apart with
// std::isfinite().
constexpr double unbounded = std::numeric_limits<double>::infinity();

} // namespace

class TestKioskMotionTitleLayout : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Small sizes have two causes, the compact flag or a height below 210: the row with the flag
    // and no bound expects the same sizes as the one at 209 without it. Below that the steps go
    // one after another: two lines of subtitle at 129, no subtitle at 89, a title of 13 pixels and
    // two lines at 80, no chips at 60. The rows fix the last two steps only to within a range:
    // between 80 and 89, and between 60 and 64.
    void sizesFollowTheAvailableHeight_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<bool>("compactSizes");
        QTest::addColumn<double>("titleBase");
        QTest::addColumn<int>("titlePixels");
        QTest::addColumn<int>("titleLines");
        QTest::addColumn<bool>("subtitle");
        QTest::addColumn<int>("subtitlePixels");
        QTest::addColumn<int>("subtitleLines");
        QTest::addColumn<bool>("chips");
        QTest::addColumn<int>("badgePixels");
        QTest::addColumn<int>("pricePixels");
        // QFont keeps whole pixels: 14.5 and 12.5 round up, 9.5 to 10, 8.2 to 8.
        QTest::newRow("unbounded") << unbounded << false << false << 32.0 << 32 << 4 << true << 16 << 4
                                   << true << 12 << 13;
        QTest::newRow("compact, unbounded")
            << unbounded << true << true << 14.5 << 15 << 4 << true << 10 << 4 << true << 8 << 8;
        // At exactly 210 the full sizes still hold, so the limit belongs to the larger step.
        QTest::newRow("tall enough for the full sizes")
            << 210.0 << false << false << 32.0 << 32 << 4 << true << 16 << 4 << true << 12 << 13;
        QTest::newRow("just below 210: compact")
            << 209.0 << false << true << 14.5 << 15 << 4 << true << 10 << 4 << true << 8 << 8;
        QTest::newRow("just below 130: tight")
            << 129.0 << false << true << 14.0 << 14 << 4 << true << 10 << 2 << true << 8 << 8;
        QTest::newRow("100: the subtitle stays")
            << 100.0 << false << true << 14.0 << 14 << 4 << true << 10 << 2 << true << 8 << 8;
        // Only the flag changes here. The subtitle's font and line limit keep their values
        // although nothing is drawn with them.
        QTest::newRow("just below 90: no subtitle")
            << 89.0 << false << true << 14.0 << 14 << 4 << false << 10 << 2 << true << 8 << 8;
        QTest::newRow("80: tiny, two lines of title")
            << 80.0 << false << true << 13.0 << 13 << 2 << false << 10 << 2 << true << 8 << 8;
        QTest::newRow("64: the chips stay")
            << 64.0 << false << true << 13.0 << 13 << 2 << false << 10 << 2 << true << 8 << 8;
        QTest::newRow("60: no chips")
            << 60.0 << false << true << 13.0 << 13 << 2 << false << 10 << 2 << false << 8 << 8;
    }
    void sizesFollowTheAvailableHeight()
    {
        QFETCH(double, height);
        QFETCH(bool, compact);
        QFETCH(bool, compactSizes);
        QFETCH(double, titleBase);
        QFETCH(int, titlePixels);
        QFETCH(int, titleLines);
        QFETCH(bool, subtitle);
        QFETCH(int, subtitlePixels);
        QFETCH(int, subtitleLines);
        QFETCH(bool, chips);
        QFETCH(int, badgePixels);
        QFETCH(int, pricePixels);
        // The slide has badge, price and subtitle in each row, so a part that is missing from the
        // result was dropped for lack of height.
        const KioskMotionTitleLayout l =
            KioskMotionTitleLayout::forHeight(slideWith(true, true, true), height, compact);
        QCOMPARE(l.bounded, std::isfinite(height));
        QCOMPARE(l.compactSizes, compactSizes);
        QCOMPARE(l.titleBaseSize, titleBase);
        QCOMPARE(l.titleFont.pixelSize(), titlePixels);
        QCOMPARE(l.titleMaxLines, titleLines);
        QCOMPARE(l.showsSubtitle, subtitle);
        QCOMPARE(l.subtitleFont.pixelSize(), subtitlePixels);
        QCOMPARE(l.subtitleMaxLines, subtitleLines);
        QCOMPARE(l.showsChips, chips);
        QCOMPARE(l.showsBadge, chips);
        QCOMPARE(l.showsPrice, chips);
        QCOMPARE(l.badgeFont.pixelSize(), badgePixels);
        QCOMPARE(l.priceFont.pixelSize(), pricePixels);
        // A gap is zero when the part it belongs to is hidden, so positions can be added up
        // without asking again what is shown.
        QCOMPARE(l.chipRowGap > 0, chips);
        QCOMPARE(l.subtitleGap > 0, subtitle);
        QCOMPARE(l.titleFont.family(), QStringLiteral("Korva Inter"));
        QCOMPARE(l.priceFont.family(), QStringLiteral("Korva Inter"));
    }

    // Runs without a bound and with both values of the compact flag, so the texts alone decide:
    // one chip is enough for the row, and each chip follows its own text.
    void chipRowOnlyWithABadgeOrAPrice_data()
    {
        QTest::addColumn<bool>("badge");
        QTest::addColumn<bool>("price");
        QTest::newRow("badge only") << true << false;
        QTest::newRow("price only") << false << true;
        QTest::newRow("neither") << false << false;
    }
    void chipRowOnlyWithABadgeOrAPrice()
    {
        QFETCH(bool, badge);
        QFETCH(bool, price);
        for (bool compact : {false, true}) {
            const KioskMotionTitleLayout l =
                KioskMotionTitleLayout::forHeight(slideWith(badge, price, true), unbounded, compact);
            QCOMPARE(l.showsChips, badge || price);
            QCOMPARE(l.showsBadge, badge);
            QCOMPARE(l.showsPrice, price);
            QCOMPARE(l.chipRowGap > 0, badge || price);
            // Without a chip row the title starts at the top, whatever height the row reports.
            const KioskMotionTitleShare s = l.share(40, 38, 1, 20, 1);
            // For example, at full sizes the gap is 14 and the title starts at 40 + 14 = 54. With
            // neither chip it starts at 0, although the same 40 is passed in as the row's height.
            QCOMPARE(s.titleY, badge || price ? 40 + l.chipRowGap : 0.0);
        }
    }

    // Both chips have a text, so the difference between the two flags comes from the icon names
    // alone: none gives no glyph, offer gives one.
    void glyphsOnlyWhenTheSlideNamesOne()
    {
        KioskPromoBanner::Fields fields;
        fields.title = QStringLiteral("Menu");
        fields.badgeText = QStringLiteral("Promo");
        fields.priceText = QStringLiteral("50 MAD");
        fields.badgeIcon = QStringLiteral("none");
        fields.priceIcon = QStringLiteral("offer");
        const KioskSlide slide = KioskSlide::of(KioskPromoBanner(fields), {}, 0, false);
        const KioskMotionTitleLayout l = KioskMotionTitleLayout::forHeight(slide, unbounded, false);
        QVERIFY(!l.showsBadgeGlyph);
        QVERIFY(l.showsPriceGlyph);
    }

    // The typography style of the identity changes weight, slant, letter spacing, line height and
    // scale of the title font. Without a bound the base size is 32, so the numbers are not mixed
    // with the height steps.
    void titleTakesTheIdentitysDisplayStyle()
    {
        RestaurantVisualIdentity::Fields bistro;
        bistro.typographyStyle = QStringLiteral("bistro");
        const KioskMotionTitleLayout b = KioskMotionTitleLayout::forHeight(
            slideWith(false, false, false, RestaurantVisualIdentity(bistro)), unbounded, false);
        QCOMPARE(b.titleFont.weight(), QFont::Weight(600));
        QVERIFY(b.titleFont.italic());
        // QFont keeps letter spacing in 64ths of a pixel.
        QVERIFY(std::abs(b.titleFont.letterSpacing() - 1.8) < 1 / 64.0);
        // With the percentage type, Qt would read the same 1.8 as 1.8 percent of the normal
        // spacing.
        QCOMPARE(b.titleFont.letterSpacingType(), QFont::AbsoluteSpacing);
        QCOMPARE(b.titleLineHeight, 1.08);

        RestaurantVisualIdentity::Fields street;
        street.typographyStyle = QStringLiteral("street");
        // The scaled size is 33.28, which the font holds as 33 whole pixels.
        const KioskMotionTitleLayout s = KioskMotionTitleLayout::forHeight(
            slideWith(false, false, false, RestaurantVisualIdentity(street)), unbounded, false);
        // 32 × 1.04
        QCOMPARE(s.titleFont.pixelSize(), 33);
        QCOMPARE(s.titleFont.weight(), QFont::Weight(900));
        QVERIFY(!s.titleFont.italic());
    }

    // A title of spaces only counts as none. The measured height of 40 passed to share() is then
    // ignored, and the block has no height at all.
    void aBlankTitleIsNotShown()
    {
        KioskPromoBanner::Fields fields;
        fields.title = QStringLiteral("   ");
        const KioskMotionTitleLayout l = KioskMotionTitleLayout::forHeight(
            KioskSlide::of(KioskPromoBanner(fields), {}, 0, false), unbounded, false);
        QVERIFY(!l.showsTitle);
        QCOMPARE(l.share(0, 40, 1, 0, 0).height, 0.0);
    }

    // The columns up to subtitleLines go into share(), the rest is expected back. Texts are cut to
    // whole lines, whose height is the text's height divided by its line count, as in 72 / 4 = 18.
    // Without a bound the parts simply add up: the title starts at 28 + 14 = 42, the subtitle at
    // 42 + 82 + 10 = 134, and the block ends at 134 + 40 = 174.
    void textsShareTheHeightLeft_data()
    {
        QTest::addColumn<double>("available");
        QTest::addColumn<bool>("chips");
        QTest::addColumn<double>("chipRow");
        QTest::addColumn<double>("title");
        QTest::addColumn<int>("titleLines");
        QTest::addColumn<double>("subtitle");
        QTest::addColumn<int>("subtitleLines");
        QTest::addColumn<double>("titleY");
        QTest::addColumn<double>("titleHeight");
        QTest::addColumn<double>("subtitleY");
        QTest::addColumn<double>("subtitleHeight");
        QTest::addColumn<double>("height");
        // Unbounded, full sizes: chip gap 14, subtitle gap 10; natural heights.
        QTest::newRow("unbounded: natural heights")
            << unbounded << true << 28.0 << 82.0 << 2 << 40.0 << 2 << 42.0 << 82.0 << 134.0 << 40.0 << 174.0;
        // 500 is above both the 210 of the full sizes and the 174 needed, so the result equals the
        // unbounded one.
        QTest::newRow("roomy bound: natural heights")
            << 500.0 << true << 28.0 << 82.0 << 2 << 40.0 << 2 << 42.0 << 82.0 << 134.0 << 40.0 << 174.0;
        // Below 210, compact: chip gap 7, subtitle gap 4. 100 - 18 - 7 - 4 = 71 for the texts: the
        // subtitle needs 24 of its half, the title takes the other 47, cut to two lines of 18.
        QTest::newRow("100: the subtitle leaves its spare half to the title")
            << 100.0 << true << 18.0 << 72.0 << 4 << 24.0 << 2 << 25.0 << 36.0 << 65.0 << 24.0 << 89.0;
        // Of the 71 for the texts the subtitle takes 12, leaving 59: three title lines of 18, or
        // 54. The subtitle then starts at 25 + 54 + 4 = 83.
        QTest::newRow("100: a one-line subtitle leaves more")
            << 100.0 << true << 18.0 << 72.0 << 4 << 12.0 << 1 << 25.0 << 54.0 << 83.0 << 12.0 << 95.0;
        // 18 + 24 = 42 is less than 71, so nothing is cut and the space left over is not handed
        // out.
        QTest::newRow("100: both fit")
            << 100.0 << true << 18.0 << 18.0 << 1 << 24.0 << 2 << 25.0 << 18.0 << 47.0 << 24.0 << 71.0;
        // 110 - 25 - 4 = 81, half each: two of the title's four lines, three of the subtitle's four.
        QTest::newRow("110: both long, half each")
            << 110.0 << true << 18.0 << 72.0 << 4 << 48.0 << 4 << 25.0 << 36.0 << 65.0 << 36.0 << 101.0;
        // With no subtitle there is no gap for one either: 25 + 32 = 57.
        QTest::newRow("80: the title alone")
            << 80.0 << true << 18.0 << 32.0 << 2 << 0.0 << 0 << 25.0 << 32.0 << 57.0 << 0.0 << 57.0;
        QTest::newRow("60: no chip row, title at the top")
            << 60.0 << false << 0.0 << 32.0 << 2 << 0.0 << 0 << 0.0 << 32.0 << 32.0 << 0.0 << 32.0;
        // A title line is 32 / 2 = 16 high, so one fits into 30 and the second is dropped whole.
        QTest::newRow("30: one line of two")
            << 30.0 << false << 0.0 << 32.0 << 2 << 0.0 << 0 << 0.0 << 16.0 << 16.0 << 0.0 << 16.0;
        // 10 is less than a line of 16, so the title gets no height instead of half a line.
        QTest::newRow("10: not a line fits")
            << 10.0 << false << 0.0 << 32.0 << 2 << 0.0 << 0 << 0.0 << 0.0 << 0.0 << 0.0 << 0.0;
        // A two-line chip row leaves 90 - 50 - 7 - 4 = 29: the title is served a line first, the 11
        // left hold no line of subtitle, which goes with its gap.
        QTest::newRow("90: the title first, the subtitle squeezed out")
            << 90.0 << true << 50.0 << 72.0 << 4 << 24.0 << 2 << 57.0 << 18.0 << 75.0 << 0.0 << 75.0;
    }
    // In the row with 90 and a tall chip row, 29 is left for the texts. A strict split into halves
    // of 14.5 would hold a subtitle line of 12 but no title line of 18, so the title is served
    // first.
    void textsShareTheHeightLeft()
    {
        QFETCH(double, available);
        QFETCH(bool, chips);
        QFETCH(double, chipRow);
        QFETCH(double, title);
        QFETCH(int, titleLines);
        QFETCH(double, subtitle);
        QFETCH(int, subtitleLines);
        QFETCH(double, titleY);
        QFETCH(double, titleHeight);
        QFETCH(double, subtitleY);
        QFETCH(double, subtitleHeight);
        QFETCH(double, height);
        // A subtitle height of 0 in the row means a slide without a subtitle. The check of
        // showsChips below it makes sure that the chip column agrees with what the layout decides
        // for this height.
        const KioskMotionTitleLayout l =
            KioskMotionTitleLayout::forHeight(slideWith(chips, chips, subtitle > 0), available, false);
        QCOMPARE(l.showsChips, chips);
        const KioskMotionTitleShare s = l.share(chipRow, title, titleLines, subtitle, subtitleLines);
        QCOMPARE(s.titleY, titleY);
        QCOMPARE(s.titleHeight, titleHeight);
        QCOMPARE(s.showsTitle(), titleHeight > 0);
        QCOMPARE(s.subtitleHeight, subtitleHeight);
        QCOMPARE(s.showsSubtitle(), subtitleHeight > 0);
        // Without a line of subtitle its position means nothing, so the value in the row is not
        // compared.
        if (subtitleHeight > 0)
            QCOMPARE(s.subtitleY, subtitleY);
        QCOMPARE(s.height, height);
        // The bound is demanded only where the chip row with its gap fits into it; share() is
        // given that row's height as it is and shortens the texts.
        if (std::isfinite(available) && (!chips || chipRow + l.chipRowGap <= available))
            QVERIFY(s.height <= available);
    }

    // The width given is the smaller of what the text wants and what the chip's frame leaves. With
    // a glyph the frame is one side padding, the padding on the glyph's side, the glyph and the
    // spacing; without one it is the same padding on both sides.
    void chipTextLeavesRoomForTheChipsFrame()
    {
        const KioskMotionTitleLayout l =
            KioskMotionTitleLayout::forHeight(slideWith(true, true, false), unbounded, false);
        const double withGlyph = l.chipPadding + l.chipGlyphPadding + l.glyphSize + l.chipContentSpacing;
        QCOMPARE(l.chipTextWidth(200, 60, true), 60.0);
        QCOMPARE(l.chipTextWidth(100, 80, true), 100 - withGlyph);
        QCOMPARE(l.chipTextWidth(100, 90, false), 100 - 2 * l.chipPadding);
        // 10 is too narrow even for the frame, and the result stops at 0 instead of going
        // negative.
        QCOMPARE(l.chipTextWidth(10, 90, true), 0.0);
    }

    // After the share come the widths of chip row, title and subtitle. The widest part shown wins:
    // first the title with 420, then, with a title of 120, the subtitle with 300.
    void contentWidthIsTheWidestTextOrChipRowShown()
    {
        const KioskMotionTitleLayout l =
            KioskMotionTitleLayout::forHeight(slideWith(true, true, true), unbounded, false);
        const KioskMotionTitleShare s = l.share(28, 40, 1, 20, 1);
        QCOMPARE(l.contentWidth(s, 180, 420, 300), 420.0);
        QCOMPARE(l.contentWidth(s, 180, 120, 300), 300.0);
        // A subtitle with no line does not count.
        const KioskMotionTitleLayout bounded =
            KioskMotionTitleLayout::forHeight(slideWith(false, false, true), 95, false);
        // The slide has a subtitle, but its single line is 60 high and does not fit beside a title
        // of five lines of 18 within 95, so share() gives it none. The 300 of the subtitle and the
        // 500 of the absent chip row are then both ignored, which leaves the title's 120.
        const KioskMotionTitleShare squeezed = bounded.share(0, 90, 5, 60, 1);
        QVERIFY(!squeezed.showsSubtitle());
        QCOMPARE(bounded.contentWidth(squeezed, 500, 120, 300), 120.0);
    }
};

// No application object is created. Nothing here may measure text or wait for events, which is why
// heights and widths are passed in as numbers.
QTEST_APPLESS_MAIN(TestKioskMotionTitleLayout)
#include "tst_kiosk_motion_title_layout.moc"
