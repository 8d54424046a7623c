#include "tv_board_grids.h"

#include <algorithm>
#include <cmath>

namespace {

/// Like std::clamp, but an unbounded size takes the upper bound and NaN the lower one.
double clampSize(double value, double low, double high)
{
    if (std::isnan(value))
        return low;
    return std::clamp(value, low, high);
}

double bySizeClass(const TvBoardLayoutMetrics &metrics, double small, double compact, double large)
{
    if (metrics.isSmallStage())
        return small;
    return metrics.isCompact() ? compact : large;
}

int ceilDiv(int count, int columns)
{
    return (count + columns - 1) / columns;
}

/// Rows clamped to [1, maxRows]; tile height = what the rows leave after spacing, clamped to [low, high],
/// reading `height` (the grid's real height) clamped to [48, 2000]. When the orders' rows do not all
/// fit at that tile height, a page shows the whole rows that do (maxRows only bounds the rows the
/// height is computed for), spread over the height.
TvTileGridLayout tileGrid(int count, int columns, int maxRows, double height, double spacing, double low,
                          double high)
{
    const double usableHeight = clampSize(height, 48, 2000);
    // The height whole rows must fit in: the real one, unless unknown or unbounded.
    const double room = std::isnan(height) ? usableHeight : std::min(height, usableHeight);
    TvTileGridLayout grid;
    grid.columns = columns;
    grid.contentRows = ceilDiv(count, columns);
    const int heightRows = std::clamp(grid.contentRows, 1, maxRows);
    grid.spacing = spacing;
    grid.tileHeight = std::clamp((usableHeight - (heightRows - 1) * spacing) / heightRows, low, high);
    // Below one tile of the lowest height, the one row shrinks rather than being cut, down to what
    // can still be read; below that no tile shows.
    grid.tileHeight = std::max(0.0, std::min(grid.tileHeight, room));
    grid.rows =
        grid.tileHeight < TvTilePaging::minimumTileHeight
            ? 0
            : std::clamp(grid.contentRows, 1, TvTilePaging::wholeRows(room, grid.tileHeight, spacing));
    grid.rowSpacing = grid.contentRows > grid.rows && grid.rows > 0
                          ? TvTilePaging::spreadRowSpacing(room, grid.tileHeight, spacing, grid.rows)
                          : spacing;
    return grid;
}

} // namespace

int TvTileGridLayout::pageCount() const
{
    return TvTilePaging::pageCount(contentRows, rows);
}

int TvTilePaging::wholeRows(double usableHeight, double tileHeight, double spacing)
{
    if (!std::isfinite(usableHeight) || !(tileHeight + spacing > 0))
        return 1;
    // The last row carries no spacing after it; the epsilon keeps an exact fit from rounding down.
    const double rows = std::floor((usableHeight + spacing) / (tileHeight + spacing) + 1e-9);
    return int(std::clamp(rows, 1.0, 10000.0));
}

double TvTilePaging::spreadRowSpacing(double usableHeight, double tileHeight, double spacing, int rows)
{
    if (rows <= 1 || !std::isfinite(usableHeight))
        return spacing;
    const double left = usableHeight - rows * tileHeight - (rows - 1) * spacing;
    // Gaps far wider than the columns' would read as a break between groups of rows.
    return spacing + std::clamp(left / (rows - 1), 0.0, spacing);
}

int TvTilePaging::pageCount(int count, int perPage)
{
    if (count <= 0 || perPage <= 0)
        return 1;
    return ceilDiv(count, perPage);
}

int TvTilePaging::firstTileOfPage(int page, int tilesPerPage)
{
    return std::max(0, page) * std::max(0, tilesPerPage);
}

int TvTilePaging::keptPage(int page, int pageCount)
{
    return std::clamp(page, 0, std::max(1, pageCount) - 1);
}

int TvTilePaging::nextPage(int page, int pageCount)
{
    const int pages = std::max(1, pageCount);
    return (keptPage(page, pages) + 1) % pages;
}

QString TvTilePaging::indicatorText(int page, int pageCount)
{
    if (pageCount <= 1)
        return {};
    return QString::number(keptPage(page, pageCount) + 1) + QLatin1Char('/') + QString::number(pageCount);
}

double TvPreparingGrid::spacing(const TvBoardLayoutMetrics &metrics)
{
    return bySizeClass(metrics, 8, 12, 16);
}

TvTileGridLayout TvPreparingGrid::orderGrid(const TvBoardLayoutMetrics &metrics, QSizeF bodySize,
                                            int orderCount)
{
    const int count = std::max(0, orderCount);
    const double inset = metrics.columnInset();
    const double w = clampSize(bodySize.width() - 2 * inset, 120, 2000);
    const int columns = (w >= 620 && count > 8) ? 3 : (w >= 240 ? 2 : 1);
    const double low = bySizeClass(metrics, 46, 68, 82);
    const double high = bySizeClass(metrics, 62, 84, 104);
    TvTileGridLayout grid =
        tileGrid(count, columns, 12, bodySize.height() - 2 * inset, spacing(metrics), low, high);
    grid.inset = inset;
    return grid;
}

double TvReadyGrid::stageGap(const TvBoardLayoutMetrics &metrics)
{
    return bySizeClass(metrics, 8, 14, 20);
}

double TvReadyGrid::spacing(const TvBoardLayoutMetrics &metrics)
{
    return bySizeClass(metrics, 8, 12, 16);
}

double TvReadyGrid::heroHeight(const TvBoardLayoutMetrics &metrics, double bodyHeight)
{
    const bool compact = metrics.isCompact();
    const double a = clampSize(bodyHeight - 2 * metrics.columnInset() - stageGap(metrics), 110, 2000);
    const double hmax = std::clamp(a - 52, 72.0, compact ? 245.0 : 330.0);
    const double hmin = std::clamp(compact ? 80.0 : 220.0, 72.0, hmax);
    return std::clamp(0.46 * a, hmin, hmax);
}

TvReadyStageLayout TvReadyGrid::readyStage(const TvBoardLayoutMetrics &metrics, QSizeF bodySize,
                                           int secondaryCount)
{
    TvReadyStageLayout stage;
    stage.inset = metrics.columnInset();
    stage.gap = stageGap(metrics);
    stage.heroFillsStage = secondaryCount <= 0;
    if (stage.heroFillsStage) {
        const double height = std::isfinite(bodySize.height()) ? bodySize.height() : 0;
        stage.heroHeight = std::max(0.0, height - 2 * stage.inset);
    } else {
        stage.heroHeight = heroHeight(metrics, bodySize.height());
    }
    return stage;
}

TvTileGridLayout TvReadyGrid::secondaryGrid(const TvBoardLayoutMetrics &metrics, QSizeF gridSize,
                                            int secondaryCount)
{
    const int count = std::max(0, secondaryCount);
    const double w = clampSize(gridSize.width(), 120, 2400);
    const int columns = (w >= 860 && count > 2) ? 3 : (w >= 280 ? 2 : 1);
    const double low = bySizeClass(metrics, 46, 74, 92);
    const double high = bySizeClass(metrics, 68, 104, 132);
    return tileGrid(count, columns, 8, gridSize.height(), spacing(metrics), low, high);
}

double TvReadyGrid::heroNumberSize(const TvBoardLayoutMetrics &metrics, bool fillsStage)
{
    return fillsStage ? metrics.heroNumberSize() * 1.18 : metrics.heroNumberSize();
}

bool TvReadyGrid::isHeroTight(const TvBoardLayoutMetrics &metrics, double cardHeight)
{
    return metrics.isSmallStage() || cardHeight < 145;
}
