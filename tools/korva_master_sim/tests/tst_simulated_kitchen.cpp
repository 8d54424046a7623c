/*
 * Exercises a simulated restaurant kitchen, the generator that drives traffic through it, and the
 * restaurant's fixed data, mostly by feeding the resulting JSON back through the models that
 * satellites use. A small fixture ties a kitchen to a settable clock and an event log; a second
 * fixture adds a seeded generator and lets its elapsed time drive that clock, so no test waits for
 * real time. Tests act on the kitchen, then compare three views of the result: the returned
 * answer, the stored order and the logged events. Helpers restate the satellite's own rules for
 * order status and board folding, so the simulator is checked against an independent calculation.
 */
#include <functional>
#include <memory>
#include <QJsonDocument>
#include <QSet>
#include <QSignalSpy>
#include <QTest>

#include "kitchen_traffic_generator.h"
#include "models/pos_category.h"
#include "models/product.h"
#include "models/restaurant/floor_plan_model.h"
#include "models/restaurant/kitchen_order_model.h"
#include "models/restaurant/visual_identity_model.h"
#include "simulated_kitchen.h"
#include "simulated_restaurant.h"
#include "utils/json_value_reading.h"
#include "utils/parse_error.h"

using namespace std::chrono_literals;

namespace {

// Built without a time zone, so it is local time, like the local ISO text it is compared with. It
// has no milliseconds, so a time written with whole seconds can be read back as the same value.
const QDateTime kNoon(QDate(2026, 3, 14), QTime(12, 0));

struct Event {
    QString name;
    QJsonObject payload;
};

/// Records every event a kitchen raises.
class EventLog {
public:
    // The log must be connected before the kitchen does anything a test wants to count, because
    // earlier events are not replayed.
    explicit EventLog(SimulatedKitchen *kitchen)
    {
        // The lambda captures this and the connection has no receiver object, so the end of the
        // log does not disconnect it. The kitchen must raise nothing after the log is gone.
        QObject::connect(kitchen, &SimulatedKitchen::eventRaised,
                         [this](const QString &name, const QJsonObject &payload) {
                             events.append({name, payload});
                         });
    }
    // Returns copies in the order they were raised, so first, last and at(n) on the result follow
    // the sequence of the kitchen's calls.
    QList<Event> named(const QString &name) const
    {
        QList<Event> found;
        for (const Event &event : events) {
            if (event.name == name)
                found.append(event);
        }
        return found;
    }
    // Public so that a test can clear it after its setup calls and then count just the events of
    // the step under test.
    QList<Event> events;
};

/// A kitchen whose clock is a fixed time the test moves.
struct Kitchen {
    Kitchen()
    {
        // The clock reads the member each time it is called, so assigning to now affects later
        // timestamps and leaves those already stored alone.
        kitchen.clock = [this] { return now; };
    }
    // Must stay declared before the log: members are built in declaration order, and the log
    // connects to this object in its initialiser.
    SimulatedKitchen kitchen;
    QDateTime now = kNoon;
    EventLog log{&kitchen};
};

/// A kitchen and its traffic, the kitchen's clock following restaurant time.
struct Restaurant {
    // Equal seeds are expected to give equal traffic, so a failing test can be repeated exactly.
    // The kitchen is declared before the generator, which takes its address here.
    explicit Restaurant(quint32 seed)
        : generator(&kitchen, seed)
    {
        // Ties timestamps to the generator's progress instead of the machine's clock. After 90
        // seconds of restaurant time the count is 90000 milliseconds and the kitchen reads
        // 12:01:30.
        kitchen.clock = [this] { return kNoon.addMSecs(generator.elapsed().count()); };
    }
    SimulatedKitchen kitchen;
    KitchenTrafficGenerator generator;
    EventLog log{&kitchen};
};

// The line carries no prepared_at, so when a test finds that key in a result, the kitchen put it
// there.
QJsonObject line(const QString &id, const QString &station, const QString &status = QStringLiteral("pending"))
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("product_label"), QStringLiteral("Double Smash Burger")},
            {QStringLiteral("station"), station},
            {QStringLiteral("status"), status}};
}

/// A takeaway ticket with a grill line "g" and a bar line "b".
QJsonObject grillAndBar(const QString &id = QStringLiteral("o1"))
{
    // Status, created_at and a station of the ticket's own are left out on purpose: the kitchen
    // has to fill in the first two, and without the third the ticket belongs to both stations.
    return {{QStringLiteral("id"), id},
            {QStringLiteral("order_number"), QStringLiteral("A12")},
            {QStringLiteral("order_type"), QStringLiteral("takeaway")},
            {QStringLiteral("items"), QJsonArray{line(QStringLiteral("g"), QStringLiteral("grill")),
                                                 line(QStringLiteral("b"), QStringLiteral("bar"))}}};
}

// An unknown id gives an empty object, which then reads as an empty status. A missing line
// therefore fails a status comparison instead of crashing the test.
QJsonObject itemOf(const QJsonObject &order, const QString &id)
{
    for (const QJsonValue &value : order.value(QStringLiteral("items")).toArray()) {
        if (value[QStringLiteral("id")].toString() == id)
            return value.toObject();
    }
    return {};
}

QString statusOfItem(const QJsonObject &order, const QString &id)
{
    return itemOf(order, id).value(QStringLiteral("status")).toString();
}

// Comparing sorted key lists checks the exact shape of a payload: an extra key fails the test just
// as a missing one does, and the order in which keys are written does not matter.
QStringList sortedKeys(const QJsonObject &object)
{
    QStringList keys = object.keys();
    keys.sort();
    return keys;
}

// Sorted the same way as sortedKeys, so callers may list the expected keys in any reading order.
QStringList keyList(std::initializer_list<const char *> keys)
{
    QStringList list;
    for (const char *key : keys)
        list.append(QString::fromLatin1(key));
    list.sort();
    return list;
}

QString isoText(const QDateTime &time)
{
    // Uses the same formatter as the application code, so expected texts match in format and local
    // offset rather than being spelled out by hand.
    return JsonValueReading::toLocalIsoText(time);
}

/// The rule a satellite applies to an order's lines.
KitchenStatus derivedFromLines(const KitchenOrder &order)
{
    // Cancelled lines are dropped first, so they neither hold an order back nor finish it:
    // cancelled plus ready gives ready.
    QList<KitchenStatus> statuses;
    for (const KitchenOrderItem &item : order.items()) {
        if (item.status() != KitchenStatus::cancelled)
            statuses.append(item.status());
    }
    // With no live line there is nothing to derive from, and the order's own status stands. The
    // return is also needed because std::all_of is true for an empty list, which would make such
    // an order look served.
    if (statuses.isEmpty())
        return order.status();
    const auto all = [&](std::function<bool(KitchenStatus)> test) {
        return std::all_of(statuses.begin(), statuses.end(), test);
    };
    // Has to come before the ready test, since a list of served lines passes that one too. Served
    // plus ready fails here and becomes ready below.
    if (all([](KitchenStatus s) { return s == KitchenStatus::served; }))
        return KitchenStatus::served;
    if (all([](KitchenStatus s) { return s == KitchenStatus::ready || s == KitchenStatus::served; }))
        return KitchenStatus::ready;
    // One line beyond pending or held is enough to count as started, so ready plus pending gives
    // preparing.
    if (!all([](KitchenStatus s) { return s == KitchenStatus::pending || s == KitchenStatus::held; }))
        return KitchenStatus::preparing;
    // Only pending and held lines are left. They do not tell whether the order itself is pending
    // or held, so its own status is kept, and a comparison with that status cannot fail in this
    // case.
    return order.status();
}

/// The tickets of the TV board, folded by pick-up number as the satellite does it.
struct Board {
    int preparing = 0;
    int ready = 0;
};

Board boardOf(const QJsonArray &orders)
{
    // Tickets split between stations share one pick-up number and must appear as one board entry,
    // so statuses are collected per number before anything is counted.
    QMap<QString, QList<KitchenStatus>> groups;
    for (const QJsonValue &value : orders) {
        const KitchenOrder order = KitchenOrder::fromMap(value.toObject());
        const KitchenStatus status = order.status();
        // These orders take no place on the board. They are skipped before grouping, so a served
        // half of a split ticket does not influence the half that is still in progress.
        if (!order.isVisibleOnTv() || status == KitchenStatus::served || status == KitchenStatus::cancelled ||
            status == KitchenStatus::held)
            continue;
        // Different spellings of a number have to meet in one group: "#a12" and " A12 " both
        // become "A12".
        const QString number = order.orderNumber().trimmed().toUpper().remove(QLatin1Char('#'));
        // The order type is part of the key, so takeaway A12 ("takeaway::A12") and kiosk A12
        // remain two entries. An order without a number falls back on its id, which keeps
        // unnumbered orders from merging into one.
        const QString key = number.isEmpty()
                                ? order.id()
                                : order.orderType().trimmed().toLower() + QStringLiteral("::") + number;
        groups[key].append(status);
    }
    Board board;
    for (const QList<KitchenStatus> &statuses : std::as_const(groups)) {
        // One unfinished ticket holds the whole number back: grill ready and bar pending counts
        // once as preparing and not at all as ready.
        if (statuses.contains(KitchenStatus::pending) || statuses.contains(KitchenStatus::preparing))
            ++board.preparing;
        else
            ++board.ready;
    }
    return board;
}

QByteArray compact(const QJsonObject &object)
{
    // QJsonObject keeps its keys sorted, so equal objects give equal bytes and can be compared as
    // text.
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

QByteArray transcript(const EventLog &log)
{
    // One line for each event with its name and full payload. Two equal transcripts therefore mean
    // the same events, in the same order, with the same ids and timestamps.
    QByteArray text;
    for (const Event &event : log.events)
        text += event.name.toUtf8() + ' ' + compact(event.payload) + '\n';
    return text;
}

/// Every order an event carries: the created, bumped, toggled and recalled ones, and calling lists.
QList<QJsonObject> ordersIn(const Event &event)
{
    QList<QJsonObject> orders;
    // An event may carry a single order, a list or neither. A deletion has neither key and yields
    // an empty list, so callers need no special case.
    if (event.payload.value(QStringLiteral("order")).isObject())
        orders.append(event.payload.value(QStringLiteral("order")).toObject());
    for (const QJsonValue &value : event.payload.value(QStringLiteral("kitchen_orders")).toArray())
        orders.append(value.toObject());
    return orders;
}

} // namespace

// Qt Test runs each private slot as a test, and a slot ending in _data supplies the rows for the
// slot of the same name. Tests that need a kitchen build their own, so no state passes from one to
// the next.
class TestSimulatedKitchen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // ---- SimulatedKitchen ----

    void createOrderCompletesAndAnnounces()
    {
        Kitchen k;
        // The order leaves out its id, status and creation time, and its line leaves out its id,
        // status and modifiers. What the checks below find in those places was filled in by the
        // kitchen.
        const QJsonObject stored = k.kitchen.createOrder(
            {{QStringLiteral("order_number"), QStringLiteral("A12")},
             {QStringLiteral("items"),
              QJsonArray{QJsonObject{{QStringLiteral("product_label"), QStringLiteral("Tiramisu")},
                                     {QStringLiteral("station"), QStringLiteral("dessert")}}}}});
        const QString id = stored.value(QStringLiteral("id")).toString();
        QVERIFY(!id.isEmpty());
        QCOMPARE(stored.value(QStringLiteral("created_at")).toString(), isoText(kNoon));
        QCOMPARE(stored.value(QStringLiteral("status")).toString(), QStringLiteral("pending"));
        const QJsonObject item = stored.value(QStringLiteral("items")).toArray().first().toObject();
        QVERIFY(!item.value(QStringLiteral("id")).toString().isEmpty());
        // The line must point back at the generated order id, so that id has to be settled before
        // the lines are completed.
        QCOMPARE(item.value(QStringLiteral("kitchen_order_id")).toString(), id);
        QCOMPARE(item.value(QStringLiteral("status")).toString(), QStringLiteral("pending"));
        // Modifiers travel as JSON text inside a string, so the default is the two characters "[]"
        // and not an empty array.
        QCOMPARE(item.value(QStringLiteral("modifiers_json")).toString(), QStringLiteral("[]"));

        // Creating an order raises a single event, and its payload holds the completed order
        // rather than the sparse input.
        QCOMPARE(k.log.events.size(), 1);
        QCOMPARE(k.log.events.first().name, QStringLiteral("KITCHEN_ORDER_NEW"));
        QCOMPARE(k.log.events.first().payload, (QJsonObject{{QStringLiteral("order"), stored}}));
        // The returned object, the announced one and the stored one must be identical, so a
        // satellite sees the same order whether it listens or asks.
        QCOMPARE(k.kitchen.order(id), stored);

        const KitchenOrder read = KitchenOrder::fromMap(stored);
        QCOMPARE(read.id(), id);
        QCOMPARE(read.createdAt(), kNoon);
        QCOMPARE(read.items().first().station(), KitchenStation::dessert);
        QVERIFY(read.isVisibleOnTv());

        // Even an empty object is accepted as an order. The clock has not moved since the first
        // order, so ids must differ without help from the time.
        const QJsonObject second = k.kitchen.createOrder({});
        QVERIFY(second.value(QStringLiteral("id")).toString() != id);
    }

    void ordersAreOldestFirst()
    {
        Kitchen k;
        // The newer order is inserted first, so a list kept in insertion order would fail. The
        // second one is dated 11:55 and has to come out ahead of the one created at 12:00.
        k.kitchen.createOrder(grillAndBar(QStringLiteral("late")));
        QJsonObject early = grillAndBar(QStringLiteral("early"));
        early.insert(QStringLiteral("created_at"), isoText(kNoon.addSecs(-300)));
        k.kitchen.createOrder(early);
        const QJsonArray orders = k.kitchen.kitchenOrders();
        QCOMPARE(orders.size(), 2);
        QCOMPARE(orders.at(0)[QStringLiteral("id")].toString(), QStringLiteral("early"));
        QCOMPARE(orders.at(1)[QStringLiteral("id")].toString(), QStringLiteral("late"));
    }

    // Each row gives the status of two lines and the order status they must produce. The order
    // itself is sent without a status, so the result comes from the lines.
    void createOrderDerivesStatusFromLines_data()
    {
        QTest::addColumn<QString>("first");
        QTest::addColumn<QString>("second");
        QTest::addColumn<QString>("expected");
        QTest::newRow("all pending") << "pending"
                                     << "pending"
                                     << "pending";
        QTest::newRow("one started") << "preparing"
                                     << "pending"
                                     << "preparing";
        // One finished line does not finish the order, but it does show that work has begun, hence
        // preparing rather than pending.
        QTest::newRow("one ready") << "ready"
                                   << "pending"
                                   << "preparing";
        QTest::newRow("ready and served") << "ready"
                                          << "served"
                                          << "ready";
        QTest::newRow("all served") << "served"
                                    << "served"
                                    << "served";
        QTest::newRow("cancelled ignored") << "cancelled"
                                           << "ready"
                                           << "ready";
        // Line statuses may arrive as French words. They must be understood as ready and served,
        // while the order's status is still written with the English name.
        QTest::newRow("french words") << "pret"
                                      << "servi"
                                      << "ready";
    }
    void createOrderDerivesStatusFromLines()
    {
        QFETCH(QString, first);
        QFETCH(QString, second);
        QFETCH(QString, expected);
        Kitchen k;
        const QJsonObject stored =
            k.kitchen.createOrder({{QStringLiteral("items"),
                                    QJsonArray{line(QStringLiteral("x"), QStringLiteral("hot"), first),
                                               line(QStringLiteral("y"), QStringLiteral("bar"), second)}}});
        // The status is checked twice, as raw text in the JSON and as read by the model, so both
        // the spelling and its meaning are covered.
        QCOMPARE(stored.value(QStringLiteral("status")).toString(), expected);
        QCOMPARE(kitchenStatusName(KitchenOrder::fromMap(stored).status()), expected);
    }

    void wholeOrderBump()
    {
        Kitchen k;
        k.kitchen.createOrder(grillAndBar());
        // Moves the clock away from the creation time. A prepared_at of 12:01:30 then proves that
        // the lines were stamped by the bump and not when the order was made.
        k.now = kNoon.addSecs(90);
        bool found = false;
        const QJsonObject answer = k.kitchen.bump({{QStringLiteral("order_id"), QStringLiteral("o1")},
                                                   {QStringLiteral("status"), QStringLiteral("ready")}},
                                                  &found);
        QVERIFY(found);
        // The answer to a bump is limited to these two keys; the id, the requested status and the
        // station are found in the event alone.
        QCOMPARE(sortedKeys(answer), keyList({"order_status", "order"}));
        QCOMPARE(answer.value(QStringLiteral("order_status")).toString(), QStringLiteral("ready"));
        const QJsonObject order = answer.value(QStringLiteral("order")).toObject();
        QCOMPARE(order.value(QStringLiteral("status")).toString(), QStringLiteral("ready"));
        for (const QString &id : {QStringLiteral("g"), QStringLiteral("b")}) {
            QCOMPARE(statusOfItem(order, id), QStringLiteral("ready"));
            QCOMPARE(itemOf(order, id).value(QStringLiteral("prepared_at")).toString(), isoText(k.now));
        }
        // The answer must show the order as it is stored after the change, not a copy taken before
        // it.
        QCOMPARE(k.kitchen.order(QStringLiteral("o1")), order);

        const QList<Event> bumps = k.log.named(QStringLiteral("KITCHEN_ORDER_BUMPED"));
        QCOMPARE(bumps.size(), 1);
        const QJsonObject payload = bumps.first().payload;
        QCOMPARE(sortedKeys(payload), keyList({"order_id", "status", "station", "order_status", "order"}));
        QCOMPARE(payload.value(QStringLiteral("order_id")).toString(), QStringLiteral("o1"));
        QCOMPARE(payload.value(QStringLiteral("status")).toString(), QStringLiteral("ready"));
        // The request named no station, and the event says so explicitly with "all". Listeners can
        // thus tell a whole-order bump from a station's bump without testing for a missing key.
        QCOMPARE(payload.value(QStringLiteral("station")).toString(), QStringLiteral("all"));
        QCOMPARE(payload.value(QStringLiteral("order_status")).toString(), QStringLiteral("ready"));
        QCOMPARE(payload.value(QStringLiteral("order")).toObject(), order);

        const KitchenOrder read = KitchenOrder::fromMap(order);
        QCOMPARE(read.status(), KitchenStatus::ready);
        QCOMPARE(read.items().first().preparedAt(), std::optional<QDateTime>(k.now));
    }

    void bumpWithoutStatusMeansReady()
    {
        Kitchen k;
        k.kitchen.createOrder(grillAndBar());
        // The found pointer is left out here: callers may omit it when they don't need to know
        // whether the order existed.
        const QJsonObject answer = k.kitchen.bump({{QStringLiteral("order_id"), QStringLiteral("o1")}});
        QCOMPARE(answer.value(QStringLiteral("order_status")).toString(), QStringLiteral("ready"));
    }

    // Each row names the bumping station, the status expected for the grill and bar lines, the
    // resulting order status, and whether an event may be raised at all.
    void stationBump_data()
    {
        QTest::addColumn<QString>("station");
        QTest::addColumn<QString>("grill");
        QTest::addColumn<QString>("bar");
        QTest::addColumn<QString>("orderStatus");
        QTest::addColumn<bool>("raised");
        QTest::newRow("bar") << "bar"
                             << "pending"
                             << "ready"
                             << "preparing" << true;
        // Station names are matched after trimming and without regard to case, and aliases count:
        // " Boissons " must reach the bar line.
        QTest::newRow("bar alias with blanks") << " Boissons "
                                               << "pending"
                                               << "ready"
                                               << "preparing" << true;
        QTest::newRow("grill") << "grill"
                               << "ready"
                               << "pending"
                               << "preparing" << true;
        QTest::newRow("all") << "all"
                             << "ready"
                             << "ready"
                             << "ready" << true;
        QTest::newRow("toutes") << "toutes"
                                << "ready"
                                << "ready"
                                << "ready" << true;
        // The ticket has no pizza line, so the bump changes nothing. It is still answered with the
        // order as it stands, but no event goes out, which spares listeners a change that did not
        // happen.
        QTest::newRow("station without lines") << "pizza"
                                               << "pending"
                                               << "pending"
                                               << "pending" << false;
    }
    void stationBump()
    {
        QFETCH(QString, station);
        QFETCH(QString, grill);
        QFETCH(QString, bar);
        QFETCH(QString, orderStatus);
        QFETCH(bool, raised);
        Kitchen k;
        k.kitchen.createOrder(grillAndBar());
        // Drops the creation event, so the count further down covers the bump alone.
        k.log.events.clear();
        const QJsonObject answer = k.kitchen.bump({{QStringLiteral("order_id"), QStringLiteral("o1")},
                                                   {QStringLiteral("station"), station},
                                                   {QStringLiteral("status"), QStringLiteral("ready")}});
        const QJsonObject order = answer.value(QStringLiteral("order")).toObject();
        QCOMPARE(statusOfItem(order, QStringLiteral("g")), grill);
        QCOMPARE(statusOfItem(order, QStringLiteral("b")), bar);
        // A preparation time must appear on the lines that became ready and on no other, so its
        // presence is compared with the expected status of the line.
        QCOMPARE(itemOf(order, QStringLiteral("g")).contains(QStringLiteral("prepared_at")),
                 grill == QLatin1StringView("ready"));
        QCOMPARE(itemOf(order, QStringLiteral("b")).contains(QStringLiteral("prepared_at")),
                 bar == QLatin1StringView("ready"));
        QCOMPARE(answer.value(QStringLiteral("order_status")).toString(), orderStatus);
        QCOMPARE(order.value(QStringLiteral("status")).toString(), orderStatus);
        QCOMPARE(k.log.events.size(), raised ? 1 : 0);
        // Cross-checks the kitchen's order status against the satellite's rule. For the preparing
        // and ready rows this is a real second calculation; with all lines pending the helper just
        // returns the order's own status.
        QCOMPARE(KitchenOrder::fromMap(order).status(), derivedFromLines(KitchenOrder::fromMap(order)));
    }

    void stationBumpsCompleteAnOrder()
    {
        Kitchen k;
        k.kitchen.createOrder(grillAndBar());
        k.kitchen.bump({{QStringLiteral("order_id"), QStringLiteral("o1")},
                        {QStringLiteral("station"), QStringLiteral("bar")},
                        {QStringLiteral("status"), QStringLiteral("ready")}});
        // Remembers when the bar line became ready, before the clock moves. The kitchen's order
        // lookup gives an optional, and the order created above makes it valid to dereference.
        const QString barReadyAt = itemOf(*k.kitchen.order(QStringLiteral("o1")), QStringLiteral("b"))
                                       .value(QStringLiteral("prepared_at"))
                                       .toString();
        // Without this step both stations would finish at the same time, and a second bump that
        // stamped the bar line again would go unnoticed.
        k.now = kNoon.addSecs(60);
        const QJsonObject answer = k.kitchen.bump({{QStringLiteral("order_id"), QStringLiteral("o1")},
                                                   {QStringLiteral("station"), QStringLiteral("grill")},
                                                   {QStringLiteral("status"), QStringLiteral("ready")}});
        QCOMPARE(answer.value(QStringLiteral("order_status")).toString(), QStringLiteral("ready"));
        const QJsonObject order = answer.value(QStringLiteral("order")).toObject();
        QCOMPARE(itemOf(order, QStringLiteral("b")).value(QStringLiteral("prepared_at")).toString(),
                 barReadyAt);
        QCOMPARE(itemOf(order, QStringLiteral("g")).value(QStringLiteral("prepared_at")).toString(),
                 isoText(k.now));
        const QList<Event> bumps = k.log.named(QStringLiteral("KITCHEN_ORDER_BUMPED"));
        QCOMPARE(bumps.size(), 2);
        // After the bar's bump the grill line is still pending, so the first event reports
        // preparing. The requested status was ready both times; order_status is what tells whether
        // the whole order is done.
        QCOMPARE(bumps.at(0).payload.value(QStringLiteral("order_status")).toString(),
                 QStringLiteral("preparing"));
        QCOMPARE(bumps.at(0).payload.value(QStringLiteral("station")).toString(), QStringLiteral("bar"));
        QCOMPARE(bumps.at(1).payload.value(QStringLiteral("order_status")).toString(),
                 QStringLiteral("ready"));
    }

    void splitTicketIgnoresOtherStations()
    {
        Kitchen k;
        // This ticket carries a station of its own, as one half of a split order does. A bump from
        // another station must leave it alone even though the order id matches.
        QJsonObject ticket{
            {QStringLiteral("id"), QStringLiteral("t_grill")},
            {QStringLiteral("station"), QStringLiteral("grill")},
            {QStringLiteral("items"), QJsonArray{line(QStringLiteral("g1"), QStringLiteral("grill"))}}};
        k.kitchen.createOrder(ticket);
        k.log.events.clear();
        const QJsonObject answer = k.kitchen.bump({{QStringLiteral("order_id"), QStringLiteral("t_grill")},
                                                   {QStringLiteral("station"), QStringLiteral("bar")},
                                                   {QStringLiteral("status"), QStringLiteral("ready")}});
        QCOMPARE(answer.value(QStringLiteral("order_status")).toString(), QStringLiteral("pending"));
        QVERIFY(k.log.events.isEmpty());
    }

    void toggleMovesLinesOneByOne()
    {
        Kitchen k;
        k.kitchen.createOrder(grillAndBar());
        // Item and status vary while the order id stays fixed, so the steps below show just what
        // changes from one toggle to the next.
        const auto toggle = [&](const QString &item, const QString &status) {
            return k.kitchen.toggle({{QStringLiteral("order_id"), QStringLiteral("o1")},
                                     {QStringLiteral("item_id"), item},
                                     {QStringLiteral("status"), status}});
        };
        QJsonObject answer = toggle(QStringLiteral("g"), QStringLiteral("preparing"));
        QCOMPARE(sortedKeys(answer), keyList({"order_status", "order"}));
        QCOMPARE(answer.value(QStringLiteral("order_status")).toString(), QStringLiteral("preparing"));
        // Starting a line is not finishing it, so no preparation time may be set yet.
        QVERIFY(!itemOf(answer.value(QStringLiteral("order")).toObject(), QStringLiteral("g"))
                     .contains(QStringLiteral("prepared_at")));

        k.now = kNoon.addSecs(30);
        answer = toggle(QStringLiteral("g"), QStringLiteral("ready"));
        // The grill line is ready but the bar line is still pending, so the order remains
        // preparing. The toggle of the bar line below is what completes it.
        QCOMPARE(answer.value(QStringLiteral("order_status")).toString(), QStringLiteral("preparing"));
        QCOMPARE(itemOf(answer.value(QStringLiteral("order")).toObject(), QStringLiteral("g"))
                     .value(QStringLiteral("prepared_at"))
                     .toString(),
                 isoText(k.now));

        answer = toggle(QStringLiteral("b"), QStringLiteral("ready"));
        QCOMPARE(answer.value(QStringLiteral("order_status")).toString(), QStringLiteral("ready"));

        const QList<Event> toggles = k.log.named(QStringLiteral("KITCHEN_ITEM_TOGGLED"));
        QCOMPARE(toggles.size(), 3);
        const QJsonObject payload = toggles.last().payload;
        // Status is the state asked for the line and order_status the state of the whole order.
        // They can differ, as after the second toggle, where they are ready and preparing.
        QCOMPARE(sortedKeys(payload), keyList({"order_id", "item_id", "status", "order_status", "order"}));
        QCOMPARE(payload.value(QStringLiteral("order_id")).toString(), QStringLiteral("o1"));
        QCOMPARE(payload.value(QStringLiteral("item_id")).toString(), QStringLiteral("b"));
        QCOMPARE(payload.value(QStringLiteral("status")).toString(), QStringLiteral("ready"));
        QCOMPARE(payload.value(QStringLiteral("order_status")).toString(), QStringLiteral("ready"));
        QCOMPARE(KitchenOrder::fromMap(payload.value(QStringLiteral("order")).toObject()).status(),
                 KitchenStatus::ready);
    }

    // Without a requested status a toggle depends on the current one: a line not yet ready becomes
    // ready, and a ready or served line goes back to preparing rather than to pending.
    void toggleWithoutStatusFlips_data()
    {
        QTest::addColumn<QString>("before");
        QTest::addColumn<QString>("after");
        QTest::newRow("pending") << "pending"
                                 << "ready";
        QTest::newRow("preparing") << "preparing"
                                   << "ready";
        QTest::newRow("ready") << "ready"
                               << "preparing";
        QTest::newRow("served") << "served"
                                << "preparing";
    }
    void toggleWithoutStatusFlips()
    {
        QFETCH(QString, before);
        QFETCH(QString, after);
        Kitchen k;
        k.kitchen.createOrder({{QStringLiteral("id"), QStringLiteral("o1")},
                               {QStringLiteral("items"),
                                QJsonArray{line(QStringLiteral("x"), QStringLiteral("hot"), before)}}});
        // Without order_id the first order holding the line is meant.
        const QJsonObject answer = k.kitchen.toggle({{QStringLiteral("item_id"), QStringLiteral("x")}});
        QCOMPARE(statusOfItem(answer.value(QStringLiteral("order")).toObject(), QStringLiteral("x")), after);
    }

    void recallPutsTheOrderBack_data()
    {
        // The column holds a QJsonValue and not a string because an absent key and an explicit
        // null are separate inputs, and both must fall back on preparing.
        QTest::addColumn<QJsonValue>("status");
        QTest::addColumn<QString>("expected");
        QTest::newRow("default") << QJsonValue(QJsonValue::Undefined) << "preparing";
        QTest::newRow("null") << QJsonValue(QJsonValue::Null) << "preparing";
        QTest::newRow("ready") << QJsonValue(QStringLiteral("ready")) << "ready";
        QTest::newRow("pending") << QJsonValue(QStringLiteral("pending")) << "pending";
    }
    void recallPutsTheOrderBack()
    {
        QFETCH(QJsonValue, status);
        QFETCH(QString, expected);
        Kitchen k;
        k.kitchen.createOrder(grillAndBar());
        // Served at noon, which also stamps both lines with noon. The clock then moves two minutes
        // so that a new stamp made by the recall could be told apart.
        k.kitchen.bump({{QStringLiteral("order_id"), QStringLiteral("o1")},
                        {QStringLiteral("status"), QStringLiteral("served")}});
        k.log.events.clear();
        k.now = kNoon.addSecs(120);

        QJsonObject body{{QStringLiteral("order_id"), QStringLiteral("o1")}};
        // An undefined value means that the key is left out of the body altogether, which is what
        // the default row tests.
        if (!status.isUndefined())
            body.insert(QStringLiteral("status"), status);
        bool found = false;
        const QJsonObject answer = k.kitchen.recall(body, &found);
        QVERIFY(found);
        QCOMPARE(answer.keys(), QStringList{QStringLiteral("order")});
        const QJsonObject order = answer.value(QStringLiteral("order")).toObject();
        QCOMPARE(order.value(QStringLiteral("status")).toString(), expected);
        for (const QString &id : {QStringLiteral("g"), QStringLiteral("b")}) {
            QCOMPARE(statusOfItem(order, id), expected);
            // The recall happens at 12:02, yet the first preparation time of 12:00 is kept, even
            // when the lines go back to preparing or pending.
            QCOMPARE(itemOf(order, id).value(QStringLiteral("prepared_at")).toString(), isoText(kNoon));
        }
        QCOMPARE(k.log.events.size(), 1);
        QCOMPARE(k.log.events.first().name, QStringLiteral("KITCHEN_ORDER_RECALLED"));
        // The recall event holds the order and nothing else, unlike a bump or toggle event. A
        // listener has to take the id and status from inside the order.
        QCOMPARE(k.log.events.first().payload, (QJsonObject{{QStringLiteral("order"), order}}));
    }

    void unknownOrdersAreRefused_data()
    {
        QTest::addColumn<QString>("operation");
        QTest::addColumn<QJsonObject>("body");
        QTest::addColumn<QString>("code");
        // The line "g" does exist, in another order. This makes sure that an unknown order id is
        // refused and not answered by searching for the line elsewhere.
        const QJsonObject unknown{{QStringLiteral("order_id"), QStringLiteral("nope")},
                                  {QStringLiteral("item_id"), QStringLiteral("g")},
                                  {QStringLiteral("status"), QStringLiteral("ready")}};
        QTest::newRow("bump") << "bump" << unknown << "ORDER_NOT_FOUND";
        QTest::newRow("bump without id") << "bump" << QJsonObject{} << "ORDER_NOT_FOUND";
        QTest::newRow("toggle") << "toggle" << unknown << "ORDER_NOT_FOUND";
        QTest::newRow("recall") << "recall" << unknown << "ORDER_NOT_FOUND";
        QTest::newRow("toggle unknown line")
            << "toggle"
            << QJsonObject{{QStringLiteral("order_id"), QStringLiteral("o1")},
                           {QStringLiteral("item_id"), QStringLiteral("zz")}}
            << "ITEM_NOT_FOUND";
        // Line "g" belongs to o1 while the request names o2. A given order id restricts the search
        // to that order, so the answer is that the item is missing, not a change to o1.
        QTest::newRow("toggle line elsewhere")
            << "toggle"
            << QJsonObject{{QStringLiteral("order_id"), QStringLiteral("o2")},
                           {QStringLiteral("item_id"), QStringLiteral("g")}}
            << "ITEM_NOT_FOUND";
    }
    void unknownOrdersAreRefused()
    {
        QFETCH(QString, operation);
        QFETCH(QJsonObject, body);
        QFETCH(QString, code);
        Kitchen k;
        k.kitchen.createOrder(grillAndBar(QStringLiteral("o1")));
        k.kitchen.createOrder({{QStringLiteral("id"), QStringLiteral("o2")}});
        const QJsonArray before = k.kitchen.kitchenOrders();
        k.log.events.clear();
        // Starts as true, so a call that forgot to write the flag would fail the check. The
        // success tests start from false for the same reason.
        bool found = true;
        const QJsonObject answer = operation == QLatin1StringView("bump") ? k.kitchen.bump(body, &found)
                                   : operation == QLatin1StringView("toggle")
                                       ? k.kitchen.toggle(body, &found)
                                       : k.kitchen.recall(body, &found);
        QVERIFY(!found);
        // A refusal consists of the error code alone, with no order or status beside it. The
        // events and the stored orders are then checked to be untouched.
        QCOMPARE(answer, (QJsonObject{{QStringLiteral("error_code"), code}}));
        QVERIFY(k.log.events.isEmpty());
        QCOMPARE(k.kitchen.kitchenOrders(), before);
    }

    void removeAndClear()
    {
        Kitchen k;
        k.kitchen.createOrder(grillAndBar(QStringLiteral("o1")));
        k.kitchen.createOrder(grillAndBar(QStringLiteral("o2")));
        k.log.events.clear();
        k.kitchen.removeOrder(QStringLiteral("o1"));
        // Removing an unknown id is silent. The count of one below thus covers both calls, and the
        // event left in the log belongs to o1.
        k.kitchen.removeOrder(QStringLiteral("unknown"));
        QCOMPARE(k.log.events.size(), 1);
        QCOMPARE(k.log.events.first().name, QStringLiteral("KITCHEN_ORDER_BUMPED"));
        // A deletion travels under the bump event's name, with the deleted id as its single key.
        // Listeners must look for that key before they expect an order in the payload.
        QCOMPARE(k.log.events.first().payload,
                 (QJsonObject{{QStringLiteral("deleted_order_id"), QStringLiteral("o1")}}));
        QVERIFY(!k.kitchen.order(QStringLiteral("o1")));
        QCOMPARE(k.kitchen.kitchenOrders().size(), 1);

        // Clearing announces one empty calling list instead of a deletion for each order, so a
        // satellite must treat that list as a full replacement.
        k.kitchen.clear();
        QVERIFY(k.kitchen.kitchenOrders().isEmpty());
        QCOMPARE(k.log.events.last().name, QStringLiteral("ORDER_CALLING_UPDATE"));
        QCOMPARE(k.log.events.last().payload,
                 (QJsonObject{{QStringLiteral("kitchen_orders"), QJsonArray()}}));
    }

    void replaceOrdersAnnouncesNothingNew()
    {
        Kitchen k;
        // Replacing the content raises one calling list and no new-order event, so existing orders
        // are not announced as fresh arrivals.
        k.kitchen.replaceOrders({grillAndBar(QStringLiteral("o1")), grillAndBar(QStringLiteral("o2"))});
        QCOMPARE(k.log.events.size(), 1);
        QCOMPARE(k.log.events.first().name, QStringLiteral("ORDER_CALLING_UPDATE"));
        QCOMPARE(k.log.events.first().payload.value(QStringLiteral("kitchen_orders")).toArray(),
                 k.kitchen.kitchenOrders());
        QCOMPARE(k.kitchen.kitchenOrders().size(), 2);
    }

    // ---- KitchenTrafficGenerator ----

    void generatorIsDeterministicForASeed()
    {
        // Two generators share a seed and differ in how time is fed to them; the third differs by
        // seed.
        Restaurant once(7), stepped(7), other(8);
        once.generator.advance(10min);
        // 600 steps of one second cover the same ten minutes as the single call. Identical
        // transcripts then show that events fall at their own restaurant times, not at the edges
        // of the steps.
        for (int i = 0; i < 600; ++i)
            stepped.generator.advance(1s);
        other.generator.advance(10min);
        // Guards the comparisons below, which would also hold for two generators that produced
        // nothing.
        QVERIFY(once.log.events.size() > 100);
        QCOMPARE(transcript(stepped.log), transcript(once.log));
        QCOMPARE(stepped.kitchen.kitchenOrders(), once.kitchen.kitchenOrders());
        // Shows that the seed really shapes the traffic; without this check, traffic that ignored
        // the seed would pass as deterministic.
        QVERIFY(transcript(other.log) != transcript(once.log));
    }

    void thirtyMinutesOfService()
    {
        Restaurant r(1);
        r.generator.setOrdersPerMinute(20);
        QCOMPARE(r.generator.ordersPerMinute(), 20.0);

        QList<Board> samples;
        int largestKitchen = 0;
        int inconsistent = 0;
        // 180 steps of ten seconds make thirty minutes. The kitchen is looked at after each step,
        // so short-lived states between two steps can go unseen here.
        for (int second = 10; second <= 30 * 60; second += 10) {
            r.generator.advance(10s);
            const QJsonArray orders = r.kitchen.kitchenOrders();
            largestKitchen = std::max(largestKitchen, int(orders.size()));
            for (const QJsonValue &value : orders) {
                const KitchenOrder order = KitchenOrder::fromMap(value.toObject());
                // Checked on stored orders while the traffic is moving them, so station bumps,
                // single toggles and recalls all have to leave a status that agrees with the
                // lines. Mismatches are counted and judged once after the loop.
                if (order.status() != derivedFromLines(order))
                    ++inconsistent;
            }
            // The first three minutes are left out because the kitchen starts empty and would pull
            // the averages down. Samples run from second 190 to second 1800, which makes 162
            // boards.
            if (second > 3 * 60)
                samples.append(boardOf(orders));
        }
        QCOMPARE(inconsistent, 0);

        double preparing = 0, ready = 0;
        int maxPreparing = 0, maxReady = 0, emptyBoards = 0;
        for (const Board &board : samples) {
            preparing += board.preparing;
            ready += board.ready;
            maxPreparing = std::max(maxPreparing, board.preparing);
            maxReady = std::max(maxReady, board.ready);
            emptyBoards += board.preparing + board.ready == 0 ? 1 : 0;
        }
        // The averages describe a typical board, while the maxima catch single crowded moments
        // that an average would hide.
        preparing /= double(samples.size());
        ready /= double(samples.size());
        qInfo("board: %.1f preparing (max %d), %.1f ready (max %d); kitchen held at most %d orders",
              preparing, maxPreparing, ready, maxReady, largestKitchen);
        // The limits describe a board that looks busy yet stays readable. The measured value is
        // printed on failure to help when the timings are tuned.
        QVERIFY2(preparing >= 5 && preparing <= 20, qPrintable(QString::number(preparing)));
        QVERIFY2(ready >= 3 && ready <= 8, qPrintable(QString::number(ready)));
        QVERIFY(maxPreparing <= 20);
        QVERIFY(maxReady <= 10);
        QCOMPARE(emptyBoards, 0);
        // At 20 orders a minute about 600 pass through in this time, so staying below 80 shows
        // that finished orders are removed rather than piling up.
        QVERIFY(largestKitchen < 80);

        // Every kind of order, read the way a satellite reads it.
        const QList<Event> created = r.log.named(QStringLiteral("KITCHEN_ORDER_NEW"));
        // 20 orders a minute over 30 minutes give 600 on average. Arrivals vary with the seed, so
        // a margin of one fifth on either side is allowed.
        QVERIFY2(created.size() > 480 && created.size() < 720, qPrintable(QString::number(created.size())));
        // Each order falls into one kind in the loop below, and the totals afterwards prove that
        // the random mix produced every kind often enough to test with.
        int takeaway = 0, kiosk = 0, tents = 0, dineInShown = 0, dineInHidden = 0, modifiers = 0;
        QMap<QString, QSet<QString>> ticketsByNumber;
        QSet<QString> labels;
        for (const Event &event : created) {
            const QJsonObject json = event.payload.value(QStringLiteral("order")).toObject();
            const KitchenOrder order = KitchenOrder::fromMap(json);
            QVERIFY(!order.items().isEmpty());
            for (const KitchenOrderItem &item : order.items()) {
                labels.insert(item.productLabel());
                modifiers += item.modifiers().isEmpty() ? 0 : 1;
                QVERIFY(item.quantity() >= 1);
                QCOMPARE(item.kitchenOrderId(), order.id());
            }
            // A station on the order itself marks one ticket of a split order. It is tested first
            // because such a ticket may also carry an order type, which would count it in a branch
            // below.
            if (order.station()) {
                // Collects the stations seen under each pick-up number, so that the halves of a
                // split order can be matched after the loop.
                ticketsByNumber[order.orderNumber()].insert(kitchenStationName(*order.station()));
                QCOMPARE(order.resolvedStation(), *order.station());
                QVERIFY(order.dailyCallNumber().has_value());
            } else if (order.orderType() == QLatin1StringView("takeaway")) {
                ++takeaway;
                QVERIFY(order.dailyCallNumber().has_value());
                QVERIFY(order.orderNumber().startsWith(QLatin1Char('A')));
            } else if (order.orderType() == QLatin1StringView("kiosk")) {
                ++kiosk;
                tents += order.tentNumber() ? 1 : 0;
            } else {
                QVERIFY(order.isDineIn());
                // A dine-in order must say where it is to be brought, so table and floor are all
                // required.
                QVERIFY(order.tableId() && order.tableName() && order.floorName());
                (order.showOnTv() ? dineInShown : dineInHidden) += 1;
                // For dine-in orders the board obeys the order's own flag. The counts below expect
                // most of them to be hidden, since those guests are served at the table.
                QCOMPARE(order.isVisibleOnTv(), order.showOnTv());
            }
        }
        int splitTickets = 0;
        for (const QSet<QString> &stations : std::as_const(ticketsByNumber)) {
            // A number with one station alone would mean that a split order lost a half, and the
            // other half could then never stand for the complete order on the board.
            QVERIFY(stations.contains(QStringLiteral("grill")) && stations.contains(QStringLiteral("bar")));
            ++splitTickets;
        }
        QVERIFY(takeaway > 50);
        // Some kiosk guests take a table tent and others don't, so both cases must occur within
        // this kind.
        QVERIFY(kiosk > 50 && tents > 0 && tents < kiosk);
        QVERIFY(dineInShown > 0 && dineInHidden > dineInShown);
        QVERIFY(splitTickets > 10);
        QVERIFY(modifiers > 0);
        QVERIFY(labels.contains(QStringLiteral("Double Smash Burger")));
        QVERIFY(labels.contains(QStringLiteral("Frites maison")));

        // Every way a kitchen moves its orders.
        int toggles = 0, stationBumps = 0, wholeReadyBumps = 0, served = 0, deleted = 0;
        for (const Event &event : r.log.events) {
            const QJsonObject &p = event.payload;
            if (event.name == QLatin1StringView("KITCHEN_ITEM_TOGGLED"))
                ++toggles;
            if (event.name != QLatin1StringView("KITCHEN_ORDER_BUMPED"))
                continue;
            // Tested first because a deletion has neither status nor station; its missing station
            // differs from "all" and would be counted as a station bump. Served comes next, so the
            // last two branches sort the remaining bumps by station.
            if (p.contains(QStringLiteral("deleted_order_id")))
                ++deleted;
            else if (p.value(QStringLiteral("status")) == QStringLiteral("served"))
                ++served;
            else if (p.value(QStringLiteral("station")) != QStringLiteral("all"))
                ++stationBumps;
            else
                ++wholeReadyBumps;
        }
        // The minimum counts make sure that each way of moving an order is really used by the
        // traffic, so the consistency check above has covered all of them.
        QVERIFY(toggles > 500);
        QVERIFY(stationBumps > 50);
        QVERIFY(wholeReadyBumps > 20);
        QVERIFY(served > 400);
        QVERIFY(deleted > 400);
        QVERIFY(!r.log.named(QStringLiteral("KITCHEN_ORDER_RECALLED")).isEmpty());

        // Every order that went out, in any event, reads without error.
        for (const Event &event : r.log.events) {
            for (const QJsonObject &json : ordersIn(event)) {
                // The parsed order is discarded; what matters is that reading does not throw.
                // QFAIL leaves the test at the first unreadable order and shows the parser's
                // message.
                try {
                    KitchenOrder::fromMap(json);
                } catch (const ParseError &error) {
                    QFAIL(qPrintable(error.message()));
                }
            }
        }
    }

    void lateGuestsLeaveATicketReadyLongEnoughToBeCalledAgain_data()
    {
        // The number is handed to lateGuestEvery. Zero switches late guests off and serves as the
        // reference for normal waiting times.
        QTest::addColumn<int>("every");
        QTest::newRow("every guest in time") << 0;
        QTest::newRow("a late guest now and then") << 12;
    }
    void lateGuestsLeaveATicketReadyLongEnoughToBeCalledAgain()
    {
        QFETCH(int, every);
        Restaurant r(5);
        // Set before time advances, so that it holds from the first arrival.
        r.generator.lateGuestEvery = every;
        // When each ticket turned ready and how long it waited at the counter, in restaurant time.
        QHash<QString, qint64> readySince;
        QList<qint64> waits;
        int mostLongWaitsAtOnce = 0;
        QObject::connect(&r.kitchen, &SimulatedKitchen::eventRaised,
                         [&](const QString &, const QJsonObject &payload) {
                             // Events without these two keys at the top level, such as new orders,
                             // recalls and deletions, read as empty text here and match neither
                             // case below.
                             const QString id = payload.value(QStringLiteral("order_id")).toString();
                             const QString status = payload.value(QStringLiteral("status")).toString();
                             const qint64 now = r.generator.elapsed().count();
                             // The wait starts at the first ready event that names the order.
                             // Later ones do not restart it, so bumps that arrive one after the
                             // other cannot shorten the measured wait.
                             if (status == u"ready" && !readySince.contains(id))
                                 readySince.insert(id, now);
                             // Taking the entry out ends the wait, which leaves in the map just
                             // those orders that have not been collected yet.
                             if (status == u"served" && readySince.contains(id))
                                 waits.append(now - readySince.take(id));
                         });
        for (int minute = 0; minute < 40; ++minute) {
            // Minute steps give the loop a regular look at the orders still waiting; the exact
            // waits come from the event handler and do not depend on the step.
            r.generator.advance(1min);
            int longWaitsAtOnce = 0;
            for (auto it = readySince.cbegin(); it != readySince.cend(); ++it)
                longWaitsAtOnce += r.generator.elapsed().count() - it.value() > 5 * 60 * 1000 ? 1 : 0;
            // Keeps the highest number of waits above five minutes (300000 ms) seen at any minute
            // mark. A single late guest is wanted, not a counter full of forgotten orders.
            mostLongWaitsAtOnce = std::max(mostLongWaitsAtOnce, longWaitsAtOnce);
        }
        // Ensures a fair sample and also that max_element below has something to point at, since
        // its result is dereferenced at once.
        QVERIFY(waits.size() > 100);
        const qint64 longest = *std::max_element(waits.begin(), waits.end());
        if (every == 0) {
            QVERIFY2(longest < 5 * 60 * 1000, qPrintable(QString::number(longest)));
            return;
        }
        // Called again at 3 and 6 minutes by a board: the late guest comes after both.
        QVERIFY2(longest >= 7 * 60 * 1000, qPrintable(QString::number(longest)));
        // The long waits must come one at a time: once a late guest is overdue, the others around
        // him are still served within five minutes.
        QCOMPARE(mostLongWaitsAtOnce, 1);
    }

    void servedOrdersLeaveTheKitchen()
    {
        Restaurant r(3);
        r.generator.advance(10min);
        // Keyed by order id, so an order that is served again after a recall is still checked
        // once.
        QMap<QString, qsizetype> servedAt;
        for (qsizetype i = 0; i < r.log.events.size(); ++i) {
            const QJsonObject &p = r.log.events.at(i).payload;
            if (p.value(QStringLiteral("status")) == QStringLiteral("served"))
                servedAt.insert(p.value(QStringLiteral("order_id")).toString(), i);
        }
        // Without enough served orders, the final loop would pass with little or nothing to check.
        QVERIFY(servedAt.size() > 100);
        // Arrivals stop; what is in progress is served and removed.
        r.generator.setOrdersPerMinute(0);
        // Five minutes are enough for orders in progress to run through the remaining steps,
        // including removal. An order left behind would show that the generator had lost track of
        // it.
        r.generator.advance(5min);
        QVERIFY(r.kitchen.kitchenOrders().isEmpty());
        for (auto it = servedAt.cbegin(); it != servedAt.cend(); ++it)
            QVERIFY(!r.kitchen.order(it.key()));
    }

    // The board should look equally full at any rate, so all rows share the same limits. That
    // works only if preparation and waiting times shrink as arrivals speed up.
    void timingsScaleWithTheRate_data()
    {
        QTest::addColumn<double>("rate");
        QTest::newRow("6 per minute") << 6.0;
        QTest::newRow("12 per minute") << 12.0;
        QTest::newRow("40 per minute") << 40.0;
    }
    void timingsScaleWithTheRate()
    {
        QFETCH(double, rate);
        Restaurant r(5);
        r.generator.setOrdersPerMinute(rate);
        // The same number of arrivals whatever the rate.
        const qint64 sampleMs = qint64(60000.0 / rate * 4);
        // Each sample spans four average arrival gaps: 40000 ms at 6 orders a minute, 6000 ms at
        // 40. So 150 samples cover about 600 arrivals in every row.
        const int samples = 150;
        // Lets about 80 orders arrive before measuring, so that the empty start does not weigh on
        // the averages.
        r.generator.advance(std::chrono::milliseconds(sampleMs * 20));
        double preparing = 0, ready = 0;
        for (int i = 0; i < samples; ++i) {
            r.generator.advance(std::chrono::milliseconds(sampleMs));
            const Board board = boardOf(r.kitchen.kitchenOrders());
            preparing += board.preparing;
            ready += board.ready;
        }
        preparing /= samples;
        ready /= samples;
        QVERIFY2(preparing >= 5 && preparing <= 20, qPrintable(QString::number(preparing)));
        QVERIFY2(ready >= 3 && ready <= 8, qPrintable(QString::number(ready)));
    }

    void seedServiceFillsTheBoard()
    {
        Restaurant r(11);
        r.generator.seedService(8, 4);
        // Seeding sends one calling list for the whole service instead of an arrival for each
        // order, so a satellite gets a full board at once.
        QCOMPARE(r.log.events.size(), 1);
        QCOMPARE(r.log.events.first().name, QStringLiteral("ORDER_CALLING_UPDATE"));
        const QJsonArray orders = r.kitchen.kitchenOrders();
        QCOMPARE(orders.size(), 12);
        const Board board = boardOf(orders);
        // The board folds orders that share a pick-up number. Getting 8 and 4 out of 12 orders
        // therefore also shows that each seeded order has an entry of its own.
        QCOMPARE(board.preparing, 8);
        QCOMPARE(board.ready, 4);
        QDateTime previous;
        for (const QJsonValue &value : orders) {
            const KitchenOrder order = KitchenOrder::fromMap(value.toObject());
            // No restaurant time has passed, so the orders must be dated in the past to look like
            // a service already under way.
            QVERIFY(order.createdAt() <= kNoon);
            // The first order has no predecessor, which the invalid date stands for. Equal times
            // are allowed; going backwards is not.
            QVERIFY(!previous.isValid() || previous <= order.createdAt());
            previous = order.createdAt();
            // A ready order needs a believable history: each of its lines was finished after the
            // order was placed and not later than now.
            if (order.status() == KitchenStatus::ready) {
                for (const KitchenOrderItem &item : order.items())
                    QVERIFY(item.preparedAt() && *item.preparedAt() <= kNoon &&
                            *item.preparedAt() >= order.createdAt());
            }
        }
        // Remembers the ids before time moves on, because the seeded orders are expected to be
        // gone when they are looked up again.
        const QStringList seeded = [&] {
            QStringList ids;
            for (const QJsonValue &value : orders)
                ids.append(value[QStringLiteral("id")].toString());
            return ids;
        }();
        r.generator.setOrdersPerMinute(0);
        // Seeded orders must be taken over by the generator and served like its own, not stay on
        // the board as decoration.
        r.generator.advance(5min);
        for (const QString &id : seeded)
            QVERIFY2(!r.kitchen.order(id), qPrintable(id));
        // With arrivals stopped, a new-order event could come only from the seeded orders, and
        // those were already announced by the calling list.
        QVERIFY(r.log.named(QStringLiteral("KITCHEN_ORDER_NEW")).isEmpty());
    }

    void generatorCarriesOnAfterSatelliteChanges()
    {
        Restaurant r(2);
        r.generator.advance(2min);
        // A kitchen display bumps everything at once, then recalls one order.
        const QJsonArray orders = r.kitchen.kitchenOrders();
        QVERIFY(!orders.isEmpty());
        // Goes through a copy of the list, so the kitchen can change its orders during the loop.
        // Some are ready already, and bumping those again has to be harmless.
        for (const QJsonValue &value : orders)
            r.kitchen.bump({{QStringLiteral("order_id"), value[QStringLiteral("id")]},
                            {QStringLiteral("status"), QStringLiteral("ready")}});
        const QString recalled = orders.first()[QStringLiteral("id")].toString();
        // Sent without a status, so this order returns to preparing while the others are ready.
        // The generator had planned neither change.
        r.kitchen.recall({{QStringLiteral("order_id"), recalled}});
        r.generator.setOrdersPerMinute(0);
        r.generator.advance(6min);
        // The generator has to go by the current state of each order. If it stuck to its old plan,
        // an order changed from outside could remain in the kitchen for good.
        QVERIFY(r.kitchen.kitchenOrders().isEmpty());
    }

    void startRunsOnATimer()
    {
        SimulatedKitchen kitchen;
        KitchenTrafficGenerator generator(&kitchen);
        // Set before start, so the timer begins with this interval.
        generator.tickInterval = 250ms;
        QVERIFY(!generator.isRunning());
        generator.start();
        QVERIFY(generator.isRunning());
        generator.stop();
        QVERIFY(!generator.isRunning());
        // The test does not return to the event loop between start and stop, so no tick can fire.
        // Zero elapsed time shows that start itself does not advance the restaurant.
        QCOMPARE(generator.elapsed(), 0ms);
    }

    // ---- SimulatedRestaurant ----

    void storeAndCurrency()
    {
        // The name is fixed here because other checks build on it: the brand name and the ticker
        // message must agree with it.
        QCOMPARE(SimulatedRestaurant::storeName(), QStringLiteral("Bistro Korva"));
        QCOMPARE(SimulatedRestaurant::currencySymbol(), QStringLiteral("DH"));
    }

    void visualIdentityReads()
    {
        const RestaurantVisualIdentity identity =
            RestaurantVisualIdentity::fromMap(SimulatedRestaurant::visualIdentity());
        QCOMPARE(identity.brandName(), SimulatedRestaurant::storeName());
        QVERIFY(!identity.brandSlogan().isEmpty());
        // Called without a manifest there are no files to refer to, so the logo must be absent
        // rather than an empty path.
        QVERIFY(!identity.logoPath());
        // Black is the fallback for a colour that cannot be read, so a malformed text would show
        // up as a mismatch here.
        QCOMPARE(RestaurantVisualIdentity::parseHexColor(identity.primaryColorHex(), Qt::black),
                 QColor(0xC2, 0x41, 0x0C));
        QVERIFY(identity.tvTickerMessage().contains(SimulatedRestaurant::storeName()));
        const QList<KioskPromoBanner> banners = identity.activePromoBanners();
        QVERIFY(banners.size() >= 3);
        // The model has promotions of its own to fall back on. Being different from those shows
        // that the restaurant's banners were read.
        QVERIFY(banners != defaultPromoBanners());
        QSet<QString> ids;
        for (const KioskPromoBanner &banner : banners) {
            ids.insert(banner.id());
            QVERIFY(!banner.title().isEmpty());
            QVERIFY(!banner.subtitle().isEmpty());
            QVERIFY(!banner.badgeText().isEmpty());
            QVERIFY(!banner.priceText().isEmpty());
            // These banners have no picture and are drawn as a gradient, which needs two different
            // colours to be visible as one.
            QVERIFY(banner.gradientStartColor() != banner.gradientEndColor());
            QCOMPARE(banner.effectiveMediaType(), QStringLiteral("gradient"));
            QVERIFY(banner.resolvedBadgeIcon().has_value());
        }
        QCOMPARE(ids.size(), banners.size());
        // Badges are looked up by product id, so this entry has to follow if the catalogue's ids
        // change.
        QCOMPARE(identity.productBadges().value(2001), QStringLiteral("BEST-SELLER"));
        QCOMPARE(identity.iconForCategory(QStringLiteral("Pizzas")),
                 RestaurantVisualIdentity::iconFromKey(QStringLiteral("pizza")));
    }

    void visualIdentityNamesTheManifestFiles()
    {
        // The four entries cover the forms a manifest can take: a name with an original path, one
        // with an empty path, one without a path, and one with no name at all.
        const QJsonArray manifest{
            QJsonObject{{QStringLiteral("filename"), QStringLiteral("promo_smash.webp")},
                        {QStringLiteral("original_path"), QStringLiteral("D:\\Brand\\promo_smash.webp")}},
            QJsonObject{{QStringLiteral("filename"), QStringLiteral("bistro_logo.png")},
                        {QStringLiteral("original_path"), QString()}},
            QJsonObject{{QStringLiteral("filename"), QStringLiteral("tacos.jpg")}},
            QJsonObject{{QStringLiteral("sha256"), QStringLiteral("ab")}},
        };
        const RestaurantVisualIdentity identity =
            RestaurantVisualIdentity::fromMap(SimulatedRestaurant::visualIdentity(manifest));
        // The empty original path counts as missing, so the plain file name is used instead.
        QCOMPARE(identity.logoPath(), std::optional<QString>(QStringLiteral("bistro_logo.png")));
        const QList<KioskPromoBanner> banners = identity.promoBanners();
        // A non-empty original path wins over the file name and is passed on unchanged,
        // backslashes included.
        QCOMPARE(banners.at(0).imagePath(),
                 std::optional<QString>(QStringLiteral("D:\\Brand\\promo_smash.webp")));
        QCOMPARE(banners.at(1).imagePath(), std::optional<QString>(QStringLiteral("tacos.jpg")));
        // Two pictures are left for banners. The logo is not reused as a promotion and the entry
        // without a name is passed over, so the third banner has no media.
        QVERIFY(!banners.at(2).hasMedia());
        QVERIFY(banners.at(0).hasMedia());
    }

    void catalogueAndFloorRead()
    {
        const QJsonArray categoryRows = SimulatedRestaurant::categories();
        QSet<QString> categoryNames;
        for (const QJsonValue &value : categoryRows)
            categoryNames.insert(PosCategory::fromMap(value.toObject()).name());
        // A set drops duplicates, so equal sizes mean that no two categories share a name.
        // Products refer to categories by name, which makes this necessary.
        QCOMPARE(categoryNames.size(), categoryRows.size());

        const QJsonArray productRows = SimulatedRestaurant::products();
        QVERIFY(productRows.size() >= 20);
        // Lists the stations a product may be sent to. A new station in the catalogue has to be
        // added here as well.
        const QSet<QString> stations{QStringLiteral("grill"), QStringLiteral("bar"),
                                     QStringLiteral("cold"),  QStringLiteral("dessert"),
                                     QStringLiteral("pizza"), QStringLiteral("hot")};
        QSet<qint64> ids;
        QSet<QString> used;
        for (const QJsonValue &value : productRows) {
            const Product product = Product::fromMap(value.toObject());
            QVERIFY(product.id() > 0);
            ids.insert(product.id());
            QVERIFY(!product.label().isEmpty());
            // The price with tax must exceed the one without, and both must be positive, so a
            // swapped pair or a zero price is caught.
            QVERIFY(product.priceTtc() > product.priceHt() && product.priceHt() > 0);
            QVERIFY2(categoryNames.contains(product.category()), qPrintable(product.category()));
            used.insert(product.category());
            QVERIFY(product.kitchenStation() && stations.contains(*product.kitchenStation()));
            QVERIFY(product.defaultCourse().has_value());
            // The simulated catalogue starts with everything available to order.
            QVERIFY(!product.is86());
        }
        QCOMPARE(ids.size(), productRows.size());
        // Comparing the two sets works in both directions: no product names an unknown category,
        // and no category is left without a product.
        QCOMPARE(used, categoryNames);

        QSet<QString> floorIds;
        for (const QJsonValue &value : SimulatedRestaurant::floors()) {
            const Floor floor = Floor::fromMap(value.toObject());
            QVERIFY(floor.isActive());
            floorIds.insert(floor.id());
        }
        QCOMPARE(floorIds.size(), 2);
        QSet<QString> tableIds;
        for (const QJsonValue &value : SimulatedRestaurant::tables()) {
            const RestaurantTable table = RestaurantTable::fromMap(value.toObject());
            // Tables are read after the floors so that each reference can be checked; a table
            // pointing at an unknown floor could not be placed on any plan.
            QVERIFY(floorIds.contains(table.floorId()));
            tableIds.insert(table.id());
            QVERIFY(table.seats() >= 2);
        }
        QVERIFY(tableIds.size() >= 8);
    }
};

// No test needs a window, so this main creates a core application without a GUI. The .moc include
// that follows is required because the Q_OBJECT class is defined in a source file rather than a
// header.
QTEST_GUILESS_MAIN(TestSimulatedKitchen)
#include "tst_simulated_kitchen.moc"
