#pragma once

// The kitchen of a busy service, as the master sends it, shared by the client's benchmarks.
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QStringList>

/// `count` orders of three lines each; every fourth order is ready.
inline QJsonArray kitchenOrders(int count)
{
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
            {QStringLiteral("table_id"), i % 3 == 2 ? QJsonValue(QStringLiteral("t-%1").arg(i % 40)) : QJsonValue()},
            {QStringLiteral("server_name"), QStringLiteral("Yasmine")},
            {QStringLiteral("created_at"), QStringLiteral("2026-12-21T11:58:12.512")},
            {QStringLiteral("status"), i % 4 == 0 ? QStringLiteral("ready") : QStringLiteral("preparing")},
            {QStringLiteral("items"), items},
            {QStringLiteral("guest_count"), 2},
            {QStringLiteral("is_paid"), true},
            {QStringLiteral("daily_call_number"), i + 1},
            {QStringLiteral("show_on_tv"), i % 7 == 0},
        });
    }
    return array;
}

inline QString frame(const QString &event, const QJsonObject &payload)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("event"), event}, {QStringLiteral("payload"), payload}})
            .toJson(QJsonDocument::Compact));
}

