/*
 * Chooses a readable ink by weighing a background's linearised channels into one luminance and
 * comparing that with a threshold.
 */
#include "korva_color_utils.h"

#include <cmath>
#include <QtNumeric>

namespace {
double linearized(float channel)
{
    return channel <= 0.03928 ? channel / 12.92 : std::pow((channel + 0.055) / 1.055, 2.4);
}
} // namespace

double KorvaColorUtils::relativeLuminance(const QColor &color)
{
    if (!color.isValid())
        return qQNaN();
    const QColor rgb = color.toRgb();
    // The weights add up to 1, so a grey of 0.5 gives about 0.214 and gets white ink.
    return 0.2126 * linearized(rgb.redF()) + 0.7152 * linearized(rgb.greenF()) +
           0.0722 * linearized(rgb.blueF());
}

QColor KorvaColorUtils::contrastInkOn(const QColor &background)
{
    // NaN compares false, so an invalid colour falls to white.
    return relativeLuminance(background) > 0.42 ? darkInk() : QColor(Qt::white);
}

QColor KorvaColorUtils::contrastInkOn(const QVariant &background) const
{
    return contrastInkOn(background.value<QColor>());
}
