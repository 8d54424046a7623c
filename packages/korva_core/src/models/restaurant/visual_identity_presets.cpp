/*
 * Holds the built-in brand data as three function-local static lists, each built on the first call
 * and kept for the rest of the program. Slides feed the default value of an identity's
 * promoBanners, presets are matched against its presetId, and badge options turn the icon keys
 * stored in slides into glyphs. Because the tables are created on demand, an identity can be
 * constructed during static initialisation elsewhere without meeting an empty list. The ids and
 * keys here end up in stored identities, so they act as a data format, while names and labels are
 * display text.
 */
#include "models/restaurant/visual_identity_model.h"

// The constant tables of the brand identity: built-in slides, theme presets and badge icons.

using namespace Qt::StringLiterals;

// Returns by value, unlike the two tables below, because each default-constructed identity takes
// the list as its own promoBanners. QList is implicitly shared, so the copy costs a reference
// count until someone edits it, and an edit never reaches the static list.
QList<KioskPromoBanner> defaultPromoBanners()
{
    // Designated initialisers must follow the declaration order of KioskPromoBanner::Fields.
    // Fields left out keep their defaults: each slide is active, lasts 6 seconds and has an
    // overlay darkness of 0.48. With no imagePath, effectiveMediaType gives "gradient", so the two
    // hex colours are what fills the slide. badgeIcon stays "auto", so the badge glyph is picked
    // from the words of badgeText and rewording a badge can change its icon; priceIcon stays
    // "none", so no price glyph appears.
    static const QList<KioskPromoBanner> banners = {
        KioskPromoBanner({
            .id = u"promo_signature_menu"_s,
            .title = u"MENU SIGNATURE XL"_s,
            .subtitle =
                u"Préparé à la commande avec ingrédients frais, accompagnement croustillant et boisson"_s,
            .badgeText = u"OFFRE SIGNATURE"_s,
            .priceText = u"Menu Complet"_s,
            .gradientStartHex = u"#DC2626"_s,
            .gradientEndHex = u"#7F1D1D"_s,
            .transitionStyle = u"kenBurns"_s,
            .titleAnimation = u"slideUp"_s,
        }),
        KioskPromoBanner({
            .id = u"promo_chef_special"_s,
            .title = u"CRÉATION DU CHEF"_s,
            .subtitle = u"Personnalisez votre recette avec nos sauces maison et suppléments affinés"_s,
            .badgeText = u"NOUVEAUTÉ"_s,
            .priceText = u"Édition Limitée"_s,
            .gradientStartHex = u"#EA580C"_s,
            .gradientEndHex = u"#7C2D12"_s,
            .transitionStyle = u"zoomFade"_s,
            .titleAnimation = u"popImpact"_s,
        }),
        KioskPromoBanner({
            .id = u"promo_fast_pickup"_s,
            .title = u"COMMANDE EXPRESS SUR BORNE"_s,
            .subtitle =
                u"Commandez en quelques secondes sans file d'attente et suivez votre numéro à l'écran"_s,
            .badgeText = u"ZÉRO ATTENTE"_s,
            .priceText = u"Sur Place & À Emporter"_s,
            .gradientStartHex = u"#059669"_s,
            .gradientEndHex = u"#064E3B"_s,
            .transitionStyle = u"slide"_s,
            .titleAnimation = u"shimmer"_s,
        }),
    };
    return banners;
}

// Hands out a reference to the one shared list, valid until the program exits, so callers may keep
// pointers to its entries.
const QList<BrandThemePreset> &brandThemePresets()
{
    // Entries are positional: id, name, tagline, primary colour, secondary colour, background
    // style, card radius. The first six are all strings, so swapping two of them still compiles.
    // The first preset repeats the defaults of RestaurantVisualIdentity::Fields ("#E11D48",
    // "#F59E0B", "warm_dark", 20); change both together, or a default identity will no longer look
    // like the preset it names.
    static const QList<BrandThemePreset> presets = {
        {u"burger_red_gold"_s, u"Smash Burger & Diner"_s,
         u"Carmin intense & ambre doré • Burgers & crispy chicken"_s, u"#E11D48"_s, u"#F59E0B"_s,
         u"warm_dark"_s, 20},
        {u"tacos_neon_orange"_s, u"French Tacos & Street Food"_s,
         u"Orange vif & carbone urbain • Tacos, wraps & street-food"_s, u"#EA580C"_s, u"#F59E0B"_s, u"dark"_s,
         18},
        {u"pizza_italia"_s, u"Pizzeria Artisanale"_s,
         u"Vert basilic & rouge tomate • Trattoria & four à bois"_s, u"#16A34A"_s, u"#DC2626"_s,
         u"warm_dark"_s, 18},
        {u"coffee_bakery_light"_s, u"Coffee Shop & Bakery"_s,
         u"Brun expresso & fond clair • Torréfaction & boulangerie"_s, u"#B45309"_s, u"#0D9488"_s, u"light"_s,
         20},
        {u"steakhouse_gold"_s, u"Steakhouse & Grill"_s,
         u"Ambre champagne & ardoise • Grillades & table prestige"_s, u"#D97706"_s, u"#FBBF24"_s, u"dark"_s,
         16},
        {u"korva_emerald"_s, u"Poke Bowl & Healthy"_s,
         u"Émeraude frais & bleu océan • Bowls, salades & bar frais"_s, u"#10B981"_s, u"#2563EB"_s, u"dark"_s,
         20},
    };
    return presets;
}

// The keys are matched exactly, so renaming one orphans the slides that store it: their badge
// falls back to a glyph picked from its words, and their price loses its icon.
const QList<KioskBadgeIconOption> &kioskBadgeIconOptions()
{
    // Each entry is key, label, group, glyph. Keys must stay unique, since a repeated one would be
    // hidden behind the earlier entry, and must not be "auto" or "none", which slides use as
    // special values. A key is not its glyph's name: "coffee" shows local_cafe, while "espresso"
    // shows the glyph called coffee. Entries of one group stand next to each other.
    static const QList<KioskBadgeIconOption> options = {
        {u"fire"_s, u"Star / Chaud"_s, u"Promos"_s, {u"local_fire_department"_s}},
        {u"star"_s, u"Étoile"_s, u"Promos"_s, {u"star"_s}},
        {u"sparkles"_s, u"Nouveau"_s, u"Promos"_s, {u"auto_awesome"_s}},
        {u"bolt"_s, u"Express"_s, u"Promos"_s, {u"bolt"_s}},
        {u"percent"_s, u"Promo %"_s, u"Promos"_s, {u"percent"_s}},
        {u"offer"_s, u"Étiquette"_s, u"Promos"_s, {u"local_offer"_s}},
        {u"verified"_s, u"Certifié"_s, u"Promos"_s, {u"verified"_s}},
        {u"crown"_s, u"Premium"_s, u"Promos"_s, {u"workspace_premium"_s}},
        {u"gift"_s, u"Cadeau"_s, u"Promos"_s, {u"card_giftcard"_s}},
        {u"trophy"_s, u"Top N°1"_s, u"Promos"_s, {u"emoji_events"_s}},
        {u"burger"_s, u"Burger"_s, u"Plats"_s, {u"lunch_dining"_s}},
        {u"pizza"_s, u"Pizza"_s, u"Plats"_s, {u"local_pizza"_s}},
        {u"kebab"_s, u"Tacos / Grill"_s, u"Plats"_s, {u"kebab_dining"_s}},
        {u"grill"_s, u"Barbecue"_s, u"Plats"_s, {u"outdoor_grill"_s}},
        {u"fastfood"_s, u"Menu Duo"_s, u"Plats"_s, {u"fastfood"_s}},
        {u"ramen"_s, u"Bol / Pâtes"_s, u"Plats"_s, {u"ramen_dining"_s}},
        {u"rice"_s, u"Wok / Riz"_s, u"Plats"_s, {u"rice_bowl"_s}},
        {u"restaurant"_s, u"Cuisine"_s, u"Plats"_s, {u"restaurant"_s}},
        {u"menu"_s, u"Carte"_s, u"Plats"_s, {u"restaurant_menu"_s}},
        {u"bakery"_s, u"Boulangerie"_s, u"Plats"_s, {u"bakery_dining"_s}},
        {u"setmeal"_s, u"Assiette"_s, u"Plats"_s, {u"set_meal"_s}},
        {u"egg"_s, u"Petit-Déj"_s, u"Plats"_s, {u"egg_alt"_s}},
        {u"coffee"_s, u"Café"_s, u"Boissons"_s, {u"local_cafe"_s}},
        {u"espresso"_s, u"Espresso"_s, u"Boissons"_s, {u"coffee"_s}},
        {u"drink"_s, u"Boisson"_s, u"Boissons"_s, {u"local_drink"_s}},
        {u"cocktail"_s, u"Cocktail"_s, u"Boissons"_s, {u"local_bar"_s}},
        {u"smoothie"_s, u"Smoothie"_s, u"Boissons"_s, {u"blender"_s}},
        {u"cake"_s, u"Pâtisserie"_s, u"Boissons"_s, {u"cake"_s}},
        {u"icecream"_s, u"Glace"_s, u"Boissons"_s, {u"icecream"_s}},
        {u"cookie"_s, u"Cookie"_s, u"Boissons"_s, {u"cookie"_s}},
        {u"wine"_s, u"Signature"_s, u"Boissons"_s, {u"wine_bar"_s}},
        {u"lounge"_s, u"Lounge"_s, u"Boissons"_s, {u"nightlife"_s}},
        {u"dinein"_s, u"Sur Place"_s, u"Service"_s, {u"table_restaurant"_s}},
        {u"takeaway"_s, u"À Emporter"_s, u"Service"_s, {u"takeout_dining"_s}},
        {u"bag"_s, u"Panier"_s, u"Service"_s, {u"shopping_bag"_s}},
        {u"delivery"_s, u"Livraison"_s, u"Service"_s, {u"delivery_dining"_s}},
        {u"clock"_s, u"Rapide"_s, u"Service"_s, {u"schedule"_s}},
        {u"timer"_s, u"Limité"_s, u"Service"_s, {u"timer"_s}},
        {u"group"_s, u"Famille"_s, u"Service"_s, {u"groups"_s}},
        {u"favorite"_s, u"Cœur"_s, u"Service"_s, {u"favorite"_s}},
        {u"thumbup"_s, u"Parfait"_s, u"Service"_s, {u"thumb_up"_s}},
        {u"celebration"_s, u"Spécial"_s, u"Service"_s, {u"celebration"_s}},
        {u"sell"_s, u"Prix"_s, u"Qualité"_s, {u"sell"_s}},
        {u"payments"_s, u"Tarif"_s, u"Qualité"_s, {u"payments"_s}},
        {u"savings"_s, u"Économie"_s, u"Qualité"_s, {u"savings"_s}},
        {u"eco"_s, u"Frais / Bio"_s, u"Qualité"_s, {u"eco"_s}},
        {u"spa"_s, u"Healthy"_s, u"Qualité"_s, {u"spa"_s}},
        {u"spicy"_s, u"Épicé"_s, u"Qualité"_s, {u"whatshot"_s}},
        {u"cold"_s, u"Glacé"_s, u"Qualité"_s, {u"ac_unit"_s}},
        {u"sunny"_s, u"Terrasse"_s, u"Qualité"_s, {u"wb_sunny"_s}},
        {u"night"_s, u"Soirée"_s, u"Qualité"_s, {u"dark_mode"_s}},
        {u"diamond"_s, u"Luxe"_s, u"Qualité"_s, {u"diamond"_s}},
    };
    return options;
}
