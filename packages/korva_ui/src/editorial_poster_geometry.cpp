/*
 * Computes poster positions from the box size alone, keeping no state.
 */
#include "editorial_poster_geometry.h"

#include <algorithm>

// In a compact box 400 wide, glyphX is 400 + 14 - 110 = 304, so the glyph ends at 414, 14 past the
// edge.
EditorialPosterGeometry EditorialPosterGeometry::forBox(const QSizeF &box, bool compact)
{
    EditorialPosterGeometry g;
    g.glyphSize = compact ? 110 : 280;
    const double beyondRight = compact ? 14 : 26;
    const double aboveTop = compact ? 10 : 18;
    g.glyphX = box.width() + beyondRight - g.glyphSize;
    g.glyphY = -aboveTop;
    g.glyphColor = QColor(Qt::white);
    g.glyphColor.setAlphaF(0.08f);
    return g;
}

QPointF EditorialPosterGeometry::highlightCentre(const QSizeF &box)
{
    // Maps -1..+1 to 0..1: 0.84 of the width, 0.275 of the height.
    return QPointF(box.width() * (1 + 0.68) / 2, box.height() * (1 - 0.45) / 2);
}

double EditorialPosterGeometry::highlightRadius(const QSizeF &box)
{
    return 1.05 * std::max(0.0, std::min(box.width(), box.height()));
}
