/*
 * Pins down how the kiosk's visual identity and its promo slides are read from JSON, written back,
 * copied and turned into colours, icons and text styles. Most tests take a small JSON object
 * through fromMap and look at one getter or at a value derived from the stored fields. A fully
 * filled identity built by richIdentity serves the writer, round-trip and copy tests. Reading is
 * lenient with absent and null values but throws ParseError when certain numbers have the wrong
 * type. Data functions supply rows to the test of the same name, and no state passes from one test
 * to another.
 */
#include <limits>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QTest>

#include "models/restaurant/visual_identity_model.h"
#include "utils/parse_error.h"

// Qt Test calls this overload to print a glyph when QCOMPARE fails, and frees the returned buffer
// itself. The suffix matters: two glyphs may share the name "coffee" and differ only in the
// outlined flag, which would otherwise print as the same text.
char *toString(const KorvaGlyph &glyph)
{
    return QTest::toString(glyph.name + (glyph.outlined ? QStringLiteral(" (outlined)") : QString()));
}

namespace {
// A fixture that does not parse aborts the whole test program, because an empty object would
// quietly be read as defaults and could let a row pass for the wrong reason. Valid JSON whose top
// level is a list still comes back as an empty object.
QJsonObject object(const QByteArray &json)
{
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(json, &error);
    if (error.error != QJsonParseError::NoError)
        qFatal("bad fixture: %s", json.constData());
    return document.object();
}

/// A slide read from the given JSON object text.
KioskPromoBanner slide(const QByteArray &json)
{
    return KioskPromoBanner::fromMap(object(json));
}

QString glyphName(const std::optional<KorvaGlyph> &glyph)
{
    return glyph ? glyph->name : QStringLiteral("<none>");
}

// QJsonValue reports integers and reals alike as Double. Only the variant form tells them apart: a
// stored integer 7 becomes LongLong, while a stored real becomes a Double variant.
bool writtenAsInteger(const QJsonValue &value)
{
    return value.isDouble() && value.toVariant().typeId() == QMetaType::LongLong;
}

// Reduces slides to their ids in list order, so one comparison covers which slides are present,
// how many there are and how they are sorted.
QStringList ids(const QList<KioskPromoBanner> &banners)
{
    QStringList result;
    for (const KioskPromoBanner &banner : banners)
        result.append(banner.id());
    return result;
}

// Builds the identity used wherever lost or mixed-up fields must be noticed. Its numbers and
// switches differ from the defaults, so a field that is not carried over falls back and breaks the
// comparison.
RestaurantVisualIdentity richIdentity()
{
    // Numbers that the reader clamps lie inside their ranges: duration 12 within 3 to 20, darkness
    // 0.3 and opacity 0.6 within 0 to 0.85. Values outside would be changed on reading and the
    // round trip could not give an equal record. The second slide sets only id and title, so slide
    // defaults make the trip as well. Initialisers must stay in the declaration order of the
    // fields.
    RestaurantVisualIdentity::Fields fields{
        .brandName = QStringLiteral("Café Zénith ☕"),
        .brandSlogan = QStringLiteral("Du grain à la tasse"),
        .logoPath = QStringLiteral("logo_zenith.png"),
        .presetId = QStringLiteral("coffee_bakery_light"),
        .primaryColorHex = QStringLiteral("#B45309"),
        .secondaryColorHex = QStringLiteral("800D9488"),
        .backgroundStyle = QStringLiteral("light"),
        .cardBorderRadius = 12.5,
        .welcomeHeadline = QStringLiteral("SALUT"),
        .ctaButtonText = QStringLiteral("GO"),
        .dineInTitle = QStringLiteral("ICI"),
        .dineInSubtitle = QStringLiteral("à table"),
        .takeawayTitle = QStringLiteral("EMPORTER"),
        .takeawaySubtitle = QStringLiteral("en sac"),
        .showAttractCarousel = false,
        .showCatalogTopBanner = false,
        .carouselIntervalSeconds = 9,
        .promoBanners = {KioskPromoBanner({
                             .id = QStringLiteral("s1"),
                             .title = QStringLiteral("Latte"),
                             .subtitle = QStringLiteral("Lait d'avoine"),
                             .badgeText = QStringLiteral("🔥 TOP"),
                             .priceText = QStringLiteral("29,00 DH"),
                             .imagePath = QStringLiteral("https://cdn.example.com/latte.webp"),
                             .gradientStartHex = QStringLiteral("#111111"),
                             .gradientEndHex = QStringLiteral("#222222"),
                             .linkedCategory = QStringLiteral("Cafés"),
                             .isActive = false,
                             .mediaType = QStringLiteral("photo"),
                             .transitionStyle = QStringLiteral("slide"),
                             .titleAnimation = QStringLiteral("shimmer"),
                             .durationSeconds = 12,
                             .overlayDarkness = 0.3,
                             .linkedProductId = 42,
                             .mediaFit = QStringLiteral("fitHeight"),
                             .mediaAlignment = QStringLiteral("bottom"),
                             .badgeIcon = QStringLiteral("coffee"),
                             .priceIcon = QStringLiteral("sell"),
                         }),
                         KioskPromoBanner(
                             {.id = QStringLiteral("s2"), .title = QStringLiteral("Croissant")})},
        .categoryEmojis = {{QStringLiteral("Cafés"), QStringLiteral("icon:coffee")},
                           {QStringLiteral("Viennoiseries"), QStringLiteral("🥐")}},
        .categorySubtitles = {{QStringLiteral("Cafés"), QStringLiteral("Torréfiés ici")}},
        .productBadges = {{12, QStringLiteral("Best")}, {-3, QStringLiteral("Neuf")}},
        .showCaloriesOrPrepTime = false,
        .upsellEnabled = false,
        .upsellTitle = QStringLiteral("Et avec ça ?"),
        .upsellCategory = QStringLiteral("Desserts"),
        .logoFrameStyle = QStringLiteral("circle"),
        .logoScale = QStringLiteral("small"),
        .showBrandNameUnderLogo = false,
        .attractLayout = QStringLiteral("split"),
        .kioskMenuLayout = QStringLiteral("grid"),
        .typographyStyle = QStringLiteral("bistro"),
        .ctaButtonStyle = QStringLiteral("outline"),
        .attractBackgroundImagePath = QStringLiteral("attract.jpg"),
        .attractOverlayOpacity = 0.6,
        .tvUseBrandIdentity = false,
        .tvTickerMessage = QStringLiteral("Bonjour"),
    };
    return RestaurantVisualIdentity(std::move(fields));
}
} // namespace

// The emblem and category tests use a glyph as a column type, and QFETCH takes it back out by that
// type name.
Q_DECLARE_METATYPE(KorvaGlyph)

class TestVisualIdentity : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyObjectGivesDefaults()
    {
        // The first comparison ties the reader to defaults(); the literals after it hold the
        // values themselves, so changing a default on both sides still fails here.
        const RestaurantVisualIdentity identity = RestaurantVisualIdentity::fromMap(QJsonObject());
        QCOMPARE(identity, RestaurantVisualIdentity::defaults());
        QCOMPARE(ids(identity.promoBanners()),
                 QStringList({"promo_signature_menu", "promo_chef_special", "promo_fast_pickup"}));
        QCOMPARE(identity.brandName(), QString());
        QCOMPARE(identity.presetId(), QStringLiteral("burger_red_gold"));
        QCOMPARE(identity.cardBorderRadius(), 20.0);
        QCOMPARE(identity.carouselIntervalSeconds(), 5);
        QCOMPARE(identity.attractOverlayOpacity(), 0.45);
        QCOMPARE(identity.attractLayout(), QStringLiteral("cinemaFullscreen"));
        QVERIFY(!identity.logoPath().has_value());
        QVERIFY(identity.tvUseBrandIdentity());
        QVERIFY(identity.tvTickerMessage().startsWith(QStringLiteral("Bienvenue • Suivez")));
    }

    void nullValuesGiveDefaults()
    {
        // Every key the writer knows, set to null.
        QJsonObject map;
        // The keys come from the writer itself, so a key added to toMap later is tried with null
        // without any change here.
        for (const QString &key : RestaurantVisualIdentity::defaults().toMap().keys())
            map.insert(key, QJsonValue::Null);
        QCOMPARE(RestaurantVisualIdentity::fromMap(map), RestaurantVisualIdentity::defaults());

        QJsonObject slideMap;
        for (const QString &key : KioskPromoBanner().toMap().keys())
            slideMap.insert(key, QJsonValue::Null);
        // The id needs a real value. A slide read without one gets an id made from the current
        // time, which could never equal the expected record.
        slideMap.insert(QStringLiteral("id"), QStringLiteral("x"));
        QCOMPARE(KioskPromoBanner::fromMap(slideMap), KioskPromoBanner({.id = QStringLiteral("x")}));
    }

    // Rows hold JSON keys. The test picks the matching getter for each, so a new row also needs a
    // branch in the lambda below.
    void screenTextsAreCutAtTwoThousandCharacters_data()
    {
        QTest::addColumn<QString>("key");
        QTest::newRow("brand name") << QStringLiteral("brand_name");
        QTest::newRow("slogan") << QStringLiteral("brand_slogan");
        QTest::newRow("ticker") << QStringLiteral("tv_ticker_message");
    }
    void screenTextsAreCutAtTwoThousandCharacters()
    {
        QFETCH(QString, key);
        // Reads an identity holding just this one text and returns the field that belongs to the
        // key. The last branch takes any remaining key as the ticker.
        const auto read = [&key](const QString &text) {
            const RestaurantVisualIdentity identity = RestaurantVisualIdentity::fromMap({{key, text}});
            return key == u"brand_name"     ? identity.brandName()
                   : key == u"brand_slogan" ? identity.brandSlogan()
                                            : identity.tvTickerMessage();
        };
        // A text of exactly 2000 characters must come back unchanged, which places the limit
        // between 2000 and 2001. The text of 20 million must be cut to that same result.
        const QString exact(2000, QLatin1Char('a'));
        QCOMPARE(read(exact), exact);
        QCOMPARE(read(QString(20 * 1000 * 1000, QLatin1Char('a'))), exact);
        // An emoji across the cut is dropped whole, never left as half a surrogate pair.
        const QString straddling =
            QString(1999, QLatin1Char('a')) + QStringLiteral("🍔") + QStringLiteral("b");
        // The limit counts UTF-16 units. The emoji occupies units 2000 and 2001, so a plain cut
        // after 2000 would keep its first half; the expected result therefore has 1999 units, one
        // below the limit.
        QCOMPARE(read(straddling), QString(1999, QLatin1Char('a')));
    }

    void builtInSlides()
    {
        // The middle and last slides are checked by position, so their order is part of the
        // contract as well as their texts.
        const QList<KioskPromoBanner> slides = defaultPromoBanners();
        QCOMPARE(slides.size(), 3);
        QCOMPARE(slides[1].title(), QStringLiteral("CRÉATION DU CHEF"));
        QCOMPARE(slides[1].transitionStyle(), QStringLiteral("zoomFade"));
        QCOMPARE(slides[1].titleAnimation(), QStringLiteral("popImpact"));
        QCOMPARE(slides[2].gradientStartHex(), QStringLiteral("#059669"));
        QCOMPARE(slides[2].priceText(), QStringLiteral("Sur Place & À Emporter"));
        // Built-in slides carry no image, so their effective media type has to be gradient, and
        // each must be active to be shown at all.
        for (const KioskPromoBanner &banner : slides) {
            QVERIFY(banner.isActive());
            QVERIFY(!banner.hasMedia());
            QCOMPARE(banner.durationSeconds(), 6);
            QCOMPARE(banner.badgeIcon(), QStringLiteral("auto"));
            QCOMPARE(banner.priceIcon(), QStringLiteral("none"));
            QCOMPARE(banner.effectiveMediaType(), QStringLiteral("gradient"));
        }
    }

    // These identity switches default to on, and only a JSON false turns one off: 0 and the text
    // "false" are ignored. A slide's is_active is read differently, since there 0 counts as false
    // too.
    void booleans_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("expected");
        // The name "v" is a placeholder that the test replaces by each real key in turn, so one
        // row covers six switches.
        QTest::newRow("false") << QByteArray(R"({"v":false})") << false;
        QTest::newRow("true") << QByteArray(R"({"v":true})") << true;
        QTest::newRow("zero") << QByteArray(R"({"v":0})") << true;
        QTest::newRow("text false") << QByteArray(R"({"v":"false"})") << true;
        QTest::newRow("null") << QByteArray(R"({"v":null})") << true;
        QTest::newRow("absent") << QByteArray(R"({})") << true;
    }
    void booleans()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, expected);
        // This list and the list of getter results below are matched by index. A switch has to be
        // added at the same position in both, and the loop bound of 6 raised with them.
        const QByteArray keys[] = {"show_attract_carousel",      "show_catalog_top_banner",
                                   "show_calories_or_prep_time", "upsell_enabled",
                                   "show_brand_name_under_logo", "tv_use_brand_identity"};
        for (const QByteArray &key : keys) {
            // QByteArray::replace changes the array in place, so each key starts from a fresh
            // copy. The search includes the quotes, so the letter v inside a value is left alone.
            // The row {} has no placeholder and tests an absent key.
            QByteArray text = json;
            const auto identity =
                RestaurantVisualIdentity::fromMap(object(text.replace("\"v\"", "\"" + key + "\"")));
            const bool values[] = {identity.showAttractCarousel(),    identity.showCatalogTopBanner(),
                                   identity.showCaloriesOrPrepTime(), identity.upsellEnabled(),
                                   identity.showBrandNameUnderLogo(), identity.tvUseBrandIdentity()};
            // All six switches are checked, not just the one being set. The other five must stay
            // true, so a key wired to the wrong field fails even if its own result looks right.
            for (qsizetype i = 0; i < 6; ++i)
                QCOMPARE(values[i], keys[i] == key ? expected : true);
        }
    }

    // Each row sets one number, and the remaining columns show the defaults of the other two:
    // radius 20, interval 5, opacity 0.45.
    void identityNumbers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<double>("radius");
        QTest::addColumn<qint64>("interval");
        QTest::addColumn<double>("opacity");
        QTest::newRow("radius is not clamped")
            << QByteArray(R"({"card_border_radius":500})") << 500.0 << qint64(5) << 0.45;
        // The fraction is cut toward zero, so -2.9 becomes -2 and not -3. The negative result
        // stays, as the identity's interval has no lower bound on reading, unlike a slide's
        // duration.
        QTest::newRow("interval truncated, not clamped")
            << QByteArray(R"({"carousel_interval_seconds":-2.9})") << 20.0 << qint64(-2) << 0.45;
        // Opacity is the one number here that is held to a range, 0 to 0.85: 0.9 comes down to
        // 0.85 and -1 comes up to 0.
        QTest::newRow("opacity above the range")
            << QByteArray(R"({"attract_overlay_opacity":0.9})") << 20.0 << qint64(5) << 0.85;
        QTest::newRow("opacity below the range")
            << QByteArray(R"({"attract_overlay_opacity":-1})") << 20.0 << qint64(5) << 0.0;
        // 1e300 lies far beyond qint64. Converting such a double directly is undefined in C++, so
        // the reader must stop at the largest value instead.
        QTest::newRow("huge interval saturates") << QByteArray(R"({"carousel_interval_seconds":1e300})")
                                                 << 20.0 << std::numeric_limits<qint64>::max() << 0.45;
    }
    void identityNumbers()
    {
        QFETCH(QByteArray, json);
        QFETCH(double, radius);
        QFETCH(qint64, interval);
        QFETCH(double, opacity);
        const auto identity = RestaurantVisualIdentity::fromMap(object(json));
        // QCOMPARE allows a tiny relative difference between doubles. With an expected value of
        // 0.0 that margin vanishes, so the lower bound of the opacity has to be hit exactly.
        QCOMPARE(identity.cardBorderRadius(), radius);
        QCOMPARE(identity.carouselIntervalSeconds(), interval);
        QCOMPARE(identity.attractOverlayOpacity(), opacity);
    }

    // A number of the wrong JSON type is an error, while an absent or null one gives the default.
    // Even the text "12", which could be converted, is refused.
    void strictNumbersFail_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::newRow("radius as text") << QByteArray(R"({"card_border_radius":"12"})");
        QTest::newRow("interval as boolean") << QByteArray(R"({"carousel_interval_seconds":true})");
        QTest::newRow("opacity as object") << QByteArray(R"({"attract_overlay_opacity":{}})");
        // The error arises inside a slide but must leave the identity reader as well. One bad
        // slide fails the whole read and is not skipped.
        QTest::newRow("slide duration as text")
            << QByteArray(R"({"promo_banners":[{"duration_seconds":"6"}]})");
        // The empty first slide is valid, so the exception can come only from the second entry.
        // This shows that reading goes on past the head of the list.
        QTest::newRow("second slide darkness as list")
            << QByteArray(R"({"promo_banners":[{},{"overlay_darkness":[0.5]}]})");
    }
    void strictNumbersFail()
    {
        QFETCH(QByteArray, json);
        // The macro fails the row both when nothing is thrown and when the exception has another
        // type.
        QVERIFY_THROWS_EXCEPTION(ParseError, RestaurantVisualIdentity::fromMap(object(json)));
    }

    // Separates the slides that are stored from those that are shown. Column "stored" is the list
    // after reading, and "active" is what activePromoBanners makes of it.
    void promoBannerLists_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QStringList>("stored");
        QTest::addColumn<QStringList>("active");
        const QStringList builtIn = {"promo_signature_menu", "promo_chef_special", "promo_fast_pickup"};
        QTest::newRow("absent") << QByteArray("{}") << builtIn << builtIn;
        // An empty list is treated like an absent key: the built-in slides are stored, not merely
        // shown.
        QTest::newRow("empty list") << QByteArray(R"({"promo_banners":[]})") << builtIn << builtIn;
        QTest::newRow("not a list") << QByteArray(R"({"promo_banners":{"id":"a"}})") << builtIn << builtIn;
        // A list that has entries but no objects is stored as empty, because the built-in slides
        // replace only an empty or unusable value on reading. The active list then finds nothing
        // stored and falls back to the built-in slides itself.
        QTest::newRow("no objects in the list")
            << QByteArray(R"({"promo_banners":[5,"x"]})") << QStringList() << builtIn;
        // Here slides are stored but switched off, so the active list stays empty. The fallback
        // depends on the stored list being empty, not on the filtered one; otherwise switching off
        // the last slide would bring back the built-in ones.
        QTest::newRow("none active")
            << QByteArray(R"({"promo_banners":[{"id":"a","is_active":false},{"id":"b","is_active":0}]})")
            << QStringList({"a", "b"}) << QStringList();
        // The null entry disappears without leaving a gap, and the slides keep their given order:
        // c, a, b are stored, and c, b remain once a is filtered out.
        QTest::newRow("others skipped, order kept")
            << QByteArray(R"({"promo_banners":[{"id":"c"},null,{"id":"a","is_active":false},{"id":"b"}]})")
            << QStringList({"c", "a", "b"}) << QStringList({"c", "b"});
    }
    void promoBannerLists()
    {
        QFETCH(QByteArray, json);
        QFETCH(QStringList, stored);
        QFETCH(QStringList, active);
        const auto identity = RestaurantVisualIdentity::fromMap(object(json));
        QCOMPARE(ids(identity.promoBanners()), stored);
        QCOMPARE(ids(identity.activePromoBanners()), active);
    }

    // False and the number 0 switch a slide off. Text is not interpreted, so "0" and "false" leave
    // it active, as do null and an absent key.
    void slideIsActive_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<bool>("expected");
        QTest::newRow("false") << QByteArray(R"({"is_active":false})") << false;
        QTest::newRow("zero") << QByteArray(R"({"is_active":0})") << false;
        QTest::newRow("text zero") << QByteArray(R"({"is_active":"0"})") << true;
        QTest::newRow("text false") << QByteArray(R"({"is_active":"false"})") << true;
        QTest::newRow("one") << QByteArray(R"({"is_active":1})") << true;
        QTest::newRow("null") << QByteArray(R"({"is_active":null})") << true;
        QTest::newRow("absent") << QByteArray(R"({})") << true;
    }
    void slideIsActive()
    {
        QFETCH(QByteArray, json);
        QFETCH(bool, expected);
        QCOMPARE(slide(json).isActive(), expected);
    }

    // Duration is held to 3 to 20 seconds and darkness to 0 to 0.85. The column a row does not set
    // shows its default, 6 or 0.48.
    void slideNumbers_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("duration");
        QTest::addColumn<double>("darkness");
        QTest::newRow("defaults") << QByteArray("{}") << qint64(6) << 0.48;
        QTest::newRow("duration below") << QByteArray(R"({"duration_seconds":1})") << qint64(3) << 0.48;
        QTest::newRow("duration above") << QByteArray(R"({"duration_seconds":25})") << qint64(20) << 0.48;
        QTest::newRow("duration truncated") << QByteArray(R"({"duration_seconds":6.9})") << qint64(6) << 0.48;
        // 2.99 is first cut to 2 and then raised to the minimum of 3. The row above, 6.9 giving 6,
        // shows that the fraction is dropped and not rounded.
        QTest::newRow("duration truncated then clamped")
            << QByteArray(R"({"duration_seconds":2.99})") << qint64(3) << 0.48;
        // 1e30 does not fit into qint64, yet the result has to be the upper bound of 20 and not a
        // wrapped or negative number that would end at 3.
        QTest::newRow("huge duration") << QByteArray(R"({"duration_seconds":1e30})") << qint64(20) << 0.48;
        QTest::newRow("darkness above") << QByteArray(R"({"overlay_darkness":1.2})") << qint64(6) << 0.85;
        QTest::newRow("darkness below") << QByteArray(R"({"overlay_darkness":-0.3})") << qint64(6) << 0.0;
    }
    void slideNumbers()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, duration);
        QFETCH(double, darkness);
        const KioskPromoBanner banner = slide(json);
        QCOMPARE(banner.durationSeconds(), duration);
        QCOMPARE(banner.overlayDarkness(), darkness);
    }

    void clampedGettersForSlidesBuiltInCode()
    {
        // Built without fromMap, the fields start out of range, and the clamped getters must still
        // answer within it: 50 gives 20 seconds and a darkness of -1 gives 0. The second slide
        // tries the opposite ends, where 0 gives 3 and 2 gives 0.85.
        const KioskPromoBanner banner({.durationSeconds = 50, .overlayDarkness = -1});
        QCOMPARE(banner.clampedDurationSeconds(), 20);
        QCOMPARE(banner.clampedOverlayDarkness(), 0.0);
        QCOMPARE(KioskPromoBanner({.durationSeconds = 0, .overlayDarkness = 2}).clampedDurationSeconds(), 3);
        QCOMPARE(KioskPromoBanner({.durationSeconds = 0, .overlayDarkness = 2}).clampedOverlayDarkness(),
                 0.85);
    }

    void slideTexts()
    {
        // The clock is read before and after the slide is made. The id's time stamp must lie
        // between the two readings, which tests a changing value without assuming how long the
        // read takes.
        const qint64 before = QDateTime::currentMSecsSinceEpoch();
        const KioskPromoBanner banner = slide(
            R"({"title":12,"subtitle":null,"gradient_start_hex":null,"image_path":"  ","media_type":"video"})");
        const qint64 after = QDateTime::currentMSecsSinceEpoch();
        QVERIFY(banner.id().startsWith(QStringLiteral("banner_")));
        // "banner_" is seven characters long, so the milliseconds start at index 7. If the rest
        // were not a number, toLongLong would give 0 and the range check would fail.
        const qint64 stamp = banner.id().mid(7).toLongLong();
        QVERIFY(stamp >= before && stamp <= after);
        // A number is accepted as text, so 12 becomes "12". Null gives the field's own default,
        // which is empty for the subtitle but a colour for the gradient start.
        QCOMPARE(banner.title(), QStringLiteral("12"));
        QCOMPARE(banner.subtitle(), QString());
        QCOMPARE(banner.gradientStartHex(), QStringLiteral("#B91C1C"));
        // The blank path is stored exactly as given, yet hasMedia further down must say no.
        // Blankness is judged when the path is used, not when it is read.
        QCOMPARE(banner.imagePath(), std::optional<QString>(QStringLiteral("  ")));
        QCOMPARE(banner.mediaType(), QStringLiteral("video"));
        QVERIFY(!banner.hasMedia());
        QCOMPARE(slide(R"({"id":7})").id(), QStringLiteral("7"));
    }

    // The columns hold all four normalised keys, so a row that sets two of them also shows the
    // fallbacks of the others: cover, center, auto and none.
    void slideKeyNormalisation_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("fit");
        QTest::addColumn<QString>("alignment");
        QTest::addColumn<QString>("badge");
        QTest::addColumn<QString>("price");
        // Values are compared with case against a fixed list, so "Contain" is unknown and becomes
        // cover. The value "middle" likewise ends at center.
        QTest::newRow("capital Contain, middle")
            << QByteArray(R"({"media_fit":"Contain","media_alignment":"middle"})") << QStringLiteral("cover")
            << QStringLiteral("center") << QStringLiteral("auto") << QStringLiteral("none");
        QTest::newRow("listed values kept")
            << QByteArray(
                   R"({"media_fit":"fitWidth","media_alignment":"top","badge_icon":"none","price_icon":"auto"})")
            << QStringLiteral("fitWidth") << QStringLiteral("top") << QStringLiteral("none")
            << QStringLiteral("auto");
        // A stray blank makes fit and alignment unknown, whereas the next row shows the icon keys
        // being trimmed first. Values passed to one pair of fields cannot be assumed to work in
        // the other.
        QTest::newRow("fit and alignment not trimmed")
            << QByteArray(R"({"media_fit":" fill","media_alignment":"bottom "})") << QStringLiteral("cover")
            << QStringLiteral("center") << QStringLiteral("auto") << QStringLiteral("none");
        QTest::newRow("icon keys trimmed")
            << QByteArray(R"({"badge_icon":"  fire ","price_icon":"\tpayments\n"})")
            << QStringLiteral("cover") << QStringLiteral("center") << QStringLiteral("fire")
            << QStringLiteral("payments");
        // The same unknown key has two outcomes: the badge falls back to auto, which still picks
        // an icon from the text, while the price falls back to none and shows nothing.
        QTest::newRow("unknown icon keys")
            << QByteArray(R"({"badge_icon":"rocket","price_icon":"rocket"})") << QStringLiteral("cover")
            << QStringLiteral("center") << QStringLiteral("auto") << QStringLiteral("none");
        QTest::newRow("icon keys are case-sensitive")
            << QByteArray(R"({"badge_icon":"FIRE","price_icon":"Auto"})") << QStringLiteral("cover")
            << QStringLiteral("center") << QStringLiteral("auto") << QStringLiteral("none");
        QTest::newRow("blank icon keys")
            << QByteArray(R"({"badge_icon":"  ","price_icon":""})") << QStringLiteral("cover")
            << QStringLiteral("center") << QStringLiteral("auto") << QStringLiteral("none");
    }
    void slideKeyNormalisation()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, fit);
        QFETCH(QString, alignment);
        QFETCH(QString, badge);
        QFETCH(QString, price);
        const KioskPromoBanner banner = slide(json);
        QCOMPARE(banner.mediaFit(), fit);
        QCOMPARE(banner.mediaAlignment(), alignment);
        QCOMPARE(banner.badgeIcon(), badge);
        QCOMPARE(banner.priceIcon(), price);
    }

    void linkedProductId_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<qint64>("expected"); // -1 stands for none
        QTest::newRow("integer") << QByteArray(R"({"linked_product_id":12})") << qint64(12);
        QTest::newRow("text") << QByteArray(R"({"linked_product_id":"34"})") << qint64(34);
        // An id with a fraction is refused and not cut to 12, since that could point at a
        // different product. Durations, by contrast, do drop their fraction.
        QTest::newRow("real with fraction") << QByteArray(R"({"linked_product_id":12.5})") << qint64(-1);
        QTest::newRow("letters") << QByteArray(R"({"linked_product_id":"abc"})") << qint64(-1);
        // Values that cannot be read as an integer give no link instead of an error, so this field
        // is more lenient than the slide's duration and darkness.
        QTest::newRow("boolean") << QByteArray(R"({"linked_product_id":true})") << qint64(-1);
        QTest::newRow("null") << QByteArray(R"({"linked_product_id":null})") << qint64(-1);
    }
    void linkedProductId()
    {
        QFETCH(QByteArray, json);
        QFETCH(qint64, expected);
        // Folding "no value" into -1 lets one integer column cover both outcomes. It also means
        // that a row with a real id of -1 could not be told apart from none.
        QCOMPARE(slide(json).linkedProductId().value_or(-1), expected);
    }

    void textMaps()
    {
        // One object covers the three maps at once. The subtitles are deliberately a list, and a
        // value that is not an object must give an empty map, not an error.
        const auto identity = RestaurantVisualIdentity::fromMap(
            object("{\"category_emojis\":{\"Burgers\":\"🍔\",\"Vide\":null,\"Nombre\":3},\"category_"
                   "subtitles\":[1,2],"
                   "\"product_badges\":{\"12\":\"Best\",\"x\":\"y\",\"13\":\"\",\"14\":null,\"15\":7}}"));
        // The null entry "Vide" is dropped, and the number 3 is kept as the text "3".
        QCOMPARE(identity.categoryEmojis(),
                 (QMap<QString, QString>{{QStringLiteral("Burgers"), QStringLiteral("🍔")},
                                         {QStringLiteral("Nombre"), QStringLiteral("3")}}));
        QVERIFY(identity.categorySubtitles().isEmpty());
        // Badge keys must be whole numbers, so "x" is dropped. So are the empty text under 13 and
        // the null under 14, while the number 7 under 15 becomes text. Two of the five entries
        // remain.
        QCOMPARE(identity.productBadges(),
                 (QMap<qint64, QString>{{12, QStringLiteral("Best")}, {15, QStringLiteral("7")}}));
        // JSON keys are always text, so the writer has to turn the integer keys 12 and 15 back
        // into strings. Dropped entries do not reappear.
        const QJsonObject badges = identity.toMap().value(QStringLiteral("product_badges")).toObject();
        QCOMPARE(badges.keys(), QStringList({"12", "15"}));
        QCOMPARE(badges.value(QStringLiteral("12")).toString(), QStringLiteral("Best"));
    }

    void slideWriter()
    {
        // Only two keys are given, yet the writer must emit the full set in a fixed order.
        // Consumers therefore see the same keys for a sparse slide as for a complete one.
        const OrderedJsonObject json = slide(R"({"id":"a","duration_seconds":7.5})").toMap();
        QCOMPARE(json.keys(), QStringList({"id",
                                           "title",
                                           "subtitle",
                                           "badge_text",
                                           "price_text",
                                           "image_path",
                                           "gradient_start_hex",
                                           "gradient_end_hex",
                                           "linked_category",
                                           "is_active",
                                           "media_type",
                                           "transition_style",
                                           "title_animation",
                                           "duration_seconds",
                                           "overlay_darkness",
                                           "linked_product_id",
                                           "media_fit",
                                           "media_alignment",
                                           "badge_icon",
                                           "price_icon"}));
        // The input 7.5 was cut to 7 on reading, and it must leave as a JSON integer and not as a
        // real that merely equals 7.
        QVERIFY(writtenAsInteger(json.value(QStringLiteral("duration_seconds"))));
        QCOMPARE(json.value(QStringLiteral("duration_seconds")).toInteger(), 7);
        QCOMPARE(json.value(QStringLiteral("overlay_darkness")).toDouble(), 0.48);
        // Optional fields without a value are written as null and their keys are kept, which fits
        // the reader, since it treats null like an absent key.
        QVERIFY(json.value(QStringLiteral("image_path")).isNull());
        QVERIFY(json.value(QStringLiteral("linked_product_id")).isNull());
        QCOMPARE(json.value(QStringLiteral("is_active")), QJsonValue(true));
    }

    void identityWriter()
    {
        const OrderedJsonObject json = richIdentity().toMap();
        // The order of the keys is compared too, so a new field has to be placed in this list
        // exactly where the writer emits it.
        QCOMPARE(json.keys(), QStringList({"brand_name",
                                           "brand_slogan",
                                           "logo_path",
                                           "preset_id",
                                           "primary_color_hex",
                                           "secondary_color_hex",
                                           "background_style",
                                           "card_border_radius",
                                           "welcome_headline",
                                           "cta_button_text",
                                           "dine_in_title",
                                           "dine_in_subtitle",
                                           "takeaway_title",
                                           "takeaway_subtitle",
                                           "show_attract_carousel",
                                           "show_catalog_top_banner",
                                           "carousel_interval_seconds",
                                           "promo_banners",
                                           "category_emojis",
                                           "category_subtitles",
                                           "product_badges",
                                           "show_calories_or_prep_time",
                                           "upsell_enabled",
                                           "upsell_title",
                                           "upsell_category",
                                           "logo_frame_style",
                                           "logo_scale",
                                           "show_brand_name_under_logo",
                                           "attract_layout",
                                           "kiosk_menu_layout",
                                           "typography_style",
                                           "cta_button_style",
                                           "attract_background_image_path",
                                           "attract_overlay_opacity",
                                           "tv_use_brand_identity",
                                           "tv_ticker_message"}));
        QVERIFY(writtenAsInteger(json.value(QStringLiteral("carousel_interval_seconds"))));
        QCOMPARE(json.value(QStringLiteral("card_border_radius")).toDouble(), 12.5);
        QCOMPARE(json.value(QStringLiteral("promo_banners")).toArray().size(), 2);
        // The rich identity sets this category, so the case of no value has to be taken from the
        // defaults, where it is written as null.
        QVERIFY(
            RestaurantVisualIdentity::defaults().toMap().value(QStringLiteral("upsell_category")).isNull());
        // Slides keep their own key order inside the text form.
        QVERIFY(richIdentity().toJson().contains(
            "\"promo_banners\":[{\"id\":\"s1\",\"title\":\"Latte\",\"subtitle\""));
        QVERIFY(richIdentity().toJson().startsWith("{\"brand_name\":\"Café Zénith ☕\",\"brand_slogan\""));
    }

    void roundTrip()
    {
        const RestaurantVisualIdentity identity = richIdentity();
        // Two routes are tried: straight through QJsonObject, and through the UTF-8 text and the
        // parser. A failure in the second one alone points at the text form.
        QCOMPARE(RestaurantVisualIdentity::fromMap(identity.toMap().toJsonObject()), identity);
        QCOMPARE(RestaurantVisualIdentity::fromMap(QJsonDocument::fromJson(identity.toJson()).object()),
                 identity);
        const auto defaults = RestaurantVisualIdentity::defaults();
        // The defaults can be compared after the trip because their slides carry fixed ids that
        // are written out. Slides without ids would receive new time-based ones.
        QCOMPARE(RestaurantVisualIdentity::fromMap(defaults.toMap().toJsonObject()), defaults);
    }

    void copyWithReplacesOnlyWhatIsGiven()
    {
        const RestaurantVisualIdentity source = richIdentity();
        // Only the frame style is given, and fields left out of the argument mean "keep the source
        // value".
        const RestaurantVisualIdentity copy = source.copyWith({.logoFrameStyle = QStringLiteral("none")});
        QCOMPARE(copy.logoFrameStyle(), QStringLiteral("none"));
        // The expected record is the source with that single field changed by hand, so comparing
        // the whole set proves that nothing else moved, including fields added later.
        RestaurantVisualIdentity::Fields expected = source.fields();
        expected.logoFrameStyle = QStringLiteral("none");
        QCOMPARE(copy.fields(), expected);
        // Equal addresses show that the copy shares the slide buffer with its source through
        // QList's implicit sharing. constData is used because it does not detach, whereas data()
        // on a modifiable list could make a copy first.
        QCOMPARE(copy.promoBanners().constData(), source.promoBanners().constData());
        QCOMPARE(source.copyWith({}), source);

        const QList<KioskPromoBanner> slides = {KioskPromoBanner({.id = QStringLiteral("demo")})};
        // Sets seven replaceable fields together, each to a value of its own, so two fields
        // swapped inside copyWith would be caught.
        const auto all = source.copyWith({.brandName = QStringLiteral("B"),
                                          .brandSlogan = QStringLiteral("S"),
                                          .primaryColorHex = QStringLiteral("#000001"),
                                          .secondaryColorHex = QStringLiteral("#000002"),
                                          .promoBanners = slides,
                                          .logoFrameStyle = QStringLiteral("square"),
                                          .tvTickerMessage = QStringLiteral("T")});
        QCOMPARE(all.brandName(), QStringLiteral("B"));
        QCOMPARE(all.brandSlogan(), QStringLiteral("S"));
        QCOMPARE(all.primaryColorHex(), QStringLiteral("#000001"));
        QCOMPARE(all.secondaryColorHex(), QStringLiteral("#000002"));
        QCOMPARE(ids(all.promoBanners()), QStringList({"demo"}));
        QCOMPARE(all.logoFrameStyle(), QStringLiteral("square"));
        QCOMPARE(all.tvTickerMessage(), QStringLiteral("T"));
        // Spot checks that fields not named in the call still come from the source.
        QCOMPARE(all.presetId(), source.presetId());
        QCOMPARE(all.productBadges(), source.productBadges());
    }

    void parseHexColor_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QRgb>("expected");
        // The fallback has an alpha of 0x11, which six-digit input can never produce, so a
        // rejected text cannot be mistaken for an accepted one. It must be the same number that
        // the test function passes in.
        const QRgb fallback = 0x11223344;
        // Six digits mean an opaque colour, so alpha FF is put in front. Eight digits carry their
        // own alpha in the first two places, as the next row shows.
        QTest::newRow("no hash, lower case") << QStringLiteral("e11d48") << QRgb(0xFFE11D48);
        QTest::newRow("with alpha") << QStringLiteral("80E11D48") << QRgb(0x80E11D48);
        QTest::newRow("hash and blanks") << QStringLiteral("  #e11D48 ") << QRgb(0xFFE11D48);
        // Hash signs are removed wherever they stand, not only at the start, and the six digits
        // left over are parsed as usual.
        QTest::newRow("every hash removed") << QStringLiteral("##E1#1D48") << QRgb(0xFFE11D48);
        // The value 0 is a valid, fully transparent colour and must not be confused with a failed
        // conversion, which would return the fallback.
        QTest::newRow("transparent") << QStringLiteral("#00000000") << QRgb(0x00000000);
        QTest::newRow("five digits") << QStringLiteral("#E11D4") << fallback;
        QTest::newRow("seven digits") << QStringLiteral("#E11D480") << fallback;
        QTest::newRow("not hexadecimal") << QStringLiteral("#E11G48") << fallback;
        // With its sign the text is eight characters long and would pass a mere length check. The
        // "0x" row works the same way, and Qt's base-16 conversion accepts that prefix, so the
        // digits themselves must be checked.
        QTest::newRow("signed") << QStringLiteral("-E11D480") << fallback;
        QTest::newRow("0x prefix") << QStringLiteral("0xE11D48") << fallback;
        QTest::newRow("empty") << QString() << fallback;
    }
    void parseHexColor()
    {
        QFETCH(QString, text);
        QFETCH(QRgb, expected);
        const QColor color = RestaurantVisualIdentity::parseHexColor(text, QColor::fromRgba(0x11223344));
        QCOMPARE(color.rgba(), expected);
    }

    void colourFallbacks()
    {
        // Each of the four colours is unusable in its own way: a word, a number, an empty text and
        // two digits. Each getter must return its own default, so a fallback shared by mistake
        // would show.
        const RestaurantVisualIdentity broken = RestaurantVisualIdentity::fromMap(
            object("{\"primary_color_hex\":\"red\",\"secondary_color_hex\":12,"
                   "\"promo_banners\":[{\"gradient_start_hex\":\"\",\"gradient_end_hex\":\"#12\"}]}"));
        QCOMPARE(broken.primaryColor().rgba(), QRgb(0xFFE11D48));
        QCOMPARE(broken.secondaryColor().rgba(), QRgb(0xFFF59E0B));
        QCOMPARE(broken.promoBanners().first().gradientStartColor().rgba(), QRgb(0xFFB91C1C));
        QCOMPARE(broken.promoBanners().first().gradientEndColor().rgba(), QRgb(0xFF7F1D1D));
        // Guards the eight-digit form through the getter: alpha 80 must survive and not be
        // replaced by FF.
        QCOMPARE(richIdentity().secondaryColor().rgba(), QRgb(0x800D9488));
    }

    // The strip removes emoji and symbols at the start and blanks at both ends. Characters that
    // carry meaning in offers, such as '#', '+', '-' and digits, must stay.
    void stripLeadingEmoji_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("expected");
        QTest::newRow("hash kept") << QStringLiteral("#1 VENTE") << QStringLiteral("#1 VENTE");
        QTest::newRow("plus kept") << QStringLiteral("+1 OFFERT") << QStringLiteral("+1 OFFERT");
        QTest::newRow("minus kept") << QStringLiteral("-20%") << QStringLiteral("-20%");
        QTest::newRow("emoji and blanks")
            << QStringLiteral("🔥  OFFRE SIGNATURE") << QStringLiteral("OFFRE SIGNATURE");
        // In this literal an invisible variation selector follows the star. It has to go along
        // with the star, or the result would begin with a character that nobody can see.
        QTest::newRow("emoji with variation selector")
            << QStringLiteral("⭐️ TOP") << QStringLiteral("TOP");
        // Several emoji in a row are removed together, and when nothing else follows the result is
        // an empty text.
        QTest::newRow("only emoji") << QStringLiteral(" 🔥🍔 ") << QString();
        QTest::newRow("accented letter kept") << QStringLiteral("  Édition ") << QStringLiteral("Édition");
        // Stripping stops at the first ordinary character, so the second star, which stands after
        // the word, is kept.
        QTest::newRow("only the leading run") << QStringLiteral("★ TOP ★") << QStringLiteral("TOP ★");
        QTest::newRow("blank") << QStringLiteral("   ") << QString();
    }
    void stripLeadingEmoji()
    {
        QFETCH(QString, text);
        QFETCH(QString, expected);
        QCOMPARE(RestaurantVisualIdentity::stripLeadingEmoji(text), expected);
    }

    // The icon key is looked at first: none gives nothing and an option key gives its own icon.
    // Otherwise keywords in the badge text decide, and local_offer is the last resort.
    void badgeIcons_data()
    {
        QTest::addColumn<QString>("badgeIcon");
        QTest::addColumn<QString>("badgeText");
        QTest::addColumn<QString>("expected");
        QTest::newRow("flame emoji, signature")
            << QStringLiteral("auto") << QStringLiteral("🔥 OFFRE SIGNATURE")
            << QStringLiteral("local_fire_department");
        QTest::newRow("top") << QStringLiteral("auto") << QStringLiteral("TOP VENTES")
                             << QStringLiteral("thumb_up");
        QTest::newRow("no keyword") << QStringLiteral("auto") << QStringLiteral("BEST-SELLER")
                                    << QStringLiteral("local_offer");
        QTest::newRow("nouveauté") << QStringLiteral("auto") << QStringLiteral("NOUVEAUTÉ")
                                   << QStringLiteral("auto_awesome");
        QTest::newRow("attente") << QStringLiteral("auto") << QStringLiteral("ZÉRO ATTENTE")
                                 << QStringLiteral("bolt");
        // The text matches two rules, as "Express" alone gives bolt further down. The expected
        // auto_awesome shows that the rule for editions is tried earlier, so reordering the rules
        // changes results.
        QTest::newRow("first rule wins")
            << QStringLiteral("auto") << QStringLiteral("Édition express") << QStringLiteral("auto_awesome");
        QTest::newRow("parfait") << QStringLiteral("auto") << QStringLiteral("Accord parfait")
                                 << QStringLiteral("thumb_up");
        QTest::newRow("empty text") << QStringLiteral("auto") << QString() << QStringLiteral("local_offer");
        // The slide is built directly and not read from JSON, so the unknown key has not been
        // replaced by auto beforehand. Resolving it must still lead to the keywords.
        QTest::newRow("unknown key falls to keywords")
            << QStringLiteral("rocket") << QStringLiteral("Express") << QStringLiteral("bolt");
        QTest::newRow("option key wins over keywords")
            << QStringLiteral("cake") << QStringLiteral("NOUVEAU") << QStringLiteral("cake");
        // The badge text would match a keyword, but none is an explicit choice and has to suppress
        // the search.
        QTest::newRow("none") << QStringLiteral("none") << QStringLiteral("NOUVEAU")
                              << QStringLiteral("<none>");
    }
    void badgeIcons()
    {
        QFETCH(QString, badgeIcon);
        QFETCH(QString, badgeText);
        QFETCH(QString, expected);
        const KioskPromoBanner banner({.badgeText = badgeText, .badgeIcon = badgeIcon});
        QCOMPARE(glyphName(banner.resolvedBadgeIcon()), expected);
    }

    void priceIcons()
    {
        // For prices, auto gives no icon just as none does; unlike the badge, nothing is guessed
        // from the text. An option key is the only way to get one.
        QCOMPARE(glyphName(KioskPromoBanner({.priceIcon = QStringLiteral("auto")}).resolvedPriceIcon()),
                 QStringLiteral("<none>"));
        QCOMPARE(glyphName(KioskPromoBanner({.priceIcon = QStringLiteral("none")}).resolvedPriceIcon()),
                 QStringLiteral("<none>"));
        QCOMPARE(glyphName(KioskPromoBanner({.priceIcon = QStringLiteral("payments")}).resolvedPriceIcon()),
                 QStringLiteral("payments"));
    }

    void badgeIconOptions()
    {
        const QList<KioskBadgeIconOption> &options = kioskBadgeIconOptions();
        // The count and a few positions are pinned, so adding, removing or moving an option means
        // updating the numbers here.
        QCOMPARE(options.size(), 52);
        QCOMPARE(options.first().key, QStringLiteral("fire"));
        QCOMPARE(options[10].key, QStringLiteral("burger"));
        QCOMPARE(options[22].key, QStringLiteral("coffee"));
        // The key and the glyph name are separate things: here "coffee" draws local_cafe, while
        // the category table further down maps its own key "coffee" to the glyph coffee.
        QCOMPARE(options[22].icon, KorvaGlyph{QStringLiteral("local_cafe")});
        QCOMPARE(options.last().key, QStringLiteral("diamond"));
        // A set drops duplicates, so its final size of 52 matches the length of the list only when
        // all keys differ. A repeated key would leave one of its options out of reach in a lookup
        // by key.
        QSet<QString> keys;
        for (const KioskBadgeIconOption &option : options) {
            keys.insert(option.key);
            QVERIFY2(!option.icon.name.contains(u' ') && !option.icon.outlined, qPrintable(option.key));
        }
        QCOMPARE(keys.size(), 52);
        QCOMPARE(glyphName(KioskPromoBanner::resolveIconByKey(QStringLiteral("spicy"))),
                 QStringLiteral("whatshot"));
        QCOMPARE(glyphName(KioskPromoBanner::resolveIconByKey(QStringLiteral("egg"))),
                 QStringLiteral("egg_alt"));
        // Lookup is exact: "Spicy" with a capital finds nothing. The word auto is a mode and not
        // an option, so it gives no glyph either.
        QCOMPARE(glyphName(KioskPromoBanner::resolveIconByKey(QStringLiteral("Spicy"))),
                 QStringLiteral("<none>"));
        QCOMPARE(glyphName(KioskPromoBanner::resolveIconByKey(QStringLiteral("auto"))),
                 QStringLiteral("<none>"));
    }

    void themePresets()
    {
        const QList<BrandThemePreset> &presets = brandThemePresets();
        // The two lists are filled in one pass, so equal positions belong together:
        // burger_red_gold goes with smash_burger, and korva_emerald with poke_healthy.
        QStringList presetIds, culinaryKeys;
        for (const BrandThemePreset &preset : presets) {
            presetIds.append(preset.id);
            culinaryKeys.append(preset.culinaryPresetKey());
        }
        QCOMPARE(presetIds, QStringList({"burger_red_gold", "tacos_neon_orange", "pizza_italia",
                                         "coffee_bakery_light", "steakhouse_gold", "korva_emerald"}));
        QCOMPARE(culinaryKeys, QStringList({"smash_burger", "french_tacos", "artisan_pizza", "coffee_bakery",
                                            "steakhouse_lounge", "poke_healthy"}));
        QCOMPARE(presets[4].cardBorderRadius, 16.0);
        QCOMPARE(presets[3].backgroundStyle, QStringLiteral("light"));
        QCOMPARE(presets[5].iconData(), KorvaGlyph{QStringLiteral("ramen_dining")});
        // The static lookup also accepts what is already a culinary key and returns it unchanged.
        // Unknown text such as "mine" passes through as well, so callers get their own value back
        // and not an empty one.
        QCOMPARE(BrandThemePreset::culinaryPresetKeyOf(QStringLiteral("artisan_pizza")),
                 QStringLiteral("artisan_pizza"));
        QCOMPARE(BrandThemePreset::culinaryPresetKeyOf(QStringLiteral("mine")), QStringLiteral("mine"));
    }

    void brandEmblem_data()
    {
        QTest::addColumn<QString>("presetId");
        QTest::addColumn<KorvaGlyph>("expected");
        // The emblem can be found by preset id or by culinary key; both rows must give the same
        // pizza glyph, and an id that matches neither gives restaurant_menu.
        QTest::newRow("preset id") << QStringLiteral("pizza_italia")
                                   << KorvaGlyph{QStringLiteral("local_pizza")};
        QTest::newRow("culinary key")
            << QStringLiteral("artisan_pizza") << KorvaGlyph{QStringLiteral("local_pizza")};
        QTest::newRow("default preset")
            << QStringLiteral("burger_red_gold") << KorvaGlyph{QStringLiteral("lunch_dining")};
        QTest::newRow("emerald") << QStringLiteral("korva_emerald")
                                 << KorvaGlyph{QStringLiteral("ramen_dining")};
        QTest::newRow("unknown") << QStringLiteral("neon_sushi")
                                 << KorvaGlyph{QStringLiteral("restaurant_menu")};
    }
    void brandEmblem()
    {
        QFETCH(QString, presetId);
        QFETCH(KorvaGlyph, expected);
        QJsonObject map;
        // The id goes through fromMap and must not be replaced there by a known preset, or the
        // unknown row would show the emblem of the default.
        map.insert(QStringLiteral("preset_id"), presetId);
        QCOMPARE(RestaurantVisualIdentity::fromMap(map).brandEmblemIcon(), expected);
    }

    void categoryGlyphs_data()
    {
        QTest::addColumn<QString>("category");
        QTest::addColumn<KorvaGlyph>("expected");
        // The blanks around the whole entry are trimmed before the "icon:" prefix is recognised.
        // The rows name categories only; their entries stand in the object inside the test
        // function.
        QTest::newRow("icon reference with blanks")
            << QStringLiteral("Desserts") << KorvaGlyph{QStringLiteral("coffee")};
        // An emoji entry has no "icon:" prefix and so names no glyph. The category name is
        // searched for keywords instead.
        QTest::newRow("emoji entry: keywords decide")
            << QStringLiteral("Glaces") << KorvaGlyph{QStringLiteral("icecream")};
        // Without the entry, this category would give local_bar, as the next row shows. The icon
        // reference has to be consulted before the keywords for icecream to come out.
        QTest::newRow("icon reference beats keywords")
            << QStringLiteral("Boissons") << KorvaGlyph{QStringLiteral("icecream")};
        // The entry is stored under "Boissons", so the lower-case name does not find it. The
        // keyword search ignores that difference and still recognises drinks.
        QTest::newRow("lookup is exact")
            << QStringLiteral("boissons") << KorvaGlyph{QStringLiteral("local_bar")};
        QTest::newRow("unknown icon key")
            << QStringLiteral("Mystère") << KorvaGlyph{QStringLiteral("dinner_dining")};
        // The entry reads "icon:Pizza", and its capital letter makes the key unknown. The result
        // is the general dinner_dining glyph, the same as for the key rocket.
        QTest::newRow("icon keys are exact")
            << QStringLiteral("Pizzas") << KorvaGlyph{QStringLiteral("dinner_dining")};
        QTest::newRow("no entry") << QStringLiteral("Tacos") << KorvaGlyph{QStringLiteral("kebab_dining")};
    }
    void categoryGlyphs()
    {
        QFETCH(QString, category);
        QFETCH(KorvaGlyph, expected);
        const auto identity = RestaurantVisualIdentity::fromMap(
            object("{\"category_emojis\":{\"Desserts\":\"  icon:coffee  \",\"Glaces\":\"🍦\","
                   "\"Boissons\":\"icon:dessert\",\"Mystère\":\"icon:rocket\",\"Pizzas\":\"icon:Pizza\"}}"));
        QCOMPARE(identity.iconForCategory(category), expected);
    }

    void iconKeys()
    {
        // Several keys may have a glyph of another name: "starter" gives soup_kitchen and "drinks"
        // gives local_bar.
        QCOMPARE(RestaurantVisualIdentity::iconFromKey(QStringLiteral("starter")),
                 KorvaGlyph{QStringLiteral("soup_kitchen")});
        QCOMPARE(RestaurantVisualIdentity::iconFromKey(QStringLiteral("drinks")),
                 KorvaGlyph{QStringLiteral("local_bar")});
        // This function does not trim. The leading blank makes the key unknown, so callers have to
        // clean the text first.
        QCOMPARE(RestaurantVisualIdentity::iconFromKey(QStringLiteral(" burger")),
                 KorvaGlyph{QStringLiteral("dinner_dining")});
    }

    void displayTextStyle_data()
    {
        QTest::addColumn<QString>("typography");
        QTest::addColumn<double>("size");
        QTest::addColumn<int>("weight");
        QTest::addColumn<bool>("italic");
        QTest::addColumn<double>("spacing");
        // Sizes follow from the base of 25 passed by the test: street comes out at 26, while
        // bistro and modern keep 25. The weight is the numeric font weight.
        QTest::newRow("street") << QStringLiteral("street") << 26.0 << 900 << false << 1.5;
        QTest::newRow("bistro") << QStringLiteral("bistro") << 25.0 << 600 << true << 1.8;
        QTest::newRow("modern") << QStringLiteral("modern") << 25.0 << 900 << false << 0.6;
        // Style names are compared with case, so "Street" is unknown and takes the same values as
        // modern.
        QTest::newRow("unknown is modern") << QStringLiteral("Street") << 25.0 << 900 << false << 0.6;
    }
    void displayTextStyle()
    {
        QFETCH(QString, typography);
        QFETCH(double, size);
        QFETCH(int, weight);
        QFETCH(bool, italic);
        QFETCH(double, spacing);
        QJsonObject map;
        map.insert(QStringLiteral("typography_style"), typography);
        const KorvaTextStyle style = RestaurantVisualIdentity::fromMap(map).displayTextStyle(25);
        QCOMPARE(style.fontSize, size);
        QCOMPARE(style.fontWeight, weight);
        QCOMPARE(style.italic, italic);
        QCOMPARE(style.letterSpacing, spacing);
        // Line height and colour do not depend on the style, so they are compared with constants
        // and have no column.
        QCOMPARE(style.lineHeight, 1.08);
        QCOMPARE(style.color, QColor(Qt::white));
    }

    // The answer is found in steps: no usable path means gradient, then a stored photo or
    // animatedVideo is obeyed, and otherwise the file ending decides.
    void effectiveMediaType_data()
    {
        QTest::addColumn<QByteArray>("json");
        QTest::addColumn<QString>("expected");
        // The stored type asks for a video, but without a path there is nothing to play, so the
        // media check has to come before the type.
        QTest::newRow("no media") << QByteArray(R"({"media_type":"animatedVideo"})")
                                  << QStringLiteral("gradient");
        QTest::newRow("blank media") << QByteArray(R"({"image_path":" \n ","media_type":"photo"})")
                                     << QStringLiteral("gradient");
        // An explicit type beats the file ending in both directions: a gif can be shown as a photo
        // and a png treated as a video.
        QTest::newRow("photo forced on a gif")
            << QByteArray(R"({"image_path":"promo.gif","media_type":"photo"})") << QStringLiteral("photo");
        QTest::newRow("video forced on a png")
            << QByteArray(R"({"image_path":"promo.png","media_type":"animatedVideo"})")
            << QStringLiteral("animatedVideo");
        QTest::newRow("auto gif") << QByteArray(R"({"image_path":"promo.gif"})")
                                  << QStringLiteral("animatedVideo");
        QTest::newRow("auto png") << QByteArray(R"({"image_path":"promo.png"})") << QStringLiteral("photo");
        // The capital in "Photo" makes the type unknown, so the path is judged instead. The ending
        // .webp counts as animated, just like .gif.
        QTest::newRow("unknown kind is judged like auto")
            << QByteArray("{\"image_path\":\"https://cdn/clip.webp\",\"media_type\":\"Photo\"}")
            << QStringLiteral("animatedVideo");
    }
    void effectiveMediaType()
    {
        QFETCH(QByteArray, json);
        QFETCH(QString, expected);
        const KioskPromoBanner banner = slide(json);
        QCOMPARE(banner.effectiveMediaType(), expected);
        // The flag must follow the effective type and not the stored one. In the first row
        // animatedVideo is stored, yet the flag has to be false because the slide has no media.
        QCOMPARE(banner.isAnimatedVideo(), expected == u"animatedVideo");
    }
};

// A core application is enough, because QColor and QRgb are plain values that need no display. The
// generated .moc has to be included here since the class is defined in this source file.
QTEST_GUILESS_MAIN(TestVisualIdentity)
#include "tst_visual_identity.moc"
