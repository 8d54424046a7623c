#include "focus_geometry.h"

#include <cmath>
#include <limits>

namespace {

bool isHorizontal(FocusDirection direction)
{
    return direction == FocusDirection::left || direction == FocusDirection::right;
}

bool liesThatWay(const QRectF &from, const QRectF &candidate, FocusDirection direction)
{
    const QPointF centre = candidate.center();
    switch (direction) {
    case FocusDirection::left:
        return centre.x() <= from.left();
    case FocusDirection::right:
        return centre.x() >= from.right();
    case FocusDirection::up:
        return centre.y() <= from.top();
    case FocusDirection::down:
        return centre.y() >= from.bottom();
    }
    return false;
}

bool sharesBand(const QRectF &from, const QRectF &candidate, FocusDirection direction)
{
    if (isHorizontal(direction))
        return candidate.top() < from.bottom() && candidate.bottom() > from.top();
    return candidate.left() < from.right() && candidate.right() > from.left();
}

/// Gap along the direction, then the offset of the centres across it.
std::pair<qreal, qreal> bandDistance(const QRectF &from, const QRectF &candidate, FocusDirection direction)
{
    switch (direction) {
    case FocusDirection::left:
        return {std::max<qreal>(0, from.left() - candidate.right()), std::abs(candidate.center().y() - from.center().y())};
    case FocusDirection::right:
        return {std::max<qreal>(0, candidate.left() - from.right()), std::abs(candidate.center().y() - from.center().y())};
    case FocusDirection::up:
        return {std::max<qreal>(0, from.top() - candidate.bottom()), std::abs(candidate.center().x() - from.center().x())};
    case FocusDirection::down:
        return {std::max<qreal>(0, candidate.top() - from.bottom()), std::abs(candidate.center().x() - from.center().x())};
    }
    return {0, 0};
}

} // namespace

qsizetype FocusGeometry::nearestInDirection(const QRectF &from, const QList<QRectF> &candidates,
                                            FocusDirection direction)
{
    qsizetype bestInBand = -1;
    std::pair<qreal, qreal> bestBandDistance{std::numeric_limits<qreal>::max(), 0};
    qsizetype bestAnywhere = -1;
    qreal bestCentreDistance = std::numeric_limits<qreal>::max();

    for (qsizetype i = 0; i < candidates.size(); ++i) {
        const QRectF &candidate = candidates[i];
        if (!liesThatWay(from, candidate, direction))
            continue;
        if (sharesBand(from, candidate, direction)) {
            const auto distance = bandDistance(from, candidate, direction);
            if (distance < bestBandDistance) {
                bestBandDistance = distance;
                bestInBand = i;
            }
        }
        const QPointF delta = candidate.center() - from.center();
        const qreal centreDistance = std::hypot(delta.x(), delta.y());
        if (centreDistance < bestCentreDistance) {
            bestCentreDistance = centreDistance;
            bestAnywhere = i;
        }
    }
    return bestInBand >= 0 ? bestInBand : bestAnywhere;
}
