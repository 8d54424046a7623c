// Demo mode: a fictitious restaurant mirrored without any master, for showing the board offline.
#include <QTimer>

#include "korva_satellite_client.h"
#include "utils/currency_formatter.h"

namespace {

// Shared by the tables and the kitchen orders, so that an order names the same waiter as its
// table.
const QString kWaiterA = QStringLiteral("Yasmine");
const QString kWaiterB = QStringLiteral("Karim");
const QString kWaiterC = QStringLiteral("Sofia");
// Products, the category lists and the banners' links all use these constants; a category typed by
// hand elsewhere could stop matching.
const QString kCatStarters = QStringLiteral("Entrées");
const QString kCatGrill = QStringLiteral("Burgers & Grill");
const QString kCatDrinks = QStringLiteral("Boissons");
const QString kCatDesserts = QStringLiteral("Desserts");

// The reference, station and course are plain ASCII and go through fromLatin1. The label and
// category arrive as QString because their accents would be garbled that way. Both prices are
// passed in, not derived: at the fixed 10 % rate, 65 with tax is 65 / 1.10 = 59.09 without.
Product demoProduct(qint64 id, const char *ref, const QString &label, double priceTtc, double priceHt,
                    const QString &category, const char *station, const char *course, double stock)
{
    return Product({.id = id,
                    .ref = QString::fromLatin1(ref),
                    .label = label,
                    .priceTtc = priceTtc,
                    .priceHt = priceHt,
                    .vatRate = 10,
                    .costPriceHt = 0,
                    .stockReel = stock,
                    .isService = 0,
                    .category = category,
                    .kitchenStation = QString::fromLatin1(station),
                    .defaultCourse = QString::fromLatin1(course)});
}

// Tabs and kitchen orders refer to these products by number, 1001 to 1010. Removing or renumbering
// one means changing those references too, since productById() has no answer for an unknown id.
QList<Product> demoProducts()
{
    return {
        demoProduct(1001, "ENT-01", QStringLiteral("Salade César Poulet Grillé"), 65, 59.09, kCatStarters,
                    "coldKitchen", "starter", 40),
        demoProduct(1002, "ENT-02", QStringLiteral("Burrata Crémeuse & Tomates Confites"), 72, 65.45,
                    kCatStarters, "coldKitchen", "starter", 30),
        demoProduct(1003, "BRG-01", QStringLiteral("Classic Smash Burger Double"), 85, 77.27, kCatGrill,
                    "grill", "main", 50),
        demoProduct(1004, "BRG-02", QStringLiteral("Entrecôte Grillée 300g & Frites Maison"), 145, 131.82,
                    kCatGrill, "grill", "main", 25),
        demoProduct(1005, "BRG-03", QStringLiteral("Suprême de Volaille Sauce Champignons"), 98, 89.09,
                    kCatGrill, "hotKitchen", "main", 35),
        demoProduct(1006, "DRK-01", QStringLiteral("Citronnade Menthe Fraîche Maison"), 28, 25.45, kCatDrinks,
                    "bar", "drinks", 80),
        demoProduct(1007, "DRK-02", QStringLiteral("Jus d'Orange Pressé Minute"), 25, 22.73, kCatDrinks,
                    "bar", "drinks", 80),
        demoProduct(1008, "DRK-03", QStringLiteral("Espresso Arabica Intense"), 18, 16.36, kCatDrinks, "bar",
                    "drinks", 120),
        demoProduct(1009, "DES-01", QStringLiteral("Fondant au Chocolat Noir & Glace Vanille"), 48, 43.64,
                    kCatDesserts, "dessert", "dessert", 28),
        demoProduct(1010, "DES-02", QStringLiteral("Tiramisu Artisanal au Café"), 45, 40.91, kCatDesserts,
                    "dessert", "dessert", 30),
    };
}

// Searches linearly and returns a reference into the given list, so the list must outlive it and
// stay unmodified while it is used.
const Product &productById(const QList<Product> &products, qint64 id)
{
    for (const Product &product : products) {
        if (product.id() == id)
            return product;
    }
    // Reaching this point is undefined behaviour, not an error that can be caught. Each id passed
    // in must therefore exist in demoProducts().
    Q_UNREACHABLE();
}

// One row of the table plan below. The rows are filled by position, so the order of these fields
// must match the order of the values in demoTables().
struct DemoTable {
    const char *id;
    const char *floorId;
    const char *name;
    qint64 seats;
    TableShape shape;
    // Positions are per floor: T1 and T5 both sit at 80, 80 but on different floors.
    double posX;
    double posY;
    // Only the width varies from row to row; demoTables() gives every table a height of 110.
    double width;
    TableStatus status;
    std::optional<QString> waiter;
    // An age instead of a time, so the tables look freshly seated whenever the demo is entered.
    // Empty for a free table.
    std::optional<int> seatedMinutesAgo;
    // Typed in, not summed from the tab. T1 shows 198, which is two burgers at 85 plus one
    // lemonade at 28, so a change of price or quantity there must be carried over by hand.
    double total;
    qint64 guests;
    TableKind kind;
    double hourlyRate;
    // A null pointer means no value. T2 uses demo_ko_1, the id of its order in
    // demoKitchenOrders().
    const char *activeOrderId;
    const char *activeOrderNumber;
};

// Expands the compact rows into full tables. The time comes from the caller so that tables and
// kitchen orders are dated from the same instant.
QList<RestaurantTable> demoTables(const QDateTime &now)
{
    const QList<DemoTable> rows = {
        {"demo_t1", "demo_floor_salle", "T1", 4, TableShape::square, 80, 80, 110, TableStatus::occupied,
         kWaiterA, 14, 198, 2, TableKind::dining, 60, nullptr, nullptr},
        {"demo_t2", "demo_floor_salle", "T2", 4, TableShape::square, 250, 80, 110, TableStatus::kitchenSent,
         kWaiterB, 22, 318, 3, TableKind::dining, 60, "demo_ko_1", "#101"},
        {"demo_t3", "demo_floor_salle", "T3", 6, TableShape::rectangle, 430, 80, 150,
         TableStatus::billRequested, kWaiterA, 48, 422, 4, TableKind::dining, 60, nullptr, "#102"},
        {"demo_t4", "demo_floor_salle", "T4", 2, TableShape::round, 80, 250, 110, TableStatus::free,
         std::nullopt, std::nullopt, 0, 0, TableKind::dining, 60, nullptr, nullptr},
        {"demo_b1", "demo_floor_salle", "B1", 4, TableShape::rectangle, 270, 250, 180, TableStatus::occupied,
         kWaiterC, 35, 0, 2, TableKind::billiardPool, 70, nullptr, nullptr},
        {"demo_t5", "demo_floor_terrasse", "T5", 4, TableShape::square, 80, 80, 110, TableStatus::occupied,
         kWaiterC, 10, 141, 2, TableKind::dining, 60, nullptr, nullptr},
        {"demo_t6", "demo_floor_terrasse", "T6", 4, TableShape::square, 250, 80, 110, TableStatus::free,
         std::nullopt, std::nullopt, 0, 0, TableKind::dining, 60, nullptr, nullptr},
        {"demo_t7", "demo_floor_terrasse", "T7", 6, TableShape::booth, 430, 80, 150, TableStatus::kitchenSent,
         kWaiterB, 18, 368, 4, TableKind::dining, 60, nullptr, "#103"},
    };
    // Keeps "no value" apart from an empty text: a null pointer becomes an empty optional, not an
    // empty string.
    const auto text = [](const char *value) -> std::optional<QString> {
        return value ? std::optional<QString>(QString::fromLatin1(value)) : std::nullopt;
    };
    QList<RestaurantTable> tables;
    for (const DemoTable &row : rows) {
        std::optional<QDateTime> seatedAt;
        // Minutes become negative seconds: 14 minutes gives -840. The LL suffix makes the product
        // 64-bit, the type addSecs() takes. Without an age, seatedAt stays empty.
        if (row.seatedMinutesAgo)
            seatedAt = now.addSecs(-60LL * *row.seatedMinutesAgo);
        // The billiard and relay settings are filled in for dining tables as well; tableKind is
        // what sets B1 apart. No relay is configured for any of them.
        tables.append(RestaurantTable({.id = QString::fromLatin1(row.id),
                                       .floorId = QString::fromLatin1(row.floorId),
                                       .numberOrName = QString::fromLatin1(row.name),
                                       .seats = row.seats,
                                       .shape = row.shape,
                                       .posX = row.posX,
                                       .posY = row.posY,
                                       .width = row.width,
                                       .height = 110,
                                       .status = row.status,
                                       .activeOrderId = text(row.activeOrderId),
                                       .activeOrderNumber = text(row.activeOrderNumber),
                                       .waiterName = row.waiter,
                                       .seatedAt = seatedAt,
                                       .totalAmount = row.total,
                                       .guestCount = row.guests,
                                       .tableKind = row.kind,
                                       .billiardBillingMode = BilliardBillingMode::hourly,
                                       .hourlyRate = row.hourlyRate,
                                       .nightHourlyRate = 0,
                                       .perGameRate = 10,
                                       .relayType = BilliardRelayType::none,
                                       .relayChannel = 1,
                                       .relayTriggerMode = BilliardRelayTriggerMode::lampOnOff}));
    }
    return tables;
}

// By default nothing has been sent to the kitchen and the line is not held. A sent quantity equal
// to the ordered one marks a line as fully sent, as with 4 of 4 burgers on T7.
CartItem tabLine(const QList<Product> &products, qint64 productId, double quantity, CourseType course,
                 double sent = 0, bool held = false)
{
    CartItem::Options options;
    options.sentToKitchenQty = sent;
    options.isHeld = held;
    return CartItem(productById(products, productId), quantity, course, options);
}

// Copies the id, reference and label from the product, so a kitchen line cannot disagree with the
// catalogue. The order id is passed separately and must repeat that of the enclosing order,
// because nothing here checks it.
KitchenOrderItem orderLine(const QList<Product> &products, const char *lineId, const char *orderId,
                           qint64 productId, double quantity, CourseType course, KitchenStatus status,
                           QStringList modifiers, KitchenStation station,
                           std::optional<QDateTime> preparedAt = {})
{
    const Product &product = productById(products, productId);
    return KitchenOrderItem({.id = QString::fromLatin1(lineId),
                             .kitchenOrderId = QString::fromLatin1(orderId),
                             .productId = product.id(),
                             .productRef = product.ref(),
                             .productLabel = product.label(),
                             .quantity = quantity,
                             .course = course,
                             .status = status,
                             .modifiers = std::move(modifiers),
                             .station = station,
                             .preparedAt = std::move(preparedAt)});
}

// Builds orders of several types and stages: one for a table, two from a kiosk and one takeaway.
// Only the table order carries a table id, which must match a row of demoTables().
QList<KitchenOrder> demoKitchenOrders(const QList<Product> &products, const QDateTime &now)
{
    // Ages are turned into times against the shared instant: 3 minutes gives 180 seconds earlier.
    // The takeaway order, at 8 minutes, is as old as the warning limit set in enterDemoMode().
    const auto minutesAgo = [&now](int minutes) { return now.addSecs(-60LL * minutes); };
    // Only demo_ko_4 is ready as a whole, which makes it the candidate for announceDemoPickUp().
    // In demo_ko_2 the drinks are ready but the order is still being prepared, so it is not
    // announced. Only the lines of demo_ko_4 have a preparation time.
    return {
        KitchenOrder({.id = QStringLiteral("demo_ko_1"),
                      .orderNumber = QStringLiteral("#101"),
                      .orderType = QStringLiteral("dineIn"),
                      .tableId = QStringLiteral("demo_t2"),
                      .tableName = QStringLiteral("T2"),
                      .floorName = QStringLiteral("Salle Principale"),
                      .serverName = kWaiterB,
                      .createdAt = minutesAgo(3),
                      .status = KitchenStatus::pending,
                      .items = {orderLine(products, "demo_koi_1", "demo_ko_1", 1004, 1, CourseType::main,
                                          KitchenStatus::pending,
                                          {QStringLiteral("Saignant"), QStringLiteral("Sauce Poivre Vert")},
                                          KitchenStation::grill),
                                orderLine(products, "demo_koi_2", "demo_ko_1", 1001, 2, CourseType::starter,
                                          KitchenStatus::pending, {}, KitchenStation::coldKitchen)},
                      .guestCount = 3}),
        KitchenOrder({.id = QStringLiteral("demo_ko_2"),
                      .orderNumber = QStringLiteral("#104"),
                      .orderType = QStringLiteral("kiosk"),
                      .serverName = QStringLiteral("Borne 1"),
                      .createdAt = minutesAgo(5),
                      .status = KitchenStatus::preparing,
                      .items = {orderLine(products, "demo_koi_3", "demo_ko_2", 1003, 2, CourseType::main,
                                          KitchenStatus::preparing,
                                          {QStringLiteral("À point"), QStringLiteral("+ Double Cheddar")},
                                          KitchenStation::grill),
                                orderLine(products, "demo_koi_4", "demo_ko_2", 1006, 2, CourseType::drinks,
                                          KitchenStatus::ready, {}, KitchenStation::bar)},
                      .tentNumber = QStringLiteral("14"),
                      .guestCount = 0}),
        KitchenOrder({.id = QStringLiteral("demo_ko_3"),
                      .orderNumber = QStringLiteral("#105"),
                      .orderType = QStringLiteral("takeaway"),
                      .serverName = QStringLiteral("Comptoir"),
                      .createdAt = minutesAgo(8),
                      .status = KitchenStatus::preparing,
                      .items = {orderLine(products, "demo_koi_5", "demo_ko_3", 1005, 1, CourseType::main,
                                          KitchenStatus::preparing, {QStringLiteral("Sauce Champignons")},
                                          KitchenStation::hotKitchen),
                                orderLine(products, "demo_koi_6", "demo_ko_3", 1009, 1, CourseType::dessert,
                                          KitchenStatus::pending, {}, KitchenStation::dessert)},
                      .guestCount = 0}),
        KitchenOrder(
            {.id = QStringLiteral("demo_ko_4"),
             .orderNumber = QStringLiteral("#106"),
             .orderType = QStringLiteral("kiosk"),
             .serverName = QStringLiteral("Borne 1"),
             .createdAt = minutesAgo(2),
             .status = KitchenStatus::ready,
             .items = {orderLine(products, "demo_koi_7", "demo_ko_4", 1003, 1, CourseType::main,
                                 KitchenStatus::ready,
                                 {QStringLiteral("Bien cuit"), QStringLiteral("Sauce Barbecue Maison")},
                                 KitchenStation::grill, now),
                       orderLine(products, "demo_koi_8", "demo_ko_4", 1007, 1, CourseType::drinks,
                                 KitchenStatus::ready, {}, KitchenStation::bar, now)},
             .guestCount = 0}),
    };
}

// The price becomes finished text at this point, so a symbol changed later does not reach a banner
// already built. The category must be one of the constants above for the link to match a demo
// category.
KioskPromoBanner demoBanner(const char *id, const QString &title, const QString &subtitle,
                            const QString &badge, double price, const char *gradientStart,
                            const char *gradientEnd, const QString &category)
{
    // Formatted after the symbol is set, so the slides carry the demo currency.
    return KioskPromoBanner({.id = QString::fromLatin1(id),
                             .title = title,
                             .subtitle = subtitle,
                             .badgeText = badge,
                             .priceText = KorvaCurrency::format(price),
                             .gradientStartHex = QString::fromLatin1(gradientStart),
                             .gradientEndHex = QString::fromLatin1(gradientEnd),
                             .linkedCategory = category,
                             .isActive = true,
                             .mediaType = QStringLiteral("auto"),
                             .transitionStyle = QStringLiteral("kenBurns"),
                             .titleAnimation = QStringLiteral("slideUp"),
                             .durationSeconds = 6,
                             .overlayDarkness = 0.48,
                             .mediaFit = QStringLiteral("cover"),
                             .mediaAlignment = QStringLiteral("center"),
                             .badgeIcon = QStringLiteral("auto"),
                             .priceIcon = QStringLiteral("none")});
}

// Starts from the default identity and replaces only the fields named here; the others keep their
// defaults.
RestaurantVisualIdentity demoIdentity()
{
    const QList<KioskPromoBanner> banners = {
        demoBanner(
            "demo_banner_1", QStringLiteral("MENU SMASH SIGNATURE"),
            QStringLiteral("Double Smash Burger, frites maison croustillantes et citronnade menthe fraîche"),
            QStringLiteral("BEST-SELLER"), 109, "#B91C1C", "#7F1D1D", kCatGrill),
        demoBanner(
            "demo_banner_2", QStringLiteral("PAUSE CAFÉ & GOURMANDISE"),
            QStringLiteral("Fondant au chocolat noir ou Tiramisu artisanal accompagné d'un Espresso Arabica"),
            QStringLiteral("NOUVEAUTÉ"), 59, "#047857", "#064E3B", kCatDesserts),
    };
    return RestaurantVisualIdentity::defaults().copyWith({
        .brandName = QStringLiteral("Bistro Korva Démo"),
        .brandSlogan = QStringLiteral("Cuisine fraîche à la minute · Mode aperçu hors ligne"),
        .primaryColorHex = QStringLiteral("#D97706"),
        .secondaryColorHex = QStringLiteral("#10B981"),
        .promoBanners = banners,
        .tvTickerMessage = QStringLiteral(
            "Bienvenue au Bistro Korva Démo · Retirez votre commande dès affichage de votre numéro"),
    });
}

// Describes an open tab as JSON. A table without a waiter gets an empty string, not null. The
// guest count is passed in instead of being read from the table.
QJsonObject tabMeta(const RestaurantTable &table, int guests)
{
    return {{QStringLiteral("table_id"), table.id()},
            {QStringLiteral("table_name"), table.numberOrName()},
            {QStringLiteral("guest_count"), guests},
            {QStringLiteral("waiter_name"), table.waiterName().value_or(QString())}};
}

} // namespace

// Cuts every path to a real master first, then replaces the mirrored data, and notifies listeners
// once at the end, so they never see half a restaurant. It does not itself reset the lease held or
// erase the stored pairing, unlike disconnect(). Entering again rebuilds everything with fresh
// times.
void KorvaSatelliteClient::enterDemoMode()
{
    if (m_isDisposed)
        return;

    // No master exists in demo mode: nothing may try to reach one.
    cancelRunningConnection();
    // The running connection was cancelled just before, so an answer still on its way cannot
    // overwrite the demo data. Suppressing reconnection holds until the next connectToMaster().
    stopResumingStoredPairing();
    m_reconnectSuppressed = true;
    // deleteLater() lets a timer whose own signal may have led here finish first. The pointer is
    // cleared at once because other methods test it before use.
    if (m_reconnectTimer) {
        m_reconnectTimer->stop();
        m_reconnectTimer->deleteLater();
        m_reconnectTimer = nullptr;
    }
    closeWebSocketOnly();
    // Started and left running; the demo does not depend on its outcome.
    QCoro::connect(stopDiscovery(), this, [] {});

    // Read once, so table ages and order ages share the same reference.
    const QDateTime current = now();
    m_isDemoMode = true;

    // Settings are put back to fixed values so that those received from an earlier master do not
    // show through in the demo.
    m_kdsWarningMinutes = 8;
    m_tableAccessConfig = TableAccessConfig();
    m_waiterPayConfig = WaiterPayConfig();
    m_openTableVersions.clear();

    // Fills the fields that a real connection would set. No connection is opened to this name.
    m_masterIp = QStringLiteral("demo.korva.local");
    m_masterPort = 8089;
    m_masterStoreName = QStringLiteral("Bistro Korva Démo");
    m_currencySymbol = QStringLiteral("DH");
    // Must stay ahead of demoIdentity(); moved below it, the banners would keep the symbol of the
    // previous session.
    KorvaCurrency::setSymbol(m_currencySymbol);
    setError(std::nullopt, std::nullopt);

    // The display orders 0 to 3 follow the same sequence as the plain name list below; a category
    // added to one belongs in the other.
    m_categories = {PosCategory({.name = kCatStarters, .displayOrder = 0}),
                    PosCategory({.name = kCatGrill, .displayOrder = 1}),
                    PosCategory({.name = kCatDrinks, .displayOrder = 2}),
                    PosCategory({.name = kCatDesserts, .displayOrder = 3})};
    m_categoryNames = {kCatStarters, kCatGrill, kCatDrinks, kCatDesserts};
    // Filled before the tabs and orders, which look their products up in this list.
    m_products = demoProducts();
    m_tables = demoTables(current);

    // A short alias for the list just filled; being const, it cannot make the shared list copy its
    // data.
    const QList<Product> &p = m_products;
    m_openTabItems.clear();
    // Nothing on this tab has been sent to the kitchen yet, which fits a table that is merely
    // occupied.
    m_openTabItems.insert(QStringLiteral("demo_t1"),
                          {tabLine(p, 1003, 2, CourseType::main), tabLine(p, 1006, 1, CourseType::drinks)});
    // The two sent lines mirror demo_ko_1: one of 1004 and two of 1001. The dessert is held with
    // nothing sent, so it is absent from that order. Change both places together.
    m_openTabItems.insert(QStringLiteral("demo_t2"), {tabLine(p, 1004, 1, CourseType::main, 1),
                                                      tabLine(p, 1001, 2, CourseType::starter, 2),
                                                      tabLine(p, 1009, 1, CourseType::dessert, 0, true)});
    // Every line is fully sent, as the bill has already been requested for T3.
    m_openTabItems.insert(QStringLiteral("demo_t3"), {tabLine(p, 1005, 3, CourseType::main, 3),
                                                      tabLine(p, 1010, 2, CourseType::dessert, 2),
                                                      tabLine(p, 1008, 2, CourseType::drinks, 2)});
    m_openTabItems.insert(QStringLiteral("demo_t5"),
                          {tabLine(p, 1002, 1, CourseType::starter), tabLine(p, 1007, 2, CourseType::drinks),
                           tabLine(p, 1008, 1, CourseType::drinks)});
    // Again fully sent: 4 × 85 plus 28 makes the 368 shown on T7.
    m_openTabItems.insert(QStringLiteral("demo_t7"), {tabLine(p, 1003, 4, CourseType::main, 4),
                                                      tabLine(p, 1006, 1, CourseType::drinks, 1)});

    m_openTabMeta.clear();
    // Lists exactly the tables given a tab above, with the guest counts of demoTables() repeated.
    // B1 is occupied but has no tab, so it is left out here as well.
    const QHash<QString, int> guestsByTable = {{QStringLiteral("demo_t1"), 2},
                                               {QStringLiteral("demo_t2"), 3},
                                               {QStringLiteral("demo_t3"), 4},
                                               {QStringLiteral("demo_t5"), 2},
                                               {QStringLiteral("demo_t7"), 4}};
    // as_const keeps the loop from detaching the shared list, which would copy it for no gain.
    for (const RestaurantTable &table : std::as_const(m_tables)) {
        // Tables missing from the map get no metadata, so T4, T6 and B1 are skipped.
        const auto guests = guestsByTable.constFind(table.id());
        if (guests != guestsByTable.constEnd())
            m_openTabMeta.insert(table.id(), tabMeta(table, *guests));
    }

    // Only the id is given; the session's other fields keep their default values.
    m_billiardSessions = {BilliardSession({.id = QStringLiteral("demo_billiard_1")})};
    setKitchenOrders(demoKitchenOrders(m_products, current));
    m_visualIdentity = demoIdentity();
    // Alerts raised for tables of an earlier session must not carry over to the demo tables.
    m_readyAlertTableIds.clear();

    // Reported as connected although no socket is open; m_isDemoMode is what tells this apart from
    // a real link.
    m_state = SatelliteConnectionState::connected;
    safeNotifyListeners();
    // Comes last because the delayed call reads the orders and the demo flag set above.
    announceDemoPickUp();
}

// Imitates a kitchen calling out a finished order a moment after the demo starts. The work happens
// later in a timer, so this returns at once.
void KorvaSatelliteClient::announceDemoPickUp()
{
    // An empty delay turns the announcement off.
    if (!demoCallDelay)
        return;
    // Numbers each entry into the demo. If it is entered twice quickly, the first timer holds 1
    // and the second 2; when the first fires it finds 2 and stops, so the order is not called
    // twice.
    const quint64 demoRun = ++m_demoRun;
    // With this as the context object, Qt drops the pending call if the client is destroyed first.
    QTimer::singleShot(*demoCallDelay, this, [this, demoRun] {
        // A demo entered again, left or disposed meanwhile announces nothing.
        if (m_isDisposed || !m_isDemoMode || demoRun != m_demoRun)
            return;
        // The orders are read when the timer fires, not when it was started, so one whose status
        // changed in between is judged by its current status.
        for (const KitchenOrder &order : std::as_const(m_kitchenOrders)) {
            // Both conditions are needed: a ready order that is not visible on the TV is not
            // announced.
            if (order.status() == KitchenStatus::ready && order.isVisibleOnTv())
                emitOrderReady(order);
        }
    });
}
