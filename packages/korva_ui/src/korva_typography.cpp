/*
 * Builds the digit font for both singletons; the palette's version delegates with a fixed weight.
 */
#include "korva_typography.h"

#include <algorithm>
#include <cmath>

#include "korva_fonts.h"

QFont KorvaTypography::tabularFigures(double pixelSize, int weight, double letterSpacing)
{
    QFont font(KorvaFonts::textFamily());
    // QFont keeps whole pixels only.
    font.setPixelSize(std::max(1, qRound(pixelSize)));
    // The default of -1 falls outside this range and leaves the weight unset.
    if (weight >= 1 && weight <= 1000)
        font.setWeight(QFont::Weight(weight));
    if (!std::isnan(letterSpacing))
        font.setLetterSpacing(QFont::AbsoluteSpacing, letterSpacing);
    return font;
}

QFont KorvaPalette::tabularFigures(double pixelSize)
{
    return KorvaTypography::tabularFigures(pixelSize, QFont::Black);
}
