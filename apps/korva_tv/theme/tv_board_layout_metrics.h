#pragma once

#include <QMarginsF>
#include <QObject>
#include <QRectF>
#include <QSizeF>

#include <QtQml/qqmlregistration.h>

/// @brief Every breakpoint flag and size of the call board, as one pure function of the space it gets.
///
/// A value type: QML reads it through its properties; a default value is the 1920 x 1080 layout.
class TvBoardLayoutMetrics {
    Q_GADGET
    QML_VALUE_TYPE(tvBoardLayoutMetrics)
    Q_PROPERTY(double width READ width CONSTANT)
    Q_PROPERTY(double height READ height CONSTANT)
    Q_PROPERTY(bool isCompact READ isCompact CONSTANT)
    Q_PROPERTY(bool isNarrow READ isNarrow CONSTANT)
    Q_PROPERTY(bool isMidWidth READ isMidWidth CONSTANT)
    Q_PROPERTY(bool isShort READ isShort CONSTANT)
    Q_PROPERTY(bool isSmallStage READ isSmallStage CONSTANT)
    Q_PROPERTY(bool isLarge READ isLarge CONSTANT)
    Q_PROPERTY(bool isSideBySide READ isSideBySide CONSTANT)
    Q_PROPERTY(bool isPortrait READ isPortrait CONSTANT)
    Q_PROPERTY(double headerHeight READ headerHeight CONSTANT)
    Q_PROPERTY(double tickerHeight READ tickerHeight CONSTANT)
    Q_PROPERTY(double pageInset READ pageInset CONSTANT)
    Q_PROPERTY(double columnGap READ columnGap CONSTANT)
    Q_PROPERTY(double columnInset READ columnInset CONSTANT)
    Q_PROPERTY(double columnHeaderHeight READ columnHeaderHeight CONSTANT)
    Q_PROPERTY(double logoSize READ logoSize CONSTANT)
    Q_PROPERTY(double brandTitleSize READ brandTitleSize CONSTANT)
    Q_PROPERTY(double clockSize READ clockSize CONSTANT)
    Q_PROPERTY(double dateSize READ dateSize CONSTANT)
    Q_PROPERTY(double preparingNumberSize READ preparingNumberSize CONSTANT)
    Q_PROPERTY(double heroNumberSize READ heroNumberSize CONSTANT)
    Q_PROPERTY(double readyNumberSize READ readyNumberSize CONSTANT)
    Q_PROPERTY(double columnTitleSize READ columnTitleSize CONSTANT)
    Q_PROPERTY(double tickerTextSize READ tickerTextSize CONSTANT)
    Q_PROPERTY(double boardStageVerticalInset READ boardStageVerticalInset CONSTANT)
    Q_PROPERTY(double idleStageVerticalInset READ idleStageVerticalInset CONSTANT)
    Q_PROPERTY(double idlePaddingLeft READ idlePaddingLeft CONSTANT)
    Q_PROPERTY(double idlePaddingTop READ idlePaddingTop CONSTANT)
    Q_PROPERTY(double idlePaddingRight READ idlePaddingRight CONSTANT)
    Q_PROPERTY(double idlePaddingBottom READ idlePaddingBottom CONSTANT)

public:
    /// The 1920 x 1080 layout.
    TvBoardLayoutMetrics();

    /// The metrics for the largest size the body may take. An infinite or NaN width counts as 1920,
    /// such a height as 1080; a negative one as 0.
    static TvBoardLayoutMetrics fromConstraints(QSizeF maxSize);
    /// How much the whole UI is scaled on a window of that size, so that its logical size stays near
    /// the 1920 × 1080 (portrait: 1080 × 1920) the sizes are made for: a 4K TV at a device pixel ratio
    /// of 1 gets 2. Never below 1: smaller windows take the compact sizes instead.
    static double uiScale(QSizeF windowSize);

    double width() const { return _width; }
    double height() const { return _height; }
    /// A screen standing up: taller than 1.2 times its width.
    bool isPortrait() const { return _height > 1.2 * _width; }
    /// The large sizes need about 1500 × 860, turned a quarter for a portrait screen.
    bool isCompact() const
    {
        return isPortrait() ? (_width < 860 || _height < 1500) : (_width < 1500 || _height < 860);
    }
    bool isNarrow() const { return _width < 640; }
    bool isMidWidth() const { return _width < 900; }
    bool isShort() const { return _height < 500; }
    bool isSmallStage() const { return isNarrow() || isShort(); }
    bool isLarge() const { return !isCompact(); }
    /// Preparing and ready columns side by side from 720 wide; stacked (ready on top) below, and on
    /// a portrait screen.
    bool isSideBySide() const { return _width >= 720 && !isPortrait(); }

    double headerHeight() const;
    double tickerHeight() const;
    double pageInset() const;
    double columnGap() const;
    double columnInset() const;
    double columnHeaderHeight() const;
    double logoSize() const;
    double brandTitleSize() const;
    double clockSize() const;
    double dateSize() const;
    double preparingNumberSize() const;
    double heroNumberSize() const;
    double readyNumberSize() const;
    double columnTitleSize() const;
    double tickerTextSize() const;

    /// Top and bottom inset of the departure board stage.
    double boardStageVerticalInset() const;
    /// Top and bottom inset of the idle slideshow stage.
    double idleStageVerticalInset() const;
    /// Content padding of the idle slideshow player.
    QMarginsF idleContentPadding() const;
    double idlePaddingLeft() const { return idleContentPadding().left(); }
    double idlePaddingTop() const { return idleContentPadding().top(); }
    double idlePaddingRight() const { return idleContentPadding().right(); }
    double idlePaddingBottom() const { return idleContentPadding().bottom(); }

    /// Where the preparing column goes inside a departure board stage of that size (stage insets applied).
    Q_INVOKABLE QRectF preparingColumnRect(QSizeF stageSize) const;
    /// Where the ready column goes inside a departure board stage of that size (stage insets applied).
    Q_INVOKABLE QRectF readyColumnRect(QSizeF stageSize) const;

    bool operator==(const TvBoardLayoutMetrics &) const = default;

private:
    TvBoardLayoutMetrics(double width, double height);
    /// The stage's inner box and the part of it left once the column gap is taken off.
    QRectF stageContentRect(QSizeF stageSize) const;

    double _width;
    double _height;
};
