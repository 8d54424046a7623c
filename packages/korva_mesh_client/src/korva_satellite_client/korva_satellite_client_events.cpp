// Live events of the link: the dispatcher and the kitchen handlers.
#include <algorithm>
#include <exception>
#include <QJsonDocument>
#include <QJsonParseError>

#include "korva_satellite_client.h"
#include "satellite_client_log.h"
#include "utils/json_value_reading.h"
#include "utils/parse_error.h"

using namespace JsonValueReading;

namespace {

/// The trimmed text form of a member; none when it is missing, null or blank.
std::optional<QString> presentText(const QJsonObject &payload, QLatin1StringView key)
{
    const QJsonValue value = payload.value(key);
    if (isAbsent(value))
        return std::nullopt;
    QString text = textForm(value).trimmed();
    // Blank text counts as missing, so a caller that gets a value can use it as an id or a status
    // without testing it for emptiness again.
    if (text.isEmpty())
        return std::nullopt;
    return text;
}

// An order in one of these two states no longer needs its table flagged, so
// replaceOrderAndNotifyReady and applyKitchenOrderBumped drop the table from m_readyAlertTableIds
// when this holds.
bool isClosed(KitchenStatus status)
{
    return status == KitchenStatus::served || status == KitchenStatus::cancelled;
}

// Only the change to ready yields a time; every other status gives none. The caller passes the
// time in, so one bump can stamp all its lines with the same moment.
std::optional<QDateTime> preparedAtFor(KitchenStatus status, const QDateTime &now)
{
    return status == KitchenStatus::ready ? std::optional<QDateTime>(now) : std::nullopt;
}

/// The frame's envelope; none for JSON that is not an object. Throws ParseError for text that is not JSON.
std::optional<QJsonObject> decodeEnvelope(const QString &frame)
{
    const QByteArray bytes = frame.toUtf8();
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(bytes, &error);
    // An array at the top level is valid JSON but no envelope, so it gives none just as a bare
    // value does, and the caller drops the frame without logging.
    if (error.error == QJsonParseError::NoError)
        return document.isObject() ? std::optional<QJsonObject>(document.object()) : std::nullopt;
    // Qt's reader refuses a bare number, text or literal at the top level; such a frame is still JSON.
    QJsonParseError wrappedError;
    // Wrapping the text in brackets tells a bare value from broken text. The frame 42 becomes
    // [42], one element, and is ignored quietly. An empty frame becomes [] and 1,2 becomes [1,2];
    // neither has exactly one element, so both are reported as errors.
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + bytes + ']', &wrappedError);
    if (wrappedError.error == QJsonParseError::NoError && wrapped.array().size() == 1)
        return std::nullopt;
    // The message and offset come from the first parse, so the position counts bytes of the frame
    // itself and is not shifted by the added bracket.
    throw ParseError(error.errorString() + QStringLiteral(" at offset ") + QString::number(error.offset));
}

} // namespace

// ---- dispatch ------------------------------------------------------------------------------------

void KorvaSatelliteClient::handleWsMessage(const QString &frame)
{
    if (m_isDisposed)
        return;
    // Noted before the frame is decoded, so even a frame that turns out unreadable or unknown
    // counts as a sign of life from the other end.
    m_lastHeardMs = m_monotonicClock();
    const auto logFailure = [](const QString &error) {
        logSatelliteClient(QStringLiteral("Failed parsing WS message: ") + error);
    };
    try {
        const std::optional<QJsonObject> envelope = decodeEnvelope(frame);
        if (!envelope)
            return;
        const QJsonValue eventValue = envelope->value(QLatin1StringView("event"));
        if (isAbsent(eventValue))
            return;
        const QString event = textForm(eventValue).trimmed();
        if (event.isEmpty())
            return;
        // The result of dispatchWsEvent decides whether listeners are told. A handler that throws
        // skips this call, and the error is logged below instead.
        if (dispatchWsEvent(event, envelope->value(QLatin1StringView("payload"))))
            safeNotifyListeners();
    } catch (const ParseError &error) {
        // ParseError has its own clause because its text is already a QString; the next clause has
        // to convert what() from UTF-8.
        logFailure(error.message());
    } catch (const std::exception &error) {
        logFailure(QString::fromUtf8(error.what()));
    } catch (...) {
        // The last clause keeps anything thrown by a handler from leaving this method, so one bad
        // frame does not stop the caller from delivering the next.
        logFailure(QStringLiteral("unknown error"));
    }
}

// Returns true when the caller should notify listeners, and false when the event was ignored,
// changes nothing to show, or has a handler that notifies by itself. A new event must pick its
// return value by that rule.
bool KorvaSatelliteClient::dispatchWsEvent(const QString &event, const QJsonValue &payload)
{
    using ObjectHandler = void (KorvaSatelliteClient::*)(const QJsonObject &);
    using ValueHandler = void (KorvaSatelliteClient::*)(const QJsonValue &);
    // An event whose handler needs an object is ignored, unnotified, with any other payload.
    const auto onObject = [this, &payload](ObjectHandler handler) {
        if (!payload.isObject())
            return false;
        (this->*handler)(payload.toObject());
        return true;
    };
    // Handlers taken through here check the payload's shape themselves, and listeners are notified
    // even when the handler finds nothing it can use.
    const auto onValue = [this, &payload](ValueHandler handler) {
        (this->*handler)(payload);
        return true;
    };

    // Kitchen events first: they are the busiest.
    if (event == u"KITCHEN_ORDER_BUMPED")
        return onObject(&KorvaSatelliteClient::applyKitchenOrderBumped);
    if (event == u"KITCHEN_ITEM_TOGGLED")
        return onObject(&KorvaSatelliteClient::applyKitchenItemToggled);
    if (event == u"KITCHEN_ORDER_NEW")
        return onObject(&KorvaSatelliteClient::applyKitchenOrderNew);
    if (event == u"KITCHEN_ORDER_RECALLED")
        return onObject(&KorvaSatelliteClient::applyKitchenOrderRecalled);
    if (event == u"ORDER_CALLING_UPDATE")
        return onValue(&KorvaSatelliteClient::applyOrderCallingUpdate);
    if (event == u"WAITER_TABLE_READY_ALERT")
        return onObject(&KorvaSatelliteClient::applyWaiterTableReadyAlert);
    // Heartbeat events touch no data that listeners show, so both PONG and PING return false.
    if (event == u"PONG") {
        notePong();
        return false;
    }
    if (event == u"PING") {
        answerPing();
        return false;
    }
    if (event == u"SNAPSHOT_SYNC")
        return onObject(&KorvaSatelliteClient::applySnapshot);
    if (event == u"TABLE_UPDATED")
        return onValue(&KorvaSatelliteClient::applyTableUpdated);
    if (event == u"OPEN_TAB_UPDATED")
        return onObject(&KorvaSatelliteClient::upsertOpenTab);
    if (event == u"OPEN_TAB_DELETED")
        return onObject(&KorvaSatelliteClient::deleteOpenTab);
    if (event == u"MODIFIERS_UPDATED")
        return onValue(&KorvaSatelliteClient::applyModifiersUpdated);
    if (event == u"STOCK_UPDATED")
        return onObject(&KorvaSatelliteClient::applyStockUpdated);
    if (event == u"PRODUCT_86_UPDATED")
        return onObject(&KorvaSatelliteClient::applyProduct86Updated);
    if (event == u"BILLIARD_UPDATED")
        return onValue(&KorvaSatelliteClient::applyBilliardUpdated);
    if (event == u"VISUAL_IDENTITY_UPDATED") {
        if (!payload.isObject())
            return false;
        // The identity is replaced as a whole, while the media sync starts only if the payload
        // carries a manifest array. Without one, the media already synchronised is left as it is.
        const QJsonObject object = payload.toObject();
        m_visualIdentity = RestaurantVisualIdentity::fromMap(object);
        const QJsonValue manifest = object.value(QLatin1StringView("media_manifest"));
        if (manifest.isArray())
            syncMediaManifestInBackground(manifest.toArray());
        return true;
    }
    // The lease handlers notify themselves when they change something.
    if (event == u"LEASE_REFRESHED") {
        if (payload.isObject())
            applyLeaseRefreshed(payload.toObject());
        return false;
    }
    if (event == u"SESSION_REVOKED") {
        // A revocation must take effect whatever its payload looks like, so anything but an object
        // is passed on as an empty object. LEASE_REFRESHED above, by contrast, is ignored without
        // an object.
        applySessionRevoked(payload.isObject() ? payload.toObject() : QJsonObject());
        return false;
    }
    // Unknown event names end here without a log entry or a notification, so a master that sends
    // other events does not disturb this client.
    return false;
}

// ---- shared steps ---------------------------------------------------------------------------------

void KorvaSatelliteClient::emitOrderReady(const KitchenOrder &order)
{
    // The order is captured by value, so the signal carries the order as it was at this call,
    // whatever happens to the list or to the caller's variable afterwards.
    emitOnStream([this, order] { Q_EMIT orderReady(order); });
}

// Works out an order's status from its lines when the master sends none. Cancelled lines have no
// say; with no lines, only cancelled ones, or none started, the fallback stands. Lines served,
// ready and cancelled give ready; one served line beside one not yet started gives preparing.
KitchenStatus KorvaSatelliteClient::deriveOrderStatusFromItems(const QList<KitchenOrderItem> &items,
                                                               KitchenStatus fallback)
{
    bool anyActive = false;
    bool allServed = true;
    bool allDone = true;
    bool anyStarted = false;
    for (const KitchenOrderItem &item : items) {
        const KitchenStatus status = item.status();
        if (status == KitchenStatus::cancelled)
            continue;
        anyActive = true;
        allServed = allServed && status == KitchenStatus::served;
        allDone = allDone && (status == KitchenStatus::ready || status == KitchenStatus::served);
        anyStarted = anyStarted || status == KitchenStatus::preparing || status == KitchenStatus::ready ||
                     status == KitchenStatus::served;
    }
    if (!anyActive)
        return fallback;
    // Tested before allDone, because served lines satisfy both flags and a fully served order
    // would otherwise come out as ready.
    if (allServed)
        return KitchenStatus::served;
    if (allDone)
        return KitchenStatus::ready;
    if (anyStarted)
        return KitchenStatus::preparing;
    return fallback;
}

// Stores an order sent whole by the master, replacing the one with the same id or appending it,
// then emits orderReady if it has just become ready. An order without an id is dropped, as later
// events could not find it.
void KorvaSatelliteClient::replaceOrderAndNotifyReady(const KitchenOrder &order, bool forceEmitReady)
{
    if (order.id().isEmpty())
        return;
    const qsizetype index = indexOfKitchenOrder(order.id());
    // Read before the replacement below overwrites the old status. An order not yet in the list
    // counts as not ready, so one that arrives ready is announced.
    const bool wasReady = index >= 0 && m_kitchenOrders.at(index).status() == KitchenStatus::ready;
    if (index >= 0)
        replaceKitchenOrder(index, order);
    else
        appendKitchenOrder(order);
    // Alert ids are stored trimmed by applyWaiterTableReadyAlert, so the table id is trimmed here
    // as well to match.
    if (isClosed(order.status()) && order.tableId())
        m_readyAlertTableIds.remove(order.tableId()->trimmed());
    // A repeated update of an order already ready stays silent unless the caller forces the
    // signal, as the waiter alert does.
    if (forceEmitReady || (order.status() == KitchenStatus::ready && !wasReady))
        emitOrderReady(order);
}

// ---- kitchen handlers -----------------------------------------------------------------------------

void KorvaSatelliteClient::applyKitchenOrderNew(const QJsonObject &payload)
{
    const QJsonValue nested = payload.value(QLatin1StringView("order"));
    // The order may sit under "order" or be the payload itself; both shapes go through the same
    // reader.
    KitchenOrder order = KitchenOrder::fromMap(nested.isObject() ? nested.toObject() : payload);
    const QString key = order.id().trimmed();
    if (key.isEmpty())
        return;
    // Every order whose trimmed id is the key: the first takes the announcement, the others go.
    const QList<qsizetype> same = m_kitchenOrderIndex.positionsOf(key);
    // Kept as a copy of the status, because the stored order it comes from is overwritten before
    // the comparison at the end. It stays empty when the order is new.
    std::optional<KitchenStatus> previousStatus;
    if (!same.isEmpty()) {
        const qsizetype index = same.first();
        const KitchenOrder &previous = m_kitchenOrders.at(index);
        previousStatus = previous.status();
        // A repeated announcement without lines must not wipe the lines already known.
        if (order.items().isEmpty() && !previous.items().isEmpty())
            order = order.copyWith(std::nullopt, previous.items());
        replaceKitchenOrder(index, order);
        // Runs from the end because each removal shifts the positions after it. With matches at 1,
        // 4 and 6, position 1 was replaced above, then 6 goes before 4, and both numbers are still
        // right when used.
        for (qsizetype i = same.size() - 1; i > 0; --i)
            removeKitchenOrderAt(same.at(i));
    } else {
        appendKitchenOrder(order);
        emitOnStream([this, order] { Q_EMIT newOrder(order); });
    }
    // An empty previous status differs from ready, so an order that is new and already ready emits
    // both newOrder and orderReady. A repeat of a ready order emits neither.
    if (order.status() == KitchenStatus::ready && previousStatus != KitchenStatus::ready)
        emitOrderReady(order);
}

// Accepts several payload shapes and tries them in a fixed order: a deletion, a whole order, a
// single line, then a status for the order or one station. The first that fits ends the handling,
// so a new shape must be placed with care.
void KorvaSatelliteClient::applyKitchenOrderBumped(const QJsonObject &payload)
{
    if (const auto deleted = presentText(payload, QLatin1StringView("deleted_order_id"))) {
        const QList<qsizetype> same = m_kitchenOrderIndex.positionsOf(*deleted);
        // From the end, so the positions still to look at stay where they are.
        for (qsizetype i = same.size() - 1; i >= 0; --i) {
            // The index looks orders up by trimmed id, so the exact comparison leaves alone an
            // order whose stored id differs from the deleted one by surrounding spaces.
            if (m_kitchenOrders.at(same.at(i)).id() == *deleted)
                removeKitchenOrderAt(same.at(i));
        }
        return;
    }
    const QJsonValue nested = payload.value(QLatin1StringView("order"));
    if (nested.isObject()) {
        replaceOrderAndNotifyReady(KitchenOrder::fromMap(nested.toObject()));
        return;
    }
    const auto statusText = presentText(payload, QLatin1StringView("status"));
    // A status that comes with a line id concerns that line only. Without this hand-over the code
    // below would apply it to the whole order.
    if (statusText && presentText(payload, QLatin1StringView("item_id"))) {
        applyKitchenItemToggled(payload);
        return;
    }
    const auto orderId = presentText(payload, QLatin1StringView("order_id"));
    if (!orderId || !statusText)
        return;
    const KitchenStatus newStatus = kitchenStatusFromString(statusText);

    std::optional<KitchenStation> station;
    // The word "all", in any letter case, leaves the station unset, which has the same effect as
    // no station at all: the bump covers every line.
    if (const auto stationText = presentText(payload, QLatin1StringView("station"));
        stationText && stationText->toLower() != u"all")
        station = kitchenStationFromString(stationText);
    // "toutes" reads as every station, which limits nothing.
    const bool stationLimited = station && *station != KitchenStation::all;
    const auto orderStatusText = presentText(payload, QLatin1StringView("order_status"));

    // From here on only a known order can change. The payload has no full order to store, so an
    // unknown id is ignored.
    const qsizetype index = indexOfKitchenOrder(*orderId);
    if (index < 0)
        return;
    const KitchenOrder &current = m_kitchenOrders.at(index);
    // Dereferences the station, so it may be called only when one is set. Each use below tests
    // stationLimited first and relies on short-circuit evaluation.
    const auto onStation = [&station](const KitchenOrderItem &item) { return item.station() == *station; };
    // A bump for one station is dropped when the order has lines, none of them belongs to that
    // station, and the order as a whole resolves to another one. An order without lines is let
    // through.
    if (stationLimited && !current.items().isEmpty() &&
        std::none_of(current.items().cbegin(), current.items().cend(), onStation) &&
        current.resolvedStation() != *station)
        return;

    const std::optional<QDateTime> preparedAt = preparedAtFor(newStatus, now());
    QList<KitchenOrderItem> items;
    items.reserve(current.items().size());
    for (const KitchenOrderItem &item : current.items()) {
        if (stationLimited && !onStation(item))
            items.append(item);
        else
            items.append(item.copyWith(newStatus, preparedAt));
    }
    // The master's own order status wins. Without it, a bump for all stations sets the order to
    // the new status, and a station bump derives it. If one station's line turns ready while
    // another line is preparing, the order becomes preparing and no ready signal goes out.
    KitchenStatus orderStatus = newStatus;
    if (orderStatusText)
        orderStatus = kitchenStatusFromString(orderStatusText);
    else if (stationLimited)
        orderStatus = deriveOrderStatusFromItems(items, current.status());

    const bool wasReady = current.status() == KitchenStatus::ready;
    KitchenOrder updated = current.copyWith(orderStatus, std::move(items));
    if (isClosed(orderStatus) && updated.tableId())
        m_readyAlertTableIds.remove(updated.tableId()->trimmed());
    const bool becameReady = !wasReady && orderStatus == KitchenStatus::ready;
    if (becameReady)
        emitOrderReady(updated);
    // Replaced last, because current refers to the list entry being overwritten and everything
    // above still reads from it.
    replaceKitchenOrder(index, updated);
}

// Changes one line of one order and then settles the order's status. Both item_id and status are
// needed. It also serves applyKitchenOrderBumped, which passes on payloads that name a line.
void KorvaSatelliteClient::applyKitchenItemToggled(const QJsonObject &payload)
{
    const auto itemId = presentText(payload, QLatin1StringView("item_id"));
    const auto statusText = presentText(payload, QLatin1StringView("status"));
    if (!itemId || !statusText)
        return;
    const KitchenStatus newStatus = kitchenStatusFromString(statusText);
    const auto orderId = presentText(payload, QLatin1StringView("order_id"));
    const auto orderStatusText = presentText(payload, QLatin1StringView("order_status"));

    qsizetype orderIndex = -1;
    qsizetype itemIndex = -1;
    const auto findItemIn = [&](qsizetype i) {
        const KitchenOrder &order = m_kitchenOrders.at(i);
        // The candidates were matched by trimmed id, so this check narrows them to the exact id.
        // When the payload names no order it lets every order through.
        if (orderId && order.id() != *orderId)
            return false;
        for (qsizetype j = 0; j < order.items().size(); ++j) {
            if (order.items().at(j).id() == *itemId) {
                orderIndex = i;
                itemIndex = j;
                return true;
            }
        }
        return false;
    };
    // With an order id, only the orders of that id can hold the line; without one, any order may.
    const QList<qsizetype> candidates =
        orderId ? m_kitchenOrderIndex.positionsOf(*orderId) : QList<qsizetype>();
    // The loop counter k means a place in candidates when an order id was given, and a position in
    // m_kitchenOrders itself when not. The search ends at the first order holding the line.
    const qsizetype count = orderId ? candidates.size() : m_kitchenOrders.size();
    for (qsizetype k = 0; k < count; ++k) {
        if (findItemIn(orderId ? candidates.at(k) : k))
            break;
    }
    if (orderIndex < 0)
        return;

    const KitchenOrder &current = m_kitchenOrders.at(orderIndex);
    // Works on a copy of the lines, so the stored order stays as it was until the finished one
    // replaces it.
    QList<KitchenOrderItem> items = current.items();
    items[itemIndex] = items.at(itemIndex).copyWith(newStatus, preparedAtFor(newStatus, now()));
    // If the payload has no order_status, the lines decide. With one line ready and the other
    // preparing, toggling the second to ready makes the order ready and emits the signal once.
    const KitchenStatus orderStatus = orderStatusText ? kitchenStatusFromString(orderStatusText)
                                                      : deriveOrderStatusFromItems(items, current.status());
    const bool wasReady = current.status() == KitchenStatus::ready;
    KitchenOrder updated = current.copyWith(orderStatus, std::move(items));
    if (!wasReady && orderStatus == KitchenStatus::ready)
        emitOrderReady(updated);
    replaceKitchenOrder(orderIndex, updated);
}

void KorvaSatelliteClient::applyKitchenOrderRecalled(const QJsonObject &payload)
{
    const QJsonValue nested = payload.value(QLatin1StringView("order"));
    if (nested.isObject()) {
        replaceOrderAndNotifyReady(KitchenOrder::fromMap(nested.toObject()));
        return;
    }
    const auto orderId = presentText(payload, QLatin1StringView("order_id"));
    if (!orderId)
        return;
    const qsizetype index = indexOfKitchenOrder(*orderId);
    if (index < 0)
        return;
    // Read as the master wrote it, without trimming.
    const QJsonValue statusValue = payload.value(QLatin1StringView("status"));
    // A recall without a status sends the order back to preparing. The same status then goes to
    // the order and to each of its lines, so the two agree.
    const KitchenStatus status =
        isAbsent(statusValue) ? KitchenStatus::preparing : kitchenStatusFromString(textForm(statusValue));

    const KitchenOrder &current = m_kitchenOrders.at(index);
    QList<KitchenOrderItem> items;
    items.reserve(current.items().size());
    for (const KitchenOrderItem &item : current.items())
        items.append(item.copyWith(status));
    replaceKitchenOrder(index, current.copyWith(status, std::move(items)));
}

// Handles three shapes: a full list goes to setKitchenOrders in place of merging, a single order
// is stored by id, and any other object is treated as a bump.
void KorvaSatelliteClient::applyOrderCallingUpdate(const QJsonValue &payload)
{
    if (!payload.isObject())
        return;
    const QJsonObject object = payload.toObject();
    const QJsonValue list = object.value(QLatin1StringView("kitchen_orders"));
    if (list.isArray()) {
        setKitchenOrders(readKitchenOrders(list.toArray()));
        return;
    }
    const QJsonValue nested = object.value(QLatin1StringView("order"));
    if (nested.isObject())
        replaceOrderAndNotifyReady(KitchenOrder::fromMap(nested.toObject()));
    else
        applyKitchenOrderBumped(object);
}

void KorvaSatelliteClient::applyWaiterTableReadyAlert(const QJsonObject &payload)
{
    const auto tableId = presentText(payload, QLatin1StringView("table_id"));
    // The table is flagged before any order is looked up, so the alert stands even when the order
    // is unknown or not named.
    if (tableId)
        m_readyAlertTableIds.insert(*tableId);

    const QJsonValue nested = payload.value(QLatin1StringView("order"));
    if (nested.isObject()) {
        // The alert is itself the announcement, so the signal is forced even when the stored order
        // was already ready.
        replaceOrderAndNotifyReady(KitchenOrder::fromMap(nested.toObject()), true);
        return;
    }
    if (const auto orderId = presentText(payload, QLatin1StringView("order_id"))) {
        const qsizetype index = indexOfKitchenOrder(*orderId);
        if (index >= 0) {
            // The stored order is set to ready whatever its status was and is announced each time,
            // so a repeated alert reaches the waiter again.
            const KitchenOrder ready = m_kitchenOrders.at(index).copyWith(KitchenStatus::ready);
            replaceKitchenOrder(index, ready);
            emitOrderReady(ready);
            return;
        }
    }
    // The order built below exists only to be emitted, so there is nothing left to do once the
    // streams are closed.
    if (!m_streamsOpen)
        return;

    // An order the list does not hold: announced, never stored.
    const QDateTime at = now();
    const QJsonValue orderIdValue = payload.value(QLatin1StringView("order_id"));
    KitchenOrder::Fields fields;
    // With no order_id in the payload, the id is made from the current time in milliseconds. An
    // alert at 1700000000000 gets the id alert_1700000000000.
    fields.id = isAbsent(orderIdValue) ? QStringLiteral("alert_") + QString::number(at.toMSecsSinceEpoch())
                                       : textForm(orderIdValue).trimmed();
    fields.orderNumber =
        presentText(payload, QLatin1StringView("order_number")).value_or(QStringLiteral("#PRETS"));
    fields.orderType = QStringLiteral("dineIn");
    fields.tableId = tableId;
    fields.tableName = presentText(payload, QLatin1StringView("table_name"));
    fields.serverName =
        presentText(payload, QLatin1StringView("waiter_name")).value_or(QStringLiteral("Cuisine"));
    fields.createdAt = at;
    fields.status = KitchenStatus::ready;
    emitOrderReady(KitchenOrder(std::move(fields)));
}
