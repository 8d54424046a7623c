/*
 * Picks an icon glyph for a preset key or a category name. Preset keys are compared exactly, while
 * category names are searched for keywords in two ordered tables. iconForCategory tries the
 * culinary table first and hands the unchanged name to KorvaCategoryIcons::forCategory, which
 * tries the generic table and ends at restaurant_menu. In both tables the first matching row wins,
 * so row order is part of the behaviour, and keywords must be in lower case because names are
 * lower-cased before the search.
 */
#include "utils/culinary_art_icons.h"

#include <optional>
#include <QList>
#include <QRegularExpression>

using namespace Qt::StringLiterals;

namespace {

struct Keyword {
    QString text;
    /// Set for a keyword matched between word boundaries instead of anywhere ("bar" must not hit "barbecue").
    std::optional<QRegularExpression> word;
};

// The text is escaped, so punctuation in a keyword is matched literally and not as a pattern.
Keyword wholeWord(const QString &text)
{
    // Without the Unicode-properties option \b looks at ASCII word characters only.
    return {text, QRegularExpression(u"\\b"_s + QRegularExpression::escape(text) + u"\\b"_s)};
}

struct KeywordRule {
    QList<Keyword> keywords;
    KorvaGlyph glyph;
};

KorvaGlyph roundGlyph(const QString &name)
{
    return KorvaGlyph{.name = name};
}

bool matches(const Keyword &keyword, const QString &text)
{
    // A keyword with a pattern is judged by that pattern alone; its plain text is not searched as
    // well.
    return keyword.word ? keyword.word->match(text).hasMatch() : text.contains(keyword.text);
}

// Rows are tried from top to bottom, and a later row is never weighed against an earlier one. The
// pointer refers into the table passed in, so that table has to outlive its use; both callers pass
// function-local statics.
const KorvaGlyph *firstMatch(const QList<KeywordRule> &rules, const QString &text)
{
    for (const KeywordRule &rule : rules) {
        for (const Keyword &keyword : rule.keywords) {
            if (matches(keyword, text))
                return &rule.glyph;
        }
    }
    return nullptr;
}

const QList<KeywordRule> &culinaryRules()
{
    // Built on the first call and then shared, so the patterns are compiled once. "Menu burger"
    // meets the burger row before the menu row and gives lunch_dining. Accents are not folded,
    // which is why both "café" and "cafe" are listed.
    static const QList<KeywordRule> rules = {
        {{{u"burger"_s}, {u"smash"_s}, {u"sandwich"_s}}, roundGlyph(u"lunch_dining"_s)},
        {{{u"pizza"_s}, {u"italien"_s}, {u"pasta"_s}}, roundGlyph(u"local_pizza"_s)},
        {{{u"taco"_s}, {u"wrap"_s}, {u"shawarma"_s}, {u"panini"_s}, {u"kebab"_s}, {u"burrito"_s}},
         roundGlyph(u"kebab_dining"_s)},
        {{{u"café"_s},
          {u"cafe"_s},
          {u"coffee"_s},
          {u"thé"_s},
          {u"petit-déj"_s},
          {u"bakery"_s},
          {u"boulangerie"_s}},
         roundGlyph(u"coffee"_s)},
        {{{u"boisson"_s}, {u"soda"_s}, {u"jus"_s}, {u"cocktail"_s}, wholeWord(u"bar"_s)},
         roundGlyph(u"local_bar"_s)},
        // "gâteau" contains "eau": its row must come first.
        {{{u"gâteau"_s}}, roundGlyph(u"icecream"_s)},
        {{{u"eau"_s}}, roundGlyph(u"local_bar"_s)},
        {{{u"dessert"_s}, {u"glace"_s}, {u"pâtiss"_s}, {u"patiss"_s}, {u"sucré"_s}, {u"tiramisu"_s}},
         roundGlyph(u"icecream"_s)},
        {{{u"salade"_s}, {u"poke"_s}, {u"healthy"_s}, {u"bowl"_s}, {u"végé"_s}, {u"vegan"_s}},
         roundGlyph(u"ramen_dining"_s)},
        {{{u"viande"_s}, {u"grill"_s}, {u"steak"_s}, {u"bbq"_s}, {u"poulet"_s}, {u"rotisserie"_s}},
         roundGlyph(u"outdoor_grill"_s)},
        {{{u"poisson"_s}, {u"mer"_s}, {u"sushi"_s}, {u"seafood"_s}}, roundGlyph(u"set_meal"_s)},
        {{{u"menu"_s}, {u"formule"_s}, {u"combo"_s}, {u"box"_s}}, roundGlyph(u"fastfood"_s)},
        {{{u"entrée"_s}, {u"entree"_s}, {u"soupe"_s}}, roundGlyph(u"soup_kitchen"_s)},
        {{{u"frite"_s}, {u"snack"_s}, {u"tapas"_s}}, roundGlyph(u"tapas"_s)},
    };
    return rules;
}

const QList<KeywordRule> &genericRules()
{
    // Consulted only after the culinary rows have failed when the search starts in
    // iconForCategory. "Support téléphone" gives smartphone, because that row stands above the one
    // holding "support".
    static const QList<KeywordRule> rules = {
        {{{u"smartphone"_s}, {u"téléphone"_s}, {u"iphone"_s}}, roundGlyph(u"smartphone"_s)},
        {{{u"audio"_s}, {u"casque"_s}, {u"écouteur"_s}}, roundGlyph(u"headphones"_s)},
        {{{u"gaming"_s}, {u"console"_s}, {u"ps5"_s}}, roundGlyph(u"sports_esports"_s)},
        {{{u"montre"_s}, {u"watch"_s}}, roundGlyph(u"watch"_s)},
        {{{u"photo"_s}, {u"vidéo"_s}, {u"caméra"_s}}, roundGlyph(u"photo_camera"_s)},
        {{{u"réseau"_s}, {u"wifi"_s}, {u"smart home"_s}}, roundGlyph(u"router"_s)},
        {{{u"service"_s}, {u"sav"_s}, {u"réparation"_s}},
         KorvaGlyph{.name = u"build_circle"_s, .outlined = true}},
        {{{u"stockage"_s}, {u"ssd"_s}, {u"usb"_s}}, roundGlyph(u"storage"_s)},
        {{{u"auto"_s}, {u"voiture"_s}, {u"support"_s}}, roundGlyph(u"directions_car"_s)},
        {{{u"tablette"_s}, {u"pc"_s}, {u"ordinateur"_s}}, roundGlyph(u"laptop_mac"_s)},
        {{{u"énergie"_s}, {u"solaire"_s}, {u"batterie"_s}}, roundGlyph(u"bolt"_s)},
        {{{u"accessoire"_s}, {u"câble"_s}, {u"chargeur"_s}}, roundGlyph(u"cable"_s)},
    };
    return rules;
}

bool isAllCategories(const QString &lowerName)
{
    // The whole name has to be equal, so "tous les burgers" still goes through the keyword search.
    return lowerName.isEmpty() || lowerName == u"tous" || lowerName == u"all";
}

} // namespace

KorvaGlyph HospitalityCulinaryArt::iconForPresetId(const QString &presetKey)
{
    if (presetKey == u"smash_burger")
        return roundGlyph(u"lunch_dining"_s);
    if (presetKey == u"french_tacos")
        return roundGlyph(u"kebab_dining"_s);
    if (presetKey == u"artisan_pizza")
        return roundGlyph(u"local_pizza"_s);
    if (presetKey == u"coffee_bakery")
        return roundGlyph(u"coffee"_s);
    if (presetKey == u"steakhouse_lounge")
        return roundGlyph(u"outdoor_grill"_s);
    if (presetKey == u"poke_healthy")
        return roundGlyph(u"ramen_dining"_s);
    // Case and blanks count in the comparisons above: "Smash_Burger" ends here.
    return roundGlyph(u"restaurant_menu"_s);
}

KorvaGlyph HospitalityCulinaryArt::iconForCategory(const QString &categoryName)
{
    // Not trimmed here: a blank name reaches the fallback, which trims it to the grid glyph.
    const QString name = categoryName.toLower();
    if (isAllCategories(name))
        return roundGlyph(u"grid_view"_s);
    // Food words win over generic ones: "Support grill" gives outdoor_grill, although the generic
    // table knows "support".
    if (const KorvaGlyph *glyph = firstMatch(culinaryRules(), name))
        return *glyph;
    // The original name is passed because forCategory does its own trimming and lower-casing. That
    // is how " Tous " still becomes grid_view: the untrimmed comparison above misses it and the
    // trimmed one there finds it.
    return KorvaCategoryIcons::forCategory(categoryName);
}

KorvaGlyph KorvaCategoryIcons::forCategory(const QString &categoryName)
{
    const QString name = categoryName.trimmed().toLower();
    if (isAllCategories(name))
        return roundGlyph(u"grid_view"_s);
    if (const KorvaGlyph *glyph = firstMatch(genericRules(), name))
        return *glyph;
    // Reached when neither the all-categories names nor a generic keyword fit.
    return roundGlyph(u"restaurant_menu"_s);
}
