#pragma once

// The kitchen of a busy service, as the master sends it, shared by the client's benchmarks.
#include <QDateTime>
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
            {QStringLiteral("table_id"),
             i % 3 == 2 ? QJsonValue(QStringLiteral("t-%1").arg(i % 40)) : QJsonValue()},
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

/// `count` orders of a service for the call board: each a ticket of its own (every tenth shares its
/// number with the one before, as a ticket split across two stations), created one second apart,
/// three lines each, every fourth ready, all of them on the board.
inline QJsonArray boardKitchenOrders(int count)
{
    const QStringList types{QStringLiteral("takeaway"), QStringLiteral("kiosk"), QStringLiteral("delivery")};
    const QStringList stations{QStringLiteral("grill"), QStringLiteral("bar"), QStringLiteral("cold")};
    const QDateTime start(QDate(2026, 12, 21), QTime(6, 0));
    QJsonArray array;
    for (int i = 0; i < count; ++i) {
        // A split ticket: the same type and number as the order before it.
        const int ticket = i % 10 == 9 ? i - 1 : i;
        const bool ready = ticket % 4 == 0;
        QJsonArray items;
        for (int line = 0; line < 3; ++line) {
            items.append(QJsonObject{
                {QStringLiteral("id"), QStringLiteral("it-%1-%2").arg(i).arg(line)},
                {QStringLiteral("kitchen_order_id"), QStringLiteral("ko-%1").arg(i)},
                {QStringLiteral("product_id"), 100 + line},
                {QStringLiteral("product_label"), QStringLiteral("Double Smash Burger")},
                {QStringLiteral("status"), ready ? QStringLiteral("ready") : QStringLiteral("preparing")},
                {QStringLiteral("station"), stations[line]},
            });
        }
        array.append(QJsonObject{
            {QStringLiteral("id"), QStringLiteral("ko-%1").arg(i)},
            {QStringLiteral("order_number"), QString::number(101 + ticket)},
            {QStringLiteral("order_type"), types[ticket % 3]},
            {QStringLiteral("server_name"), QStringLiteral("Yasmine")},
            {QStringLiteral("created_at"), start.addSecs(i).toString(Qt::ISODateWithMs)},
            {QStringLiteral("status"), ready ? QStringLiteral("ready") : QStringLiteral("preparing")},
            {QStringLiteral("items"), items},
            {QStringLiteral("is_paid"), i % 3 != 0},
            {QStringLiteral("daily_call_number"), 101 + ticket},
            {QStringLiteral("tent_number"),
             i % 5 == 3 ? QJsonValue(QString::number(1 + i % 24)) : QJsonValue()},
        });
    }
    return array;
}

/// The same orders with one in `every` changed (another server), as the master sends its whole kitchen
/// again after some of it moved on; every order changed with `every` 1.
inline QJsonArray withOrdersChanged(QJsonArray orders, int every)
{
    for (qsizetype i = 0; i < orders.size(); i += every) {
        QJsonObject order = orders.at(i).toObject();
        order.insert(QStringLiteral("server_name"), QStringLiteral("Karim"));
        orders.replace(i, order);
    }
    return orders;
}

inline QString frame(const QString &event, const QJsonObject &payload)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("event"), event}, {QStringLiteral("payload"), payload}})
            .toJson(QJsonDocument::Compact));
}
