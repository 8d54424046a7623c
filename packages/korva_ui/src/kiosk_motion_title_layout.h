#pragma once

#include <QColor>
#include <QFont>
#include <QObject>

#include <QtQml/qqmlregistration.h>

#include "kiosk_slide.h"

/// @brief Where a slide text block's title and subtitle go, below its chip row, once the texts are laid
/// out: the height each is given (whole lines; 0 hides it) and the block's height.
class KioskMotionTitleShare {
    Q_GADGET
    QML_VALUE_TYPE(kioskMotionTitleShare)
    Q_PROPERTY(bool showsTitle READ showsTitle CONSTANT)
    Q_PROPERTY(double titleY MEMBER titleY CONSTANT)
    Q_PROPERTY(double titleHeight MEMBER titleHeight CONSTANT)
    Q_PROPERTY(bool showsSubtitle READ showsSubtitle CONSTANT)
    Q_PROPERTY(double subtitleY MEMBER subtitleY CONSTANT)
    Q_PROPERTY(double subtitleHeight MEMBER subtitleHeight CONSTANT)
    Q_PROPERTY(double height MEMBER height CONSTANT)

public:
    bool showsTitle() const { return titleHeight > 0; }
    bool showsSubtitle() const { return subtitleHeight > 0; }

    double titleY = 0;
    double titleHeight = 0;
    double subtitleY = 0;
    double subtitleHeight = 0;
    double height = 0;

    bool operator==(const KioskMotionTitleShare &) const = default;
};

/// @brief The sizes of a slide's text block (chip row, title, subtitle) for the height its owner gives
/// it: compact below 210, tight below 130, tiny below 84; no chips below 64, no subtitle below 90.
class KioskMotionTitleLayout {
    Q_GADGET
    QML_VALUE_TYPE(kioskMotionTitleLayout)
    Q_PROPERTY(bool bounded MEMBER bounded CONSTANT)
    Q_PROPERTY(double availableHeight MEMBER availableHeight CONSTANT)
    Q_PROPERTY(bool compactSizes MEMBER compactSizes CONSTANT)
    Q_PROPERTY(bool tight MEMBER tight CONSTANT)
    Q_PROPERTY(bool tiny MEMBER tiny CONSTANT)
    Q_PROPERTY(bool showsChips MEMBER showsChips CONSTANT)
    Q_PROPERTY(bool showsBadge MEMBER showsBadge CONSTANT)
    Q_PROPERTY(bool showsBadgeGlyph MEMBER showsBadgeGlyph CONSTANT)
    Q_PROPERTY(bool showsPrice MEMBER showsPrice CONSTANT)
    Q_PROPERTY(bool showsPriceGlyph MEMBER showsPriceGlyph CONSTANT)
    Q_PROPERTY(QFont badgeFont MEMBER badgeFont CONSTANT)
    Q_PROPERTY(QFont priceFont MEMBER priceFont CONSTANT)
    Q_PROPERTY(double glyphSize MEMBER glyphSize CONSTANT)
    Q_PROPERTY(double chipHeight MEMBER chipHeight CONSTANT)
    Q_PROPERTY(double chipPadding MEMBER chipPadding CONSTANT)
    Q_PROPERTY(double chipGlyphPadding MEMBER chipGlyphPadding CONSTANT)
    Q_PROPERTY(double chipContentSpacing MEMBER chipContentSpacing CONSTANT)
    Q_PROPERTY(double chipSpacing MEMBER chipSpacing CONSTANT)
    Q_PROPERTY(double chipRowGap MEMBER chipRowGap CONSTANT)
    Q_PROPERTY(QColor badgeFill MEMBER badgeFill CONSTANT)
    Q_PROPERTY(QColor badgeBorder MEMBER badgeBorder CONSTANT)
    Q_PROPERTY(double chipBorderWidth MEMBER chipBorderWidth CONSTANT)
    Q_PROPERTY(bool showsTitle MEMBER showsTitle CONSTANT)
    Q_PROPERTY(double titleBaseSize MEMBER titleBaseSize CONSTANT)
    Q_PROPERTY(QFont titleFont MEMBER titleFont CONSTANT)
    Q_PROPERTY(double titleLineHeight MEMBER titleLineHeight CONSTANT)
    Q_PROPERTY(int titleMaxLines MEMBER titleMaxLines CONSTANT)
    Q_PROPERTY(bool showsSubtitle MEMBER showsSubtitle CONSTANT)
    Q_PROPERTY(QFont subtitleFont MEMBER subtitleFont CONSTANT)
    Q_PROPERTY(double subtitleLineHeight MEMBER subtitleLineHeight CONSTANT)
    Q_PROPERTY(int subtitleMaxLines MEMBER subtitleMaxLines CONSTANT)
    Q_PROPERTY(QColor subtitleColor MEMBER subtitleColor CONSTANT)
    Q_PROPERTY(double subtitleGap MEMBER subtitleGap CONSTANT)
    Q_PROPERTY(QColor titleShadowColor MEMBER titleShadowColor CONSTANT)
    Q_PROPERTY(QColor titleFarShadowColor MEMBER titleFarShadowColor CONSTANT)
    Q_PROPERTY(double titleFarShadowOffset MEMBER titleFarShadowOffset CONSTANT)
    Q_PROPERTY(QColor subtitleShadowColor MEMBER subtitleShadowColor CONSTANT)

public:
    /// `availableHeight`: infinite when the owner does not bound the block; `compact` forces the
    /// compact sizes at any height.
    static KioskMotionTitleLayout forHeight(const KioskSlide &slide, double availableHeight, bool compact);

    /// How wide a chip's text may be within `maxWidth` for the whole chip: its natural width at most.
    Q_INVOKABLE double chipTextWidth(double maxWidth, double naturalWidth, bool withGlyph) const;

    /// Shares the height left after the chip row between the texts, from their natural heights and
    /// line counts (as laid out at their largest): unbounded, each has its natural height; bounded,
    /// each is offered half and what one needs less goes to the other, the title first served with a
    /// line when one fits. A text is cut to whole lines and hidden when not one fits, so the block
    /// never grows past the available height once the chip row fits in it.
    Q_INVOKABLE KioskMotionTitleShare share(double chipRowHeight, double titleHeight, int titleLines,
                                            double subtitleHeight, int subtitleLines) const;

    /// The widest of what is shown (chip row, title, subtitle): the block's own extent from its start edge,
    /// which the owner's width only bounds.
    Q_INVOKABLE double contentWidth(const KioskMotionTitleShare &share, double chipRowWidth,
                                    double titleWidth, double subtitleWidth) const;

    bool bounded = false;
    double availableHeight = 0;
    bool compactSizes = false;
    bool tight = false;
    bool tiny = false;

    bool showsChips = false;
    bool showsBadge = false;
    bool showsBadgeGlyph = false;
    bool showsPrice = false;
    bool showsPriceGlyph = false;
    QFont badgeFont;
    QFont priceFont;
    double glyphSize = 0;
    double chipHeight = 0;
    /// Either side of a chip's content, and on the glyph's side instead: the glyph's box has air of its own.
    double chipPadding = 0;
    double chipGlyphPadding = 0;
    double chipContentSpacing = 0;
    /// Between chips, along a line and between lines.
    double chipSpacing = 0;
    /// Below the chip row; 0 without one.
    double chipRowGap = 0;
    QColor badgeFill;
    QColor badgeBorder;
    double chipBorderWidth = 0;

    bool showsTitle = false;
    double titleBaseSize = 0;
    QFont titleFont;
    double titleLineHeight = 1;
    int titleMaxLines = 0;

    bool showsSubtitle = false;
    QFont subtitleFont;
    double subtitleLineHeight = 1;
    int subtitleMaxLines = 0;
    QColor subtitleColor;
    /// Above the subtitle; 0 without one.
    double subtitleGap = 0;

    /// The shadows are hard copies of the text, no blur: a pixel lower (Text.Raised), and for the
    /// title a fainter one further down, which together read as a soft shadow.
    QColor titleShadowColor;
    QColor titleFarShadowColor;
    double titleFarShadowOffset = 0;
    QColor subtitleShadowColor;

    bool operator==(const KioskMotionTitleLayout &) const = default;
};

/// @brief The text block's arithmetic, for QML.
class KioskMotionTitleMetrics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    Q_INVOKABLE static KioskMotionTitleLayout forHeight(const KioskSlide &slide, double availableHeight,
                                                        bool compact)
    {
        return KioskMotionTitleLayout::forHeight(slide, availableHeight, compact);
    }
};
