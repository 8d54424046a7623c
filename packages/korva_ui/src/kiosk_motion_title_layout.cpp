/*
 * Turns a slide and the height its owner offers into sizes, fonts, colours and visibility flags
 * for a text block, then does the block's arithmetic once the texts are measured. forHeight comes
 * first, since the other methods read the fields it fills. Measured heights and line counts then
 * go into share, which divides the height and may hide a text the layout would have shown.
 * contentWidth takes that result together with the measured widths.
 */
#include "kiosk_motion_title_layout.h"

#include <algorithm>
#include <cmath>

#include "korva_fonts.h"
#include "korva_typography.h"

namespace {

// Brings both arguments into the range QFont accepts: a size that rounds to zero or less becomes 1
// pixel, and a weight outside 1 to 1000 moves to the nearer end. Halves round up, so 9.5 gives 10
// pixels and 14.5 gives 15.
QFont textFont(double pixelSize, int weight)
{
    QFont font(KorvaFonts::textFamily());
    // QFont keeps whole pixels only.
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    font.setWeight(QFont::Weight(std::clamp(weight, 1, 1000)));
    return font;
}

QColor withAlpha(Qt::GlobalColor color, double opacity)
{
    QColor result(color);
    result.setAlphaF(float(opacity));
    return result;
}

/// `height` cut down to whole lines of `line` pixels; a little slack for the sizes' rounding.
double wholeLines(double height, double line)
{
    if (line <= 0 || height <= 0)
        return 0;
    // Without the slack, a height of exactly three lines could divide to just under 3 and lose its
    // last line. With lines of 20, a height of 50 gives 40.
    return std::floor(height / line + 1e-6) * line;
}

} // namespace

KioskMotionTitleLayout KioskMotionTitleLayout::forHeight(const KioskSlide &slide, double availableHeight,
                                                         bool compact)
{
    KioskMotionTitleLayout l;
    // Infinity and NaN both count as unbounded; a negative finite height is bounded and becomes 0.
    l.bounded = std::isfinite(availableHeight);
    l.availableHeight = l.bounded ? std::max(0.0, availableHeight) : availableHeight;
    // False for an unbounded block, so there only `compact` can select the small sizes. The
    // comparison is strict: exactly 210 still gets the large ones.
    const auto below = [&l](double height) { return l.bounded && l.availableHeight < height; };
    l.compactSizes = compact || below(210);
    l.tight = below(130);
    l.tiny = below(84);
    const bool c = l.compactSizes;

    l.showsBadge = !slide.badgeText.isEmpty();
    l.showsPrice = !slide.priceText.isEmpty();
    // Needs both flags as the texts alone set them; the next two lines then clear them when the
    // height rules chips out, and the glyph flags follow from the cleared values.
    l.showsChips = (l.showsBadge || l.showsPrice) && !below(64);
    l.showsBadge = l.showsBadge && l.showsChips;
    l.showsPrice = l.showsPrice && l.showsChips;
    l.showsBadgeGlyph = l.showsBadge && !slide.badgeIcon.isEmpty();
    l.showsPriceGlyph = l.showsPrice && !slide.priceIcon.isEmpty();
    l.badgeFont = textFont(c ? 8 : 12, QFont::Bold);
    l.badgeFont.setLetterSpacing(QFont::AbsoluteSpacing, c ? 0.5 : 0.9);
    l.priceFont = KorvaTypography::tabularFigures(c ? 8.2 : 12.5, QFont::ExtraBold);
    l.glyphSize = c ? 11 : 16;
    l.chipHeight = c ? 18 : 28;
    l.chipPadding = c ? 7 : 12;
    l.chipGlyphPadding = c ? 5 : 9;
    l.chipContentSpacing = c ? 3 : 5;
    l.chipSpacing = c ? 5 : 8;
    l.chipRowGap = l.showsChips ? (c ? 7 : 14) : 0;
    l.badgeFill = withAlpha(Qt::black, 0.42);
    l.badgeBorder = withAlpha(Qt::white, 0.16);
    l.chipBorderWidth = 1;

    l.showsTitle = !slide.title.trimmed().isEmpty();
    // Tiny implies tight, and tight implies compact, so the smallest case has to be tested first.
    // The slide's factor is applied only to the font below: 32 with a factor of 1.2 is 38.4, set
    // as 38 pixels.
    l.titleBaseSize = l.tiny ? 13 : l.tight ? 14 : c ? 14.5 : 32;
    l.titleFont = textFont(l.titleBaseSize * slide.titleSizeFactor, slide.titleFontWeight);
    l.titleFont.setItalic(slide.titleItalic);
    l.titleFont.setLetterSpacing(QFont::AbsoluteSpacing, slide.titleLetterSpacing);
    l.titleLineHeight = slide.titleLineHeight;
    l.titleMaxLines = l.tiny ? 2 : 4;

    l.showsSubtitle = slide.hasSubtitle() && !below(90);
    l.subtitleFont = textFont(c ? 9.5 : 16, QFont::Medium);
    l.subtitleLineHeight = 1.2;
    l.subtitleMaxLines = l.tight ? 2 : 4;
    l.subtitleColor = withAlpha(Qt::white, 0.9);
    l.subtitleGap = l.showsSubtitle ? (c ? 4 : 10) : 0;

    l.titleShadowColor = withAlpha(Qt::black, 0.3);
    l.titleFarShadowColor = withAlpha(Qt::black, 0.15);
    l.titleFarShadowOffset = c ? 2 : 3;
    l.subtitleShadowColor = withAlpha(Qt::black, 0.4);
    return l;
}

double KioskMotionTitleLayout::chipTextWidth(double maxWidth, double naturalWidth, bool withGlyph) const
{
    // The glyph replaces the padding on its side with its own padding, its width and a spacing. At
    // the large sizes the frame is 12 + 12 = 24 without a glyph and 12 + 9 + 16 + 5 = 42 with one,
    // so a 100 wide chip leaves 58 for text.
    const double frame =
        chipPadding + (withGlyph ? chipGlyphPadding + glyphSize + chipContentSpacing : chipPadding);
    return std::max(0.0, std::min(naturalWidth, maxWidth - frame));
}

KioskMotionTitleShare KioskMotionTitleLayout::share(double chipRowHeight, double titleHeight, int titleLines,
                                                    double subtitleHeight, int subtitleLines) const
{
    const double wantedTitle = showsTitle ? std::max(0.0, titleHeight) : 0;
    const double wantedSubtitle = showsSubtitle ? std::max(0.0, subtitleHeight) : 0;
    // A line count of 0 gives a line height of 0, which wholeLines answers with 0, so a bounded
    // block hides that text.
    const double titleLine = titleLines > 0 ? wantedTitle / titleLines : 0;
    const double subtitleLine = subtitleLines > 0 ? wantedSubtitle / subtitleLines : 0;
    const double chipRow = showsChips ? std::max(0.0, chipRowHeight) : 0;

    double title = wantedTitle;
    double subtitle = wantedSubtitle;
    if (bounded) {
        const double space = std::max(0.0, availableHeight - chipRow - chipRowGap);
        if (wantedTitle > 0 && wantedSubtitle > 0) {
            const double texts = std::max(0.0, space - subtitleGap);
            // The title gets half, or more when the subtitle leaves some over. With 171 for both,
            // a title of four 30 lines and a subtitle of 60, it is offered 111 and keeps 90; the
            // subtitle then fits whole in the remaining 81.
            title = std::min(wantedTitle, std::max(texts / 2, texts - wantedSubtitle));
            // Raises the offer to one line when half is less than that. With 25 for both and title
            // lines of 20, half would be 12.5 and round down to nothing; this gives the title its
            // line.
            title = wholeLines(std::max(title, std::min(titleLine, texts)), titleLine);
            subtitle = wholeLines(std::min(wantedSubtitle, texts - title), subtitleLine);
            // Without a line of subtitle its gap goes back to the title.
            if (subtitle == 0)
                title = wholeLines(std::min(wantedTitle, space), titleLine);
        } else {
            // At most one text is wanted here, so each can be measured against the whole space;
            // the other stays 0.
            title = wholeLines(std::min(wantedTitle, space), titleLine);
            subtitle = wholeLines(std::min(wantedSubtitle, space), subtitleLine);
        }
    }

    KioskMotionTitleShare s;
    double y = chipRow;
    const bool textFollows = title > 0 || subtitle > 0;
    // Gaps are added only between parts that are really there, so a block of chips alone ends at
    // the row's bottom edge.
    if (chipRow > 0 && textFollows)
        y += chipRowGap;
    s.titleY = y;
    s.titleHeight = title;
    y += title;
    if (subtitle > 0 && title > 0)
        y += subtitleGap;
    s.subtitleY = y;
    s.subtitleHeight = subtitle;
    s.height = y + subtitle;
    return s;
}

double KioskMotionTitleLayout::contentWidth(const KioskMotionTitleShare &share, double chipRowWidth,
                                            double titleWidth, double subtitleWidth) const
{
    double widest = 0;
    if (showsChips)
        widest = std::max(widest, chipRowWidth);
    // Asks the share rather than the layout's own flag, because a text cut to nothing must not
    // widen the block.
    if (share.showsTitle())
        widest = std::max(widest, titleWidth);
    if (share.showsSubtitle())
        widest = std::max(widest, subtitleWidth);
    return widest;
}
