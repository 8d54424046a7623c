/*
 * Derives the board's sizes from one stored width and height. fromConstraints() cleans the two
 * numbers, the flags in the header are worked out from them on each call, and each size method
 * walks through those flags to pick a step. The column methods then use the insets and the gap to
 * split a stage between the preparing and ready columns. Nothing is cached, so equal dimensions
 * give equal results.
 */
#include "tv_board_layout_metrics.h"

#include <algorithm>
#include <cmath>

namespace {

// NaN and both infinities take the fallback; a finite negative becomes 0.
double sanitized(double value, double unbounded)
{
    // This test has to come first: std::max(0.0, NaN) returns 0, so an unknown size would
    // otherwise collapse to nothing.
    if (!std::isfinite(value))
        return unbounded;
    return std::max(0.0, value);
}

} // namespace

TvBoardLayoutMetrics::TvBoardLayoutMetrics()
    : TvBoardLayoutMetrics(1920, 1080)
{
}

// Stores the numbers unchecked. It is private, so callers outside the class go through
// fromConstraints() and its cleaning.
TvBoardLayoutMetrics::TvBoardLayoutMetrics(double width, double height)
    : _width(width)
    , _height(height)
{
}

// Each side falls back on its own: an infinite width with a height of 700 gives 1920 x 700, which
// is still compact because of its height.
TvBoardLayoutMetrics TvBoardLayoutMetrics::fromConstraints(QSizeF maxSize)
{
    return TvBoardLayoutMetrics(sanitized(maxSize.width(), 1920), sanitized(maxSize.height(), 1080));
}

double TvBoardLayoutMetrics::uiScale(QSizeF windowSize)
{
    const double width = sanitized(windowSize.width(), 1920);
    const double height = sanitized(windowSize.height(), 1080);
    // The same ratio as isPortrait(), and strict: a height of exactly 1.2 times the width counts
    // as landscape. Change both together, or scale and layout would disagree on the orientation.
    const bool portrait = height > 1.2 * width;
    const double scale =
        portrait ? std::min(width / 1080, height / 1920) : std::min(width / 1920, height / 1080);
    return std::max(1.0, scale);
}

// Each size reads its conditions in order: the first that holds wins, the last value is the large case.

double TvBoardLayoutMetrics::headerHeight() const
{
    // Height is tested before width here, so a 600 x 480 board gets 54, not 58.
    if (isShort())
        return 54;
    if (isNarrow())
        return 58;
    // A step of its own between short (500) and compact. It must stay above isCompact(), which
    // also holds for every height below 620: 1280 x 600 gets 64, not 72.
    if (_height < 620)
        return 64;
    if (isCompact())
        return 72;
    return 88;
}

double TvBoardLayoutMetrics::tickerHeight() const
{
    if (isShort())
        return 36;
    if (isNarrow())
        return 40;
    if (_height < 620)
        return 42;
    if (isCompact())
        return 46;
    return 52;
}

double TvBoardLayoutMetrics::pageInset() const
{
    // Every narrow width is also a mid width, so the narrower test must come first or it would
    // never be reached.
    if (isNarrow())
        return 12;
    // Mid width does not imply compact: a portrait 880 x 1600 board is not compact, yet takes 16
    // here rather than 32.
    if (isMidWidth())
        return 16;
    if (isCompact())
        return 20;
    return 32;
}

double TvBoardLayoutMetrics::columnGap() const
{
    if (isNarrow())
        return 10;
    if (isShort() || isMidWidth())
        return 12;
    if (isCompact())
        return 16;
    return 24;
}

double TvBoardLayoutMetrics::columnInset() const
{
    if (isShort())
        return 10;
    if (isNarrow())
        return 12;
    if (isMidWidth())
        return 14;
    if (isCompact())
        return 16;
    return 24;
}

double TvBoardLayoutMetrics::columnHeaderHeight() const
{
    if (isShort())
        return 42;
    if (isNarrow())
        return 46;
    if (isMidWidth())
        return 50;
    if (isCompact())
        return 56;
    return 68;
}

double TvBoardLayoutMetrics::logoSize() const
{
    // Narrow wins over short here, the reverse of columnHeaderHeight(): a 600 x 480 board takes
    // the narrow logo but the short column header.
    if (isNarrow())
        return 32;
    if (isShort())
        return 34;
    if (isMidWidth())
        return 38;
    if (isCompact())
        return 42;
    return 52;
}

double TvBoardLayoutMetrics::brandTitleSize() const
{
    if (isNarrow())
        return 16;
    if (isShort())
        return 18;
    if (isMidWidth())
        return 20;
    if (isCompact())
        return 22;
    return 28;
}

double TvBoardLayoutMetrics::clockSize() const
{
    if (isNarrow())
        return 22;
    if (isShort())
        return 24;
    if (isMidWidth())
        return 28;
    if (isCompact())
        return 34;
    return 42;
}

double TvBoardLayoutMetrics::dateSize() const
{
    // There is no narrow step; narrow boards are mid width too and take 12.5.
    if (isMidWidth())
        return 12.5;
    if (isCompact())
        return 13.5;
    return 16;
}

double TvBoardLayoutMetrics::preparingNumberSize() const
{
    if (isNarrow() || isShort())
        return 32;
    if (isMidWidth())
        return 38;
    if (isCompact())
        return 44;
    return 56;
}

double TvBoardLayoutMetrics::heroNumberSize() const
{
    // Short comes first, since the number must fit a low card: 600 x 480 gets 56, not 68.
    if (isShort())
        return 56;
    if (isNarrow())
        return 68;
    if (isMidWidth())
        return 76;
    if (isCompact())
        return 86;
    return 112;
}

double TvBoardLayoutMetrics::readyNumberSize() const
{
    if (isNarrow() || isShort())
        return 38;
    if (isMidWidth())
        return 46;
    if (isCompact())
        return 56;
    return 70;
}

double TvBoardLayoutMetrics::columnTitleSize() const
{
    if (isNarrow() || isShort())
        return 14;
    if (isMidWidth())
        return 15;
    if (isCompact())
        return 18;
    return 22;
}

double TvBoardLayoutMetrics::tickerTextSize() const
{
    if (isNarrow() || isShort())
        return 12.5;
    // Without a mid-width step, a portrait 880 x 1600 board takes the large 17.
    if (isCompact())
        return 14.5;
    return 17;
}

double TvBoardLayoutMetrics::boardStageVerticalInset() const
{
    if (isShort())
        return 8;
    if (isNarrow())
        return 10;
    if (isCompact())
        return 14;
    return 20;
}

double TvBoardLayoutMetrics::idleStageVerticalInset() const
{
    if (isShort())
        return 8;
    if (isNarrow())
        return 10;
    if (isCompact())
        return 12;
    return 18;
}

QMarginsF TvBoardLayoutMetrics::idleContentPadding() const
{
    // Margins read left, top, right, bottom. The combined case must precede the single ones: it
    // joins the narrow sides (16) with the short top and bottom (12 and 36).
    if (isNarrow() && isShort())
        return {16, 12, 16, 36};
    if (isNarrow())
        return {16, 18, 16, 42};
    if (isShort())
        return {24, 12, 24, 36};
    if (isCompact())
        return {32, 28, 32, 36};
    return {48, 40, 48, 48};
}

QRectF TvBoardLayoutMetrics::stageContentRect(QSizeF stageSize) const
{
    // An unbounded stage counts as 0 here, not as 1920 x 1080, so it yields an empty box.
    const double w = sanitized(stageSize.width(), 0);
    const double h = sanitized(stageSize.height(), 0);
    const double x = pageInset();
    const double y = boardStageVerticalInset();
    // The floor at 0 keeps a stage smaller than its insets from giving a negative size.
    return QRectF(x, y, std::max(0.0, w - 2 * x), std::max(0.0, h - 2 * y));
}

QRectF TvBoardLayoutMetrics::preparingColumnRect(QSizeF stageSize) const
{
    const QRectF box = stageContentRect(stageSize);
    // The arrangement follows the metrics' own size, not stageSize.
    if (isSideBySide()) {
        // The gap comes off before the split, so both columns and the gap fill the box exactly.
        // Large metrics and a box 1856 wide: 1832 shared, 696.16 for preparing and 1135.84 for
        // ready.
        const double shared = std::max(0.0, box.width() - columnGap());
        return QRectF(box.left(), box.top(), shared * 38 / 100, box.height());
    }
    const double shared = std::max(0.0, box.height() - columnGap());
    const double readyHeight = shared * 58 / 100;
    // In a box lower than the gap, both columns have no height; the min() then puts this one on
    // the box's bottom edge instead of beyond it.
    return QRectF(box.left(), box.top() + readyHeight + std::min(columnGap(), box.height()), box.width(),
                  shared * 42 / 100);
}

QRectF TvBoardLayoutMetrics::readyColumnRect(QSizeF stageSize) const
{
    const QRectF box = stageContentRect(stageSize);
    if (isSideBySide()) {
        const double shared = std::max(0.0, box.width() - columnGap());
        // This must repeat the share used in preparingColumnRect(): with another value the columns
        // would overlap or leave a wider gap. In the 1856 wide box at x = 32, ready starts at 32 +
        // 696.16 + 24 = 752.16.
        const double preparingWidth = shared * 38 / 100;
        return QRectF(box.left() + preparingWidth + std::min(columnGap(), box.width()), box.top(),
                      shared * 62 / 100, box.height());
    }
    const double shared = std::max(0.0, box.height() - columnGap());
    return QRectF(box.left(), box.top(), box.width(), shared * 58 / 100);
}
