#include "korva_easing.h"

#include <algorithm>
#include <cmath>

namespace {

/// One coordinate of the curve at parameter s, for control values a and b (ends 0 and 1).
double bezier(double a, double b, double s)
{
    const double r = 1 - s;
    return 3 * r * r * s * a + 3 * r * s * s * b + s * s * s;
}

double bezierSlope(double a, double b, double s)
{
    const double r = 1 - s;
    return 3 * r * r * a + 6 * r * s * (b - a) + 3 * s * s * (1 - b);
}

/// The parameter whose x is `x`: x(s) is monotonic for control x values within 0–1. Newton's method,
/// then bisection where the slope is too flat for it.
double parameterFor(double x1, double x2, double x)
{
    constexpr double precision = 1e-7;
    double s = x;
    for (int i = 0; i < 8; ++i) {
        const double error = bezier(x1, x2, s) - x;
        if (std::abs(error) < precision)
            return s;
        const double slope = bezierSlope(x1, x2, s);
        if (std::abs(slope) < 1e-6)
            break;
        s -= error / slope;
    }
    double low = 0;
    double high = 1;
    s = x;
    while (high - low > precision) {
        if (bezier(x1, x2, s) < x)
            low = s;
        else
            high = s;
        s = (low + high) / 2;
    }
    return s;
}

} // namespace

namespace KorvaEasing {

double cubicBezier(double x1, double y1, double x2, double y2, double t)
{
    if (!(t > 0))
        return 0;
    if (t >= 1)
        return 1;
    const double s = parameterFor(std::clamp(x1, 0.0, 1.0), std::clamp(x2, 0.0, 1.0), t);
    return bezier(y1, y2, s);
}

double easeOut(double t)
{
    return cubicBezier(0, 0, 0.58, 1, t);
}

double easeOutBack(double t)
{
    return cubicBezier(0.175, 0.885, 0.32, 1.275, t);
}

double easeOutCubic(double t)
{
    return cubicBezier(0.215, 0.61, 0.355, 1, t);
}

} // namespace KorvaEasing
