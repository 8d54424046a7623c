// Applying a busy restaurant's snapshot against parsing its bytes.
#include "benchmark_support.h"
#include "korva_satellite_client.h"
#include "memory_preference_store.h"
#include "memory_secret_store.h"

#include <QCoreApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStandardPaths>

namespace {

/// The client with its snapshot application within reach.
class BenchClient : public KorvaSatelliteClient {
public:
    using KorvaSatelliteClient::applySnapshot;
    using KorvaSatelliteClient::KorvaSatelliteClient;
};

QJsonArray kitchenOrders(int count) {
    const QStringList types{QStringLiteral("takeaway"), QStringLiteral("kiosk"), QStringLiteral("dineIn")};
    const QStringList stations{QStringLiteral("grill"), QStringLiteral("bar"), QStringLiteral("cold")};
    QJsonArray array;
    for (int i = 0; i < count; ++i) {
        QJsonArray items;
        for (int line = 0; line < 3; ++line) {
            items.append(QJsonObject{
                {QStringLiteral("id"), QStringLiteral("it-%1-%2").arg(i).arg(line)},
                {QStringLiteral("kitchen_order_id"), QStringLiteral("ko-%1").arg(i)},
                {QStringLiteral("product_id"), 100 + line},
                {QStringLiteral("product_ref"), QStringLiteral("BURG-%1").arg(line)},
                {QStringLiteral("product_label"), QStringLiteral("Double Smash Burger")},
                {QStringLiteral("quantity"), 1 + line % 2},
                {QStringLiteral("course"), QStringLiteral("main")},
                {QStringLiteral("status"), line == 0 ? QStringLiteral("ready") : QStringLiteral("preparing")},
                {QStringLiteral("modifiers_json"), QStringLiteral("[\"sans oignon\",\"sauce maison\"]")},
                {QStringLiteral("notes"), QStringLiteral("bien cuit")},
                {QStringLiteral("station"), stations[line]},
                {QStringLiteral("prepared_at"), QStringLiteral("2026-12-21T12:0%1:30").arg(line)},
            });
        }
        array.append(QJsonObject{
            {QStringLiteral("id"), QStringLiteral("ko-%1").arg(i)},
            {QStringLiteral("order_number"), QStringLiteral("A%1").arg(i % 1000)},
            {QStringLiteral("order_type"), types[i % 3]},
            {QStringLiteral("table_id"),
             i % 3 == 2 ? QJsonValue(QStringLiteral("t-%1").arg(i % 40)) : QJsonValue()},
            {QStringLiteral("server_name"), QStringLiteral("Yasmine")},
            {QStringLiteral("created_at"), QStringLiteral("2026-12-21T11:58:12.512")},
            {QStringLiteral("status"), i % 4 == 0 ? QStringLiteral("ready") : QStringLiteral("preparing")},
            {QStringLiteral("items"), items},
            {QStringLiteral("tent_number"), i % 3 == 1 ? QJsonValue(QString::number(i % 50)) : QJsonValue()},
            {QStringLiteral("guest_count"), 2},
            {QStringLiteral("is_paid"), true},
            {QStringLiteral("daily_call_number"), i + 1},
            {QStringLiteral("show_on_tv"), i % 7 == 0},
        });
    }
    return array;
}

QJsonArray products(int count) {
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

QByteArray busySnapshotJson() {
    return QJsonDocument(QJsonObject{
                             {QStringLiteral("store_name"), QStringLiteral("Chez Amal")},
                             {QStringLiteral("currency_symbol"), QStringLiteral("DH")},
                             {QStringLiteral("kds_warning_minutes"), 10},
                             {QStringLiteral("waiter_table_access_mode"), QStringLiteral("visibleLocked")},
                             {QStringLiteral("waiter_pay_enabled"), true},
                             {QStringLiteral("visual_identity"),
                              QJsonObject{{QStringLiteral("brand_name"), QStringLiteral("Chez Amal")}}},
                             {QStringLiteral("products"), products(5000)},
                             {QStringLiteral("kitchen_orders"), kitchenOrders(2000)},
                         })
        .toJson(QJsonDocument::Compact);
}

} // namespace

int main(int argc, char **argv) {
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    BenchClient client(KorvaSatelliteClient::Services{std::make_shared<MemoryPreferenceStore>(),
                                                      std::make_shared<MemorySecretStore>(),
                                                      [] { return QDateTime::currentDateTime(); }});

    const QByteArray bytes = busySnapshotJson();
    const QJsonObject snapshot = QJsonDocument::fromJson(bytes).object();

    qsizetype sink = 0;
    const qint64 parse =
        medianNanoseconds(15, [&] { sink += QJsonDocument::fromJson(bytes).object().size(); });
    const qint64 apply = medianNanoseconds(15, [&] {
        client.applySnapshot(snapshot);
        sink += client.kitchenOrders().size() + client.products().size();
    });
    std::printf("(%lld bytes, %lld orders, %lld products, %lld category names, checksum %lld)\n",
                static_cast<long long>(bytes.size()), static_cast<long long>(client.kitchenOrders().size()),
                static_cast<long long>(client.products().size()),
                static_cast<long long>(client.categoryNames().size()), static_cast<long long>(sink));
    return reportRatio("applySnapshot 2000 orders + 5000 products vs QJsonDocument::fromJson", double(apply),
                       double(parse), 2.0)
               ? 0
               : 1;
}
