/*
 * Maps an animation and its linear progress to drawing values, easing the progress per case.
 * Fields a case does not set keep their at-rest defaults.
 */
#include "kiosk_title_entrance_frame.h"

#include <algorithm>
#include <cmath>

#include "korva_easing.h"

double KioskTitleEntranceFrame::sweepOpacityAt(double t)
{
    // Written as a negation so that NaN gives 0 too.
    if (!(t > 0) || t >= 1)
        return 0;
    // Peaks at 0.28 for t = 0.5; t = 0.25 gives 0.28 * 0.6 = 0.168.
    return 0.28 * std::clamp(1 - 1.6 * std::abs(t - 0.5), 0.0, 1.0);
}

KioskTitleEntranceFrame KioskTitleEntranceFrame::at(KioskSlide::TitleAnimation animation, double t,
                                                    bool compact)
{
    KioskTitleEntranceFrame frame;
    const double progress = std::clamp(t, 0.0, 1.0);
    // Written as distances from rest, so that t = 1 is the block at rest exactly.
    switch (animation) {
    case KioskSlide::TitleAnimation::Fade:
        frame.opacity = KorvaEasing::easeOut(progress);
        break;
    case KioskSlide::TitleAnimation::PopImpact:
        // Fully opaque from t = 1 / 1.4, about 0.71, while the scale is still settling.
        frame.opacity = KorvaEasing::easeOut(std::min(1.0, 1.4 * progress));
        // Grows from 0.88 and briefly passes 1, because easeOutBack overshoots.
        frame.scale = 1 - 0.12 * (1 - KorvaEasing::easeOutBack(progress));
        break;
    case KioskSlide::TitleAnimation::Shimmer: {
        const double eased = KorvaEasing::easeOutCubic(progress);
        frame.opacity = eased;
        frame.offsetY = (1 - eased) * (compact ? 8 : 18);
        frame.sweepPosition = sweepPositionAt(progress);
        frame.sweepOpacity = sweepOpacityAt(progress);
        break;
    }
    case KioskSlide::TitleAnimation::SlideUp: {
        const double eased = KorvaEasing::easeOutCubic(progress);
        frame.opacity = eased;
        frame.offsetY = (1 - eased) * (compact ? 10 : 22);
        break;
    }
    }
    return frame;
}
