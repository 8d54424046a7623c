/*
 * Flattens a promotional banner and the brand identity into plain values that QML can bind to, and
 * decides whether a new deck may replace a running one. KioskSlide::of does the flattening, using
 * the small static mappers to turn free-form names into known values with a fallback. The text
 * block's layout later reads the title style, texts and glyph names stored here. KioskSlideDeck
 * keeps the raw banners and substitutes the built-in ones only when asked for the slides to play.
 */
#include "kiosk_slide.h"

#include <algorithm>

#include "korva_color_utils.h"

KioskSlide KioskSlide::of(const KioskPromoBanner &banner, const RestaurantVisualIdentity &identity,
                          int position, bool animatedMedia)
{
    KioskSlide slide;
    const QString path = banner.imagePath().value_or(QString());
    // The position tells apart a banner listed twice. A changed picture gives a new visualKey but
    // leaves animationKey as it was: banner "a" at 2 with p.png has the keys a_2_p.png and a_2.
    slide.visualKey = banner.id() + u'_' + QString::number(position) + u'_' + path;
    slide.animationKey = banner.id() + u'_' + QString::number(position);
    slide.title = banner.title();
    // Trimming only tests for blankness; a subtitle with text keeps its own spaces.
    slide.subtitle = banner.subtitle().trimmed().isEmpty() ? QString() : banner.subtitle();
    slide.badgeText = banner.cleanBadgeText().toUpper();
    if (const std::optional<KorvaGlyph> glyph = banner.resolvedBadgeIcon()) {
        slide.badgeIcon = glyph->name;
        slide.badgeIconOutlined = glyph->outlined;
    }
    slide.priceText = banner.priceText();
    if (const std::optional<KorvaGlyph> glyph = banner.resolvedPriceIcon()) {
        slide.priceIcon = glyph->name;
        slide.priceIconOutlined = glyph->outlined;
    }
    slide.primaryColor = identity.primaryColor();
    slide.secondaryColor = identity.secondaryColor();
    // Reads the secondary colour from the slide, so it must follow the assignment above.
    slide.secondaryInk = KorvaColorUtils::contrastInkOn(slide.secondaryColor);

    slide.titleAnimation = titleAnimationOf(banner.titleAnimation());
    const KorvaTextStyle style = identity.displayTextStyle(1);
    slide.titleFontWeight = style.fontWeight;
    slide.titleItalic = style.italic;
    slide.titleLetterSpacing = style.letterSpacing;
    // Kept as a factor, not as pixels: KioskMotionTitleLayout::forHeight multiplies its base size
    // by it, so 1.1 turns 32 into 35.2.
    slide.titleSizeFactor = style.fontSize;
    slide.titleLineHeight = style.lineHeight;

    slide.transition = transitionOf(banner.transitionStyle());
    slide.hasMedia = banner.hasMedia();
    slide.imagePath = slide.hasMedia ? path : QString();
    slide.mediaFit = mediaFitOf(banner.mediaFit());
    slide.mediaAlignment = mediaAlignmentOf(banner.mediaAlignment());
    // Tests the mapped fit, not the banner's text, so an unknown name has already become "cover"
    // and does not dim. "contain", "fitWidth" and "fitHeight" do.
    slide.dimsPosterBehindMedia = slide.mediaFit != u"cover" && slide.mediaFit != u"fill";
    slide.kenBurns = slide.hasMedia && allowsKenBurns(banner, animatedMedia);
    slide.durationMs = int(banner.clampedDurationSeconds() * 1000);

    slide.gradientStart = banner.gradientStartColor();
    slide.gradientEnd = banner.gradientEndColor();
    // Slightly past halfway towards the end colour: a channel going from 0.2 to 0.6 gets 0.42.
    slide.gradientMiddle = mix(slide.gradientStart, slide.gradientEnd, 0.55);
    const QString category = banner.linkedCategory().value_or(QString());
    const KorvaGlyph glyph =
        category.isEmpty() ? identity.brandEmblemIcon() : identity.iconForCategory(category);
    slide.posterGlyph = glyph.name;
    slide.posterGlyphOutlined = glyph.outlined;

    // The lower limits keep some shade even at darkness 0: 0.12, 0.08 and 0.32 from top to bottom.
    // At 0.4 the three are 0.26, 0.18 and 0.64, and at 0.85 the top and bottom stop at their upper
    // limits, 0.55 and 0.88.
    const double darkness = std::clamp(banner.clampedOverlayDarkness(), 0.0, 0.85);
    slide.overlayTopOpacity = std::clamp(darkness * 0.65, 0.12, 0.55);
    slide.overlayMiddleOpacity = std::clamp(darkness * 0.45, 0.08, 0.45);
    slide.overlayBottomOpacity = std::clamp(darkness + 0.24, 0.32, 0.88);
    return slide;
}

KioskSlide::TitleAnimation KioskSlide::titleAnimationOf(const QString &name)
{
    if (name == u"fade")
        return TitleAnimation::Fade;
    if (name == u"popImpact")
        return TitleAnimation::PopImpact;
    if (name == u"shimmer")
        return TitleAnimation::Shimmer;
    return TitleAnimation::SlideUp;
}

KioskSlide::Transition KioskSlide::transitionOf(const QString &transitionStyle)
{
    // "kenBurns" has a second effect besides this cross-fade: allowsKenBurns checks the same style
    // name for the motion.
    if (transitionStyle == u"fade" || transitionStyle == u"kenBurns")
        return Transition::Fade;
    if (transitionStyle == u"slide")
        return Transition::Slide;
    return Transition::ZoomFade;
}

QString KioskSlide::mediaFitOf(const QString &mediaFit)
{
    if (mediaFit == u"contain" || mediaFit == u"fill" || mediaFit == u"fitWidth" || mediaFit == u"fitHeight")
        return mediaFit;
    return QStringLiteral("cover");
}

int KioskSlide::mediaAlignmentOf(const QString &mediaAlignment)
{
    if (mediaAlignment == u"top")
        return Qt::AlignTop | Qt::AlignHCenter;
    if (mediaAlignment == u"bottom")
        return Qt::AlignBottom | Qt::AlignHCenter;
    return Qt::AlignCenter;
}

bool KioskSlide::allowsKenBurns(const KioskPromoBanner &banner, bool animatedMedia)
{
    return banner.transitionStyle() == u"kenBurns" && !animatedMedia && banner.mediaFit() != u"contain";
}

QColor KioskSlide::mix(const QColor &a, const QColor &b, double fraction)
{
    // Works on channels from 0 to 1. A fraction of 0 gives the first colour and 1 the second; the
    // fraction is not clamped here.
    const auto channel = [fraction](double from, double to) { return from + (to - from) * fraction; };
    return QColor::fromRgbF(float(channel(a.redF(), b.redF())), float(channel(a.greenF(), b.greenF())),
                            float(channel(a.blueF(), b.blueF())), float(channel(a.alphaF(), b.alphaF())));
}

QList<KioskPromoBanner> KioskSlideDeck::effectiveSlides() const
{
    return slides.isEmpty() ? defaultPromoBanners() : slides;
}

bool KioskSlideDeck::continuesFrom(const KioskSlideDeck &previous) const
{
    // Equal sizes also make the first() calls below valid, since only the current list is tested
    // for being empty.
    if (slides.size() != previous.slides.size())
        return false;
    // Both decks play the built-in slides then, so nothing on screen has to restart.
    if (slides.isEmpty())
        return true;
    // Only the first slides are compared. A change to a title, to a later slide or to the identity
    // still counts as continuing.
    const KioskPromoBanner &now = slides.first();
    const KioskPromoBanner &before = previous.slides.first();
    return now.id() == before.id() && now.durationSeconds() == before.durationSeconds() &&
           now.mediaFit() == before.mediaFit() && now.transitionStyle() == before.transitionStyle();
}
