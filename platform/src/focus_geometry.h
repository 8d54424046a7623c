#pragma once

#include <QList>
#include <QRectF>

enum class FocusDirection { left, right, up, down };

/// @brief Geometry of directional focus moves, apart from any item tree.
class FocusGeometry {
public:
    /// The candidate to move to from `from`, or -1 when nothing lies that way.
    ///
    /// Only the candidates that lie that way count (liesThatWay). The moves follow the screen's rows and
    /// columns:
    /// - left and right stay in the row of `from`: only the candidates overlapping it across the move
    ///   count, the nearest first (then the centre nearest across); without any, there is no move;
    /// - up and down go to the nearest row that way (the candidates that overlap, along the move, the
    ///   nearest one), never past it to a farther row; in that row, the candidate sharing the column
    ///   of `from` whose centre is nearest across wins, else the one whose edge is nearest across.
    static qsizetype nearestInDirection(const QRectF &from, const QList<QRectF> &candidates,
                                        FocusDirection direction);

    /// Where a scrolling area that the focus enters from outside shows its content along the move:
    /// at its near end, so that the move lands on what comes first that way (its start going right or
    /// down, its end going left or up). `origin`, `contentSize` and `viewportSize` are on the move's axis.
    static qreal entryScrollPosition(FocusDirection direction, qreal origin, qreal contentSize,
                                     qreal viewportSize);

    /// Whether `candidate` lies that way from `from`: its centre is past the edge of `from` in that
    /// direction.
    static bool liesThatWay(const QRectF &from, const QRectF &candidate, FocusDirection direction);

    static bool isHorizontal(FocusDirection direction)
    {
        return direction == FocusDirection::left || direction == FocusDirection::right;
    }
    static FocusDirection opposite(FocusDirection direction)
    {
        switch (direction) {
        case FocusDirection::left:
            return FocusDirection::right;
        case FocusDirection::right:
            return FocusDirection::left;
        case FocusDirection::up:
            return FocusDirection::down;
        case FocusDirection::down:
            break;
        }
        return FocusDirection::up;
    }
};
