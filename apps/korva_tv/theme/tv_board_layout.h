/*
 * Gives QML a single object from which it reads the board's style constants and asks for its
 * layout. QML first turns a width and height into a metrics value, then hands that value back with
 * a column's size and order count to get grids, the ready stage and text sizes. Each method passes
 * its arguments straight on, with two plain doubles packed into a QSizeF where a size is wanted.
 * The object holds no data, so new inputs need a new call.
 */
#pragma once

#include <QColor>
#include <QObject>

#include <QtQml/qqmlregistration.h>

#include "tv_board_grids.h"
#include "tv_board_layout_metrics.h"
#include "tv_board_tokens.h"

// Forward declarations are enough, as create() only names pointers to these types and never uses
// them.
class QJSEngine;
class QQmlEngine;

/// @brief The board's layout arithmetic and style constants, offered to QML.
///
/// Every call forwards to the pure functions of the metrics, grids and tokens; QML only binds.
class TvBoardLayout : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor readyGreen READ readyGreen CONSTANT)
    Q_PROPERTY(QColor preparingAmber READ preparingAmber CONSTANT)
    Q_PROPERTY(QColor liveBorder READ liveBorder CONSTANT)
    Q_PROPERTY(QColor recallAmber READ recallAmber CONSTANT)
    Q_PROPERTY(QString recallMark READ recallMark CONSTANT)
    Q_PROPERTY(int stageCrossFadeMs READ stageCrossFadeMs CONSTANT)
    Q_PROPERTY(int settingsButtonAnimationMs READ settingsButtonAnimationMs CONSTANT)
    Q_PROPERTY(int heroLookAnimationMs READ heroLookAnimationMs CONSTANT)
    Q_PROPERTY(int heroContentAnimationMs READ heroContentAnimationMs CONSTANT)
    Q_PROPERTY(int newMarkPulseMs READ newMarkPulseMs CONSTANT)
    Q_PROPERTY(double heroContentStartScale READ heroContentStartScale CONSTANT)
    Q_PROPERTY(double settingsButtonIdleOpacity READ settingsButtonIdleOpacity CONSTANT)
    Q_PROPERTY(double idleStageBorderRadius READ idleStageBorderRadius CONSTANT)

public:
    // Returns a new object without a parent on each call. Two instances would give the same
    // answers, because the class has no data members.
    static TvBoardLayout *create(QQmlEngine *, QJSEngine *) { return new TvBoardLayout; }

    // This getter and those below back CONSTANT properties, which have no change signal: a binding
    // would not notice a value that changed while the board runs.
    static QColor readyGreen() { return TvBoardTokens::readyGreen(); }
    static QColor preparingAmber() { return TvBoardTokens::preparingAmber(); }
    static QColor liveBorder() { return TvBoardTokens::liveBorder(); }
    static QColor recallAmber() { return TvBoardTokens::recallAmber(); }
    static QString recallMark() { return TvBoardTokens::recallMark(); }
    static int stageCrossFadeMs() { return TvBoardTokens::stageCrossFadeMs; }
    static int settingsButtonAnimationMs() { return TvBoardTokens::settingsButtonAnimationMs; }
    static int heroLookAnimationMs() { return TvBoardTokens::heroLookAnimationMs; }
    static int heroContentAnimationMs() { return TvBoardTokens::heroContentAnimationMs; }
    static int newMarkPulseMs() { return TvBoardTokens::newMarkPulseMs; }
    static double heroContentStartScale() { return TvBoardTokens::heroContentStartScale; }
    static double settingsButtonIdleOpacity() { return TvBoardTokens::settingsButtonIdleOpacity; }
    static double idleStageBorderRadius() { return TvBoardTokens::idleStageBorderRadius; }

    // The tighter side decides: 2560 x 1440 gives 1.33 on both sides, while 3840 x 1080 gives
    // min(2, 1) = 1.
    Q_INVOKABLE static double uiScale(double width, double height)
    {
        return TvBoardLayoutMetrics::uiScale(QSizeF(width, height));
    }
    Q_INVOKABLE static TvBoardLayoutMetrics metrics(double width, double height)
    {
        return TvBoardLayoutMetrics::fromConstraints(QSizeF(width, height));
    }
    // Pass the whole column body: orderGrid() takes the column inset off all four sides itself.
    // With the large metrics a 700 wide body keeps 652 inside the insets of 24, so 9 orders get
    // three columns and 8 orders get two.
    Q_INVOKABLE static TvTileGridLayout preparingGrid(const TvBoardLayoutMetrics &metrics, double width,
                                                      double height, int count)
    {
        return TvPreparingGrid::orderGrid(metrics, QSizeF(width, height), count);
    }
    // The limit is lower here than for ready tiles: a tile 90 high shows its badge in the
    // preparing column but not in the ready one.
    Q_INVOKABLE static bool preparingTileShowsBadge(double tileHeight)
    {
        return TvPreparingGrid::showsChannelBadge(tileHeight);
    }
    // Ask for this before secondaryGrid(), which needs the space left under the hero. With the
    // large metrics and a body 800 high, insets and gap leave 732, the hero is capped at 330, and
    // 402 remain for the grid.
    Q_INVOKABLE static TvReadyStageLayout readyStage(const TvBoardLayoutMetrics &metrics, double width,
                                                     double height, int secondaryCount)
    {
        return TvReadyGrid::readyStage(metrics, QSizeF(width, height), secondaryCount);
    }
    // Unlike preparingGrid(), this takes no inset off: the size given must already exclude the
    // insets, the hero card and the gap.
    Q_INVOKABLE static TvTileGridLayout secondaryGrid(const TvBoardLayoutMetrics &metrics, double width,
                                                      double height, int count)
    {
        return TvReadyGrid::secondaryGrid(metrics, QSizeF(width, height), count);
    }
    Q_INVOKABLE static bool readyTileShowsBadge(double tileHeight)
    {
        return TvReadyGrid::showsChannelBadge(tileHeight);
    }
    Q_INVOKABLE static double heroNumberSize(const TvBoardLayoutMetrics &metrics, bool fillsStage)
    {
        return TvReadyGrid::heroNumberSize(metrics, fillsStage);
    }
    // A small stage makes a card of any height tight, whereas isHeroTiny() looks at the card's
    // height alone.
    Q_INVOKABLE static bool isHeroTight(const TvBoardLayoutMetrics &metrics, double cardHeight)
    {
        return TvReadyGrid::isHeroTight(metrics, cardHeight);
    }
    Q_INVOKABLE static bool isHeroTiny(double cardHeight) { return TvReadyGrid::isHeroTiny(cardHeight); }
    Q_INVOKABLE static double settingsButtonSize(const TvBoardLayoutMetrics &metrics)
    {
        return TvBoardTokens::settingsButtonSize(metrics);
    }
    Q_INVOKABLE static double logoMaxWidthFactor(const TvBoardLayoutMetrics &metrics)
    {
        return TvBoardTokens::logoMaxWidthFactor(metrics);
    }
    Q_INVOKABLE static QString reconnectBadgeText(double boardWidth, int silentSeconds)
    {
        return TvBoardTokens::reconnectBadgeText(boardWidth, silentSeconds);
    }
    // Pass the same board width as to reconnectBadgeText(): both switch at the same threshold, so
    // the long text gets the wide limit.
    Q_INVOKABLE static double reconnectBadgeMaxWidth(double boardWidth)
    {
        return TvBoardTokens::reconnectBadgeMaxWidth(boardWidth);
    }
};
