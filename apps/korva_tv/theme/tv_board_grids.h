#pragma once

#include <QObject>
#include <QSizeF>
#include <QString>

#include <QtQml/qqmlregistration.h>

#include "tv_board_layout_metrics.h"

/// @brief One grid of order tiles: how many columns, how tall each tile, how far apart, and how
/// many whole rows one page shows when the orders do not all fit.
class TvTileGridLayout {
    Q_GADGET
    QML_VALUE_TYPE(tvTileGridLayout)
    Q_PROPERTY(int columns MEMBER columns CONSTANT)
    Q_PROPERTY(int rows MEMBER rows CONSTANT)
    Q_PROPERTY(int contentRows MEMBER contentRows CONSTANT)
    Q_PROPERTY(double tileHeight MEMBER tileHeight CONSTANT)
    Q_PROPERTY(double spacing MEMBER spacing CONSTANT)
    Q_PROPERTY(double rowSpacing MEMBER rowSpacing CONSTANT)
    Q_PROPERTY(double inset MEMBER inset CONSTANT)
    Q_PROPERTY(int tilesPerPage READ tilesPerPage CONSTANT)
    Q_PROPERTY(int pageCount READ pageCount CONSTANT)
    Q_PROPERTY(double pageHeight READ pageHeight CONSTANT)

public:
    int columns = 1;
    /// The rows of one page: every row of the orders when they fit, else the whole rows that fit;
    /// 0 where not even a shrunk tile fits.
    int rows = 1;
    /// The rows the orders really fill; beyond `rows`, the grid pages.
    int contentRows = 0;
    double tileHeight = 0;
    /// Between columns, and between rows when the orders fit.
    double spacing = 0;
    /// Between rows: while paging, spacing plus a share of the height the whole rows leave.
    double rowSpacing = 0;
    /// Outer inset on all four sides.
    double inset = 0;

    int tilesPerPage() const { return rows * columns; }
    /// At least 1, also without orders.
    int pageCount() const;
    /// From the top of the first row to the bottom of the last row of a full page.
    double pageHeight() const { return rows > 0 ? rows * tileHeight + (rows - 1) * rowSpacing : 0; }

    bool operator==(const TvTileGridLayout &) const = default;
};

/// @brief Paging arithmetic of the tile grids: whole rows per page, pages, their indicator.
class TvTilePaging {
public:
    /// How long each page shows.
    static constexpr int pageIntervalMs = 6000;
    /// The cross-fade from one page to the next (none under reduced motion).
    static constexpr int crossFadeMs = 400;
    /// A grid with less room than this for one row shows no tile rather than an unreadable one.
    static constexpr double minimumTileHeight = 24;

    /// The whole rows of tiles `tileHeight` high, `spacing` apart, that fit in `usableHeight`: at least 1.
    static int wholeRows(double usableHeight, double tileHeight, double spacing);
    /// The spacing between `rows` rows of a page that does not fill `usableHeight`: the height left
    /// shared between the gaps, each at most twice `spacing` (the rest stays below the last row).
    static double spreadRowSpacing(double usableHeight, double tileHeight, double spacing, int rows);
    /// Pages of `perPage` rows (or tiles) that `count` rows (or tiles) fill: at least 1.
    static int pageCount(int count, int perPage);
    /// Index of the first tile of that page (0-based).
    static int firstTileOfPage(int page, int tilesPerPage);
    /// The page shown once the page count changed: the same while it exists, else the last one.
    static int keptPage(int page, int pageCount);
    /// The page after that one, the first after the last.
    static int nextPage(int page, int pageCount);
    /// "2/3" for the second page of three (page is 0-based); empty with a single page.
    static QString indicatorText(int page, int pageCount);
};

/// @brief The ready column's stage: the hero card above the grid of the other ready orders.
class TvReadyStageLayout {
    Q_GADGET
    QML_VALUE_TYPE(tvReadyStageLayout)
    Q_PROPERTY(bool heroFillsStage MEMBER heroFillsStage CONSTANT)
    Q_PROPERTY(double heroHeight MEMBER heroHeight CONSTANT)
    Q_PROPERTY(double gap MEMBER gap CONSTANT)
    Q_PROPERTY(double inset MEMBER inset CONSTANT)

public:
    /// True without secondary orders: the hero takes the whole stage inside the inset.
    bool heroFillsStage = true;
    /// The hero card's height; with heroFillsStage, the whole inner height.
    double heroHeight = 0;
    /// Between the hero card and the secondary grid.
    double gap = 0;
    double inset = 0;

    bool operator==(const TvReadyStageLayout &) const = default;
};

/// @brief Grid arithmetic of the preparing column.
class TvPreparingGrid {
public:
    /// Tile spacing: 8 small, 12 compact, 16 large.
    static double spacing(const TvBoardLayoutMetrics &metrics);
    /// The order grid for a body of that size (its maximum width and height) and that many orders.
    static TvTileGridLayout orderGrid(const TvBoardLayoutMetrics &metrics, QSizeF bodySize, int orderCount);
    /// A tile shows the channel badge under the number from 86 high.
    static bool showsChannelBadge(double tileHeight) { return tileHeight >= 86; }
};

/// @brief Grid and hero-height arithmetic of the ready column.
class TvReadyGrid {
public:
    /// Gap between hero and grid: 8 small, 14 compact, 20 large.
    static double stageGap(const TvBoardLayoutMetrics &metrics);
    /// Secondary tile spacing: 8 small, 12 compact, 16 large.
    static double spacing(const TvBoardLayoutMetrics &metrics);
    /// The hero card's height above a secondary grid, for a body of that maximum height.
    static double heroHeight(const TvBoardLayoutMetrics &metrics, double bodyHeight);
    /// The ready stage for a body of that size; the hero fills it when there is no secondary order.
    static TvReadyStageLayout readyStage(const TvBoardLayoutMetrics &metrics, QSizeF bodySize,
                                         int secondaryCount);
    /// The secondary grid for the space it gets (no outer inset) and that many secondary orders.
    static TvTileGridLayout secondaryGrid(const TvBoardLayoutMetrics &metrics, QSizeF gridSize,
                                          int secondaryCount);
    /// A secondary tile shows the channel badge under the number from 96 high.
    static bool showsChannelBadge(double tileHeight) { return tileHeight >= 96; }
    /// The hero's number size: 18 % larger when the card fills the stage.
    static double heroNumberSize(const TvBoardLayoutMetrics &metrics, bool fillsStage);
    /// Smaller texts, icons and spacing: a small layout, or a card below 145 high.
    static bool isHeroTight(const TvBoardLayoutMetrics &metrics, double cardHeight);
    /// No channel chip and no counter message below 96 high.
    static bool isHeroTiny(double cardHeight) { return cardHeight < 96; }
};
