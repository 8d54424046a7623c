#pragma once

#include <functional>
#include <optional>
#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QString>

/// @brief The master's kitchen: its orders as JSON objects, and the changes the master makes to them.
///
/// Every change raises the live event a master would push (eventRaised), and returns the answer body a
/// replayed outbox entry gets. Orders are kept in the master's wire form (snake_case keys, canonical
/// status words, item stations as "grill", "bar", "cold", "dessert", "pizza", "hot"); an order's status
/// always follows its lines the way a satellite derives it.
class SimulatedKitchen : public QObject {
    Q_OBJECT

public:
    explicit SimulatedKitchen(QObject *parent = nullptr);

    /// Stamps created_at and prepared_at; defaults to the current local time; tests move it.
    std::function<QDateTime()> clock;

    /// The "kitchen_orders" of a snapshot, oldest first.
    QJsonArray kitchenOrders() const;
    std::optional<QJsonObject> order(const QString &id) const;
    int orderCount() const { return int(m_orders.size()); }

    /// Empties the kitchen; ORDER_CALLING_UPDATE {"kitchen_orders": []}.
    void clear();
    /// Replaces every order at once (each completed as createOrder does) without announcing any of
    /// them as new or ready; ORDER_CALLING_UPDATE {"kitchen_orders": [...]}.
    void replaceOrders(const QJsonArray &orders);

    /// Fills id, created_at, status and the lines' ids, statuses and stations when missing;
    /// an order whose id is already held replaces it. KITCHEN_ORDER_NEW {"order": ...}.
    /// Returns the order as stored.
    QJsonObject createOrder(QJsonObject order);

    /// body: "order_id", "status" (default ready), optional "station": a whole-order bump, or a
    /// station's lines only ("all"/"toutes" is the whole order). KITCHEN_ORDER_BUMPED with
    /// order_id/status/station/order_status/order. Answer {"order_status", "order"};
    /// an unknown order gives {"error_code":"ORDER_NOT_FOUND"} and *found = false.
    QJsonObject bump(const QJsonObject &body, bool *found = nullptr);
    /// body: "order_id" (optional: the first order holding the line), "item_id", "status" (when
    /// absent, a ready or served line goes back to preparing and any other becomes ready).
    /// KITCHEN_ITEM_TOGGLED with order_id/item_id/status/order_status/order. Answer {"order_status",
    /// "order"}; an unknown order or line gives ORDER_NOT_FOUND or ITEM_NOT_FOUND and *found = false.
    QJsonObject toggle(const QJsonObject &body, bool *found = nullptr);
    /// body: "order_id", optional "status" (default preparing): the order and its lines (cancelled
    /// ones excepted) take it, lines keep prepared_at. KITCHEN_ORDER_RECALLED {"order": ...}. Answer
    /// {"order"}.
    QJsonObject recall(const QJsonObject &body, bool *found = nullptr);
    /// KITCHEN_ORDER_BUMPED {"deleted_order_id": id}; nothing when the order is unknown.
    void removeOrder(const QString &id);

Q_SIGNALS:
    void eventRaised(const QString &name, const QJsonObject &payload);

private:
    qsizetype indexOf(const QString &id) const;
    QJsonObject completed(QJsonObject order);
    QString nowText() const;
    static QJsonObject notFound(const QString &code, bool *found);

    QList<QJsonObject> m_orders;
    quint64 m_nextOrderSerial = 1;
};
