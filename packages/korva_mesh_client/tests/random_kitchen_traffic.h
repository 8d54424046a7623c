#pragma once

// A seeded stream of kitchen frames that stresses the board's views: few ticket numbers and times
// (so tickets merge and tie), orders moving between tickets, on and off the board, repeated ids in
// whole lists, and every kitchen event the master sends.
#include <QDateTime>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRandomGenerator>
#include <QStringList>

#include "models/restaurant/kitchen_order_model.h"

class RandomKitchenTraffic {
public:
    explicit RandomKitchenTraffic(quint32 seed)
        : m_random(seed)
    {
    }

    /// The next frame, as the link delivers it.
    QString next()
    {
        const int pick = int(m_random.bounded(100));
        if (pick < 16)
            return frame(QStringLiteral("KITCHEN_ORDER_NEW"),
                         QJsonObject{{QStringLiteral("order"), randomOrder(anyId())}});
        if (pick < 40)
            return bump();
        if (pick <
            50) // the master's own form: the whole order after the bump (number, type, visibility may change)
            return frame(QStringLiteral("KITCHEN_ORDER_BUMPED"),
                         QJsonObject{{QStringLiteral("order_id"), knownId()},
                                     {QStringLiteral("order"), randomOrder(knownId())}});
        if (pick < 62)
            return toggle();
        if (pick < 69)
            return recall();
        if (pick < 74)
            return frame(QStringLiteral("KITCHEN_ORDER_BUMPED"),
                         QJsonObject{{QStringLiteral("deleted_order_id"), knownId()}});
        if (pick < 77)
            return frame(QStringLiteral("WAITER_TABLE_READY_ALERT"),
                         QJsonObject{{QStringLiteral("order_id"), knownId()},
                                     {QStringLiteral("table_id"), QStringLiteral("t1")}});
        if (pick < 80)
            return frame(QStringLiteral("ORDER_CALLING_UPDATE"),
                         QJsonObject{{QStringLiteral("order"), randomOrder(knownId())}});
        if (pick < 83)
            return frame(QStringLiteral("ORDER_CALLING_UPDATE"),
                         QJsonObject{{QStringLiteral("order_id"), knownId()},
                                     {QStringLiteral("status"), anyOf(statuses())}});
        if (pick < 86)
            return frame(QStringLiteral("ORDER_CALLING_UPDATE"),
                         QJsonObject{{QStringLiteral("kitchen_orders"), wholeList()}});
        if (pick < 88)
            return frame(QStringLiteral("SNAPSHOT_SYNC"),
                         QJsonObject{{QStringLiteral("kitchen_orders"), wholeList()}});
        if (pick < 90) // a table update that carries a whole snapshot
            return frame(QStringLiteral("TABLE_UPDATED"),
                         QJsonObject{{QStringLiteral("tables"), QJsonArray()},
                                     {QStringLiteral("kitchen_orders"), wholeList()}});
        // Something else entirely, which leaves the kitchen alone.
        return frame(QStringLiteral("STOCK_UPDATED"), QJsonObject{{QStringLiteral("product_id"), 1}});
    }

    /// A whole list of orders (also what a snapshot carries), an id now and then twice.
    QJsonArray wholeList()
    {
        QJsonArray orders;
        const int count = int(m_random.bounded(18));
        for (int i = 0; i < count; ++i)
            orders.append(randomOrder(m_random.bounded(12) == 0 && !orders.isEmpty()
                                          ? orders.at(int(m_random.bounded(orders.size())))
                                                .toObject()
                                                .value(QStringLiteral("id"))
                                                .toString()
                                          : anyId()));
        return orders;
    }

    static QString frame(const QString &event, const QJsonObject &payload)
    {
        return QString::fromUtf8(
            QJsonDocument(QJsonObject{{QStringLiteral("event"), event}, {QStringLiteral("payload"), payload}})
                .toJson(QJsonDocument::Compact));
    }

private:
    static QStringList statuses()
    {
        return {QStringLiteral("pending"), QStringLiteral("preparing"), QStringLiteral("ready"),
                QStringLiteral("ready"),   QStringLiteral("served"),    QStringLiteral("cancelled"),
                QStringLiteral("held"),    QStringLiteral("preparing")};
    }
    QString anyOf(const QStringList &choices) { return choices.at(int(m_random.bounded(choices.size()))); }
    bool chance(int percent) { return int(m_random.bounded(100)) < percent; }

    /// Ids of a small kitchen; a few with blanks around them, which some events trim.
    QString anyId()
    {
        const QString id = QStringLiteral("o%1").arg(m_random.bounded(24));
        return chance(4) ? QLatin1Char(' ') + id : id;
    }
    /// Mostly an id the kitchen already held.
    QString knownId() { return anyId().trimmed(); }

    QJsonObject randomOrder(const QString &id)
    {
        QJsonObject order{
            {QStringLiteral("id"), id},
            // A handful of numbers: tickets merge; "#3" and " 3 " are one ticket; blank numbers stand alone.
            {QStringLiteral("order_number"),
             anyOf({QStringLiteral("1"), QStringLiteral("2"), QStringLiteral("3"), QStringLiteral("#3"),
                    QStringLiteral(" 3 "), QStringLiteral("4"), QStringLiteral("5"), QStringLiteral(""),
                    QStringLiteral("#")})},
            {QStringLiteral("order_type"),
             anyOf({QStringLiteral("takeaway"), QStringLiteral(" Takeaway "), QStringLiteral("kiosk"),
                    QStringLiteral("delivery"), QStringLiteral("dineIn")})},
            // Few moments: ties everywhere.
            {QStringLiteral("created_at"),
             m_start.addSecs(60 * qint64(m_random.bounded(5))).toString(Qt::ISODate)},
            {QStringLiteral("status"), anyOf(statuses())},
            {QStringLiteral("is_paid"), chance(50)},
            {QStringLiteral("show_on_tv"), chance(30)},
            {QStringLiteral("is_void_notice"), chance(5)},
        };
        if (chance(30))
            order.insert(QStringLiteral("tent_number"), QString::number(m_random.bounded(9)));
        // Now and then no lines: a repeated announcement keeps the lines known.
        if (!chance(15)) {
            QJsonArray items;
            const QStringList stations{QStringLiteral("grill"), QStringLiteral("bar"),
                                       QStringLiteral("cold")};
            const int lines = 1 + int(m_random.bounded(3));
            for (int line = 0; line < lines; ++line)
                items.append(
                    QJsonObject{{QStringLiteral("id"), QStringLiteral("%1-l%2").arg(id.trimmed()).arg(line)},
                                {QStringLiteral("station"), stations.at(line)},
                                {QStringLiteral("status"), anyOf(statuses())}});
            order.insert(QStringLiteral("items"), items);
        }
        return order;
    }

    QString bump()
    {
        QJsonObject payload{{QStringLiteral("order_id"), knownId()},
                            {QStringLiteral("status"), anyOf(statuses())}};
        const int station = int(m_random.bounded(5));
        if (station > 0)
            payload.insert(QStringLiteral("station"),
                           QStringList{QStringLiteral("all"), QStringLiteral("bar"), QStringLiteral("grill"),
                                       QStringLiteral("cold")}
                               .at(station - 1));
        if (chance(20))
            payload.insert(QStringLiteral("order_status"), anyOf(statuses()));
        return frame(QStringLiteral("KITCHEN_ORDER_BUMPED"), payload);
    }

    QString toggle()
    {
        const QString id = knownId();
        QJsonObject payload{
            {QStringLiteral("item_id"), QStringLiteral("%1-l%2").arg(id).arg(m_random.bounded(3))},
            {QStringLiteral("status"), anyOf(statuses())}};
        if (chance(70))
            payload.insert(QStringLiteral("order_id"), id);
        if (chance(15))
            payload.insert(QStringLiteral("order_status"), anyOf(statuses()));
        // Also through the bump event, which hands a line to the toggle.
        return frame(chance(30) ? QStringLiteral("KITCHEN_ORDER_BUMPED")
                                : QStringLiteral("KITCHEN_ITEM_TOGGLED"),
                     payload);
    }

    QString recall()
    {
        QJsonObject payload{{QStringLiteral("order_id"), knownId()}};
        if (chance(50))
            payload.insert(QStringLiteral("status"), anyOf(statuses()));
        return frame(QStringLiteral("KITCHEN_ORDER_RECALLED"), payload);
    }

    QRandomGenerator m_random;
    const QDateTime m_start{QDate(2026, 12, 21), QTime(10, 0)};
};
