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

int ceilDiv(int count, int columns) { return (count + columns - 1) / columns; }

/// Rows clamped to [1, maxRows]; tile height = what the rows leave after spacing, clamped to [low, high].
TvTileGridLayout tileGrid(int count, int columns, int maxRows, double usableHeight, double spacing, double low,
                          double high)
{
    TvTileGridLayout grid;
    grid.columns = columns;
    grid.contentRows = ceilDiv(count, columns);
    grid.rows = std::clamp(grid.contentRows, 1, maxRows);
    grid.spacing = spacing;
    grid.tileHeight = std::clamp((usableHeight - (grid.rows - 1) * spacing) / grid.rows, low, high);
    return grid;
}

} // namespace

double TvPreparingGrid::spacing(const TvBoardLayoutMetrics &metrics) { return bySizeClass(metrics, 8, 12, 16); }

TvTileGridLayout TvPreparingGrid::orderGrid(const TvBoardLayoutMetrics &metrics, QSizeF bodySize, int orderCount)
{
    const int count = std::max(0, orderCount);
    const double inset = metrics.columnInset();
    const double w = clampSize(bodySize.width() - 2 * inset, 120, 2000);
    const double h = clampSize(bodySize.height() - 2 * inset, 48, 2000);
    const int columns = (w >= 620 && count > 8) ? 3 : (w >= 240 ? 2 : 1);
    const double low = bySizeClass(metrics, 46, 68, 82);
    const double high = bySizeClass(metrics, 62, 84, 104);
    TvTileGridLayout grid = tileGrid(count, columns, 12, h, spacing(metrics), low, high);
    grid.inset = inset;
    return grid;
}

double TvReadyGrid::stageGap(const TvBoardLayoutMetrics &metrics) { return bySizeClass(metrics, 8, 14, 20); }

double TvReadyGrid::spacing(const TvBoardLayoutMetrics &metrics) { return bySizeClass(metrics, 8, 12, 16); }

double TvReadyGrid::heroHeight(const TvBoardLayoutMetrics &metrics, double bodyHeight)
{
    const bool compact = metrics.isCompact();
    const double a = clampSize(bodyHeight - 2 * metrics.columnInset() - stageGap(metrics), 110, 2000);
    const double hmax = std::clamp(a - 52, 72.0, compact ? 245.0 : 330.0);
    const double hmin = std::clamp(compact ? 80.0 : 220.0, 72.0, hmax);
    return std::clamp(0.46 * a, hmin, hmax);
}

TvReadyStageLayout TvReadyGrid::readyStage(const TvBoardLayoutMetrics &metrics, QSizeF bodySize, int secondaryCount)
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

TvTileGridLayout TvReadyGrid::secondaryGrid(const TvBoardLayoutMetrics &metrics, QSizeF gridSize, int secondaryCount)
{
    const int count = std::max(0, secondaryCount);
    const double w = clampSize(gridSize.width(), 120, 2400);
    const double h = clampSize(gridSize.height(), 48, 2000);
    const int columns = (w >= 860 && count > 2) ? 3 : (w >= 280 ? 2 : 1);
    const double low = bySizeClass(metrics, 46, 74, 92);
    const double high = bySizeClass(metrics, 68, 104, 132);
    return tileGrid(count, columns, 8, h, spacing(metrics), low, high);
}

double TvReadyGrid::heroNumberSize(const TvBoardLayoutMetrics &metrics, bool fillsStage)
{
    return fillsStage ? metrics.heroNumberSize() * 1.18 : metrics.heroNumberSize();
}

bool TvReadyGrid::isHeroTight(const TvBoardLayoutMetrics &metrics, double cardHeight)
{
    return metrics.isSmallStage() || cardHeight < 145;
}
