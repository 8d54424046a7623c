/*
 * Chooses a slideshow's text width, insets and dot sizes from the space, the padding and the
 * number of slides. forSpace settles compactness and dots first, because the sizes and
 * textInsetsFor depend on them.
 */
#include "kiosk_diaporama_layout.h"

#include <algorithm>
#include <cmath>

namespace {
bool finiteBelow(double value, double limit)
{
    return std::isfinite(value) && value < limit;
}
} // namespace

KioskDiaporamaLayout KioskDiaporamaLayout::forSpace(double width, double height, bool compactRequested,
                                                    const QMarginsF &padding, int slideCount)
{
    KioskDiaporamaLayout layout;
    // The insets below go by height alone, so a player 400 wide and 500 high is compact yet keeps
    // its padding as given.
    layout.compact = compactRequested || finiteBelow(height, 300) || finiteBelow(width, 460);
    layout.showsDots = slideCount >= 2;
    layout.textMaxWidth = layout.compact ? 320 : 720;
    layout.insets = textInsetsFor(height, padding, layout.showsDots);
    layout.dotSideSpace = layout.compact ? 5 : 7;
    layout.dotLift = layout.compact ? 8 : 12;
    layout.dotHeight = layout.compact ? 4 : 6;
    layout.dotWidth = layout.compact ? 6 : 9;
    layout.selectedDotWidth = layout.compact ? 18 : 30;
    layout.kenBurnsDrift = compactRequested ? 6 : 18;
    return layout;
}

QMarginsF KioskDiaporamaLayout::textInsetsFor(double height, const QMarginsF &padding, bool withDots)
{
    if (!finiteBelow(height, 300))
        return padding;
    // The upper limits never drop below the lower ones, as std::clamp requires. At height 100 with
    // dots the top lies within 6 to 14 and the bottom within 22 to 24.
    const double topMost = std::clamp(0.14 * height, 6.0, 20.0);
    const double bottomMost =
        withDots ? std::clamp(0.24 * height, 24.0, 36.0) : std::clamp(0.14 * height, 8.0, 20.0);
    const double bottomLeast = withDots ? 22 : 8;
    return QMarginsF(std::clamp(padding.left(), 10.0, 28.0), std::clamp(padding.top(), 6.0, topMost),
                     std::clamp(padding.right(), 10.0, 28.0),
                     std::clamp(padding.bottom(), bottomLeast, bottomMost));
}
