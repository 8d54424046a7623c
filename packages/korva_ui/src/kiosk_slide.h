#pragma once

#include <QColor>
#include <QList>
#include <QObject>
#include <QString>

#include <QtQml/qqmlregistration.h>

#include "models/restaurant/visual_identity_model.h"

/// @brief One promotional slide in display form: everything its visual, poster and text block draw.
///
/// Built once per slide start from the slide, the brand identity and the slide's position; QML only
/// binds to it.
class KioskSlide {
    Q_GADGET
    QML_VALUE_TYPE(kioskSlide)
    Q_PROPERTY(QString visualKey MEMBER visualKey CONSTANT)
    Q_PROPERTY(QString animationKey MEMBER animationKey CONSTANT)
    Q_PROPERTY(QString title MEMBER title CONSTANT)
    Q_PROPERTY(QString subtitle MEMBER subtitle CONSTANT)
    Q_PROPERTY(bool hasSubtitle READ hasSubtitle CONSTANT)
    Q_PROPERTY(QString badgeText MEMBER badgeText CONSTANT)
    Q_PROPERTY(QString badgeIcon MEMBER badgeIcon CONSTANT)
    Q_PROPERTY(bool badgeIconOutlined MEMBER badgeIconOutlined CONSTANT)
    Q_PROPERTY(QString priceText MEMBER priceText CONSTANT)
    Q_PROPERTY(QString priceIcon MEMBER priceIcon CONSTANT)
    Q_PROPERTY(bool priceIconOutlined MEMBER priceIconOutlined CONSTANT)
    Q_PROPERTY(bool hasChips READ hasChips CONSTANT)
    Q_PROPERTY(QColor primaryColor MEMBER primaryColor CONSTANT)
    Q_PROPERTY(QColor secondaryColor MEMBER secondaryColor CONSTANT)
    Q_PROPERTY(QColor secondaryInk MEMBER secondaryInk CONSTANT)
    Q_PROPERTY(TitleAnimation titleAnimation MEMBER titleAnimation CONSTANT)
    Q_PROPERTY(int titleFontWeight MEMBER titleFontWeight CONSTANT)
    Q_PROPERTY(bool titleItalic MEMBER titleItalic CONSTANT)
    Q_PROPERTY(double titleLetterSpacing MEMBER titleLetterSpacing CONSTANT)
    Q_PROPERTY(double titleSizeFactor MEMBER titleSizeFactor CONSTANT)
    Q_PROPERTY(double titleLineHeight MEMBER titleLineHeight CONSTANT)
    Q_PROPERTY(Transition transition MEMBER transition CONSTANT)
    Q_PROPERTY(double enterScale READ enterScale CONSTANT)
    Q_PROPERTY(double enterShift READ enterShift CONSTANT)
    Q_PROPERTY(bool hasMedia MEMBER hasMedia CONSTANT)
    Q_PROPERTY(QString imagePath MEMBER imagePath CONSTANT)
    Q_PROPERTY(QString mediaFit MEMBER mediaFit CONSTANT)
    Q_PROPERTY(int mediaAlignment MEMBER mediaAlignment CONSTANT)
    Q_PROPERTY(bool dimsPosterBehindMedia MEMBER dimsPosterBehindMedia CONSTANT)
    Q_PROPERTY(bool kenBurns MEMBER kenBurns CONSTANT)
    Q_PROPERTY(int durationMs MEMBER durationMs CONSTANT)
    Q_PROPERTY(QColor gradientStart MEMBER gradientStart CONSTANT)
    Q_PROPERTY(QColor gradientMiddle MEMBER gradientMiddle CONSTANT)
    Q_PROPERTY(QColor gradientEnd MEMBER gradientEnd CONSTANT)
    Q_PROPERTY(QString posterGlyph MEMBER posterGlyph CONSTANT)
    Q_PROPERTY(bool posterGlyphOutlined MEMBER posterGlyphOutlined CONSTANT)
    Q_PROPERTY(double overlayTopOpacity MEMBER overlayTopOpacity CONSTANT)
    Q_PROPERTY(double overlayMiddleOpacity MEMBER overlayMiddleOpacity CONSTANT)
    Q_PROPERTY(double overlayBottomOpacity MEMBER overlayBottomOpacity CONSTANT)

public:
    /// The text block's entrance; anything unknown slides up.
    enum class TitleAnimation { SlideUp, Fade, PopImpact, Shimmer };
    Q_ENUM(TitleAnimation)
    /// How the slide enters (and the previous one leaves): "fade" and "kenBurns" cross-fade, "slide"
    /// comes from the right, anything else zooms down while fading.
    enum class Transition { Fade, Slide, ZoomFade };
    Q_ENUM(Transition)

    /// The slide at this position of the list. `animatedMedia` is the animated-slide test's answer.
    static KioskSlide of(const KioskPromoBanner &banner, const RestaurantVisualIdentity &identity,
                         int position, bool animatedMedia);

    static TitleAnimation titleAnimationOf(const QString &name);
    static Transition transitionOf(const QString &transitionStyle);
    /// "contain", "fill", "fitWidth", "fitHeight" name themselves; anything else covers.
    static QString mediaFitOf(const QString &mediaFit);
    /// "top" and "bottom" align to that edge's centre; anything else to the centre.
    static int mediaAlignmentOf(const QString &mediaAlignment);
    /// The Ken Burns motion applies: a "kenBurns" slide that does not move by itself and fills its box.
    static bool allowsKenBurns(const KioskPromoBanner &banner, bool animatedMedia);
    /// The colour `fraction` of the way from a to b, channel by channel (alpha included).
    static QColor mix(const QColor &a, const QColor &b, double fraction);

    bool hasSubtitle() const { return !subtitle.isEmpty(); }
    /// The scale the slide enters from (and the previous one leaves to).
    double enterScale() const { return transition == Transition::ZoomFade ? 1.06 : 1.0; }
    /// The sideways offset it enters from, as a share of the width.
    double enterShift() const { return transition == Transition::Slide ? 0.1 : 0.0; }
    bool hasChips() const { return !badgeText.isEmpty() || !priceText.isEmpty(); }

    QString visualKey;
    QString animationKey;
    QString title;
    /// Empty when blank.
    QString subtitle;
    /// The badge without its leading emoji, in capitals; empty for no badge chip.
    QString badgeText;
    /// A glyph name, or empty.
    QString badgeIcon;
    bool badgeIconOutlined = false;
    QString priceText;
    QString priceIcon;
    bool priceIconOutlined = false;
    QColor primaryColor;
    QColor secondaryColor;
    /// Ink readable on the secondary colour (the price chip's).
    QColor secondaryInk;
    TitleAnimation titleAnimation = TitleAnimation::SlideUp;
    /// The identity's display style: weight, italic, letter spacing, size factor, line height.
    int titleFontWeight = 900;
    bool titleItalic = false;
    double titleLetterSpacing = 0;
    double titleSizeFactor = 1;
    double titleLineHeight = 1;
    Transition transition = Transition::Fade;
    bool hasMedia = false;
    QString imagePath;
    QString mediaFit = QStringLiteral("cover");
    int mediaAlignment = Qt::AlignCenter;
    /// A picture that may not cover its box lies over the poster darkened.
    bool dimsPosterBehindMedia = false;
    bool kenBurns = false;
    int durationMs = 6000;
    QColor gradientStart;
    QColor gradientMiddle;
    QColor gradientEnd;
    QString posterGlyph;
    bool posterGlyphOutlined = false;
    double overlayTopOpacity = 0;
    double overlayMiddleOpacity = 0;
    double overlayBottomOpacity = 0;

    bool operator==(const KioskSlide &) const = default;
};

/// @brief The slides a player is given and the brand they belong to, passed through QML whole.
class KioskSlideDeck {
    Q_GADGET
    QML_VALUE_TYPE(kioskSlideDeck)
    Q_PROPERTY(int count READ count CONSTANT)

public:
    KioskSlideDeck() = default;
    KioskSlideDeck(QList<KioskPromoBanner> slides, RestaurantVisualIdentity identity)
        : slides(std::move(slides))
        , identity(std::move(identity))
    {
    }

    /// The slides that play: the given ones, or the built-in slides when none is given.
    QList<KioskPromoBanner> effectiveSlides() const;
    int count() const { return int(effectiveSlides().size()); }
    /// A replacement that leaves the running slide and its timer alone: as many slides, and both
    /// empty or first slides alike in id, duration, fit and transition.
    bool continuesFrom(const KioskSlideDeck &previous) const;

    QList<KioskPromoBanner> slides;
    RestaurantVisualIdentity identity;

    bool operator==(const KioskSlideDeck &) const = default;
};
