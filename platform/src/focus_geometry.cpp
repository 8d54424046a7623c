#include "focus_geometry.h"

#include <algorithm>
#include <cmath>
#include <tuple>

namespace {

/// A rectangle seen from a move: `along` grows the way of the move, `across` is the other axis.
struct Extent {
    qreal alongStart;
    qreal alongEnd;
    qreal acrossStart;
    qreal acrossEnd;

    qreal alongCentre() const { return (alongStart + alongEnd) / 2; }
    qreal acrossCentre() const { return (acrossStart + acrossEnd) / 2; }
};

Extent extentOf(const QRectF &rect, FocusDirection direction)
{
    switch (direction) {
    case FocusDirection::left:
        return {-rect.right(), -rect.left(), rect.top(), rect.bottom()};
    case FocusDirection::right:
        return {rect.left(), rect.right(), rect.top(), rect.bottom()};
    case FocusDirection::up:
        return {-rect.bottom(), -rect.top(), rect.left(), rect.right()};
    case FocusDirection::down:
        return {rect.top(), rect.bottom(), rect.left(), rect.right()};
    }
    return {};
}

struct Candidate {
    qsizetype index;
    Extent extent;
    /// From the far edge of `from` to the near edge of the candidate, 0 when they overlap along the move.
    qreal gap;
    bool sharesBand;
    qreal centreOffset;
    /// Between the nearest edges across the move, 0 when they overlap.
    qreal edgeOffset;
};

/// The index of the smallest key; the first of equals.
template<typename Key> qsizetype smallest(const QList<Candidate> &candidates, Key key)
{
    const auto best =
        std::min_element(candidates.cbegin(), candidates.cend(),
                         [&key](const Candidate &a, const Candidate &b) { return key(a) < key(b); });
    return best == candidates.cend() ? -1 : best->index;
}

} // namespace

qsizetype FocusGeometry::nearestInDirection(const QRectF &from, const QList<QRectF> &candidates,
                                            FocusDirection direction)
{
    const Extent origin = extentOf(from, direction);
    const bool horizontal = isHorizontal(direction);

    QList<Candidate> ahead;
    for (qsizetype i = 0; i < candidates.size(); ++i) {
        if (!liesThatWay(from, candidates[i], direction))
            continue;
        const Extent extent = extentOf(candidates[i], direction);
        const bool sharesBand =
            extent.acrossStart < origin.acrossEnd && extent.acrossEnd > origin.acrossStart;
        // A row of a move sideways is its band: what lies above or below it belongs to other rows.
        if (horizontal && !sharesBand)
            continue;
        const qreal edgeOffset = std::max<qreal>(
            {0, extent.acrossStart - origin.acrossEnd, origin.acrossStart - extent.acrossEnd});
        ahead.append({i, extent, std::max<qreal>(0, extent.alongStart - origin.alongEnd), sharesBand,
                      std::abs(extent.acrossCentre() - origin.acrossCentre()), edgeOffset});
    }
    if (ahead.isEmpty())
        return -1;

    if (horizontal)
        return smallest(ahead, [](const Candidate &c) { return std::tuple(c.gap, c.centreOffset); });

    // Up and down: the nearest row first, whatever lies in the column farther on.
    const auto nearest =
        std::min_element(ahead.cbegin(), ahead.cend(), [](const Candidate &a, const Candidate &b) {
            return std::tuple(a.gap, a.extent.alongEnd) < std::tuple(b.gap, b.extent.alongEnd);
        });
    const qreal rowEnd = nearest->extent.alongEnd;
    QList<Candidate> row;
    bool anyInColumn = false;
    for (const Candidate &candidate : std::as_const(ahead)) {
        if (candidate.extent.alongStart < rowEnd || candidate.index == nearest->index) {
            row.append(candidate);
            anyInColumn = anyInColumn || candidate.sharesBand;
        }
    }
    if (anyInColumn) {
        row.removeIf([](const Candidate &c) { return !c.sharesBand; });
        return smallest(row, [](const Candidate &c) { return std::tuple(c.centreOffset, c.gap); });
    }
    return smallest(row, [](const Candidate &c) { return std::tuple(c.edgeOffset, c.centreOffset, c.gap); });
}

bool FocusGeometry::liesThatWay(const QRectF &from, const QRectF &candidate, FocusDirection direction)
{
    return extentOf(candidate, direction).alongCentre() >= extentOf(from, direction).alongEnd;
}

qreal FocusGeometry::entryScrollPosition(FocusDirection direction, qreal origin, qreal contentSize,
                                         qreal viewportSize)
{
    if (direction == FocusDirection::right || direction == FocusDirection::down)
        return origin;
    return std::max(origin, origin + contentSize - viewportSize);
}
