// Applying a busy restaurant's snapshot against parsing its bytes.
#include "benchmark_support.h"
#include "busy_service.h"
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
