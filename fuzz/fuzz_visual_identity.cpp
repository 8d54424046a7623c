// The brand identity and its promotional slides, down to a slide's display form.
#include "fuzz_support.h"
#include "kiosk_slide.h"
#include "models/restaurant/visual_identity_model.h"
#include "utils/parse_error.h"

// Reads each object twice, as a whole identity and as a single banner, because the input does not
// say which it is. Each reading has its own try, so a ParseError in one does not skip the other.
// The object's string values then go through the colour parser, outside both try blocks.
extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const std::optional<QJsonDocument> document = KorvaFuzz::json(data, size);
    if (!document)
        return 0;
    for (const QJsonObject &object : KorvaFuzz::objects(*document)) {
        try {
            const RestaurantVisualIdentity identity = RestaurantVisualIdentity::fromMap(object);
            (void)identity.toJson();
            (void)identity.primaryColor();
            (void)identity.secondaryColor();
            (void)identity.brandEmblemIcon();
            (void)identity.iconForCategory(identity.brandName());
            (void)RestaurantVisualIdentity::stripLeadingEmoji(identity.brandName());
            // Only the second call below advances the position, so both forms of one banner share
            // it: the first banner is built twice at 0, the second twice at 1.
            int position = 0;
            // The media test reads local files: a slide is built both ways instead.
            for (const KioskPromoBanner &banner : identity.activePromoBanners()) {
                (void)KioskSlide::of(banner, identity, position, false);
                (void)KioskSlide::of(banner, identity, position++, true);
            }
        } catch (const ParseError &) {
        }
        // A banner read alone has no identity around it, so its slide is built with the default
        // identity at position 0.
        try {
            const KioskPromoBanner banner = KioskPromoBanner::fromMap(object);
            (void)banner.toMap().toJson();
            (void)banner.cleanBadgeText();
            (void)banner.resolvedBadgeIcon();
            (void)banner.resolvedPriceIcon();
            (void)banner.clampedDurationSeconds();
            (void)banner.clampedOverlayDarkness();
            (void)banner.gradientStartColor();
            (void)banner.gradientEndColor();
            (void)KioskSlide::of(banner, RestaurantVisualIdentity::defaults(), 0, false);
        } catch (const ParseError &) {
        }
        for (auto it = object.constBegin(); it != object.constEnd(); ++it) {
            if (it.value().isString())
                (void)RestaurantVisualIdentity::parseHexColor(it.value().toString(), QColor());
        }
    }
    return 0;
}
