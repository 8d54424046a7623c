/*
 * Computes widths and pulse geometry as pure functions of their arguments, with no state between
 * calls. Paired columns go through portion() with their shares swapped, so together with the
 * spacing they fill the row exactly.
 */
#include "korva_pairing_layout.h"

#include <algorithm>

double KorvaPairingLayout::contentWidth(double availableWidth)
{
    const double width = std::max(0.0, availableWidth);
    // The cap sets in as a step: 1439 stays 1439, while 1440 drops to 1320. Negative widths count
    // as 0.
    return width >= capFromWidth ? std::min(width, maximumContentWidth) : width;
}

double KorvaPairingLayout::portion(double rowWidth, double spacing, double share, double otherShare)
{
    // With a row of 1000, a spacing of 20 and shares 38 and 62, the columns get 372.4 and 607.6. A
    // row narrower than its spacing gives 0.
    return std::max(0.0, rowWidth - spacing) * share / (share + otherShare);
}

double KorvaPairingLayout::sidePanelWidth(double rowWidth, double spacing)
{
    return portion(rowWidth, spacing, sideShare, stageShare);
}

double KorvaPairingLayout::stageWidth(double rowWidth, double spacing)
{
    return portion(rowWidth, spacing, stageShare, sideShare);
}

double KorvaPairingLayout::ipColumnWidth(double rowWidth, double spacing)
{
    return portion(rowWidth, spacing, ipShare, portShare);
}

double KorvaPairingLayout::portColumnWidth(double rowWidth, double spacing)
{
    return portion(rowWidth, spacing, portShare, ipShare);
}

bool KorvaPairingLayout::isCompactCard(double screenWidth, double cardWidth)
{
    return screenWidth < compactCardBelowScreenWidth || cardWidth < compactCardBelowCardWidth;
}

double KorvaPairingLayout::pulseRingDiameter(double progress)
{
    // Grows from 9 to 18, the full frame; halfway it is 13.5.
    return dotSize() + dotSize() * std::clamp(progress, 0.0, 1.0);
}

double KorvaPairingLayout::pulseRingOpacity(double progress)
{
    // Fades from 0.55 to 0 as the ring grows, so it vanishes at full size.
    return (1.0 - std::clamp(progress, 0.0, 1.0)) * 0.55;
}
