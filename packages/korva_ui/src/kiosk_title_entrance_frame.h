#pragma once

#include <QObject>

#include <QtQml/qqmlregistration.h>

#include "kiosk_slide.h"

/// @brief How a slide's text block is drawn at one moment of its entrance: opacity, scale (about the
/// middle of its start edge), downward offset and, for the shimmer, the light band sweeping across it.
///
/// t is the entrance's linear progress, 0 to 1; at 1 every entrance is the block at rest.
class KioskTitleEntranceFrame {
    Q_GADGET
    QML_VALUE_TYPE(kioskTitleEntranceFrame)
    Q_PROPERTY(double opacity MEMBER opacity CONSTANT)
    Q_PROPERTY(double scale MEMBER scale CONSTANT)
    Q_PROPERTY(double offsetY MEMBER offsetY CONSTANT)
    Q_PROPERTY(double sweepPosition MEMBER sweepPosition CONSTANT)
    Q_PROPERTY(double sweepOpacity MEMBER sweepOpacity CONSTANT)
    Q_PROPERTY(bool sweeping READ sweeping CONSTANT)

public:
    /// `compact`: the block has its compact sizes, and travels a shorter way.
    static KioskTitleEntranceFrame at(KioskSlide::TitleAnimation animation, double t, bool compact);

    /// The band's centre across the block, from -1 (start edge) to +1: it enters before the block's
    /// left edge and leaves past its right one.
    static double sweepPositionAt(double t) { return 2.2 * t - 0.6; }
    /// Brightest half-way; only drawn inside the run, so nothing before it starts or once it is over.
    static double sweepOpacityAt(double t);

    bool sweeping() const { return sweepOpacity > 0; }

    double opacity = 1;
    double scale = 1;
    double offsetY = 0;
    double sweepPosition = 0;
    double sweepOpacity = 0;

    bool operator==(const KioskTitleEntranceFrame &) const = default;
};
