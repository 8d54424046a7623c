// Reading the kitchen orders of a busy service against parsing their bytes.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

#include "benchmark_support.h"
#include "models/restaurant/kitchen_order_model.h"

namespace {

QByteArray busyServiceJson(int orders)
{
    const QStringList types{QStringLiteral("takeaway"), QStringLiteral("kiosk"), QStringLiteral("dineIn")};
    const QStringList stations{QStringLiteral("grill"), QStringLiteral("bar"), QStringLiteral("cold")};
    QJsonArray array;
    for (int i = 0; i < orders; ++i) {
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
            {QStringLiteral("table_id"), i % 3 == 2 ? QJsonValue(QStringLiteral("t-%1").arg(i % 40)) : QJsonValue()},
            {QStringLiteral("server_name"), QStringLiteral("Yasmine")},
            {QStringLiteral("created_at"), QStringLiteral("2026-12-21T11:58:12.512")},
            {QStringLiteral("status"), QStringLiteral("preparing")},
            {QStringLiteral("items"), items},
            {QStringLiteral("tent_number"), i % 3 == 1 ? QJsonValue(QString::number(i % 50)) : QJsonValue()},
            {QStringLiteral("guest_count"), 2},
            {QStringLiteral("is_paid"), true},
            {QStringLiteral("daily_call_number"), i + 1},
            {QStringLiteral("show_on_tv"), i % 7 == 0},
        });
    }
    return QJsonDocument(QJsonObject{{QStringLiteral("kitchen_orders"), array}}).toJson(QJsonDocument::Compact);
}

} // namespace

int main()
{
    const QByteArray bytes = busyServiceJson(2000);
    const QJsonDocument document = QJsonDocument::fromJson(bytes);
    const QJsonArray orders = document.object().value(QLatin1StringView("kitchen_orders")).toArray();

    qsizetype sink = 0;
    const auto [parse, read] = interleavedMedianNanoseconds(
        21, [&] { sink += QJsonDocument::fromJson(bytes).object().size(); },
        [&] {
            QList<KitchenOrder> list;
            list.reserve(orders.size());
            for (const QJsonValue &order : orders)
                list.append(KitchenOrder::fromMap(order.toObject()));
            sink += list.size();
        });
    std::printf("(%lld bytes, %lld orders, checksum %lld)\n", static_cast<long long>(bytes.size()),
                static_cast<long long>(orders.size()), static_cast<long long>(sink));
    return reportRatio("KitchenOrder::fromMap x2000 vs QJsonDocument::fromJson", double(read), double(parse), 1.5) ? 0 : 1;
}
