/*
 * Turns the restaurant's brand identity and its promotional slides into JSON and back, and derives
 * from them the colours, icons, headline style and slide list a screen shows. Reading starts in
 * RestaurantVisualIdentity::fromMap, which uses the helpers in the anonymous namespace and builds
 * one KioskPromoBanner per slide object; writing runs the same way through the two toMap methods
 * to toJson. Badly shaped values mostly fall back to the defaults declared in Fields, but a strict
 * number that cannot be read ends the whole read. Stored texts such as colours stay as they came
 * and are interpreted only by the getters, each with its own fallback.
 */
#include "models/restaurant/visual_identity_model.h"

#include <algorithm>
#include <cmath>
#include <QDateTime>
#include <QJsonArray>
#include <QRegularExpression>

#include "utils/animated_media_detector.h"
#include "utils/json_value_reading.h"

using namespace JsonValueReading;
using namespace Qt::StringLiterals;

namespace {

/// True unless the value is exactly the boolean false.
bool readTrueUnlessFalse(const QJsonObject &map, QLatin1StringView key)
{
    // A missing key yields an undefined value, which is not a boolean, so it reads as true; so do
    // null, 0 and the text "false".
    const QJsonValue value = map.value(key);
    return !(value.isBool() && !value.toBool());
}

// An unset text is written as an explicit null, so its key stays in the output; a text that is set
// but empty stays "" and remains distinct from null.
QJsonValue nullable(const std::optional<QString> &text)
{
    return text ? QJsonValue(*text) : QJsonValue(QJsonValue::Null);
}

// Same rule for numbers: an unset id becomes null, never 0, which would look like a real id.
QJsonValue nullable(const std::optional<qint64> &number)
{
    return number ? QJsonValue(*number) : QJsonValue(QJsonValue::Null);
}

// Compares exactly, without trimming or changing case: "fitWidth" is kept, while "fitwidth" or
// "Contain" becomes "cover". After reading, a slide therefore holds one of the five known words.
QString normalizeMediaFit(const QJsonValue &raw)
{
    if (isAbsent(raw))
        return u"cover"_s;
    const QString text = textForm(raw);
    if (text == u"contain" || text == u"fill" || text == u"fitWidth" || text == u"fitHeight" ||
        text == u"cover")
        return text;
    return u"cover"_s;
}

// Exact and case-sensitive like normalizeMediaFit, so "Top" becomes "center".
QString normalizeMediaAlignment(const QJsonValue &raw)
{
    if (isAbsent(raw))
        return u"center"_s;
    const QString text = textForm(raw);
    if (text == u"top" || text == u"bottom" || text == u"center")
        return text;
    return u"center"_s;
}

// Unlike the two functions above, this one trims first, because the later lookup in
// resolveIconByKey is exact: " bolt " could only be found as "bolt".
QString normalizeIconKey(const QJsonValue &raw, const QString &fallback)
{
    if (isAbsent(raw))
        return fallback;
    const QString key = textForm(raw).trimmed();
    if (key.isEmpty())
        return fallback;
    // "auto" and "none" must be admitted by name, since resolveIconByKey returns nothing for both.
    // Without these two tests they would be replaced by the fallback, and a badge set to "none"
    // would turn into "auto".
    if (key == u"auto" || key == u"none" || KioskPromoBanner::resolveIconByKey(key))
        return key;
    return fallback;
}

// Anything but an object gives an empty map. Absent entries are dropped, but empty texts are kept,
// unlike in readProductBadges.
QMap<QString, QString> readTextMap(const QJsonValue &value)
{
    QMap<QString, QString> result;
    if (!value.isObject())
        return result;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        if (!isAbsent(it.value()))
            result.insert(it.key(), textForm(it.value()));
    }
    return result;
}

// JSON object keys are texts, so each one is parsed back to a product id. An entry is skipped on
// its own when its key is no decimal integer or its badge is absent or empty; the others are still
// read. If two keys parse to the same id, the later one replaces the earlier.
QMap<qint64, QString> readProductBadges(const QJsonValue &value)
{
    QMap<qint64, QString> result;
    if (!value.isObject())
        return result;
    const QJsonObject object = value.toObject();
    for (auto it = object.begin(); it != object.end(); ++it) {
        const std::optional<qint64> productId = parseDecimalInteger(it.key());
        if (!productId || isAbsent(it.value()))
            continue;
        const QString badge = textForm(it.value());
        if (!badge.isEmpty())
            result.insert(*productId, badge);
    }
    return result;
}

// A missing value, another type or an empty array gives the built-in slides. Elements that are not
// objects are skipped, so an array holding nothing else gives an empty list, for which
// activePromoBanners later substitutes the built-in slides. An error thrown for one slide is not
// caught here and ends the whole read.
QList<KioskPromoBanner> readPromoBanners(const QJsonValue &value)
{
    const QJsonArray list = value.toArray();
    if (!value.isArray() || list.isEmpty())
        return defaultPromoBanners();
    QList<KioskPromoBanner> banners;
    for (const QJsonValue &element : list) {
        if (element.isObject())
            banners.append(KioskPromoBanner::fromMap(element.toObject()));
    }
    return banners;
}

// QMap iterates in ascending key order, so equal maps are written in the same order however they
// were filled.
OrderedJsonObject writeTextMap(const QMap<QString, QString> &map)
{
    OrderedJsonObject json;
    for (auto it = map.begin(); it != map.end(); ++it)
        json.insert(it.key(), it.value());
    return json;
}

} // namespace

// ---- BrandThemePreset ----------------------------------------------------------------------------

QString BrandThemePreset::culinaryPresetKeyOf(const QString &presetId)
{
    // A culinary key already maps to itself, so only the preset ids need a row.
    static const QList<std::pair<QString, QString>> keys = {
        {u"burger_red_gold"_s, u"smash_burger"_s},      {u"tacos_neon_orange"_s, u"french_tacos"_s},
        {u"pizza_italia"_s, u"artisan_pizza"_s},        {u"coffee_bakery_light"_s, u"coffee_bakery"_s},
        {u"steakhouse_gold"_s, u"steakhouse_lounge"_s}, {u"korva_emerald"_s, u"poke_healthy"_s},
    };
    for (const auto &[id, key] : keys) {
        if (id == presetId)
            return key;
    }
    return presetId;
}

// The lookup goes through the culinary key, not the preset id: the preset "korva_emerald" asks for
// the glyph of "poke_healthy".
KorvaGlyph BrandThemePreset::iconData() const
{
    return HospitalityCulinaryArt::iconForPresetId(culinaryPresetKey());
}

// ---- KioskPromoBanner ----------------------------------------------------------------------------

KioskPromoBanner KioskPromoBanner::fromMap(const QJsonObject &map)
{
    // A default-built Fields supplies the fallbacks, so the default values are declared in one
    // place, the header.
    const Fields defaults;
    const QJsonValue isActive = map.value("is_active"_L1);
    // The product id may come as a JSON integer or as text, 42 or "42". Text that does not parse
    // leaves the slide without a linked product instead of failing the read.
    const QJsonValue linkedProductId = map.value("linked_product_id"_L1);
    std::optional<qint64> productId;
    if (isJsonInteger(linkedProductId))
        productId = linkedProductId.toInteger();
    else if (!isAbsent(linkedProductId))
        productId = parseDecimalInteger(textForm(linkedProductId));

    // Only false or the number 0 switches a slide off; a missing or null is_active, or the text
    // "false", leaves it on. The duration is truncated first and clamped afterwards: 2.9 becomes 2
    // and then 3, 45 becomes 20, and a missing value gives 6. Darkness is held to 0.0–0.85, so 0.9
    // becomes 0.85. Media type, transition and title animation are stored as they come, so code
    // that uses them must cope with unknown words.
    return KioskPromoBanner(Fields{
        .id = readText(map, "id"_L1, u"banner_"_s + QString::number(QDateTime::currentMSecsSinceEpoch())),
        .title = readText(map, "title"_L1),
        .subtitle = readText(map, "subtitle"_L1),
        .badgeText = readText(map, "badge_text"_L1),
        .priceText = readText(map, "price_text"_L1),
        .imagePath = readOptionalText(map, "image_path"_L1),
        .gradientStartHex = readText(map, "gradient_start_hex"_L1, defaults.gradientStartHex),
        .gradientEndHex = readText(map, "gradient_end_hex"_L1, defaults.gradientEndHex),
        .linkedCategory = readOptionalText(map, "linked_category"_L1),
        .isActive =
            !((isActive.isBool() && !isActive.toBool()) || (isActive.isDouble() && isActive.toDouble() == 0)),
        .mediaType = readText(map, "media_type"_L1, defaults.mediaType),
        .transitionStyle = readText(map, "transition_style"_L1, defaults.transitionStyle),
        .titleAnimation = readText(map, "title_animation"_L1, defaults.titleAnimation),
        .durationSeconds = std::clamp<qint64>(
            readStrictTruncatedInteger(map, "duration_seconds"_L1).value_or(defaults.durationSeconds), 3, 20),
        .overlayDarkness = std::clamp(
            readStrictNumber(map, "overlay_darkness"_L1).value_or(defaults.overlayDarkness), 0.0, 0.85),
        .linkedProductId = productId,
        .mediaFit = normalizeMediaFit(map.value("media_fit"_L1)),
        .mediaAlignment = normalizeMediaAlignment(map.value("media_alignment"_L1)),
        .badgeIcon = normalizeIconKey(map.value("badge_icon"_L1), defaults.badgeIcon),
        .priceIcon = normalizeIconKey(map.value("price_icon"_L1), defaults.priceIcon),
    });
}

// Writes the stored values, not the clamped ones: a slide built in code with a duration of 60 is
// written as 60 and becomes 20 when fromMap reads it. The keys must stay the same as those fromMap
// looks up.
OrderedJsonObject KioskPromoBanner::toMap() const
{
    OrderedJsonObject json;
    json.insert(u"id"_s, m.id)
        .insert(u"title"_s, m.title)
        .insert(u"subtitle"_s, m.subtitle)
        .insert(u"badge_text"_s, m.badgeText)
        .insert(u"price_text"_s, m.priceText)
        .insert(u"image_path"_s, nullable(m.imagePath))
        .insert(u"gradient_start_hex"_s, m.gradientStartHex)
        .insert(u"gradient_end_hex"_s, m.gradientEndHex)
        .insert(u"linked_category"_s, nullable(m.linkedCategory))
        .insert(u"is_active"_s, m.isActive)
        .insert(u"media_type"_s, m.mediaType)
        .insert(u"transition_style"_s, m.transitionStyle)
        .insert(u"title_animation"_s, m.titleAnimation)
        .insert(u"duration_seconds"_s, m.durationSeconds)
        .insert(u"overlay_darkness"_s, m.overlayDarkness)
        .insert(u"linked_product_id"_s, nullable(m.linkedProductId))
        .insert(u"media_fit"_s, m.mediaFit)
        .insert(u"media_alignment"_s, m.mediaAlignment)
        .insert(u"badge_icon"_s, m.badgeIcon)
        .insert(u"price_icon"_s, m.priceIcon);
    return json;
}

std::optional<KorvaGlyph> KioskPromoBanner::resolveIconByKey(const QString &key)
{
    // The reserved words are answered before the search, so an option that used "none" or "auto"
    // as its key could never be found.
    if (key.isEmpty() || key == u"none" || key == u"auto")
        return std::nullopt;
    for (const KioskBadgeIconOption &option : kioskBadgeIconOptions()) {
        if (option.key == key)
            return option.icon;
    }
    return std::nullopt;
}

// The optional is tested before it is dereferenced, and a path made only of blanks counts as no
// media.
bool KioskPromoBanner::hasMedia() const
{
    return m.imagePath && !m.imagePath->trimmed().isEmpty();
}

// The order of the tests matters. Checking hasMedia first makes the dereference of imagePath in
// the last line valid, and it means a slide marked "photo" without a path is still a "gradient".
// An explicit type is taken at its word, so the detector runs only when neither known type is
// given.
QString KioskPromoBanner::effectiveMediaType() const
{
    if (!hasMedia())
        return u"gradient"_s;
    if (m.mediaType == u"animatedVideo")
        return u"animatedVideo"_s;
    if (m.mediaType == u"photo")
        return u"photo"_s;
    return AnimatedMediaDetector::isAnimatedMediaPath(*m.imagePath) ? u"animatedVideo"_s : u"photo"_s;
}

// Uses the effective type, not the stored one: a slide marked "animatedVideo" without a path gives
// false, and an "auto" slide may run the detector on each call.
bool KioskPromoBanner::isAnimatedVideo() const
{
    return effectiveMediaType() == u"animatedVideo";
}

// The bounds repeat those in fromMap and must change together with them; a slide built in code
// with 0 seconds gives 3.
qint64 KioskPromoBanner::clampedDurationSeconds() const
{
    return std::clamp<qint64>(m.durationSeconds, 3, 20);
}

// Same bounds as in fromMap; a stored 1.0 gives 0.85.
double KioskPromoBanner::clampedOverlayDarkness() const
{
    return std::clamp(m.overlayDarkness, 0.0, 0.85);
}

// The fallback equals the default gradientStartHex, #B91C1C, so an unreadable text shows the
// default colour. Change both together.
QColor KioskPromoBanner::gradientStartColor() const
{
    return RestaurantVisualIdentity::parseHexColor(m.gradientStartHex, QColor(0xB9, 0x1C, 0x1C));
}

// The fallback equals the default gradientEndHex, #7F1D1D.
QColor KioskPromoBanner::gradientEndColor() const
{
    return RestaurantVisualIdentity::parseHexColor(m.gradientEndHex, QColor(0x7F, 0x1D, 0x1D));
}

// A badge made only of symbols comes out empty, so callers must be ready for an empty text.
QString KioskPromoBanner::cleanBadgeText() const
{
    return RestaurantVisualIdentity::stripLeadingEmoji(m.badgeText);
}

std::optional<KorvaGlyph> KioskPromoBanner::resolvedBadgeIcon() const
{
    // "none" has to be handled before the lookup, which returns nothing for "none" and "auto"
    // alike; otherwise a badge meant to have no icon would get one from its words.
    if (m.badgeIcon == u"none")
        return std::nullopt;
    if (auto icon = resolveIconByKey(m.badgeIcon))
        return icon;

    struct Rule {
        QStringList words;
        const char *glyph;
    };
    // The first rule with a matching word wins, so their order is a priority: "Nouveau : top
    // burger" gets auto_awesome, not thumb_up. Words are found anywhere in the text, which lets
    // the stem "recommand" match "recommandé". New words must be in lower case, because the badge
    // text is lower-cased before the search.
    static const QList<Rule> rules = {
        {{u"nouveau"_s, u"édition"_s, u"edition"_s}, "auto_awesome"},
        {{u"express"_s, u"attente"_s, u"rapide"_s}, "bolt"},
        {{u"star"_s, u"populaire"_s, u"signature"_s}, "local_fire_department"},
        {{u"parfait"_s}, "thumb_up"},
        {{u"top"_s, u"recommand"_s}, "thumb_up"},
    };
    const QString text = cleanBadgeText().toLower();
    for (const Rule &rule : rules) {
        for (const QString &word : rule.words) {
            if (text.contains(word))
                return KorvaGlyph{.name = QString::fromLatin1(rule.glyph)};
        }
    }
    // Reached by an empty badge text too, so every key other than "none" yields some glyph.
    return KorvaGlyph{.name = u"local_offer"_s};
}

// There is no guess from words here, so "auto" and unknown keys show no icon, unlike in
// resolvedBadgeIcon.
std::optional<KorvaGlyph> KioskPromoBanner::resolvedPriceIcon() const
{
    return resolveIconByKey(m.priceIcon);
}

// ---- RestaurantVisualIdentity --------------------------------------------------------------------

RestaurantVisualIdentity RestaurantVisualIdentity::fromMap(const QJsonObject &map)
{
    const Fields defaults;
    // The object is built only after every field has been read, so a thrown error never leaves a
    // half-filled identity. Brand name, slogan and ticker message pass through cutDisplayText; the
    // other texts are kept as read. Only the overlay opacity is clamped here: the corner radius
    // and the carousel interval are taken as given, so their users must handle unusual values.
    // Colour, preset and style texts are not checked at this point; the getters that interpret
    // them fall back when they do not know the text.
    return RestaurantVisualIdentity(Fields{
        .brandName = cutDisplayText(readText(map, "brand_name"_L1, defaults.brandName)),
        .brandSlogan = cutDisplayText(readText(map, "brand_slogan"_L1, defaults.brandSlogan)),
        .logoPath = readOptionalText(map, "logo_path"_L1),
        .presetId = readText(map, "preset_id"_L1, defaults.presetId),
        .primaryColorHex = readText(map, "primary_color_hex"_L1, defaults.primaryColorHex),
        .secondaryColorHex = readText(map, "secondary_color_hex"_L1, defaults.secondaryColorHex),
        .backgroundStyle = readText(map, "background_style"_L1, defaults.backgroundStyle),
        .cardBorderRadius =
            readStrictNumber(map, "card_border_radius"_L1).value_or(defaults.cardBorderRadius),
        .welcomeHeadline = readText(map, "welcome_headline"_L1, defaults.welcomeHeadline),
        .ctaButtonText = readText(map, "cta_button_text"_L1, defaults.ctaButtonText),
        .dineInTitle = readText(map, "dine_in_title"_L1, defaults.dineInTitle),
        .dineInSubtitle = readText(map, "dine_in_subtitle"_L1, defaults.dineInSubtitle),
        .takeawayTitle = readText(map, "takeaway_title"_L1, defaults.takeawayTitle),
        .takeawaySubtitle = readText(map, "takeaway_subtitle"_L1, defaults.takeawaySubtitle),
        .showAttractCarousel = readTrueUnlessFalse(map, "show_attract_carousel"_L1),
        .showCatalogTopBanner = readTrueUnlessFalse(map, "show_catalog_top_banner"_L1),
        .carouselIntervalSeconds = readStrictTruncatedInteger(map, "carousel_interval_seconds"_L1)
                                       .value_or(defaults.carouselIntervalSeconds),
        .promoBanners = readPromoBanners(map.value("promo_banners"_L1)),
        .categoryEmojis = readTextMap(map.value("category_emojis"_L1)),
        .categorySubtitles = readTextMap(map.value("category_subtitles"_L1)),
        .productBadges = readProductBadges(map.value("product_badges"_L1)),
        .showCaloriesOrPrepTime = readTrueUnlessFalse(map, "show_calories_or_prep_time"_L1),
        .upsellEnabled = readTrueUnlessFalse(map, "upsell_enabled"_L1),
        .upsellTitle = readText(map, "upsell_title"_L1, defaults.upsellTitle),
        .upsellCategory = readOptionalText(map, "upsell_category"_L1),
        .logoFrameStyle = readText(map, "logo_frame_style"_L1, defaults.logoFrameStyle),
        .logoScale = readText(map, "logo_scale"_L1, defaults.logoScale),
        .showBrandNameUnderLogo = readTrueUnlessFalse(map, "show_brand_name_under_logo"_L1),
        .attractLayout = readText(map, "attract_layout"_L1, defaults.attractLayout),
        .kioskMenuLayout = readText(map, "kiosk_menu_layout"_L1, defaults.kioskMenuLayout),
        .typographyStyle = readText(map, "typography_style"_L1, defaults.typographyStyle),
        .ctaButtonStyle = readText(map, "cta_button_style"_L1, defaults.ctaButtonStyle),
        .attractBackgroundImagePath = readOptionalText(map, "attract_background_image_path"_L1),
        .attractOverlayOpacity = std::clamp(
            readStrictNumber(map, "attract_overlay_opacity"_L1).value_or(defaults.attractOverlayOpacity), 0.0,
            0.85),
        .tvUseBrandIdentity = readTrueUnlessFalse(map, "tv_use_brand_identity"_L1),
        .tvTickerMessage = cutDisplayText(readText(map, "tv_ticker_message"_L1, defaults.tvTickerMessage)),
    });
}

OrderedJsonObject RestaurantVisualIdentity::toMap() const
{
    // The stored slides are written, including built-in ones that fromMap filled in, so reading an
    // identity without slides and writing it again makes the built-in slides explicit.
    QList<OrderedJsonObject> banners;
    banners.reserve(m.promoBanners.size());
    for (const KioskPromoBanner &banner : m.promoBanners)
        banners.append(banner.toMap());
    // Product ids become decimal texts because JSON keys must be texts; readProductBadges parses
    // them back. The map is sorted by number, so 9 is inserted before 10.
    OrderedJsonObject badges;
    for (auto it = m.productBadges.begin(); it != m.productBadges.end(); ++it)
        badges.insert(QString::number(it.key()), it.value());

    // These keys must match the ones fromMap reads: a renamed key would silently come back as its
    // default on the next read.
    OrderedJsonObject json;
    json.insert(u"brand_name"_s, m.brandName)
        .insert(u"brand_slogan"_s, m.brandSlogan)
        .insert(u"logo_path"_s, nullable(m.logoPath))
        .insert(u"preset_id"_s, m.presetId)
        .insert(u"primary_color_hex"_s, m.primaryColorHex)
        .insert(u"secondary_color_hex"_s, m.secondaryColorHex)
        .insert(u"background_style"_s, m.backgroundStyle)
        .insert(u"card_border_radius"_s, m.cardBorderRadius)
        .insert(u"welcome_headline"_s, m.welcomeHeadline)
        .insert(u"cta_button_text"_s, m.ctaButtonText)
        .insert(u"dine_in_title"_s, m.dineInTitle)
        .insert(u"dine_in_subtitle"_s, m.dineInSubtitle)
        .insert(u"takeaway_title"_s, m.takeawayTitle)
        .insert(u"takeaway_subtitle"_s, m.takeawaySubtitle)
        .insert(u"show_attract_carousel"_s, m.showAttractCarousel)
        .insert(u"show_catalog_top_banner"_s, m.showCatalogTopBanner)
        .insert(u"carousel_interval_seconds"_s, m.carouselIntervalSeconds)
        .insert(u"promo_banners"_s, banners)
        .insert(u"category_emojis"_s, writeTextMap(m.categoryEmojis))
        .insert(u"category_subtitles"_s, writeTextMap(m.categorySubtitles))
        .insert(u"product_badges"_s, badges)
        .insert(u"show_calories_or_prep_time"_s, m.showCaloriesOrPrepTime)
        .insert(u"upsell_enabled"_s, m.upsellEnabled)
        .insert(u"upsell_title"_s, m.upsellTitle)
        .insert(u"upsell_category"_s, nullable(m.upsellCategory))
        .insert(u"logo_frame_style"_s, m.logoFrameStyle)
        .insert(u"logo_scale"_s, m.logoScale)
        .insert(u"show_brand_name_under_logo"_s, m.showBrandNameUnderLogo)
        .insert(u"attract_layout"_s, m.attractLayout)
        .insert(u"kiosk_menu_layout"_s, m.kioskMenuLayout)
        .insert(u"typography_style"_s, m.typographyStyle)
        .insert(u"cta_button_style"_s, m.ctaButtonStyle)
        .insert(u"attract_background_image_path"_s, nullable(m.attractBackgroundImagePath))
        .insert(u"attract_overlay_opacity"_s, m.attractOverlayOpacity)
        .insert(u"tv_use_brand_identity"_s, m.tvUseBrandIdentity)
        .insert(u"tv_ticker_message"_s, m.tvTickerMessage);
    return json;
}

QByteArray RestaurantVisualIdentity::toJson() const
{
    return toMap().toJson();
}

// Starts from a full copy, so fields outside Changes carry over. A value that is set but empty
// still replaces: an empty text clears the field, and an empty slide list makes activePromoBanners
// return the built-in slides. Nothing is cut or checked here, unlike in fromMap.
RestaurantVisualIdentity RestaurantVisualIdentity::copyWith(const Changes &changes) const
{
    Fields fields = m;
    if (changes.brandName)
        fields.brandName = *changes.brandName;
    if (changes.brandSlogan)
        fields.brandSlogan = *changes.brandSlogan;
    if (changes.primaryColorHex)
        fields.primaryColorHex = *changes.primaryColorHex;
    if (changes.secondaryColorHex)
        fields.secondaryColorHex = *changes.secondaryColorHex;
    if (changes.promoBanners)
        fields.promoBanners = *changes.promoBanners;
    if (changes.logoFrameStyle)
        fields.logoFrameStyle = *changes.logoFrameStyle;
    if (changes.tvTickerMessage)
        fields.tvTickerMessage = *changes.tvTickerMessage;
    return RestaurantVisualIdentity(std::move(fields));
}

QColor RestaurantVisualIdentity::parseHexColor(const QString &text, const QColor &fallback)
{
    // For example, " #e11d48 " becomes "e11d48", then "FFe11d48", an opaque colour. The short form
    // "#FFF" has three digits and gives the fallback.
    QString digits = text.trimmed().remove(u'#');
    if (digits.size() == 6)
        digits.prepend(u"FF");
    if (digits.size() != 8)
        return fallback;
    // Hexadecimal digits only: no sign, no "0x", no blanks inside.
    static const QRegularExpression hex(u"^[0-9A-Fa-f]{8}$"_s);
    if (!hex.match(digits).hasMatch())
        return fallback;
    // Eight checked hexadecimal digits fit in 32 bits, so the conversion cannot fail and needs no
    // success flag. fromRgba keeps the alpha byte, whereas the QColor constructor that takes a
    // QRgb ignores it.
    return QColor::fromRgba(QRgb(digits.toUInt(nullptr, 16)));
}

// The fallback equals the default primaryColorHex, #E11D48; keep the two in step.
QColor RestaurantVisualIdentity::primaryColor() const
{
    return parseHexColor(m.primaryColorHex, QColor(0xE1, 0x1D, 0x48));
}

// The fallback equals the default secondaryColorHex, #F59E0B.
QColor RestaurantVisualIdentity::secondaryColor() const
{
    return parseHexColor(m.secondaryColorHex, QColor(0xF5, 0x9E, 0x0B));
}

// The stored presetId may be in either spelling: "pizza_italia" and "artisan_pizza" both match the
// same preset and give the same glyph. An id that matches no preset is passed on as it is, and
// iconForPresetId chooses.
KorvaGlyph RestaurantVisualIdentity::brandEmblemIcon() const
{
    for (const BrandThemePreset &preset : brandThemePresets()) {
        if (preset.id == m.presetId || preset.culinaryPresetKey() == m.presetId)
            return preset.iconData();
    }
    return HospitalityCulinaryArt::iconForPresetId(m.presetId);
}

KorvaGlyph RestaurantVisualIdentity::iconForCategory(const QString &categoryName) const
{
    // A category without an entry gives an empty text, which lacks the prefix and so falls through
    // to the keyword lookup; a plain emoji entry does the same.
    const QString entry = m.categoryEmojis.value(categoryName).trimmed();
    // The prefix is five characters long, so "icon:pizza" passes "pizza" to iconFromKey and gives
    // local_pizza. Once the prefix is present the entry decides: an unknown key gives
    // dinner_dining and does not return to the category name.
    if (entry.startsWith(u"icon:"))
        return iconFromKey(entry.mid(5));
    return HospitalityCulinaryArt::iconForCategory(categoryName);
}

KorvaGlyph RestaurantVisualIdentity::iconFromKey(const QString &key)
{
    // Keys and glyph names often differ, as with "salad" and ramen_dining. The keys appear in
    // stored "icon:" entries, so renaming one makes existing entries fall back to dinner_dining,
    // while a glyph can be exchanged freely.
    static const QList<std::pair<QString, QString>> glyphs = {
        {u"burger"_s, u"lunch_dining"_s},  {u"tacos"_s, u"kebab_dining"_s}, {u"pizza"_s, u"local_pizza"_s},
        {u"grill"_s, u"outdoor_grill"_s},  {u"salad"_s, u"ramen_dining"_s}, {u"seafood"_s, u"set_meal"_s},
        {u"coffee"_s, u"coffee"_s},        {u"drinks"_s, u"local_bar"_s},   {u"dessert"_s, u"icecream"_s},
        {u"bakery"_s, u"bakery_dining"_s}, {u"combo"_s, u"fastfood"_s},     {u"starter"_s, u"soup_kitchen"_s},
        {u"tapas"_s, u"tapas"_s},
    };
    for (const auto &[name, glyph] : glyphs) {
        if (name == key)
            return KorvaGlyph{.name = glyph};
    }
    return KorvaGlyph{.name = u"dinner_dining"_s};
}

// All styles share white, weight 900 and line height 1.08 unless a branch changes them. At size
// 50, "street" gives size 52 with spacing 1.5, and "bistro" keeps 50 but uses weight 600, italics
// and spacing 1.8. Any other text, "modern" included, gets only spacing 0.6.
KorvaTextStyle RestaurantVisualIdentity::displayTextStyle(double fontSize) const
{
    KorvaTextStyle style{
        .color = QColor(Qt::white), .fontSize = fontSize, .fontWeight = 900, .lineHeight = 1.08};
    if (m.typographyStyle == u"street") {
        style.fontSize = fontSize * 1.04;
        style.letterSpacing = 1.5;
    } else if (m.typographyStyle == u"bistro") {
        style.fontWeight = 600;
        style.italic = true;
        style.letterSpacing = 1.8;
    } else {
        style.letterSpacing = 0.6;
    }
    return style;
}

QString RestaurantVisualIdentity::stripLeadingEmoji(const QString &text)
{
    const QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return QString();
    // The pattern is anchored, so only the run at the start goes and symbols further on stay. The
    // kept signs protect badges such as "🔥 -20% menu", which becomes "-20% menu"; the final trim
    // removes blanks left at the edges.
    static const QRegularExpression leadingSymbols(u"^[^\\p{L}\\p{N}#+-]+"_s);
    return QString(trimmed).remove(leadingSymbols).trimmed();
}

QList<KioskPromoBanner> RestaurantVisualIdentity::activePromoBanners() const
{
    // The test for emptiness comes before the filter, so switching every stored slide off gives an
    // empty result and does not bring the built-in slides back.
    const QList<KioskPromoBanner> source = m.promoBanners.isEmpty() ? defaultPromoBanners() : m.promoBanners;
    QList<KioskPromoBanner> active;
    for (const KioskPromoBanner &banner : source) {
        if (banner.isActive())
            active.append(banner);
    }
    return active;
}
