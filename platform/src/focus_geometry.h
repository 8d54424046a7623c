#pragma once

#include <QList>
#include <QRectF>

enum class FocusDirection { left, right, up, down };

/// @brief Geometry of directional focus moves, apart from any item tree.
class FocusGeometry {
public:
    /// The candidate to move to from `from`, or -1 when nothing lies that way.
    ///
    /// A candidate lies that way when its centre is past the edge of `from` in that direction.
    /// Candidates sharing the band of `from` (overlapping it across the direction) win, nearest first;
    /// otherwise the nearest centre wins.
    static qsizetype nearestInDirection(const QRectF &from, const QList<QRectF> &candidates,
                                        FocusDirection direction);
};
