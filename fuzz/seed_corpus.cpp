// Writes the seed corpora of the fuzz targets from the master simulator's own payloads: its snapshot,
// the live events of its kitchen under traffic, its brand identity, media manifest and media, its
// announcements and leases. What the simulator never sends (promotions, billiards, tabs, settings) is
// written in the master's shape around the simulator's products and tables.
//   korva-fuzz-seeds DIR      (DIR/<target>/<seed>; each target's folder is replaced)
// The simulator is never started: nothing listens, nothing is sent.
#include <chrono>
#include <cstdio>
#include <cstring>
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMessageAuthenticationCode>
#include <QUrl>
#include <QUrlQuery>

#include "kitchen_traffic_generator.h"
#include "master_simulator.h"
#include "media_fixtures.h"
#include "models/satellite_mesh_models.h"
#include "simulated_kitchen.h"
#include "simulated_restaurant.h"

using namespace std::chrono_literals;

namespace {

// A value that is neither object nor array falls through to toArray(), which gives an empty array:
// a string, a number or null comes out as "[]". Plain text must therefore reach the files as
// QString or QByteArray.
QByteArray compact(const QJsonValue &value)
{
    if (value.isObject())
        return QJsonDocument(value.toObject()).toJson(QJsonDocument::Compact);
    return QJsonDocument(value.toArray()).toJson(QJsonDocument::Compact);
}

// The default payload is a null value and leaves the key out, so frame("PING") gives
// {"event":"PING"}. An empty object is not null and is kept as "payload":{}.
QString frame(const QString &event, const QJsonValue &payload = QJsonValue())
{
    // The envelope as MasterSimulator::broadcastEvent writes it.
    QJsonObject envelope{{QStringLiteral("event"), event}};
    if (!payload.isUndefined() && !payload.isNull())
        envelope.insert(QStringLiteral("payload"), payload);
    return QString::fromUtf8(compact(envelope));
}

/// The seeds of one target, written into a folder of their own.
class Corpus {
public:
    // Each target may have one Corpus per run, because a second one with the same name would
    // delete the seeds of the first. Missing parent folders are created too, so the root need not
    // exist beforehand.
    Corpus(const QString &root, const QString &target)
        : m_dir(QDir(root).filePath(target))
    {
        // Removal comes before mkpath so that a seed which is no longer generated does not linger
        // from an earlier run. Its result is not looked at: what counts is whether the folder
        // exists after mkpath.
        QDir(m_dir).removeRecursively();
        if (!QDir().mkpath(m_dir)) {
            std::fprintf(stderr, "korva-fuzz-seeds: cannot create %s\n", qPrintable(m_dir));
            std::exit(1);
        }
    }
    // The other two overloads end here, so every seed is written and counted in one place. A
    // failed open or a short write ends the program with code 1, leaving the folders finished so
    // far. Names must be unique within a corpus: opening for writing truncates, so a repeated name
    // replaces the earlier seed and still counts again.
    void add(const QString &name, const QByteArray &bytes)
    {
        QFile file(QDir(m_dir).filePath(name));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "korva-fuzz-seeds: cannot write %s\n", qPrintable(file.fileName()));
            std::exit(1);
        }
        ++m_count;
    }
    // The static type of the argument picks the form on disk. A QJsonObject or QJsonArray converts
    // to QJsonValue and is written as compact JSON, while a QString takes the next overload and is
    // written as bare text without quotes.
    void add(const QString &name, const QJsonValue &value) { add(name, compact(value)); }
    void add(const QString &name, const QString &text) { add(name, text.toUtf8()); }
    // Also numbers seeds that have no index of their own: in json_value_reading two files are
    // written before the texts, so the first text becomes text-2.txt and the tenth text-11.txt.
    int count() const { return m_count; }

private:
    QString m_dir;
    int m_count = 0;
};

// Every frame ends with a newline, the last one included: "a" and "b" give "a\nb\n". A frame must
// not hold a raw newline or it would be split in two; compact JSON meets this because newlines
// inside its strings are escaped.
QByteArray lines(const QStringList &frames)
{
    return frames.join(u'\n').toUtf8() + '\n';
}

// The count is an upper limit: asking for 8 of 5 elements returns all 5, and an empty array gives
// an empty array. Order is kept and the source is left untouched.
QJsonArray firstOf(const QJsonArray &array, qsizetype count)
{
    QJsonArray kept;
    for (qsizetype i = 0; i < std::min(count, array.size()); ++i)
        kept.append(array.at(i));
    return kept;
}

// The id, price and VAT rate are copied from the product; a key the product lacks yields an
// undefined value, which QJsonObject leaves out instead of storing null. The modifiers are a
// string that holds JSON text, not a nested array, so a reader has to parse them a second time.
QJsonObject cartLine(const QJsonObject &product, double quantity, const QString &lineId)
{
    return {
        {QStringLiteral("product_id"), product.value(QLatin1StringView("id"))},
        {QStringLiteral("quantity"), quantity},
        {QStringLiteral("unit_price_ttc"), product.value(QLatin1StringView("price_ttc"))},
        {QStringLiteral("vat_rate"), product.value(QLatin1StringView("vat_rate"))},
        {QStringLiteral("discount_type"), QStringLiteral("percent")},
        {QStringLiteral("discount_value"), 0},
        {QStringLiteral("line_id"), lineId},
        {QStringLiteral("modifiers_json"),
         QStringLiteral(
             R"([{"id":"mod_1","group_id":"grp_cuisson","name":"A point","price_delta":0,"is_default":1,"max_qty":1}])")}};
}

/// A lease the master signs for the TV, issued at the opening time rather than now, so that the
/// seeds come out the same at every run; signed as the simulator signs (HMAC-SHA256 of the lease
/// without its signature, with the mesh secret).
QString leaseToken(MasterSimulator &master, const QDateTime &issuedAt)
{
    // The simulator's own token supplies the device fields, so they need not be repeated by hand;
    // the times and the signature are the only fields replaced below.
    const auto issued = LanLeaseToken::decodeToken(master.issueLeaseToken(
        QStringLiteral("tv-0001"), QStringLiteral("TV Comptoir"), QStringLiteral("tv")));
    LanLeaseToken::Fields fields = issued->fields();
    fields.issuedAtMs = issuedAt.toMSecsSinceEpoch();
    // The configured validity is kept and counted from the new issue time, so the lease has its
    // usual length although its start is fixed.
    fields.validUntilMs = fields.issuedAtMs + master.config().leaseValidity.count();
    // The order matters: both times are set before the hash because the signature covers them, and
    // the old signature is emptied so that it does not become part of the signed bytes. A field
    // changed after the hash would no longer match the signature.
    fields.signature.clear();
    // The 32-byte digest becomes 64 lower-case hexadecimal characters, stored as text in the
    // lease.
    fields.signature = QString::fromLatin1(
        QMessageAuthenticationCode::hash(LanLeaseToken(fields).toJson().toJson(),
                                         master.config().meshSecret.toUtf8(), QCryptographicHash::Sha256)
            .toHex());
    return LanLeaseToken(fields).encodeToken();
}

} // namespace

// Runs the simulated kitchen first, keeps its orders, events and records in local values, then
// writes one folder per target from them. Each block owns its Corpus, while values declared
// between blocks, such as the menu, the settings and the token, are shared by later ones. The
// outbox block comes last: it calls toggle, bump and recall on the live kitchen, after the blocks
// that read the master's snapshot.
int main(int argc, char *argv[])
{
    // exec() is never called, so no event loop runs: simulated time moves through the explicit
    // advance() below.
    QCoreApplication application(argc, argv);
    // Exactly one argument is accepted. Wrong usage returns 2, which a calling script can tell
    // from the 1 of a folder or file that could not be written.
    if (argc != 2) {
        std::fprintf(stderr, "usage: korva-fuzz-seeds DIR\n");
        return 2;
    }
    const QString root = QString::fromLocal8Bit(argv[1]);

    // The configuration is completed before the simulator is built from it. Port 8089 and the
    // standby's 8099 are also spelled out in the pairing seeds, so a change here has to be made
    // there as well.
    MasterSimConfig config = MasterSimConfig::forTests();
    config.port = 8089;
    config.standbyUrl = QStringLiteral("http://127.0.0.1:8099");
    MasterSimulator master(config);
    SimulatedKitchen *kitchen = master.kitchen();
    KitchenTrafficGenerator *traffic = master.traffic();
    // Fixed origin of all simulated time: the kitchen's clock and the lease times both count from
    // it. Taking the current time instead would change the seeds that hold a time on every run.
    const QDateTime opening(QDate(2026, 3, 14), QTime(12, 0));
    // Ties the kitchen's clock to the traffic generator instead of the system clock: with 90000 ms
    // elapsed it reads 12:01:30. It has to be in place before any traffic is generated, or the
    // first orders would be created under another clock.
    kitchen->clock = [&] { return opening.addMSecs(traffic->elapsed().count()); };
    QStringList events;
    // Connected before the service is seeded, since an event raised earlier would be missing from
    // the link_frames seeds. The lambda runs directly inside the emitting call, so the frames are
    // stored in the order in which the kitchen raises them, already in their envelope.
    QObject::connect(
        kitchen, &SimulatedKitchen::eventRaised,
        [&events](const QString &name, const QJsonObject &payload) { events.append(frame(name, payload)); });

    // The rate is set before time advances. Nominally 30 orders a minute over four minutes ask for
    // 120, far more than the handful of orders the seeds keep.
    traffic->setOrdersPerMinute(30);
    traffic->seedService(4, 2);
    traffic->advance(4min);
    // These values are taken once, after the traffic has run, so that all blocks describe the same
    // moment. They are local copies: what the outbox block later does to the kitchen does not
    // change them.
    const QJsonArray orders = kitchen->kitchenOrders();
    const QJsonArray products = SimulatedRestaurant::products();
    const QJsonArray tables = SimulatedRestaurant::tables();
    const QJsonArray manifest = master.mediaManifest();
    const QJsonObject identity = master.visualIdentity();

    // ---- records of korva_core ----
    {
        Corpus corpus(root, QStringLiteral("kitchen_orders"));
        // At most six orders, each with its first item as a seed of its own. An order without
        // items writes no item file, so item numbers can have gaps; without that check its missing
        // item would be saved as "[]". The explicit qsizetype is needed because the literal is an
        // int and std::min wants both arguments of one type.
        for (qsizetype i = 0; i < std::min<qsizetype>(orders.size(), 6); ++i) {
            corpus.add(QStringLiteral("order-%1.json").arg(i), orders.at(i));
            const QJsonArray items = orders.at(i).toObject().value(QLatin1StringView("items")).toArray();
            if (!items.isEmpty())
                corpus.add(QStringLiteral("item-%1.json").arg(i), items.first());
        }
        // An array as one seed: the targets' shared objects() helper splits it, so a single input
        // brings up to eight records.
        corpus.add(QStringLiteral("orders.json"), firstOf(orders, 8));
    }
    {
        Corpus corpus(root, QStringLiteral("mesh_records"));
        corpus.add(QStringLiteral("announcement.json"), master.presence());
        // The signed token is decoded again so that the seed is the plain JSON record; the encoded
        // form goes to the lease_token corpus.
        corpus.add(QStringLiteral("lease.json"),
                   LanLeaseToken::decodeToken(leaseToken(master, opening))->toJson().toJsonObject());
        // Works on a second presence record, with three more keys on top of the announced ones, so
        // the same reader meets both the short and the longer form.
        QJsonObject health = master.presence();
        health.insert(QStringLiteral("app"), QStringLiteral("Korva POS"));
        health.insert(QStringLiteral("protocol"), 2);
        health.insert(QStringLiteral("status"), QStringLiteral("online"));
        corpus.add(QStringLiteral("health.json"), health);
    }
    {
        Corpus corpus(root, QStringLiteral("catalogue"));
        for (qsizetype i = 0; i < std::min<qsizetype>(products.size(), 5); ++i)
            corpus.add(QStringLiteral("product-%1.json").arg(i), products.at(i));
        corpus.add(QStringLiteral("categories.json"), SimulatedRestaurant::categories());
        // toInteger() gives the id as a whole number for the text below; an id that is not a
        // number would become 0.
        const qint64 grilled = products.at(0).toObject().value(QLatin1StringView("id")).toInteger();
        // The product ids are one string that mixes comma, semicolon and bar as separators: for a
        // first id of 1001 it reads "[1001, 1002;1003|1004]". The null category filter and the
        // flag written as 1 instead of true give the reader further forms to handle.
        corpus.add(
            QStringLiteral("modifier-group.json"),
            QJsonObject{{QStringLiteral("id"), QStringLiteral("grp_cuisson")},
                        {QStringLiteral("name"), QStringLiteral("Cuisson")},
                        {QStringLiteral("category_filter"), QJsonValue::Null},
                        {QStringLiteral("product_ids"), QStringLiteral("[%1, 1002;1003|1004]").arg(grilled)},
                        {QStringLiteral("is_required"), 1},
                        {QStringLiteral("min_selections"), 1},
                        {QStringLiteral("max_selections"), 1}});
        // Its group_id repeats the id of the group above, so the two seeds form a matching pair.
        corpus.add(QStringLiteral("modifier.json"),
                   QJsonObject{{QStringLiteral("id"), QStringLiteral("mod_saignant")},
                               {QStringLiteral("group_id"), QStringLiteral("grp_cuisson")},
                               {QStringLiteral("name"), QStringLiteral("Saignant")},
                               {QStringLiteral("price_delta"), 0},
                               {QStringLiteral("is_default"), 0},
                               {QStringLiteral("max_qty"), 1}});
    }
    {
        Corpus corpus(root, QStringLiteral("cart_lines"));
        // Two seeds per product, with quantities 1 to 4. The bare line must be written before the
        // inserts below, because they change the same object.
        for (qsizetype i = 0; i < std::min<qsizetype>(products.size(), 4); ++i) {
            const QJsonObject product = products.at(i).toObject();
            QJsonObject line = cartLine(product, double(i + 1), QStringLiteral("line-%1").arg(i));
            corpus.add(QStringLiteral("line-%1.json").arg(i), line);
            line.insert(QStringLiteral("product"), product);
            // Replaces the rate copied from the product, so the line and the product nested in it
            // can disagree on VAT. The second serial number below carries spaces on both sides to
            // exercise trimming.
            line.insert(QStringLiteral("vat_rate"), 20);
            line.insert(QStringLiteral("serial_numbers"),
                        QJsonArray{QStringLiteral("SN-1"), QStringLiteral(" SN-2 ")});
            corpus.add(QStringLiteral("line-with-product-%1.json").arg(i), line);
        }
    }
    // The remainder keeps the index in range when there are few products: with a single product,
    // productId(1) is the same id as productId(0). At least one product is required, since a
    // remainder by zero is undefined.
    const auto productId = [&products](qsizetype i) {
        return products.at(i % products.size()).toObject().value(QLatin1StringView("id"));
    };
    // The two slots differ on purpose: one lists product ids and has a boolean flag, the other
    // names a category and has 0 as its flag. The slots are stored as JSON text in a string. The
    // menu is used again in the snapshot corpus.
    const QJsonObject comboMenu{
        {QStringLiteral("id"), 1},
        {QStringLiteral("name"), QStringLiteral("Menu Midi")},
        {QStringLiteral("category"), QStringLiteral("Menus")},
        {QStringLiteral("price_ttc"), 89},
        {QStringLiteral("vat_rate"), 10},
        {QStringLiteral("is_active"), 1},
        {QStringLiteral("slots_json"),
         QString::fromUtf8(compact(QJsonArray{
             QJsonObject{{QStringLiteral("name"), QStringLiteral("Plat")},
                         {QStringLiteral("allowed_product_ids"), QJsonArray{productId(0), productId(1)}},
                         {QStringLiteral("quantity"), 1},
                         {QStringLiteral("is_required"), true}},
             QJsonObject{{QStringLiteral("name"), QStringLiteral("Boisson")},
                         {QStringLiteral("allowed_category"), QStringLiteral("Boissons")},
                         {QStringLiteral("quantity"), 1},
                         {QStringLiteral("is_required"), 0}}}))}};
    // The days are JSON text inside a string and the times are plain "hh:mm" text. The rule goes
    // into the promotions corpus as it is, into a variant with a day array, and into the snapshot
    // corpus.
    const QJsonObject pricingRule{{QStringLiteral("id"), 7},
                                  {QStringLiteral("name"), QStringLiteral("Happy hour")},
                                  {QStringLiteral("discount_type"), QStringLiteral("percent")},
                                  {QStringLiteral("discount_value"), 20},
                                  {QStringLiteral("target_scope"), QStringLiteral("category")},
                                  {QStringLiteral("target_category"), QStringLiteral("Boissons")},
                                  {QStringLiteral("days_json"), QStringLiteral("[1,2,3,4,5]")},
                                  {QStringLiteral("start_time"), QStringLiteral("17:00")},
                                  {QStringLiteral("end_time"), QStringLiteral("19:00")},
                                  {QStringLiteral("is_active"), true},
                                  {QStringLiteral("priority"), 2}};
    {
        Corpus corpus(root, QStringLiteral("promotions"));
        corpus.add(QStringLiteral("combo-menu.json"), comboMenu);
        // Same menu, other carrier: the text of slots_json is parsed back into a real array under
        // "slots". The old key is removed so that the reader cannot take the slots from there.
        QJsonObject slotsAsArray = comboMenu;
        slotsAsArray.remove(QStringLiteral("slots_json"));
        slotsAsArray.insert(
            QStringLiteral("slots"),
            QJsonDocument::fromJson(comboMenu.value(QLatin1StringView("slots_json")).toString().toUtf8())
                .array());
        corpus.add(QStringLiteral("combo-menu-slots.json"), slotsAsArray);
        corpus.add(QStringLiteral("pricing-rule.json"), pricingRule);
        // With days_json gone, days_of_week is the only source of the days. It mixes the number 6
        // with the string "7", so both element types are read from one array.
        QJsonObject weekly = pricingRule;
        weekly.remove(QStringLiteral("days_json"));
        weekly.insert(QStringLiteral("days_of_week"), QJsonArray{6, QStringLiteral("7")});
        corpus.add(QStringLiteral("pricing-rule-days.json"), weekly);
    }
    {
        Corpus corpus(root, QStringLiteral("floor_plan"));
        corpus.add(QStringLiteral("floors.json"), SimulatedRestaurant::floors());
        for (qsizetype i = 0; i < std::min<qsizetype>(tables.size(), 4); ++i)
            corpus.add(QStringLiteral("table-%1.json").arg(i), tables.at(i));
    }
    // Whole, fractional and negative amounts side by side; compact JSON writes 60.0 as 60, so an
    // amount can arrive without a decimal point. The same session serves the billiards corpus, a
    // live event and the snapshot.
    const QJsonObject billiardSession{{QStringLiteral("id"), QStringLiteral("bs_1")},
                                      {QStringLiteral("table_id"), QStringLiteral("table_t9")},
                                      {QStringLiteral("status"), QStringLiteral("active")},
                                      {QStringLiteral("billing_mode"), QStringLiteral("hourly")},
                                      {QStringLiteral("started_at"), QStringLiteral("2026-03-14T12:05:00")},
                                      {QStringLiteral("paused_total_seconds"), 120},
                                      {QStringLiteral("prepaid_minutes"), 0},
                                      {QStringLiteral("games_count"), 2},
                                      {QStringLiteral("night_start_hour"), 22},
                                      {QStringLiteral("min_charge_minutes"), 15},
                                      {QStringLiteral("rounding_minutes"), 5},
                                      {QStringLiteral("hourly_rate"), 60.0},
                                      {QStringLiteral("night_hourly_rate"), 80.5},
                                      {QStringLiteral("per_game_rate"), 10},
                                      {QStringLiteral("manual_adjustment"), -5},
                                      {QStringLiteral("computed_amount"), 57.25},
                                      {QStringLiteral("relay_type"), QStringLiteral("shelly")},
                                      {QStringLiteral("relay_trigger_mode"), QStringLiteral("coin_pulse")}};
    {
        Corpus corpus(root, QStringLiteral("billiards"));
        corpus.add(QStringLiteral("session.json"), billiardSession);
        // The second session has nothing but an id, and a numeric one where the first has text, so
        // the reader's handling of absent fields is reached from a valid array.
        corpus.add(QStringLiteral("sessions.json"),
                   QJsonArray{billiardSession, QJsonObject{{QStringLiteral("id"), 2}}});
    }
    // The flags appear in many forms: booleans, 0 and 1 as numbers and as strings, a fraction,
    // null, and " FALSE " with capitals and surrounding spaces. The object is written alone for
    // the service policies and is also the base of the snapshot's service.json, so a change here
    // affects both corpora.
    const QJsonObject settings{
        {QStringLiteral("waiter_table_access_mode"), QStringLiteral("assignedOnly")},
        {QStringLiteral("allow_open_unassigned_tables"), QStringLiteral("true")},
        {QStringLiteral("hide_other_waiters_amounts"), 1},
        {QStringLiteral("allow_manager_override_locked_table"), QStringLiteral(" FALSE ")},
        {QStringLiteral("waiter_pay_enabled"), true},
        {QStringLiteral("waiter_pay_allow_cash"), QStringLiteral("1")},
        {QStringLiteral("waiter_pay_allow_card"), 0},
        {QStringLiteral("waiter_pay_allow_mixed"), QStringLiteral("0")},
        {QStringLiteral("waiter_pay_auto_print_receipt"), false},
        {QStringLiteral("waiter_pay_require_open_shift"), 2.5},
        {QStringLiteral("enable_tips"), true},
        {QStringLiteral("waiter_pay_allow_all_waiters"), QJsonValue::Null}};
    {
        Corpus corpus(root, QStringLiteral("service_policies"));
        corpus.add(QStringLiteral("settings.json"), settings);
    }
    {
        Corpus corpus(root, QStringLiteral("visual_identity"));
        corpus.add(QStringLiteral("identity-with-media.json"), identity);
        corpus.add(QStringLiteral("identity-gradients.json"), SimulatedRestaurant::visualIdentity());
        // Each banner becomes a seed of its own because the target also reads an object as a
        // single banner. If the key is absent, toArray() gives an empty array and no banner file
        // is written.
        const QJsonArray banners = identity.value(QLatin1StringView("promo_banners")).toArray();
        for (qsizetype i = 0; i < banners.size(); ++i)
            corpus.add(QStringLiteral("banner-%1.json").arg(i), banners.at(i));
    }
    {
        Corpus corpus(root, QStringLiteral("json_value_reading"));
        const QJsonObject first = orders.first().toObject();
        // toString() selects the text overload of add, so the file holds the bare date and time
        // without JSON quotes.
        corpus.add(QStringLiteral("created-at.txt"), first.value(QLatin1StringView("created_at")).toString());
        corpus.add(QStringLiteral("order.json"), first);
        for (const char *text : {"2026-12-21", "2026-12-21T09:30", "2026-12-21 09:30:01.250123Z",
                                 "20261221T093001+01:00", "+012026-03-14T12:00:00-04:30", "  -42 ", "9000.0",
                                 "1.5e3", ".5", "[1,\"2\",3.5,true,null,{\"a\":\"\\ud83c\\udf55\"}]"})
            corpus.add(QStringLiteral("text-%1.txt").arg(corpus.count()), QByteArray(text));
    }
    {
        Corpus corpus(root, QStringLiteral("currency"));
        for (qsizetype i = 0; i < std::min<qsizetype>(products.size(), 4); ++i) {
            const double price = products.at(i).toObject().value(QLatin1StringView("price_ttc")).toDouble();
            // The seed is binary: first the bytes of the double exactly as they lie in memory, in
            // the byte order of the machine, then the currency symbol in UTF-8. memcpy copies them
            // without converting the number to text.
            QByteArray bytes(sizeof price, '\0');
            std::memcpy(bytes.data(), &price, sizeof price);
            corpus.add(QStringLiteral("price-%1.bin").arg(i), bytes + master.currencySymbol().toUtf8());
        }
        // 0.125 has an exact binary form, so at two decimals it lies precisely between 0.12 and
        // 0.13 and tests the rounding of a true tie. The text behind it, 109.995, looks like a tie
        // as well but has no exact double.
        QByteArray tie(sizeof(double), '\0');
        const double cents = 0.125;
        std::memcpy(tie.data(), &cents, sizeof cents);
        corpus.add(QStringLiteral("tie.bin"), tie + "109.995");
    }
    {
        Corpus corpus(root, QStringLiteral("media_asset_ref"));
        for (qsizetype i = 0; i < manifest.size(); ++i)
            corpus.add(QStringLiteral("asset-%1.json").arg(i), manifest.at(i));
    }
    {
        Corpus corpus(root, QStringLiteral("animated_media"));
        // The heads of the simulator's media, as much as the detector reads of a local file.
        for (const QString &name : MediaFixtures::generatedFileNames()) {
            // A media file that cannot be opened is passed over, unlike a failed write in
            // Corpus::add, which ends the program: the corpus then simply has one seed fewer. A
            // file shorter than 512 bytes is taken whole.
            QFile file(QDir(master.mediaDirectory()).filePath(name));
            if (file.open(QIODevice::ReadOnly))
                corpus.add(name + QStringLiteral(".head"), file.read(512));
        }
    }
    // Declared outside the block because the lease_token corpus and the LEASE_REFRESHED frame must
    // carry the same token.
    const QString token = leaseToken(master, opening);
    {
        Corpus corpus(root, QStringLiteral("lease_token"));
        corpus.add(QStringLiteral("token.txt"), token);
        corpus.add(QStringLiteral("lease.json"), LanLeaseToken::decodeToken(token)->toJson().toJsonObject());
        // replace() edits the string in place, so it works on a copy and the shared token keeps
        // its URL form. The two Base64 alphabets differ in just these two characters: "a-b_c"
        // becomes "a+b/c".
        QString standard = token;
        corpus.add(QStringLiteral("token-standard-alphabet.txt"),
                   standard.replace(u'-', u'+').replace(u'_', u'/'));
    }

    // ---- what the satellite client reads ----
    {
        // The target runs each text through both the pairing reader and the standby address
        // reader, so pairing codes and standby addresses can share one folder.
        Corpus corpus(root, QStringLiteral("pairing"));
        const QString store = master.storeName();
        corpus.add(QStringLiteral("json.txt"),
                   QJsonObject{{QStringLiteral("ip"), QStringLiteral("127.0.0.1")},
                               {QStringLiteral("port"), 8089},
                               {QStringLiteral("pin"), QStringLiteral("123456")},
                               {QStringLiteral("store"), store}});
        QUrl link(QStringLiteral("korva://pair"));
        QUrlQuery query;
        query.addQueryItem(QStringLiteral("ip"), QStringLiteral("127.0.0.1"));
        query.addQueryItem(QStringLiteral("port"), QStringLiteral("8089"));
        query.addQueryItem(QStringLiteral("pin"), QStringLiteral("123456"));
        query.addQueryItem(QStringLiteral("store"), store);
        // The query is copied into the link, so its items have to be complete before this call.
        // FullyEncoded then percent-encodes spaces and accents in the store name, which keeps the
        // seed a plain ASCII link.
        link.setQuery(query);
        corpus.add(QStringLiteral("korva-link.txt"), link.toString(QUrl::FullyEncoded));
        // Unlike the korva link, this one has the address in the URL itself and names its code
        // pairing_code instead of pin.
        corpus.add(QStringLiteral("web-link.txt"),
                   QStringLiteral("http://127.0.0.1:8089/pair?pairing_code=123456"));
        corpus.add(QStringLiteral("address.txt"), QStringLiteral("127.0.0.1:8089"));
        corpus.add(QStringLiteral("host.txt"), QStringLiteral("caisse-principale.local"));
        // The same standby is given with and without its scheme. The IPv6 form has colons inside
        // its brackets, so the port has to be looked for after the closing one.
        corpus.add(QStringLiteral("standby.txt"), *config.standbyUrl);
        corpus.add(QStringLiteral("standby-bare.txt"), QStringLiteral("127.0.0.1:8099"));
        corpus.add(QStringLiteral("standby-ipv6.txt"), QStringLiteral("http://[::1]:8099"));
    }
    {
        Corpus corpus(root, QStringLiteral("discovery"));
        // Starts as a copy, so both masters announce the same port; the pairing code, store name
        // and hardware id are what set the second apart.
        MasterSimConfig locked = config;
        locked.pairingCode = QStringLiteral("123456");
        locked.storeName = QStringLiteral("Bistro Korva (terrasse)");
        locked.masterHwid = QStringLiteral("SIM-MASTER-0002");
        MasterSimulator standby(locked);
        const QString first = QString::fromUtf8(compact(master.presence()));
        const QString second = QString::fromUtf8(compact(standby.presence()));
        corpus.add(QStringLiteral("announcement.json"), first);
        // Three announcements from two masters: the first comes back at the end, so the reader
        // also meets a master it has already listed.
        corpus.add(QStringLiteral("announcements.jsonl"), lines({first, second, first}));
    }
    {
        // At most four kitchen files, starting at events 0, 16, 32 and 48; events from the 65th on
        // are not used. The last slice may be shorter: 40 events give files of 16, 16 and 8
        // frames.
        Corpus corpus(root, QStringLiteral("link_frames"));
        // The kitchen's live events in order, a few dozen frames per seed.
        for (qsizetype start = 0, n = 0; start < events.size() && n < 4; start += 16, ++n)
            corpus.add(QStringLiteral("kitchen-%1.jsonl").arg(n), lines(events.mid(start, 16)));
        // The leading "demo" line makes the target enter demo mode and is removed before the
        // frames are handled. The frames are those of kitchen-0.jsonl, so the same events reach
        // both kinds of client.
        corpus.add(QStringLiteral("demo-kitchen.jsonl"),
                   lines(QStringList{QStringLiteral("demo")} + events.mid(0, 16)));
        QJsonObject identityUpdate = identity;
        identityUpdate.insert(QStringLiteral("media_manifest"), manifest);
        // Overwrites the full list of kitchen orders with the first four, which keeps this one
        // frame small while the rest of the snapshot stays complete.
        QJsonObject small = master.snapshot();
        small.insert(QStringLiteral("kitchen_orders"), firstOf(orders, 4));
        // The first two frames have no payload at all. The revocation stands last, so the
        // snapshot, identity, lease and order frames are handled before it. The lease frame
        // carries the token together with its decoded record, both made from the same string.
        corpus.add(
            QStringLiteral("master.jsonl"),
            lines({frame(QStringLiteral("PING")), frame(QStringLiteral("PONG")),
                   frame(QStringLiteral("SNAPSHOT_SYNC"), small),
                   frame(QStringLiteral("VISUAL_IDENTITY_UPDATED"), identityUpdate),
                   frame(QStringLiteral("LEASE_REFRESHED"),
                         QJsonObject{{QStringLiteral("lease_token"), token},
                                     {QStringLiteral("lease"),
                                      LanLeaseToken::decodeToken(token)->toJson().toJsonObject()}}),
                   frame(QStringLiteral("ORDER_CALLING_UPDATE"),
                         QJsonObject{{QStringLiteral("kitchen_orders"), firstOf(orders, 6)}}),
                   frame(QStringLiteral("SESSION_REVOKED"),
                         QJsonObject{{QStringLiteral("device_id"), QStringLiteral("tv-0001")},
                                     {QStringLiteral("reason"), QStringLiteral("Retiré de la caisse")}})}));
        // The tab of table_t1 is updated and then deleted, in that order, so the deletion has a
        // tab to act on. The billiard payload is an array while the other payloads are objects,
        // which sends both JSON shapes through the dispatcher.
        corpus.add(
            QStringLiteral("demo-master.jsonl"),
            lines(
                {QStringLiteral("demo"), frame(QStringLiteral("VISUAL_IDENTITY_UPDATED"), identityUpdate),
                 frame(QStringLiteral("STOCK_UPDATED"),
                       QJsonObject{{QStringLiteral("product_id"), productId(0)},
                                   {QStringLiteral("stock_reel"), 3}}),
                 frame(
                     QStringLiteral("PRODUCT_86_UPDATED"),
                     QJsonObject{{QStringLiteral("product_id"), productId(1)}, {QStringLiteral("is_86"), 1}}),
                 frame(QStringLiteral("TABLE_UPDATED"), tables.at(0)),
                 frame(QStringLiteral("OPEN_TAB_UPDATED"),
                       QJsonObject{{QStringLiteral("table_id"), QStringLiteral("table_t1")},
                                   {QStringLiteral("tab_version"), 3},
                                   {QStringLiteral("items"), QJsonArray{cartLine(products.at(0).toObject(), 2,
                                                                                 QStringLiteral("l1"))}}}),
                 frame(QStringLiteral("OPEN_TAB_DELETED"),
                       QJsonObject{{QStringLiteral("table_id"), QStringLiteral("table_t1")}}),
                 frame(QStringLiteral("BILLIARD_UPDATED"), QJsonArray{billiardSession}),
                 frame(QStringLiteral("WAITER_TABLE_READY_ALERT"),
                       QJsonObject{{QStringLiteral("table_id"), QStringLiteral("table_t2")}})}));
    }
    {
        Corpus corpus(root, QStringLiteral("snapshot"));
        QJsonObject small = master.snapshot();
        small.insert(QStringLiteral("kitchen_orders"), firstOf(orders, 6));
        corpus.add(QStringLiteral("snapshot.json"), small);
        // A second, hand-made snapshot built over the settings, whose flags therefore lie at the
        // top level beside the menus, rules, sessions and tabs. It brings in the keys that the
        // simulator's own snapshot does not supply.
        QJsonObject service = settings;
        service.insert(QStringLiteral("store_name"), master.storeName());
        service.insert(QStringLiteral("kds_warning_minutes"), 8);
        service.insert(QStringLiteral("combo_menus"), QJsonArray{comboMenu});
        service.insert(QStringLiteral("pricing_rules"), QJsonArray{pricingRule});
        service.insert(QStringLiteral("billiard_sessions"), QJsonArray{billiardSession});
        service.insert(QStringLiteral("products"), firstOf(products, 3));
        service.insert(QStringLiteral("tables"), firstOf(tables, 3));
        // Here the tab's lines are JSON text under items_json, whereas the OPEN_TAB_UPDATED frame
        // has them as a real array under items; the two seeds cover both forms.
        service.insert(QStringLiteral("open_order_tabs"),
                       QJsonArray{QJsonObject{{QStringLiteral("table_id"), QStringLiteral("table_t2")},
                                              {QStringLiteral("tab_version"), 4},
                                              {QStringLiteral("items_json"),
                                               QString::fromUtf8(compact(QJsonArray{cartLine(
                                                   products.at(1).toObject(), 1, QStringLiteral("l2"))}))}}});
        // The version given for table_t2 is 5 while its tab above says 4, so the snapshot holds
        // two different versions for one table.
        service.insert(QStringLiteral("open_table_versions"), QJsonObject{{QStringLiteral("table_t2"), 5}});
        corpus.add(QStringLiteral("service.json"), service);
    }
    {
        // One seed for each shape the target accepts: the bare array, and an identity that holds
        // the array under media_manifest.
        Corpus corpus(root, QStringLiteral("media_manifest"));
        corpus.add(QStringLiteral("manifest.json"), manifest);
        QJsonObject identityUpdate = identity;
        identityUpdate.insert(QStringLiteral("media_manifest"), manifest);
        corpus.add(QStringLiteral("identity-update.json"), identityUpdate);
    }
    {
        Corpus corpus(root, QStringLiteral("outbox"));
        // Changes as the client queues them, each with the answer the simulator gives to its replay.
        const QJsonObject order = orders.first().toObject();
        const QString orderId = order.value(QLatin1StringView("id")).toString();
        // Every step of this chain tolerates a missing value: with no items, first() is undefined,
        // toObject() is empty and the id ends up as an empty string.
        const QString itemId = order.value(QLatin1StringView("items"))
                                   .toArray()
                                   .first()
                                   .toObject()
                                   .value(QLatin1StringView("id"))
                                   .toString();
        const QJsonObject bump{{QStringLiteral("order_id"), orderId},
                               {QStringLiteral("status"), QStringLiteral("ready")}};
        const QJsonObject toggle{{QStringLiteral("order_id"), orderId}, {QStringLiteral("item_id"), itemId}};
        const QJsonObject recall{{QStringLiteral("order_id"), orderId}};
        const QJsonObject items{{QStringLiteral("table_id"), QStringLiteral("T4")},
                                {QStringLiteral("items"),
                                 QJsonArray{cartLine(products.at(2).toObject(), 1, QStringLiteral("l3"))}}};
        // One file serves both halves of the target: the whole text is loaded as the stored
        // outbox, then path, body and answer are taken from each entry again for the replay.
        const auto entry = [](const QString &key, const QString &path, const QJsonObject &body,
                              const QJsonObject &answer) {
            return QJsonObject{{QStringLiteral("idempotency_key"), key},
                               {QStringLiteral("path"), path},
                               {QStringLiteral("body"), body},
                               {QStringLiteral("created_at"), QStringLiteral("2026-03-14T12:04:00.000")},
                               {QStringLiteral("answer"), answer}};
        };
        const QString orderPath = QStringLiteral("/api/kds/orders/%1").arg(orderId);
        // Elements of a braced list are evaluated from left to right, so the kitchen is toggled,
        // bumped and recalled in this order, and each answer is given after the calls before it.
        // Reordering the entries would change the sequence the kitchen goes through.
        QJsonArray outbox{
            entry(QStringLiteral("k1"), orderPath + QStringLiteral("/toggle"), toggle,
                  kitchen->toggle(toggle)),
            entry(QStringLiteral("k2"), orderPath + QStringLiteral("/bump"), bump, kitchen->bump(bump)),
            entry(QStringLiteral("k3"), orderPath + QStringLiteral("/recall"), recall,
                  kitchen->recall(recall))};
        // This answer is not asked of the kitchen: it echoes the request and adds a tab version.
        // Working on a copy keeps that version out of the body queued below.
        QJsonObject itemsAnswer = items;
        itemsAnswer.insert(QStringLiteral("tab_version"), 2);
        outbox.append(entry(QStringLiteral("k4"), QStringLiteral("/api/tabs/T4/items"), items, itemsAnswer));
        corpus.add(QStringLiteral("outbox.json"), outbox);
    }
    return 0;
}
