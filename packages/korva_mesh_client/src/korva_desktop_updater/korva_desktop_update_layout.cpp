/*
 * Fits the update dialog into its window, margins kept on both sides, never below zero.
 */
#include "korva_desktop_update_layout.h"

#include <algorithm>

double KorvaDesktopUpdateLayout::dialogWidth(double windowWidth)
{
    // A window of 800 gives 460, one of 400 gives 368, one of 20 gives 0.
    return std::max(0.0, std::min(maximumDialogWidth, windowWidth - 2 * windowMargin));
}

double KorvaDesktopUpdateLayout::dialogMaximumHeight(double windowHeight)
{
    return std::max(0.0, windowHeight - 2 * windowMargin);
}
