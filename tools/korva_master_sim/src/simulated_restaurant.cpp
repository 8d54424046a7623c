/*
 * Builds the fixed JSON data that a simulated restaurant master hands out: brand identity,
 * products, categories, floors and tables. The public functions keep no state, so they can be
 * called in any order and each call builds its result afresh. Products and categories are read row
 * by row from constant tables; the rest is written out in place, with helpers filling the fields
 * that repeat. The parts refer to one another by category name, product id and floor id, so a
 * changed one has to be changed wherever it appears. The media manifest is the one input, and it
 * decides just the logo and the slide images.
 */
#include "simulated_restaurant.h"

#include <cmath>
#include <QStringList>

namespace {

// One product as kProducts writes it. The rows are filled by position, so a field added or moved
// here means editing each row in the same way. The text fields point at string literals, which
// live as long as the program, so nothing has to be freed.
struct ProductRow {
    int id;
    const char *ref;
    const char *label;
    // Price with tax included. The price without tax and the cost price are not stored: products()
    // works both out from this one.
    double priceTtc;
    // Has to be spelled exactly as in kCategories, accents and ampersand included, because the
    // name is the sole link between a product and its category.
    const char *category;
    const char *station;
    const char *course;
    double stock;
};

// Labels are UTF-8 (accents), read with QString::fromUtf8.
const ProductRow kProducts[] = {
    {2001, "BRG-01", "Double Smash Burger", 85, "Burgers & Grill", "grill", "main", 60},
    {2002, "BRG-02", "Cheeseburger classique", 65, "Burgers & Grill", "grill", "main", 60},
    {2003, "BRG-03", "Chicken Crispy Burger", 72, "Burgers & Grill", "grill", "main", 45},
    {2004, "GRL-01", "Brochettes de poulet marinées", 78, "Burgers & Grill", "grill", "main", 30},
    {2005, "GRL-02", "Entrecôte grillée 300 g", 145, "Burgers & Grill", "grill", "main", 18},
    {2101, "TAC-01", "Tacos poulet", 55, "Tacos & Wraps", "hot", "main", 70},
    {2102, "TAC-02", "Tacos viande hachée", 60, "Tacos & Wraps", "hot", "main", 50},
    {2103, "WRP-01", "Wrap falafel", 48, "Tacos & Wraps", "hot", "main", 35},
    {2201, "PIZ-01", "Pizza Margherita", 60, "Pizzas", "pizza", "main", 40},
    {2202, "PIZ-02", "Pizza quatre fromages", 78, "Pizzas", "pizza", "main", 30},
    {2203, "PIZ-03", "Pizza chorizo piquante", 75, "Pizzas", "pizza", "main", 30},
    {2301, "ACC-01", "Frites maison", 20, "Accompagnements", "hot", "side", 150},
    {2302, "ACC-02", "Onion rings", 25, "Accompagnements", "hot", "side", 80},
    {2401, "ENT-01", "Salade César", 55, "Entrées & Salades", "cold", "starter", 30},
    {2402, "ENT-02", "Houmous & pain pita", 35, "Entrées & Salades", "cold", "starter", 40},
    {2501, "BOI-01", "Citronnade menthe", 22, "Boissons", "bar", "drinks", 120},
    {2502, "BOI-02", "Jus d'orange pressé", 25, "Boissons", "bar", "drinks", 100},
    {2503, "BOI-03", "Thé à la menthe", 15, "Boissons", "bar", "drinks", 200},
    {2504, "BOI-04", "Espresso", 12, "Boissons", "bar", "drinks", 300},
    {2505, "BOI-05", "Milkshake vanille", 35, "Boissons", "bar", "drinks", 60},
    {2601, "DES-01", "Tiramisu", 40, "Desserts", "dessert", "dessert", 25},
    {2602, "DES-02", "Fondant au chocolat", 45, "Desserts", "dessert", "dessert", 25},
    {2603, "DES-03", "Cheesecake fruits rouges", 42, "Desserts", "dessert", "dessert", 20},
};

// The order here is the display order: categories() numbers the names from 0 as it reads them, so
// moving a name renumbers those it passes. A category used in kProducts needs its name here too,
// or its products would point to a category that is not sent.
const char *const kCategories[] = {"Burgers & Grill",   "Tacos & Wraps", "Pizzas",  "Accompagnements",
                                   "Entrées & Salades", "Boissons",      "Desserts"};

// Turns a table's bytes into a QString with the encoding stated, so "Entrées" keeps its accent and
// the code does not lean on Qt's implicit conversion from char pointers, which a build may turn
// off.
QString utf8(const char *text)
{
    return QString::fromUtf8(text);
}

double roundedToCents(double amount)
{
    // Scales to cents, rounds to a whole number and scales back. std::round takes halves away from
    // zero, so 0.125 becomes 12.5, then 13, then 0.13. The result is still a double, the nearest
    // one to that amount.
    return std::round(amount * 100.0) / 100.0;
}

/// The name under which the identity refers to a manifest entry.
QString mediaReference(const QJsonObject &entry)
{
    // Trimmed before the test, so a path made of spaces counts as missing and the filename takes
    // its place. When both are missing or blank the result is empty, which visualIdentity() takes
    // as the sign to skip the entry.
    const QString original = entry.value(QStringLiteral("original_path")).toString().trimmed();
    return original.isEmpty() ? entry.value(QStringLiteral("filename")).toString().trimmed() : original;
}

// Builds one promotional slide with the settings that all of them share. The image and the two
// links start as JSON null and are filled in later by visualIdentity(), so a slide that gets
// neither still carries the keys. Nine of the parameters are strings in a row: the compiler cannot
// notice two that are swapped.
QJsonObject banner(const QString &id, const QString &title, const QString &subtitle, const QString &badge,
                   const QString &price, const QString &from, const QString &to, const QString &transition,
                   const QString &animation)
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), title},
        {QStringLiteral("subtitle"), subtitle},
        {QStringLiteral("badge_text"), badge},
        {QStringLiteral("price_text"), price},
        {QStringLiteral("image_path"), QJsonValue::Null},
        {QStringLiteral("gradient_start_hex"), from},
        {QStringLiteral("gradient_end_hex"), to},
        {QStringLiteral("linked_category"), QJsonValue::Null},
        {QStringLiteral("is_active"), true},
        {QStringLiteral("media_type"), QStringLiteral("auto")},
        {QStringLiteral("transition_style"), transition},
        {QStringLiteral("title_animation"), animation},
        {QStringLiteral("duration_seconds"), 7},
        {QStringLiteral("overlay_darkness"), 0.45},
        {QStringLiteral("linked_product_id"), QJsonValue::Null},
        {QStringLiteral("media_fit"), QStringLiteral("cover")},
        {QStringLiteral("media_alignment"), QStringLiteral("center")},
        {QStringLiteral("badge_icon"), QStringLiteral("auto")},
        {QStringLiteral("price_icon"), QStringLiteral("sell")},
    };
}

// Builds one table row. What differs from table to table comes in as a parameter; the height,
// kind, rates and relay settings are the same for each of them. The floor id must be one that
// floors() gives.
QJsonObject table(const QString &id, const QString &floorId, const QString &name, int seats,
                  const QString &shape, double x, double y, double width, const QString &status, int guests,
                  double total, const QString &waiter)
{
    QJsonObject row{
        {QStringLiteral("id"), id},
        {QStringLiteral("floor_id"), floorId},
        {QStringLiteral("number_or_name"), name},
        {QStringLiteral("seats"), seats},
        {QStringLiteral("shape"), shape},
        {QStringLiteral("pos_x"), x},
        {QStringLiteral("pos_y"), y},
        {QStringLiteral("width"), width},
        {QStringLiteral("height"), 110},
        {QStringLiteral("status"), status},
        {QStringLiteral("guest_count"), guests},
        {QStringLiteral("total_amount"), total},
        {QStringLiteral("table_kind"), QStringLiteral("dining")},
        {QStringLiteral("hourly_rate"), 60},
        {QStringLiteral("per_game_rate"), 10},
        {QStringLiteral("relay_type"), QStringLiteral("none")},
        {QStringLiteral("relay_channel"), 1},
    };
    // A table without a waiter has no "waiter_name" key at all, rather than an empty name, so a
    // reader has to cope with the key being absent.
    if (!waiter.isEmpty())
        row.insert(QStringLiteral("waiter_name"), waiter);
    return row;
}

} // namespace

// The identity takes its "brand_name" from here, but the ticker message in visualIdentity() spells
// the name out in its own text, so a new name has to be written in both places.
QString SimulatedRestaurant::storeName()
{
    return QStringLiteral("Bistro Korva");
}

// The slides' price texts carry this symbol inside their literals, so changing it here does not
// change them.
QString SimulatedRestaurant::currencySymbol()
{
    return QStringLiteral("DH");
}

// tables() picks from this list by position, 0 to 3. Removing a name would make it read past the
// end, and reordering the names hands the tables to other waiters.
QStringList SimulatedRestaurant::waiterNames()
{
    return {QStringLiteral("Yasmine"), QStringLiteral("Karim"), QStringLiteral("Sofia"),
            QStringLiteral("Mehdi")};
}

// Works in three passes over the same four slides: build them, link them to the catalogue, then
// give them images from the manifest. An empty manifest leaves the last pass with nothing to do,
// so the logo and the image paths stay null.
QJsonObject SimulatedRestaurant::visualIdentity(const QJsonArray &mediaManifest)
{
    QJsonArray banners{
        banner(QStringLiteral("sim_banner_smash"), QStringLiteral("MENU SMASH SIGNATURE"),
               QStringLiteral("Double Smash Burger, frites maison croustillantes et citronnade menthe"),
               QStringLiteral("BEST-SELLER"), QStringLiteral("109,00 DH"), QStringLiteral("#B91C1C"),
               QStringLiteral("#7F1D1D"), QStringLiteral("kenBurns"), QStringLiteral("slideUp")),
        banner(QStringLiteral("sim_banner_tacos"), QStringLiteral("TACOS GRATINÉ XXL"),
               QStringLiteral("Tacos poulet, sauce fromagère maison et frites à l'intérieur"),
               QStringLiteral("NOUVEAUTÉ"), QStringLiteral("59,00 DH"), QStringLiteral("#EA580C"),
               QStringLiteral("#7C2D12"), QStringLiteral("zoomFade"), QStringLiteral("popImpact")),
        banner(QStringLiteral("sim_banner_dessert"), QStringLiteral("PAUSE GOURMANDE"),
               QStringLiteral("Tiramisu ou fondant au chocolat, accompagné d'un espresso"),
               QStringLiteral("ÉDITION LIMITÉE"), QStringLiteral("49,00 DH"), QStringLiteral("#047857"),
               QStringLiteral("#064E3B"), QStringLiteral("slide"), QStringLiteral("shimmer")),
        banner(QStringLiteral("sim_banner_kiosk"), QStringLiteral("COMMANDEZ À LA BORNE"),
               QStringLiteral("Sans file d'attente : suivez votre numéro à l'écran et retirez au comptoir"),
               QStringLiteral("ZÉRO ATTENTE"), QStringLiteral("Sur place & à emporter"),
               QStringLiteral("#1D4ED8"), QStringLiteral("#1E3A8A"), QStringLiteral("fade"),
               QStringLiteral("fade")),
    };
    // One row for each slide, matched by position. The loop below runs over the slides and indexes
    // this array with the same number, so a slide added above needs a row here as well. A null
    // category marks a slide that advertises no product, as the kiosk one does, and leaves both of
    // its links null.
    const struct {
        const char *category;
        int productId;
    } links[] = {{"Burgers & Grill", 2001}, {"Tacos & Wraps", 2101}, {"Desserts", 2601}, {nullptr, 0}};
    for (qsizetype i = 0; i < banners.size(); ++i) {
        // toObject() gives a copy, so the changed slide has to be stored back into the array at
        // the end of the loop; without that the links would be lost.
        QJsonObject slide = banners.at(i).toObject();
        if (links[i].category) {
            slide.insert(QStringLiteral("linked_category"), utf8(links[i].category));
            slide.insert(QStringLiteral("linked_product_id"), links[i].productId);
        }
        banners[i] = slide;
    }

    // Null serves twice: it is the value sent when no logo is found, and during the loop it tells
    // that none has been found yet.
    QJsonValue logo = QJsonValue::Null;
    QStringList slideMedia;
    for (const QJsonValue &value : mediaManifest) {
        const QJsonObject entry = value.toObject();
        const QString reference = mediaReference(entry);
        if (reference.isEmpty())
            continue;
        // The filename is searched along with the reference, so an entry whose original path says
        // nothing of a logo is still recognised when its filename does. The case of the letters
        // does not matter.
        const QString names =
            reference + QLatin1Char(' ') + entry.value(QStringLiteral("filename")).toString();
        // The first match becomes the logo and does not go to the slides. A later entry that also
        // matches is treated as an ordinary slide image, because the logo is no longer null by
        // then.
        if (logo.isNull() && names.contains(QLatin1StringView("logo"), Qt::CaseInsensitive))
            logo = reference;
        else
            slideMedia.append(reference);
    }
    // Stops at the shorter of the two lists. With "logo.png", "a.jpg" and "b.jpg", the logo takes
    // the first, slides 0 and 1 get the other two, and slides 2 and 3 keep a null image. With six
    // slide images, the last two are left out.
    for (qsizetype i = 0; i < banners.size() && i < slideMedia.size(); ++i) {
        QJsonObject slide = banners.at(i).toObject();
        slide.insert(QStringLiteral("image_path"), slideMedia.at(i));
        banners[i] = slide;
    }

    // The category maps below are keyed by names from kCategories, and the badges by product ids
    // written as text, since JSON keys are strings: "2001" stands for the product with id 2001.
    // Not every category or product has an entry.
    return {
        {QStringLiteral("brand_name"), storeName()},
        {QStringLiteral("brand_slogan"),
         QStringLiteral("Cuisine de rue, faite minute, servie avec le sourire")},
        {QStringLiteral("logo_path"), logo},
        {QStringLiteral("preset_id"), QStringLiteral("burger_red_gold")},
        {QStringLiteral("primary_color_hex"), QStringLiteral("#C2410C")},
        {QStringLiteral("secondary_color_hex"), QStringLiteral("#FACC15")},
        {QStringLiteral("background_style"), QStringLiteral("warm_dark")},
        {QStringLiteral("card_border_radius"), 18},
        {QStringLiteral("welcome_headline"), QStringLiteral("BIENVENUE AU BISTRO")},
        {QStringLiteral("cta_button_text"), QStringLiteral("TOUCHER POUR COMMANDER")},
        {QStringLiteral("show_attract_carousel"), true},
        {QStringLiteral("show_catalog_top_banner"), true},
        {QStringLiteral("carousel_interval_seconds"), 6},
        {QStringLiteral("promo_banners"), banners},
        {QStringLiteral("category_emojis"),
         QJsonObject{{QStringLiteral("Burgers & Grill"), QStringLiteral("🍔")},
                     {QStringLiteral("Tacos & Wraps"), QStringLiteral("icon:tacos")},
                     {QStringLiteral("Pizzas"), QStringLiteral("icon:pizza")},
                     {QStringLiteral("Boissons"), QStringLiteral("icon:drinks")},
                     {QStringLiteral("Desserts"), QStringLiteral("icon:dessert")}}},
        {QStringLiteral("category_subtitles"),
         QJsonObject{
             {QStringLiteral("Burgers & Grill"), QStringLiteral("Viande fraîche hachée chaque matin")},
             {QStringLiteral("Boissons"), QStringLiteral("Pressées minute")}}},
        {QStringLiteral("product_badges"),
         QJsonObject{{QStringLiteral("2001"), QStringLiteral("BEST-SELLER")},
                     {QStringLiteral("2101"), QStringLiteral("NOUVEAU")},
                     {QStringLiteral("2601"), QStringLiteral("FAIT MAISON")}}},
        {QStringLiteral("upsell_enabled"), true},
        {QStringLiteral("upsell_category"), QStringLiteral("Accompagnements")},
        {QStringLiteral("logo_frame_style"), QStringLiteral("none")},
        {QStringLiteral("logo_scale"), QStringLiteral("large")},
        {QStringLiteral("show_brand_name_under_logo"), true},
        {QStringLiteral("typography_style"), QStringLiteral("street")},
        {QStringLiteral("attract_overlay_opacity"), 0.4},
        {QStringLiteral("tv_use_brand_identity"), true},
        {QStringLiteral("tv_ticker_message"),
         QStringLiteral(
             "Bienvenue au Bistro Korva • Votre numéro s'affiche dès que votre commande est prête • "
             "Présentez votre ticket au comptoir")},
    };
}

QJsonArray SimulatedRestaurant::products()
{
    QJsonArray rows;
    for (const ProductRow &row : kProducts) {
        // The amounts without tax follow from the price with tax: 85 at a 10 % rate gives 85 / 1.1
        // = 77.2727, sent as 77.27, and a cost price of 85 * 0.3 = 25.5. The divisor and
        // "vat_rate" state the same rate in two forms and have to change together.
        rows.append(QJsonObject{
            {QStringLiteral("id"), row.id},
            {QStringLiteral("ref"), utf8(row.ref)},
            {QStringLiteral("label"), utf8(row.label)},
            {QStringLiteral("price_ttc"), row.priceTtc},
            {QStringLiteral("price_ht"), roundedToCents(row.priceTtc / 1.1)},
            {QStringLiteral("vat_rate"), 10},
            {QStringLiteral("cost_price_ht"), roundedToCents(row.priceTtc * 0.3)},
            {QStringLiteral("stock_reel"), row.stock},
            {QStringLiteral("is_service"), 0},
            {QStringLiteral("category"), utf8(row.category)},
            {QStringLiteral("image_path"), QJsonValue::Null},
            {QStringLiteral("kitchen_station"), utf8(row.station)},
            {QStringLiteral("default_course"), utf8(row.course)},
            {QStringLiteral("is_86"), 0},
            {QStringLiteral("min_stock_alert"), 5},
        });
    }
    return rows;
}

QJsonArray SimulatedRestaurant::categories()
{
    QJsonArray rows;
    int order = 0;
    // The counter goes up once per name, which gives "display_order" 0 for the first category and
    // 6 for the seventh.
    for (const char *name : kCategories)
        rows.append(
            QJsonObject{{QStringLiteral("name"), utf8(name)}, {QStringLiteral("display_order"), order++}});
    return rows;
}

// tables() refers to these two floors by id. The grid sizes bound the positions used there: the
// rightmost table of the main room starts at 720 and is 110 wide, so it ends at 830, inside 1200.
QJsonArray SimulatedRestaurant::floors()
{
    // "is_active" as 0/1, the way the master stores it.
    return {
        QJsonObject{{QStringLiteral("id"), QStringLiteral("floor_salle")},
                    {QStringLiteral("name"), QStringLiteral("Salle principale")},
                    {QStringLiteral("order_index"), 0},
                    {QStringLiteral("grid_width"), 1200},
                    {QStringLiteral("grid_height"), 800},
                    {QStringLiteral("color_hex"), QStringLiteral("#1F2937")},
                    {QStringLiteral("is_active"), 1}},
        QJsonObject{{QStringLiteral("id"), QStringLiteral("floor_terrasse")},
                    {QStringLiteral("name"), QStringLiteral("Terrasse")},
                    {QStringLiteral("order_index"), 1},
                    {QStringLiteral("grid_width"), 1000},
                    {QStringLiteral("grid_height"), 600},
                    {QStringLiteral("color_hex"), QStringLiteral("#065F46")},
                    {QStringLiteral("is_active"), 1}},
    };
}

// Twelve tables over both floors, in a mix of states. The figures agree with one another: a free
// table has no guests, a zero total and no waiter, and no table seats more guests than it has
// places. Tables on the same floor do not overlap, which a changed position or width should
// preserve.
QJsonArray SimulatedRestaurant::tables()
{
    const QString salle = QStringLiteral("floor_salle");
    const QString terrasse = QStringLiteral("floor_terrasse");
    const QStringList waiters = waiterNames();
    const QString free = QStringLiteral("free");
    const QString occupied = QStringLiteral("occupied");
    const QString sent = QStringLiteral("kitchenSent");
    return {
        table(QStringLiteral("table_t1"), salle, QStringLiteral("T1"), 2, QStringLiteral("round"), 80, 80,
              110, occupied, 2, 142, waiters[0]),
        table(QStringLiteral("table_t2"), salle, QStringLiteral("T2"), 4, QStringLiteral("square"), 250, 80,
              110, sent, 4, 318, waiters[0]),
        table(QStringLiteral("table_t3"), salle, QStringLiteral("T3"), 4, QStringLiteral("square"), 420, 80,
              110, free, 0, 0, {}),
        table(QStringLiteral("table_t4"), salle, QStringLiteral("T4"), 6, QStringLiteral("rectangle"), 590,
              80, 160, sent, 5, 466, waiters[1]),
        table(QStringLiteral("table_t5"), salle, QStringLiteral("T5"), 4, QStringLiteral("square"), 80, 260,
              110, occupied, 3, 205, waiters[1]),
        table(QStringLiteral("table_t6"), salle, QStringLiteral("T6"), 4, QStringLiteral("booth"), 250, 260,
              150, free, 0, 0, {}),
        table(QStringLiteral("table_t7"), salle, QStringLiteral("T7"), 8, QStringLiteral("rectangle"), 460,
              260, 200, sent, 7, 689, waiters[2]),
        table(QStringLiteral("table_t8"), salle, QStringLiteral("T8"), 2, QStringLiteral("round"), 720, 260,
              110, free, 0, 0, {}),
        table(QStringLiteral("table_t9"), terrasse, QStringLiteral("T9"), 4, QStringLiteral("square"), 80, 80,
              110, occupied, 2, 96, waiters[3]),
        table(QStringLiteral("table_t10"), terrasse, QStringLiteral("T10"), 4, QStringLiteral("square"), 250,
              80, 110, sent, 4, 274, waiters[3]),
        table(QStringLiteral("table_t11"), terrasse, QStringLiteral("T11"), 2, QStringLiteral("round"), 420,
              80, 110, free, 0, 0, {}),
        table(QStringLiteral("table_t12"), terrasse, QStringLiteral("T12"), 6, QStringLiteral("booth"), 590,
              80, 160, occupied, 6, 512, waiters[2]),
    };
}
