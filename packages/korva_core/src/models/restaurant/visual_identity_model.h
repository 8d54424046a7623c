#pragma once

#include <optional>
#include <QByteArray>
#include <QColor>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QString>

#include "utils/culinary_art_icons.h"
#include "utils/ordered_json.h"

/// @brief A headline text style: size in logical pixels, weight on the 100–900 scale, line height
/// as a multiple of the size.
struct KorvaTextStyle {
    QColor color;
    double fontSize = 14;
    int fontWeight = 400;
    bool italic = false;
    double letterSpacing = 0;
    double lineHeight = 1;

    bool operator==(const KorvaTextStyle &) const = default;
};

/// @brief One of the brand theme presets the master offers; constant data.
struct BrandThemePreset {
    QString id;
    QString name;
    QString tagline;
    QString primaryColorHex;
    QString secondaryColorHex;
    QString backgroundStyle;
    double cardBorderRadius = 20;

    /// The culinary key of this preset's id (see culinaryPresetKeyOf).
    QString culinaryPresetKey() const { return culinaryPresetKeyOf(id); }
    /// The culinary glyph of culinaryPresetKey.
    KorvaGlyph iconData() const;

    /// A preset id or a culinary key to its culinary key ("pizza_italia" → "artisan_pizza");
    /// any other text is returned unchanged.
    static QString culinaryPresetKeyOf(const QString &presetId);
};

/// The six presets, in the order the master lists them.
const QList<BrandThemePreset> &brandThemePresets();

/// @brief A glyph a slide's badge or price can carry, chosen by its key; constant data.
struct KioskBadgeIconOption {
    QString key;
    QString label;
    QString group;
    KorvaGlyph icon;
};

/// The 52 options; their order is the search order of KioskPromoBanner::resolveIconByKey.
const QList<KioskBadgeIconOption> &kioskBadgeIconOptions();

/// @brief One promotional slide of the brand identity.
///
/// Reading clamps durationSeconds and overlayDarkness; slides built in code are clamped by the
/// clamped* getters instead.
class KioskPromoBanner {
public:
    struct Fields {
        QString id;
        QString title;
        QString subtitle;
        QString badgeText;
        QString priceText;
        /// A local path, a URL, an application asset name or a media file name.
        std::optional<QString> imagePath;
        QString gradientStartHex = QStringLiteral("#B91C1C");
        QString gradientEndHex = QStringLiteral("#7F1D1D");
        std::optional<QString> linkedCategory;
        bool isActive = true;
        /// "auto", "photo" or "animatedVideo"; not validated.
        QString mediaType = QStringLiteral("auto");
        QString transitionStyle = QStringLiteral("kenBurns");
        QString titleAnimation = QStringLiteral("slideUp");
        qint64 durationSeconds = 6;
        double overlayDarkness = 0.48;
        std::optional<qint64> linkedProductId;
        /// "cover", "contain", "fill", "fitWidth" or "fitHeight".
        QString mediaFit = QStringLiteral("cover");
        /// "top", "center" or "bottom".
        QString mediaAlignment = QStringLiteral("center");
        /// "auto", "none" or an option key of kioskBadgeIconOptions.
        QString badgeIcon = QStringLiteral("auto");
        QString priceIcon = QStringLiteral("none");

        bool operator==(const Fields &) const = default;
    };

    KioskPromoBanner() = default;
    explicit KioskPromoBanner(Fields fields)
        : m(std::move(fields))
    {
    }

    const QString &id() const { return m.id; }
    const QString &title() const { return m.title; }
    const QString &subtitle() const { return m.subtitle; }
    const QString &badgeText() const { return m.badgeText; }
    const QString &priceText() const { return m.priceText; }
    const std::optional<QString> &imagePath() const { return m.imagePath; }
    const QString &gradientStartHex() const { return m.gradientStartHex; }
    const QString &gradientEndHex() const { return m.gradientEndHex; }
    const std::optional<QString> &linkedCategory() const { return m.linkedCategory; }
    bool isActive() const { return m.isActive; }
    const QString &mediaType() const { return m.mediaType; }
    const QString &transitionStyle() const { return m.transitionStyle; }
    const QString &titleAnimation() const { return m.titleAnimation; }
    qint64 durationSeconds() const { return m.durationSeconds; }
    double overlayDarkness() const { return m.overlayDarkness; }
    const std::optional<qint64> &linkedProductId() const { return m.linkedProductId; }
    const QString &mediaFit() const { return m.mediaFit; }
    const QString &mediaAlignment() const { return m.mediaAlignment; }
    const QString &badgeIcon() const { return m.badgeIcon; }
    const QString &priceIcon() const { return m.priceIcon; }
    const Fields &fields() const { return m; }

    /// Throws ParseError when "duration_seconds" or "overlay_darkness" holds anything but a number.
    /// A missing id becomes "banner_" and the current time in milliseconds.
    static KioskPromoBanner fromMap(const QJsonObject &map);
    /// The twenty keys in writer order; missing values as null.
    OrderedJsonObject toMap() const;

    /// The icon of an option key (exact, case-sensitive); none for "", "none", "auto" and unknown keys.
    static std::optional<KorvaGlyph> resolveIconByKey(const QString &key);

    /// imagePath is set and not blank.
    bool hasMedia() const;
    /// "gradient" without media; else "animatedVideo" or "photo", as mediaType says or, for "auto"
    /// and anything unknown, as AnimatedMediaDetector judges imagePath (may read a local file).
    QString effectiveMediaType() const;
    bool isAnimatedVideo() const;
    qint64 clampedDurationSeconds() const;
    double clampedOverlayDarkness() const;
    QColor gradientStartColor() const;
    QColor gradientEndColor() const;
    /// badgeText without its leading emoji.
    QString cleanBadgeText() const;
    /// None for "none"; the option's icon for a known key; otherwise a glyph picked from the
    /// badge's words (local_offer when none speaks).
    std::optional<KorvaGlyph> resolvedBadgeIcon() const;
    /// The option's icon for a known key; none otherwise, "auto" included.
    std::optional<KorvaGlyph> resolvedPriceIcon() const;

    bool operator==(const KioskPromoBanner &) const = default;

private:
    Fields m;
};

/// The three built-in slides, shown when the identity carries none.
QList<KioskPromoBanner> defaultPromoBanners();

/// @brief The restaurant's brand identity as the master publishes it.
///
/// Kiosk-only fields are kept and written back unchanged.
class RestaurantVisualIdentity {
public:
    struct Fields {
        QString brandName;
        QString brandSlogan = QStringLiteral("Commandez facilement sur la borne et retirez au comptoir");
        std::optional<QString> logoPath;
        QString presetId = QStringLiteral("burger_red_gold");
        /// "#RRGGBB" or "#AARRGGBB".
        QString primaryColorHex = QStringLiteral("#E11D48");
        QString secondaryColorHex = QStringLiteral("#F59E0B");
        QString backgroundStyle = QStringLiteral("warm_dark");
        double cardBorderRadius = 20.0;
        QString welcomeHeadline = QStringLiteral("BIENVENUE");
        QString ctaButtonText = QStringLiteral("TOUCHER POUR COMMANDER");
        QString dineInTitle = QStringLiteral("SUR PLACE");
        QString dineInSubtitle = QStringLiteral("Service à table ou sur plateau");
        QString takeawayTitle = QStringLiteral("À EMPORTER");
        QString takeawaySubtitle = QStringLiteral("Commande emballée prête à partir");
        bool showAttractCarousel = true;
        bool showCatalogTopBanner = true;
        qint64 carouselIntervalSeconds = 5;
        QList<KioskPromoBanner> promoBanners = defaultPromoBanners();
        /// Category name → emoji, or "icon:" followed by a key of iconFromKey.
        QMap<QString, QString> categoryEmojis;
        QMap<QString, QString> categorySubtitles;
        /// Product id → badge text.
        QMap<qint64, QString> productBadges;
        bool showCaloriesOrPrepTime = true;
        bool upsellEnabled = true;
        QString upsellTitle = QStringLiteral("Complétez votre commande en un geste");
        std::optional<QString> upsellCategory;
        QString logoFrameStyle = QStringLiteral("none");
        QString logoScale = QStringLiteral("large");
        bool showBrandNameUnderLogo = true;
        QString attractLayout = QStringLiteral("cinemaFullscreen");
        QString kioskMenuLayout = QStringLiteral("leftRail");
        /// "modern", "street" or "bistro"; selects displayTextStyle.
        QString typographyStyle = QStringLiteral("modern");
        QString ctaButtonStyle = QStringLiteral("solid");
        std::optional<QString> attractBackgroundImagePath;
        double attractOverlayOpacity = 0.45;
        /// Whether the TV board takes its accent and title from the brand.
        bool tvUseBrandIdentity = true;
        QString tvTickerMessage = QStringLiteral("Bienvenue • Suivez l'avancement de votre commande à "
                                                 "l'écran et présentez votre ticket au comptoir.");

        bool operator==(const Fields &) const = default;
    };

    /// The only fields copyWith replaces; each one given replaces its field.
    struct Changes {
        std::optional<QString> brandName;
        std::optional<QString> brandSlogan;
        std::optional<QString> primaryColorHex;
        std::optional<QString> secondaryColorHex;
        std::optional<QList<KioskPromoBanner>> promoBanners;
        std::optional<QString> logoFrameStyle;
        std::optional<QString> tvTickerMessage;
    };

    RestaurantVisualIdentity() = default;
    explicit RestaurantVisualIdentity(Fields fields)
        : m(std::move(fields))
    {
    }

    const QString &brandName() const { return m.brandName; }
    const QString &brandSlogan() const { return m.brandSlogan; }
    const std::optional<QString> &logoPath() const { return m.logoPath; }
    const QString &presetId() const { return m.presetId; }
    const QString &primaryColorHex() const { return m.primaryColorHex; }
    const QString &secondaryColorHex() const { return m.secondaryColorHex; }
    const QString &backgroundStyle() const { return m.backgroundStyle; }
    double cardBorderRadius() const { return m.cardBorderRadius; }
    const QString &welcomeHeadline() const { return m.welcomeHeadline; }
    const QString &ctaButtonText() const { return m.ctaButtonText; }
    const QString &dineInTitle() const { return m.dineInTitle; }
    const QString &dineInSubtitle() const { return m.dineInSubtitle; }
    const QString &takeawayTitle() const { return m.takeawayTitle; }
    const QString &takeawaySubtitle() const { return m.takeawaySubtitle; }
    bool showAttractCarousel() const { return m.showAttractCarousel; }
    bool showCatalogTopBanner() const { return m.showCatalogTopBanner; }
    qint64 carouselIntervalSeconds() const { return m.carouselIntervalSeconds; }
    const QList<KioskPromoBanner> &promoBanners() const { return m.promoBanners; }
    const QMap<QString, QString> &categoryEmojis() const { return m.categoryEmojis; }
    const QMap<QString, QString> &categorySubtitles() const { return m.categorySubtitles; }
    const QMap<qint64, QString> &productBadges() const { return m.productBadges; }
    bool showCaloriesOrPrepTime() const { return m.showCaloriesOrPrepTime; }
    bool upsellEnabled() const { return m.upsellEnabled; }
    const QString &upsellTitle() const { return m.upsellTitle; }
    const std::optional<QString> &upsellCategory() const { return m.upsellCategory; }
    const QString &logoFrameStyle() const { return m.logoFrameStyle; }
    const QString &logoScale() const { return m.logoScale; }
    bool showBrandNameUnderLogo() const { return m.showBrandNameUnderLogo; }
    const QString &attractLayout() const { return m.attractLayout; }
    const QString &kioskMenuLayout() const { return m.kioskMenuLayout; }
    const QString &typographyStyle() const { return m.typographyStyle; }
    const QString &ctaButtonStyle() const { return m.ctaButtonStyle; }
    const std::optional<QString> &attractBackgroundImagePath() const { return m.attractBackgroundImagePath; }
    double attractOverlayOpacity() const { return m.attractOverlayOpacity; }
    bool tvUseBrandIdentity() const { return m.tvUseBrandIdentity; }
    const QString &tvTickerMessage() const { return m.tvTickerMessage; }
    const Fields &fields() const { return m; }

    /// Every default, the three built-in slides and empty maps.
    static RestaurantVisualIdentity defaults() { return RestaurantVisualIdentity(); }
    /// Throws ParseError when a numeric field, of the identity or of one of its slides, holds
    /// anything but a number; callers keep the identity they had.
    static RestaurantVisualIdentity fromMap(const QJsonObject &map);
    /// The 36 keys in writer order; missing values as null, product ids as decimal texts.
    OrderedJsonObject toMap() const;
    /// Compact UTF-8 JSON text of toMap.
    QByteArray toJson() const;
    RestaurantVisualIdentity copyWith(const Changes &changes) const;

    /// "RRGGBB" or "AARRGGBB", with or without "#", either case; anything else gives the fallback.
    static QColor parseHexColor(const QString &text, const QColor &fallback);
    QColor primaryColor() const;
    QColor secondaryColor() const;

    /// The glyph of the identity's preset, found by preset id or culinary key.
    KorvaGlyph brandEmblemIcon() const;
    /// An "icon:" entry of categoryEmojis decides; otherwise the culinary keyword tables.
    KorvaGlyph iconForCategory(const QString &categoryName) const;
    /// The glyph of an "icon:" key (exact); dinner_dining for anything else.
    static KorvaGlyph iconFromKey(const QString &key);
    /// White headline style of the identity's typography at the given size.
    KorvaTextStyle displayTextStyle(double fontSize) const;
    /// The trimmed text without its leading run of symbols; letters, digits, "#", "+" and "-" stay.
    static QString stripLeadingEmoji(const QString &text);
    /// The active slides in stored order; the built-in slides stand in only when there are no slides.
    QList<KioskPromoBanner> activePromoBanners() const;

    bool operator==(const RestaurantVisualIdentity &) const = default;

private:
    Fields m;
};
