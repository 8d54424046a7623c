#pragma once

/// @brief The cubic Bézier easings the branded screens share, as CSS's cubic-bezier() defines them:
/// from (0, 0) to (1, 1) through the control points (x1, y1) and (x2, y2).
namespace KorvaEasing {

/// The curve's value at progress t (held to 0–1); exactly 0 at 0 and 1 at 1. y1 and y2 may leave
/// 0–1 (an overshoot), x1 and x2 are held to it.
double cubicBezier(double x1, double y1, double x2, double y2, double t);

/// (0, 0, 0.58, 1)
double easeOut(double t);
/// (0.175, 0.885, 0.32, 1.275): passes 1 and settles back.
double easeOutBack(double t);
/// (0.215, 0.61, 0.355, 1)
double easeOutCubic(double t);

} // namespace KorvaEasing
