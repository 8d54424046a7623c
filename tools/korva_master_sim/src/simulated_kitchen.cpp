/*
 * Keeps a kitchen's orders as JSON objects in one list and applies creation, bump, toggle, recall
 * and removal to it. An incoming order passes through completed(), which fills its gaps and
 * settles its status, before it is stored. Bump, toggle and recall find the order with indexOf(),
 * change a copy, and write it back and raise an event only if the copy differs from what is held,
 * so a repeated change still gets an answer but pushes nothing. Lookups compare ids as JSON
 * strings, which is why completed() stores the id in text form.
 */
#include "simulated_kitchen.h"

#include <algorithm>

#include "models/restaurant/kitchen_order_model.h"
#include "utils/json_value_reading.h"

namespace {

const QString kId = QStringLiteral("id");
const QString kItems = QStringLiteral("items");
const QString kStatus = QStringLiteral("status");
const QString kStation = QStringLiteral("station");
const QString kPreparedAt = QStringLiteral("prepared_at");
const QString kCreatedAt = QStringLiteral("created_at");
const QString kOrder = QStringLiteral("order");
const QString kOrderId = QStringLiteral("order_id");
const QString kItemId = QStringLiteral("item_id");
const QString kOrderStatus = QStringLiteral("order_status");

/// The trimmed text form of a request value; empty when absent or null.
QString textOf(const QJsonObject &object, const QString &key)
{
    const QJsonValue value = object.value(key);
    if (value.isUndefined() || value.isNull())
        return {};
    return JsonValueReading::textForm(value).trimmed();
}

// A line or order without a status counts as pending. Unlike textOf(), this does not trim the word
// before it is parsed.
KitchenStatus statusOf(const QJsonObject &object)
{
    const QJsonValue value = object.value(kStatus);
    if (value.isUndefined() || value.isNull())
        return KitchenStatus::pending;
    return kitchenStatusFromString(JsonValueReading::textForm(value));
}

// A missing station reaches the parser as empty text. Lines that went through completed() do not
// depend on that, because it writes "hot" where the station is blank.
KitchenStation stationOf(const QJsonObject &item)
{
    return kitchenStationFromString(textOf(item, kStation));
}

/// The short station words the master writes on its lines.
QString stationWireName(KitchenStation station)
{
    switch (station) {
    case KitchenStation::all:
        return QStringLiteral("all");
    case KitchenStation::hotKitchen:
        return QStringLiteral("hot");
    case KitchenStation::coldKitchen:
        return QStringLiteral("cold");
    case KitchenStation::bar:
        return QStringLiteral("bar");
    case KitchenStation::pizza:
        return QStringLiteral("pizza");
    case KitchenStation::grill:
        return QStringLiteral("grill");
    case KitchenStation::dessert:
        return QStringLiteral("dessert");
    }
    // Reached only by a value that none of the cases names; it goes out as "hot", the station
    // completed() also gives a line without one.
    return QStringLiteral("hot");
}

/// The same rule as the satellite's, so that the master and its mirrors agree on every order.
KitchenStatus derivedStatus(const QJsonArray &items, KitchenStatus fallback)
{
    // The counters nest: served <= readyOrServed <= started <= counted. Lines ready, served and
    // cancelled give counted 2, served 1 and readyOrServed 2, so the order is ready.
    int counted = 0, served = 0, readyOrServed = 0, started = 0;
    for (const QJsonValue &value : items) {
        const KitchenStatus status = statusOf(value.toObject());
        // Cancelled lines are left out of the total too, or a single one would keep the order from
        // ever becoming ready or served.
        if (status == KitchenStatus::cancelled)
            continue;
        ++counted;
        if (status == KitchenStatus::served)
            ++served;
        if (status == KitchenStatus::ready || status == KitchenStatus::served)
            ++readyOrServed;
        if (status == KitchenStatus::preparing || status == KitchenStatus::ready ||
            status == KitchenStatus::served)
            ++started;
    }
    // No lines, or only cancelled ones, say nothing about progress. This test must come first:
    // with zero lines the next one would compare 0 with 0 and call the order served.
    if (counted == 0)
        return fallback;
    // Tested before ready, because an order whose lines are all served meets the ready condition
    // as well.
    if (served == counted)
        return KitchenStatus::served;
    if (readyOrServed == counted)
        return KitchenStatus::ready;
    // Work has begun but not everything is done: one ready line and one pending line give
    // preparing.
    if (started > 0)
        return KitchenStatus::preparing;
    return fallback;
}

/// The order's own station unless absent or all; else the one station all its lines share; else all.
KitchenStation resolvedStation(const QJsonObject &order)
{
    // An order marked "all" is treated like one without a station, so its lines still decide:
    // grill and grill give grill, grill and bar give all.
    const QString own = textOf(order, kStation);
    if (!own.isEmpty()) {
        const KitchenStation station = kitchenStationFromString(own);
        if (station != KitchenStation::all)
            return station;
    }
    const QJsonArray items = order.value(kItems).toArray();
    if (items.isEmpty())
        return KitchenStation::all;
    const KitchenStation first = stationOf(items.first().toObject());
    for (const QJsonValue &value : items) {
        if (stationOf(value.toObject()) != first)
            return KitchenStation::all;
    }
    return first;
}

bool isDone(KitchenStatus status)
{
    return status == KitchenStatus::ready || status == KitchenStatus::served;
}

/// A line moved to `status`; prepared_at is stamped when it first becomes ready (or served without one).
QJsonObject withStatus(QJsonObject item, KitchenStatus status, const QString &now)
{
    // Read before the insert below overwrites it; the stamping rule depends on where the line came
    // from.
    const KitchenStatus before = statusOf(item);
    item.insert(kStatus, kitchenStatusName(status));
    // Entering ready from an unfinished status stamps again even over an old prepared_at, as after
    // a recall. Going from ready to served, or from served back to ready, keeps the time already
    // there.
    if ((status == KitchenStatus::ready && !isDone(before)) ||
        (isDone(status) && !item.contains(kPreparedAt)))
        item.insert(kPreparedAt, now);
    return item;
}

} // namespace

SimulatedKitchen::SimulatedKitchen(QObject *parent)
    : QObject(parent)
    , clock([] { return QDateTime::currentDateTime(); })
{
}

QJsonArray SimulatedKitchen::kitchenOrders() const
{
    QJsonArray orders;
    for (const QJsonObject &order : m_orders)
        orders.append(order);
    return orders;
}

// Gives a copy, so editing the result does not change the kitchen; an empty or unknown id gives
// nullopt.
std::optional<QJsonObject> SimulatedKitchen::order(const QString &id) const
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return std::nullopt;
    return m_orders.at(index);
}

// Goes through replaceOrders(), so the update event is raised even when the kitchen was already
// empty.
void SimulatedKitchen::clear()
{
    replaceOrders({});
}

void SimulatedKitchen::replaceOrders(const QJsonArray &orders)
{
    // Emptied before the loop so that completed() and indexOf() see only the orders already taken
    // from the new list. The serial for fresh ids is not reset.
    m_orders.clear();
    for (const QJsonValue &value : orders) {
        if (!value.isObject())
            continue;
        const QJsonObject order = completed(value.toObject());
        // When an id appears twice in the list, the later order takes the place of the earlier
        // one.
        const qsizetype existing = indexOf(order.value(kId).toString());
        if (existing >= 0)
            m_orders[existing] = order;
        else
            m_orders.append(order);
    }
    // Times are compared as parsed dates, not as text, and the stable sort leaves orders with
    // equal times in the sequence given.
    std::stable_sort(m_orders.begin(), m_orders.end(), [](const QJsonObject &a, const QJsonObject &b) {
        return JsonValueReading::parseIsoDateTime(a.value(kCreatedAt).toString()) <
               JsonValueReading::parseIsoDateTime(b.value(kCreatedAt).toString());
    });
    Q_EMIT eventRaised(QStringLiteral("ORDER_CALLING_UPDATE"),
                       {{QStringLiteral("kitchen_orders"), kitchenOrders()}});
}

QJsonObject SimulatedKitchen::createOrder(QJsonObject order)
{
    order = completed(std::move(order));
    const QString id = order.value(kId).toString();
    const qsizetype existing = indexOf(id);
    if (existing >= 0) {
        // A replaced order keeps its place in the list, even if its created_at is now different.
        m_orders[existing] = order;
    } else {
        // Oldest first, even for an order stamped in the past.
        const std::optional<QDateTime> createdAt =
            JsonValueReading::parseIsoDateTime(order.value(kCreatedAt).toString());
        // Walks back from the end past the orders that are strictly newer. With 10:00, 10:10 and
        // 10:20 held, a new 10:10 stops at index 2, after its equal. Without a readable time the
        // order stays last.
        qsizetype at = m_orders.size();
        while (at > 0 && createdAt &&
               JsonValueReading::parseIsoDateTime(m_orders.at(at - 1).value(kCreatedAt).toString()) >
                   createdAt)
            --at;
        m_orders.insert(at, order);
    }
    Q_EMIT eventRaised(QStringLiteral("KITCHEN_ORDER_NEW"), {{kOrder, order}});
    return order;
}

QJsonObject SimulatedKitchen::bump(const QJsonObject &body, bool *found)
{
    const QString orderId = textOf(body, kOrderId);
    const qsizetype index = indexOf(orderId);
    if (index < 0)
        return notFound(QStringLiteral("ORDER_NOT_FOUND"), found);
    if (found)
        *found = true;

    const QString statusText = textOf(body, kStatus);
    const KitchenStatus status =
        statusText.isEmpty() ? KitchenStatus::ready : kitchenStatusFromString(statusText);
    const QString stationText = textOf(body, kStation);
    const KitchenStation station =
        stationText.isEmpty() ? KitchenStation::all : kitchenStationFromString(stationText);
    const bool stationLimited = station != KitchenStation::all;

    QJsonObject order = m_orders.at(index);
    const KitchenStatus current = statusOf(order);
    const QJsonArray items = order.value(kItems).toArray();
    // A station bump concerns the order if its resolved station or one of its lines matches.
    // Otherwise the order is left alone, no event is raised, and the answer carries its present
    // status.
    bool concerned = !stationLimited || resolvedStation(order) == station;
    for (const QJsonValue &value : items)
        concerned = concerned || stationOf(value.toObject()) == station;

    if (concerned) {
        // Read once, so that the lines finished by one bump share the same prepared_at.
        const QString now = nowText();
        QJsonArray newItems;
        for (const QJsonValue &value : items) {
            const QJsonObject item = value.toObject();
            // Cancelled lines stay cancelled whatever the bump asks for; a station bump also
            // passes the other stations' lines through unchanged.
            const bool untouched =
                statusOf(item) == KitchenStatus::cancelled || (stationLimited && stationOf(item) != station);
            newItems.append(untouched ? item : withStatus(item, status, now));
        }
        // A whole-order bump sets the asked status directly, which also works for an order without
        // lines. A station bump has to derive it: grill ready and bar still preparing leave the
        // order preparing.
        const KitchenStatus orderStatus = stationLimited ? derivedStatus(newItems, current) : status;
        order.insert(kItems, newItems);
        order.insert(kStatus, kitchenStatusName(orderStatus));
    }

    const QString orderStatus = order.value(kStatus).toString();
    // A second identical bump ends here without an event: a line already ready is not stamped
    // again, so the copy equals the stored order.
    if (order != m_orders.at(index)) {
        m_orders[index] = order;
        // Here status is what was asked for, while order_status is what the order ended up with;
        // they can differ after a station bump.
        Q_EMIT eventRaised(QStringLiteral("KITCHEN_ORDER_BUMPED"), {{kOrderId, orderId},
                                                                    {kStatus, kitchenStatusName(status)},
                                                                    {kStation, stationWireName(station)},
                                                                    {kOrderStatus, orderStatus},
                                                                    {kOrder, order}});
    }
    return {{kOrderStatus, orderStatus}, {kOrder, order}};
}

QJsonObject SimulatedKitchen::toggle(const QJsonObject &body, bool *found)
{
    const QString orderId = textOf(body, kOrderId);
    const QString itemId = textOf(body, kItemId);
    // A named but unknown order is reported as such. Without an order_id the search below covers
    // the held orders from the oldest on.
    if (!orderId.isEmpty() && indexOf(orderId) < 0)
        return notFound(QStringLiteral("ORDER_NOT_FOUND"), found);

    qsizetype orderIndex = -1, itemIndex = -1;
    // The break leaves only the inner loop; the itemIndex test in this condition ends the outer
    // one. An empty item_id skips the search and so ends as ITEM_NOT_FOUND.
    for (qsizetype i = 0; i < m_orders.size() && itemIndex < 0 && !itemId.isEmpty(); ++i) {
        if (!orderId.isEmpty() && m_orders.at(i).value(kId).toString() != orderId)
            continue;
        const QJsonArray items = m_orders.at(i).value(kItems).toArray();
        for (qsizetype j = 0; j < items.size(); ++j) {
            if (textOf(items.at(j).toObject(), kId) == itemId) {
                orderIndex = i;
                itemIndex = j;
                break;
            }
        }
    }
    if (itemIndex < 0)
        return notFound(QStringLiteral("ITEM_NOT_FOUND"), found);
    if (found)
        *found = true;

    QJsonObject order = m_orders.at(orderIndex);
    QJsonArray items = order.value(kItems).toArray();
    const QJsonObject item = items.at(itemIndex).toObject();
    const QString statusText = textOf(body, kStatus);
    const KitchenStatus status = !statusText.isEmpty()    ? kitchenStatusFromString(statusText)
                                 : isDone(statusOf(item)) ? KitchenStatus::preparing
                                                          : KitchenStatus::ready;
    items[itemIndex] = withStatus(item, status, nowText());
    order.insert(kItems, items);
    // The old order status is only the fallback. With two preparing lines, the first toggle leaves
    // the order preparing (1 of 2 ready) and toggling the other makes it ready.
    order.insert(kStatus, kitchenStatusName(derivedStatus(items, statusOf(order))));

    const QString orderStatus = order.value(kStatus).toString();
    if (order != m_orders.at(orderIndex)) {
        m_orders[orderIndex] = order;
        // The order_id is taken from the order found, since the body may have left it out.
        Q_EMIT eventRaised(QStringLiteral("KITCHEN_ITEM_TOGGLED"), {{kOrderId, order.value(kId)},
                                                                    {kItemId, itemId},
                                                                    {kStatus, kitchenStatusName(status)},
                                                                    {kOrderStatus, orderStatus},
                                                                    {kOrder, order}});
    }
    return {{kOrderStatus, orderStatus}, {kOrder, order}};
}

QJsonObject SimulatedKitchen::recall(const QJsonObject &body, bool *found)
{
    const qsizetype index = indexOf(textOf(body, kOrderId));
    if (index < 0)
        return notFound(QStringLiteral("ORDER_NOT_FOUND"), found);
    if (found)
        *found = true;

    const QString statusText = textOf(body, kStatus);
    const KitchenStatus status =
        statusText.isEmpty() ? KitchenStatus::preparing : kitchenStatusFromString(statusText);
    QJsonObject order = m_orders.at(index);
    QJsonArray items = order.value(kItems).toArray();
    for (qsizetype i = 0; i < items.size(); ++i) {
        QJsonObject item = items.at(i).toObject();
        if (statusOf(item) == KitchenStatus::cancelled)
            continue;
        // A recalled line keeps prepared_at, like the satellite's copy of it.
        item.insert(kStatus, kitchenStatusName(status));
        items[i] = item;
    }
    order.insert(kItems, items);
    // Set directly rather than derived, so an order with no lines, or only cancelled ones, is
    // recalled too.
    order.insert(kStatus, kitchenStatusName(status));

    if (order != m_orders.at(index)) {
        m_orders[index] = order;
        Q_EMIT eventRaised(QStringLiteral("KITCHEN_ORDER_RECALLED"), {{kOrder, order}});
    }
    return {{kOrder, order}};
}

void SimulatedKitchen::removeOrder(const QString &id)
{
    const qsizetype index = indexOf(id);
    if (index < 0)
        return;
    m_orders.removeAt(index);
    Q_EMIT eventRaised(QStringLiteral("KITCHEN_ORDER_BUMPED"), {{QStringLiteral("deleted_order_id"), id}});
}

// An empty id never matches, so callers can pass on a missing order_id without testing it first.
qsizetype SimulatedKitchen::indexOf(const QString &id) const
{
    if (id.isEmpty())
        return -1;
    for (qsizetype i = 0; i < m_orders.size(); ++i) {
        if (m_orders.at(i).value(kId).toString() == id)
            return i;
    }
    return -1;
}

QJsonObject SimulatedKitchen::completed(QJsonObject order)
{
    // A given id is kept (an order already held is then replaced); a fresh one never takes a held id.
    QString id = textOf(order, kId);
    if (id.isEmpty()) {
        // The serial only moves forward: with ko_1 and ko_2 held and the serial at 1, the new
        // order becomes ko_3.
        do
            id = QStringLiteral("ko_%1").arg(m_nextOrderSerial++);
        while (indexOf(id) >= 0);
    }
    const QString now = nowText();
    order.insert(kId, id);
    if (!order.contains(kCreatedAt) || textOf(order, kCreatedAt).isEmpty())
        order.insert(kCreatedAt, now);
    // The part after the last underscore: "ko_7" gives "7", while an id without an underscore,
    // such as "ko-1", is used whole.
    if (textOf(order, QStringLiteral("order_number")).isEmpty())
        order.insert(QStringLiteral("order_number"), id.section(QLatin1Char('_'), -1));
    if (textOf(order, QStringLiteral("order_type")).isEmpty())
        order.insert(QStringLiteral("order_type"), QStringLiteral("takeaway"));

    QJsonArray items;
    const QJsonArray given = order.value(kItems).toArray();
    for (qsizetype i = 0; i < given.size(); ++i) {
        if (!given.at(i).isObject())
            continue;
        QJsonObject item = given.at(i).toObject();
        // The number counts places in the given array, skipped entries included: an object second
        // in order ko_7 gets "ko_7_l2".
        if (textOf(item, kId).isEmpty())
            item.insert(kId, QStringLiteral("%1_l%2").arg(id).arg(i + 1));
        item.insert(QStringLiteral("kitchen_order_id"), id);
        // Also rewrites a status that was given, so that the stored word is the canonical one.
        item.insert(kStatus, kitchenStatusName(statusOf(item)));
        if (textOf(item, kStation).isEmpty())
            item.insert(kStation, QStringLiteral("hot"));
        if (!item.value(QStringLiteral("quantity")).isDouble())
            item.insert(QStringLiteral("quantity"), 1);
        if (textOf(item, QStringLiteral("course")).isEmpty())
            item.insert(QStringLiteral("course"), QStringLiteral("main"));
        if (!item.contains(QStringLiteral("modifiers_json")))
            item.insert(QStringLiteral("modifiers_json"), QStringLiteral("[]"));
        // Needs the status settled above. A line that arrives already ready or served gets the
        // time of completion here, unless it brings its own.
        if (isDone(statusOf(item)) && !item.contains(kPreparedAt))
            item.insert(kPreparedAt, now);
        items.append(item);
    }
    order.insert(kItems, items);
    // The lines outrank the status given with the order: "preparing" with a single ready line is
    // stored as ready.
    order.insert(kStatus, kitchenStatusName(derivedStatus(items, statusOf(order))));
    return order;
}

// The clock can be assigned from outside; calling an empty std::function would throw, hence the
// fallback.
QString SimulatedKitchen::nowText() const
{
    return JsonValueReading::toLocalIsoText(clock ? clock() : QDateTime::currentDateTime());
}

// Clears the caller's flag, if there is one, and builds the error answer, so that callers can
// leave with a single return.
QJsonObject SimulatedKitchen::notFound(const QString &code, bool *found)
{
    if (found)
        *found = false;
    return {{QStringLiteral("error_code"), code}};
}
