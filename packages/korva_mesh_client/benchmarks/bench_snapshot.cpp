// Applying a busy restaurant's snapshot, with the board's views it refreshes, against parsing its bytes.
#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

#include "benchmark_support.h"
#include "busy_service.h"
#include "korva_satellite_client.h"
#include "memory_preference_store.h"
#include "memory_secret_store.h"

namespace {

/// The client with its snapshot application within reach.
class BenchClient : public KorvaSatelliteClient {
public:
    using KorvaSatelliteClient::applySnapshot;
    using KorvaSatelliteClient::KorvaSatelliteClient;
};

QJsonArray products(int count)
{
    const QStringList categories{QStringLiteral("Burgers"), QStringLiteral("Boissons"),
                                 QStringLiteral("Desserts"), QStringLiteral("Entrées"),
                                 QStringLiteral("Salades")};
    QJsonArray array;
    for (int i = 0; i < count; ++i) {
        array.append(QJsonObject{
            {QStringLiteral("id"), i + 1},
            {QStringLiteral("ref"), QStringLiteral("PRD-%1").arg(i + 1)},
            {QStringLiteral("label"), QStringLiteral("Produit maison %1").arg(i + 1)},
            {QStringLiteral("barcode"), QStringLiteral("611%1").arg(1000000 + i)},
            {QStringLiteral("price_ttc"), 45.5 + i % 30},
            {QStringLiteral("price_ht"), 37.9 + i % 30},
            {QStringLiteral("vat_rate"), 20},
            {QStringLiteral("cost_price_ht"), 12.25},
            {QStringLiteral("stock_reel"), 100 - i % 100},
            {QStringLiteral("is_service"), 0},
            {QStringLiteral("category"), categories[i % categories.size()]},
            {QStringLiteral("subcategory"), QJsonValue()},
            {QStringLiteral("color_hex"), QStringLiteral("#E85D04")},
            {QStringLiteral("image_path"), QStringLiteral("media/products/%1.webp").arg(i + 1)},
            {QStringLiteral("kitchen_station"), QStringLiteral("grill")},
            {QStringLiteral("default_course"), QStringLiteral("main")},
            {QStringLiteral("is_86"), i % 50 == 0 ? 1 : 0},
            {QStringLiteral("min_stock_alert"), 5},
            {QStringLiteral("track_imei"), 0},
            {QStringLiteral("track_lots"), 0},
            {QStringLiteral("has_variants"), 0},
        });
    }
    return array;
}

QByteArray busySnapshotJson(int orders, int productCount)
{
    QJsonObject snapshot{
        {QStringLiteral("store_name"), QStringLiteral("Chez Amal")},
        {QStringLiteral("currency_symbol"), QStringLiteral("DH")},
        {QStringLiteral("kds_warning_minutes"), 10},
        {QStringLiteral("waiter_table_access_mode"), QStringLiteral("visibleLocked")},
        {QStringLiteral("waiter_pay_enabled"), true},
        {QStringLiteral("visual_identity"),
         QJsonObject{{QStringLiteral("brand_name"), QStringLiteral("Chez Amal")}}},
        {QStringLiteral("kitchen_orders"), kitchenOrders(orders)},
    };
    if (productCount > 0)
        snapshot.insert(QStringLiteral("products"), products(productCount));
    return QJsonDocument(snapshot).toJson(QJsonDocument::Compact);
}

/// The snapshot with one order in `every` changed, as parsed from its bytes.
QJsonObject withChangedOrders(const QJsonObject &snapshot, int every)
{
    QJsonObject changed = snapshot;
    changed.insert(QStringLiteral("kitchen_orders"),
                   withOrdersChanged(snapshot.value(QStringLiteral("kitchen_orders")).toArray(), every));
    return QJsonDocument::fromJson(QJsonDocument(changed).toJson(QJsonDocument::Compact)).object();
}

/// Parsing the snapshot's bytes against applying it and reading the board's two views, measured in
/// turn, the snapshots alternating between the kitchen and the same kitchen with one order in `every`
/// changed (0: the same kitchen every time); the ratio.
double applyVersusParse(BenchClient &client, const QByteArray &bytes, const QJsonObject &snapshot, int every,
                        qsizetype &sink)
{
    const QJsonObject other = every > 0 ? withChangedOrders(snapshot, every) : snapshot;
    int turn = 0;
    const auto [parse, apply] = interleavedMedianNanoseconds(
        15, [&] { sink += QJsonDocument::fromJson(bytes).object().size(); },
        [&] {
            client.applySnapshot(turn++ % 2 == 0 ? other : snapshot);
            // What the board reads after a snapshot: both of its views.
            sink += client.counterPreparingOrders().size() + client.counterReadyOrders().size() +
                    client.products().size();
        });
    return double(apply) / double(parse);
}

/// The target holds for a kitchen re-sent with a tenth of its orders changed, what a snapshot after a
/// blip in a busy service brings; the same kitchen again and a kitchen wholly changed are shown beside it.
bool measure(BenchClient &client, const char *what, int orders, int productCount, double target)
{
    const QByteArray bytes = busySnapshotJson(orders, productCount);
    const QJsonObject snapshot = QJsonDocument::fromJson(bytes).object();
    qsizetype sink = 0;
    const double tenth = applyVersusParse(client, bytes, snapshot, 10, sink);
    const double same = applyVersusParse(client, bytes, snapshot, 0, sink);
    const double all = applyVersusParse(client, bytes, snapshot, 1, sink);
    std::printf(
        "(%lld bytes, %lld orders: %lld tickets in preparation, %lld ready; %lld products, checksum %lld)\n",
        static_cast<long long>(bytes.size()), static_cast<long long>(client.kitchenOrders().size()),
        static_cast<long long>(client.counterPreparingOrders().size()),
        static_cast<long long>(client.counterReadyOrders().size()),
        static_cast<long long>(client.products().size()), static_cast<long long>(sink));
    const bool held = tenth <= target;
    std::printf("%-60s ratio %.2f (target <= %.2f)  %s\n", what, tenth, target, held ? "ok" : "MISSED");
    std::printf("    the same kitchen again: ratio %.2f; every order changed: ratio %.2f (no target)\n", same,
                all);
    return held;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    BenchClient client(KorvaSatelliteClient::Services{std::make_shared<MemoryPreferenceStore>(),
                                                      std::make_shared<MemorySecretStore>(),
                                                      [] { return QDateTime::currentDateTime(); }});
    const bool kitchen =
        measure(client, "applySnapshot 5000 orders (a tenth changed) + views vs parse", 5000, 0, 1.5);
    const bool busy =
        measure(client, "applySnapshot 2000 orders (a tenth changed) + 5000 products", 2000, 5000, 2.0);
    return kitchen && busy ? 0 : 1;
}
