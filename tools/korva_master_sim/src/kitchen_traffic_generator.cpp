/*
 * Plays a restaurant's service into a SimulatedKitchen, on a clock of its own. Steps wait in
 * m_actions, sorted by time; advance() takes out those that are due, run() applies each to the
 * kitchen, and observe() reads the kitchen back and moves the plan from cooking to readyWait to
 * served. Ticket statuses live in the kitchen and not in the plans, so changes made there by
 * others are noticed. A plan's outstanding must equal its queued cooking steps, because zero makes
 * observe() finish the order. The draws share one seeded engine, so adding or reordering one
 * changes the traffic that follows.
 */
#include "kitchen_traffic_generator.h"

#include <algorithm>
#include <cmath>
#include <QJsonDocument>

#include "simulated_kitchen.h"
#include "simulated_restaurant.h"
#include "utils/json_value_reading.h"

namespace {

constexpr qint64 kSweepPeriodMs = 1000;
// Bounds of unit(): the lower is reached from 60 orders a minute up, the upper from two orders in
// three minutes down.
constexpr qint64 kMinUnitMs = 1000;
constexpr qint64 kMaxUnitMs = 90000;
// The board's band: tickets waiting at the counter, tickets in preparation.
constexpr int kFewReady = 3;
// Above this regulate() has the oldest waiting order served at once; at kFewReady or below, a
// serve step may be put off.
constexpr int kManyReady = 8;

// Above this regulate() makes the oldest cooking order ready.
constexpr int kManyPreparing = 18;

const QString kId = QStringLiteral("id");
const QString kItems = QStringLiteral("items");
const QString kStatus = QStringLiteral("status");
const QString kStation = QStringLiteral("station");
const QString kOrderId = QStringLiteral("order_id");

QString twoDigits(int number)
{
    return QStringLiteral("%1").arg(number, 2, 10, QLatin1Char('0'));
}

// The first three letters of the product reference choose the list. An unknown family gives an
// empty one, and line() then adds no modifier.
QStringList modifierOptions(const QString &ref)
{
    const QString family = ref.left(3);
    if (family == QLatin1StringView("BRG"))
        return {QStringLiteral("Sans oignon"), QStringLiteral("Bien cuit"), QStringLiteral("À point"),
                QStringLiteral("+ Cheddar"), QStringLiteral("Sauce barbecue maison")};
    if (family == QLatin1StringView("GRL"))
        return {QStringLiteral("Saignant"), QStringLiteral("À point"), QStringLiteral("Sauce poivre vert")};
    if (family == QLatin1StringView("TAC"))
        return {QStringLiteral("Sauce algérienne"), QStringLiteral("Sauce fromagère"),
                QStringLiteral("Sans harissa"), QStringLiteral("+ Frites dedans")};
    if (family == QLatin1StringView("WRP"))
        return {QStringLiteral("Sans sauce blanche"), QStringLiteral("+ Feta")};
    if (family == QLatin1StringView("PIZ"))
        return {QStringLiteral("Pâte fine"), QStringLiteral("+ Mozzarella"), QStringLiteral("Sans olives")};
    if (family == QLatin1StringView("ACC"))
        return {QStringLiteral("Sauce cheddar"), QStringLiteral("Sel à part")};
    if (family == QLatin1StringView("ENT"))
        return {QStringLiteral("Sauce à part"), QStringLiteral("Sans croûtons")};
    if (family == QLatin1StringView("BOI"))
        return {QStringLiteral("Sans glaçons"), QStringLiteral("Peu sucré")};
    if (family == QLatin1StringView("DES"))
        return {QStringLiteral("Boule vanille"), QStringLiteral("Chantilly")};
    return {};
}

// Finished means that nothing is left to cook; a ready ticket still waits for its guest.
bool isFinished(KitchenStatus status)
{
    return status == KitchenStatus::ready || status == KitchenStatus::served ||
           status == KitchenStatus::cancelled;
}

bool isOpen(KitchenStatus status)
{
    return status == KitchenStatus::pending || status == KitchenStatus::preparing;
}

// Works for a ticket and for one of its lines, as both keep their status under the same key.
KitchenStatus statusOf(const QJsonObject &object)
{
    return kitchenStatusFromString(object.value(kStatus).toString());
}

} // namespace

KitchenTrafficGenerator::KitchenTrafficGenerator(SimulatedKitchen *kitchen, quint32 seed, QObject *parent)
    : QObject(parent)
    , m_kitchen(kitchen)
    , m_rng(seed)
    , m_tables(SimulatedRestaurant::tables())
{
    for (const QJsonValue &value : SimulatedRestaurant::products()) {
        const QJsonObject row = value.toObject();
        m_products.append({row.value(kId).toInteger(), row.value(QStringLiteral("ref")).toString(),
                           row.value(QStringLiteral("label")).toString(),
                           row.value(QStringLiteral("kitchen_station")).toString(),
                           row.value(QStringLiteral("default_course")).toString()});
    }
    for (const QJsonValue &value : SimulatedRestaurant::floors())
        m_floorNames.insert(value[kId].toString(), value[QStringLiteral("name")].toString());
    // Each tick counts as tickInterval, however late the timer fires, so a busy event loop slows
    // the service down instead of making it jump.
    connect(&m_timer, &QTimer::timeout, this, [this] { advance(tickInterval); });
}

void KitchenTrafficGenerator::setOrdersPerMinute(double rate)
{
    // A negative, infinite or NaN rate means no arrivals.
    m_rate = std::isfinite(rate) ? std::max(0.0, rate) : 0.0;
    // Keeps the last positive rate, since unit() divides by it. Orders under way go on at that
    // pace after the rate has gone to 0.
    if (m_rate > 0)
        m_pacingRate = m_rate;
    // The next arrival is drawn again at the new rate, from now.
    if (m_arrivalKey.first >= 0) {
        m_actions.erase(m_arrivalKey);
        // {-1, 0} stands for no arrival queued. With the old key left in place scheduleArrival()
        // would return at once and no order would come again.
        m_arrivalKey = {-1, 0};
        scheduleArrival();
    }
}

void KitchenTrafficGenerator::start()
{
    m_timer.start(tickInterval);
}

// Only pauses: the queue and the simulated time stay, so start() goes on from the same point.
void KitchenTrafficGenerator::stop()
{
    m_timer.stop();
}

void KitchenTrafficGenerator::advance(std::chrono::milliseconds elapsed)
{
    // Simulated time never runs backwards. Zero is let through and runs what is due at the present
    // moment.
    if (elapsed.count() < 0)
        return;
    const qint64 target = m_now + elapsed.count();
    // Does nothing while an arrival is queued; the first call draws the first one.
    scheduleArrival();
    // Needed once only, as the sweep queues its own successor.
    if (!m_sweepScheduled) {
        schedule(m_now + kSweepPeriodMs, {Step::sweep});
        m_sweepScheduled = true;
    }
    // Each step runs at its own time, so the outcome does not depend on how advance() is sliced.
    while (!m_actions.empty() && m_actions.begin()->first.first <= target) {
        // Taken out of the map before it runs, because run() adds and erases entries itself. A new
        // step due by the target is still met by this loop: a first advance of 5000 ms from time 0
        // sweeps at 1000, 2000, 3000, 4000 and 5000.
        auto node = m_actions.extract(m_actions.begin());
        m_now = node.key().first;
        run(node.mapped());
    }
    // Adds the rest of the span after the last step, or short calls without a due step would never
    // move the clock.
    m_now = target;
}

// Adds orders already under way, first the ones in preparation, then the ready ones. They reach
// the kitchen in one replaceOrders() call, and the plans are made afterwards from what it stored.
void KitchenTrafficGenerator::seedService(int preparing, int ready)
{
    const QDateTime now = m_kitchen->clock ? m_kitchen->clock() : QDateTime::currentDateTime();
    // Starts from the orders already there, which replaceOrders() would otherwise drop.
    QJsonArray orders = m_kitchen->kitchenOrders();
    struct Seeded {
        QString id;
        Finish finish;
        bool ready;
    };
    QList<Seeded> seeded;
    for (int i = 0; i < std::max(0, preparing) + std::max(0, ready); ++i) {
        // With 8 preparing and 4 ready, i from 0 to 7 is cooking and 8 to 11 is ready. Negative
        // counts are taken as 0.
        const bool isReady = i >= std::max(0, preparing);
        Finish finish = Finish::lines;
        // first() is the whole order here, as only Kind::split gives more than one ticket.
        QJsonObject order = buildOrder(chance(0.55) ? Kind::takeaway : Kind::kiosk, &finish).first();
        QJsonArray items = order.value(kItems).toArray();
        QDateTime createdAt = now.addMSecs(-units(0.5, 10));
        if (isReady) {
            const QDateTime preparedAt = now.addMSecs(-units(0, 3));
            // Counted back from the time of preparation, so a ready order is always older than its
            // prepared_at.
            createdAt = preparedAt.addMSecs(-units(8, 14));
            for (qsizetype j = 0; j < items.size(); ++j) {
                QJsonObject item = items.at(j).toObject();
                item.insert(kStatus, QStringLiteral("ready"));
                item.insert(QStringLiteral("prepared_at"), JsonValueReading::toLocalIsoText(preparedAt));
                items[j] = item;
            }
        } else {
            // Leaves at least one line pending: with three lines, a draw of 3 is cut to 2.
            const int started = std::min(pick(int(items.size()) + 1), int(items.size()) - 1);
            for (int j = 0; j < started; ++j) {
                QJsonObject item = items.at(j).toObject();
                item.insert(kStatus, QStringLiteral("preparing"));
                items[j] = item;
            }
        }
        order.insert(kItems, items);
        order.insert(QStringLiteral("created_at"), JsonValueReading::toLocalIsoText(createdAt));
        orders.append(order);
        seeded.append({order.value(kId).toString(), finish, isReady});
    }
    m_kitchen->replaceOrders(orders);

    for (const Seeded &order : seeded) {
        // Read back from the kitchen, so that an order it did not keep gets no plan.
        const std::optional<QJsonObject> stored = m_kitchen->order(order.id);
        if (!stored)
            continue;
        const int planId = addPlan({*stored}, order.finish);
        if (order.ready) {
            // Set by hand, as there is no cooking step that would lead observe() here. These
            // orders go straight to their serve step, without the draw for a late guest.
            m_plans.at(planId).phase = Phase::readyWait;
            scheduleServe(planId, m_now + units(1, 6));
        } else {
            scheduleCooking(planId, m_now, units(2, 10));
        }
    }
}

// The key is the time and a running number, so steps of the same moment run in the order they were
// queued and no two keys are equal. A time in the past is raised to now. Callers keep the key when
// they may have to withdraw the step.
std::pair<qint64, quint64> KitchenTrafficGenerator::schedule(qint64 at, Action action)
{
    const std::pair<qint64, quint64> key{std::max(at, m_now), m_sequence++};
    m_actions.emplace(key, std::move(action));
    return key;
}

void KitchenTrafficGenerator::scheduleArrival()
{
    // At most one arrival is queued at a time; each one draws the next when it runs.
    if (m_rate <= 0 || m_arrivalKey.first >= 0)
        return;
    // Poisson arrivals: exponential gaps around the mean.
    const double meanGapMs = 60000.0 / m_rate;
    // At 20 orders a minute the mean gap is 3000 ms, and a draw of 0.5 gives 0.693 × 3000, so 2079
    // ms. The minimum of 1 ms keeps the clock moving between two arrivals.
    const qint64 gap = std::max<qint64>(1, qint64(-std::log(uniform()) * meanGapMs));
    m_arrivalKey = schedule(m_now + gap, {Step::arrival});
}

// The mean gap between two orders, 3000 ms at 20 a minute. Cooking and waiting are measured in it,
// so within the bounds about as many orders are open at 5 a minute as at 20.
qint64 KitchenTrafficGenerator::unit() const
{
    return std::clamp(qint64(60000.0 / m_pacingRate), kMinUnitMs, kMaxUnitMs);
}

// How long a served order stays in the kitchen: ten units, held between 20 seconds and 5 minutes.
// At 20 a minute that is 30 seconds, at 60 the lower bound applies.
qint64 KitchenTrafficGenerator::removeDelay() const
{
    return std::clamp(10 * unit(), qint64(20000), qint64(300000));
}

// The added half keeps the result strictly between 0 and 1, so the logarithm in scheduleArrival()
// never gets a zero.
double KitchenTrafficGenerator::uniform()
{
    // From the raw engine output (fixed by the standard), not a distribution, so that a seed gives
    // the same traffic with every standard library.
    return (double(m_rng()) + 0.5) / 4294967296.0;
}

// Applies one step already taken out of the queue. Cases that break go on to the end, where
// cooking steps are counted off and observe() looks at the plan; cases that return have settled
// what comes next themselves.
void KitchenTrafficGenerator::run(const Action &action)
{
    // These are the steps counted in outstanding when they are queued. A new cooking step has to
    // be listed here too, or its plan would never come back to zero.
    const bool cooking = action.step == Step::startLine || action.step == Step::finishLine ||
                         action.step == Step::bumpStation || action.step == Step::bumpWhole;
    auto planIt = m_plans.find(action.plan);
    // Erasing a plan leaves its steps in the queue, so they may still turn up here. Plan ids are
    // not used twice, so they cannot hit another plan.
    if (action.step != Step::arrival && action.step != Step::sweep && planIt == m_plans.end())
        return;

    switch (action.step) {
    case Step::arrival:
        // Cleared first, because scheduleArrival() does nothing while a key is set.
        m_arrivalKey = {-1, 0};
        arrive();
        scheduleArrival();
        return;
    case Step::sweep: {
        // Catches what satellites changed meanwhile (an early bump, a recall, a deletion).
        QList<int> ids;
        // The ids are copied because observe() may erase the plan it is given, which would break a
        // loop over m_plans.
        for (const auto &[id, plan] : m_plans)
            ids.append(id);
        for (int id : ids)
            observe(id);
        // After the observing, so that it counts the phases as they now are.
        regulate();
        schedule(m_now + kSweepPeriodMs, {Step::sweep});
        return;
    }
    case Step::startLine:
        // A line that was started or finished in the meantime is left alone; toggling it would set
        // it back to preparing. A missing line has no status and fails the test as well.
        if (lineStatus(action.orderId, action.target) == KitchenStatus::pending)
            m_kitchen->toggle({{kOrderId, action.orderId},
                               {QStringLiteral("item_id"), action.target},
                               {kStatus, QStringLiteral("preparing")}});
        break;
    case Step::finishLine: {
        const std::optional<KitchenStatus> status = lineStatus(action.orderId, action.target);
        // A line still pending may be finished directly, so a start step that did not come first
        // does no harm.
        if (status && isOpen(*status))
            m_kitchen->toggle({{kOrderId, action.orderId},
                               {QStringLiteral("item_id"), action.target},
                               {kStatus, QStringLiteral("ready")}});
        break;
    }
    case Step::bumpStation: {
        const std::optional<QJsonObject> order = m_kitchen->order(action.orderId);
        if (!order)
            break;
        const KitchenStation station = kitchenStationFromString(action.target);
        bool open = false;
        for (const QJsonValue &value : order->value(kItems).toArray()) {
            const QJsonObject item = value.toObject();
            open = open || (isOpen(statusOf(item)) &&
                            kitchenStationFromString(item.value(kStation).toString()) == station);
        }
        // Bumps only when this station still has an open line; the others may already have been
        // finished by hand.
        if (open)
            m_kitchen->bump(
                {{kOrderId, action.orderId}, {kStation, action.target}, {kStatus, QStringLiteral("ready")}});
        break;
    }
    case Step::bumpWhole: {
        const std::optional<QJsonObject> order = m_kitchen->order(action.orderId);
        if (order && !isFinished(statusOf(*order)))
            m_kitchen->bump({{kOrderId, action.orderId}, {kStatus, QStringLiteral("ready")}});
        break;
    }
    case Step::serve: {
        Plan &plan = planIt->second;
        // Its entry has left the queue. regulate() takes a set key for a serve still to come.
        plan.serveKey = {-1, 0};
        // Three delays at most, then the order is served however empty the counter is. Orders off
        // the board and late guests are not delayed.
        if (plan.visible && plan.postponed < 3 && !plan.uncollected) {
            int waiting = 0;
            for (const auto &[id, other] : m_plans)
                waiting += other.visible && other.phase == Phase::readyWait ? 1 : 0;
            // The count includes this plan, so it is put off while at most two others wait.
            if (waiting <= kFewReady) {
                // Few numbers at the counter: this guest is a little late.
                ++plan.postponed;
                scheduleServe(action.plan, m_now + units(1, 2));
                return;
            }
        }
        const QList<KitchenStatus> statuses = ticketStatuses(plan);
        // A ticket was recalled while it waited. Back in cooking, observe() below queues the step
        // that finishes it if none is left.
        if (!std::all_of(statuses.begin(), statuses.end(), isFinished)) {
            plan.phase = Phase::cooking;
            break;
        }
        for (const QString &id : plan.orderIds) {
            const std::optional<QJsonObject> order = m_kitchen->order(id);
            // Tickets served or cancelled by someone else stay as they are.
            if (order && statusOf(*order) == KitchenStatus::ready)
                m_kitchen->bump({{kOrderId, id}, {kStatus, QStringLiteral("served")}});
        }
        plan.phase = Phase::served;
        schedule(m_now + removeDelay(), {Step::remove, action.plan});
        return;
    }
    case Step::recall: {
        Plan &plan = planIt->second;
        // Set back first, since observe() passes over plans in other phases and would not notice
        // when the order is ready again.
        plan.phase = Phase::cooking;
        for (const QString &id : plan.orderIds) {
            const std::optional<QJsonObject> order = m_kitchen->order(id);
            if (!order || statusOf(*order) != KitchenStatus::ready)
                continue;
            m_kitchen->recall({{kOrderId, id}});
            // Counted in outstanding, so the observe() call at the end does not queue a second
            // bump for the same ticket.
            schedule(m_now + units(2, 4), {Step::bumpWhole, action.plan, id});
            ++plan.outstanding;
        }
        break;
    }
    case Step::remove: {
        Plan &plan = planIt->second;
        const QList<KitchenStatus> statuses = ticketStatuses(plan);
        // A ready ticket does not count as gone. When all tickets have been deleted the list is
        // empty, all_of is true and the plan is cleared away.
        const bool gone = std::all_of(statuses.begin(), statuses.end(), [](KitchenStatus status) {
            return status == KitchenStatus::served || status == KitchenStatus::cancelled;
        });
        if (!gone) {
            // Recalled after it was served: it cooks again.
            plan.phase = Phase::cooking;
            break;
        }
        for (const QString &id : plan.orderIds)
            m_kitchen->removeOrder(id);
        // Comes last, because plan refers into this entry.
        m_plans.erase(planIt);
        return;
    }
    }

    // Counts the step off even if it found nothing to do, and before observe() looks: a count left
    // too high would keep a recalled order from being finished.
    if (cooking) {
        planIt = m_plans.find(action.plan);
        if (planIt != m_plans.end())
            --planIt->second.outstanding;
    }
    observe(action.plan);
}

void KitchenTrafficGenerator::arrive()
{
    const double draw = uniform();
    // 35 % takeaway, 30 % kiosk, 25 % at a table and 10 % split over several tickets; a draw of
    // 0.7 gives a table.
    const Kind kind = draw < 0.35   ? Kind::takeaway
                      : draw < 0.65 ? Kind::kiosk
                      : draw < 0.90 ? Kind::dineIn
                                    : Kind::split;
    Finish finish = Finish::lines;
    QList<QJsonObject> stored;
    for (const QJsonObject &ticket : buildOrder(kind, &finish))
        stored.append(m_kitchen->createOrder(ticket));
    const int planId = addPlan(stored, finish);
    // A split order is never recalled by the generator; the others are in about one case out of
    // twenty.
    m_plans.at(planId).mayRecall = kind != Kind::split && chance(0.05);
    // A table's order counts as visible only when it carries show_on_tv. Invisible ones are left
    // out of the serving delays, the late guests and regulate().
    m_plans.at(planId).visible =
        kind != Kind::dineIn || stored.first().value(QStringLiteral("show_on_tv")).toBool();
    scheduleCooking(planId, m_now + units(0.5, 2.5), units(7, 14));
}

// Builds the tickets of one order without storing them: one ticket, or two to three for
// Kind::split. Also sets *finish, the way the kitchen will complete them.
QList<QJsonObject> KitchenTrafficGenerator::buildOrder(Kind kind, Finish *finish)
{
    const QString id = QStringLiteral("sim_%1").arg(m_nextOrder++);
    QJsonObject order{{kId, id}, {kStatus, QStringLiteral("pending")}};
    QList<QJsonObject> lines;
    const auto addLines = [&](const QString &course, int count, const QString &station = {}) {
        for (int i = 0; i < count; ++i) {
            const QJsonObject added = line(pickProduct(course, station));
            // The same dish twice, plain, is one line of quantity 2 on a ticket.
            const auto same = std::find_if(lines.begin(), lines.end(), [&](const QJsonObject &existing) {
                // Modifiers are compared as JSON text, so the same two options picked in another
                // order remain two lines.
                return existing.value(QStringLiteral("product_id")) ==
                           added.value(QStringLiteral("product_id")) &&
                       existing.value(QStringLiteral("modifiers_json")) ==
                           added.value(QStringLiteral("modifiers_json"));
            });
            if (same == lines.end())
                lines.append(added);
            else
                same->insert(QStringLiteral("quantity"), same->value(QStringLiteral("quantity")).toInt() + 1);
        }
    };

    if (kind == Kind::dineIn) {
        const QJsonObject table = m_tables.at(pick(int(m_tables.size()))).toObject();
        const QStringList waiters = SimulatedRestaurant::waiterNames();
        const QString waiter = table.value(QStringLiteral("waiter_name")).toString();
        // From one guest up to the seats of the table, and never more than six.
        const int guests = 1 + pick(std::min(6, int(table.value(QStringLiteral("seats")).toInteger())));
        order.insert(QStringLiteral("order_type"), QStringLiteral("dineIn"));
        order.insert(QStringLiteral("order_number"), QStringLiteral("#%1").arg(++m_dineInNumber));
        order.insert(QStringLiteral("table_id"), table.value(kId));
        order.insert(QStringLiteral("table_name"), table.value(QStringLiteral("number_or_name")));
        order.insert(QStringLiteral("floor_name"),
                     m_floorNames.value(table.value(QStringLiteral("floor_id")).toString()));
        order.insert(QStringLiteral("server_name"),
                     waiter.isEmpty() ? waiters.at(pick(int(waiters.size()))) : waiter);
        order.insert(QStringLiteral("guest_count"), guests);
        // Most dine-in tickets stay off the board; the master marks a few for it.
        if (chance(0.3))
            order.insert(QStringLiteral("show_on_tv"), true);
        if (chance(0.08))
            order.insert(QStringLiteral("general_notes"),
                         QStringLiteral("Anniversaire : bougie sur le dessert"));
        if (chance(0.4))
            addLines(QStringLiteral("starter"), 1);
        // Three mains at most, so a party of six orders no more than a party of three.
        addLines(QStringLiteral("main"), std::min(guests, 3));
        addLines(QStringLiteral("drinks"), 1 + pick(2));
        if (chance(0.3))
            addLines(QStringLiteral("dessert"), 1);
    } else {
        // Takeaway, kiosk and split orders share this counter; tables count with m_dineInNumber.
        const int call = ++m_callNumber;
        order.insert(QStringLiteral("daily_call_number"), call);
        if (chance(kind == Kind::kiosk ? 0.75 : 0.85)) {
            order.insert(QStringLiteral("is_paid"), true);
            order.insert(QStringLiteral("sale_id"), QStringLiteral("sale_%1").arg(call));
        }
        if (kind == Kind::kiosk) {
            order.insert(QStringLiteral("order_type"), QStringLiteral("kiosk"));
            // Runs from 101 to 1000 and starts over: call 900 gives 1000, call 901 gives 101
            // again.
            order.insert(QStringLiteral("order_number"), QString::number(101 + (call - 1) % 900));
            order.insert(QStringLiteral("server_name"),
                         chance(0.5) ? QStringLiteral("Borne 1") : QStringLiteral("Borne 2"));
            if (chance(0.7))
                order.insert(QStringLiteral("tent_number"), QString::number(1 + pick(30)));
        } else {
            order.insert(QStringLiteral("order_type"), QStringLiteral("takeaway"));
            const QChar letter = kind == Kind::split ? QLatin1Char('B') : QLatin1Char('A');
            // Two digits from 01 to 99: call 99 gives A99 and call 100 gives A01, with B in front
            // for split orders.
            order.insert(QStringLiteral("order_number"), letter + twoDigits(1 + (call - 1) % 99));
            order.insert(QStringLiteral("server_name"), QStringLiteral("Comptoir"));
        }
        // The lines of a split order are drawn further down, station by station.
        if (kind != Kind::split) {
            addLines(QStringLiteral("main"), chance(0.6) ? 1 : 2);
            if (chance(0.6))
                addLines(QStringLiteral("side"), 1);
            if (chance(0.7))
                addLines(QStringLiteral("drinks"), chance(0.7) ? 1 : 2);
            if (chance(0.15))
                addLines(QStringLiteral("dessert"), 1);
        }
    }

    // Line ids follow the kitchen's own scheme, known before the order is stored.
    const auto withIds = [](const QString &orderId, const QList<QJsonObject> &orderLines) {
        QJsonArray items;
        for (qsizetype i = 0; i < orderLines.size(); ++i) {
            QJsonObject item = orderLines.at(i);
            // Counted from 1 within the ticket, so the second line of sim_7 is sim_7_l2. Cooking
            // steps find their line by this id.
            item.insert(kId, QStringLiteral("%1_l%2").arg(orderId).arg(i + 1));
            items.append(item);
        }
        return items;
    };

    if (kind == Kind::split) {
        // One pick-up number, one ticket per station: the board folds them into one entry.
        QList<std::pair<QString, QList<QJsonObject>>> parts;
        // Uses lines, which addLines() fills, as a scratch list and empties it for each station,
        // so that dishes are merged within one ticket only.
        const auto part = [&](const QString &station, const QString &course, int count,
                              const QString &only = {}) {
            lines.clear();
            addLines(course, count, only);
            parts.append({station, lines});
        };
        // Mains are narrowed to those of the grill, while drinks and desserts are chosen by course
        // alone.
        part(QStringLiteral("grill"), QStringLiteral("main"), 1 + pick(2), QStringLiteral("grill"));
        part(QStringLiteral("bar"), QStringLiteral("drinks"), 1 + pick(2));
        if (chance(0.35))
            part(QStringLiteral("dessert"), QStringLiteral("dessert"), 1);
        QList<QJsonObject> tickets;
        for (const auto &[station, stationLines] : parts) {
            // Each ticket is a copy with the same call and order number. Only the id gets the
            // station added, as in sim_7_grill, to keep the tickets apart in the kitchen.
            QJsonObject ticket = order;
            const QString ticketId = id + QLatin1Char('_') + station;
            ticket.insert(kId, ticketId);
            ticket.insert(kStation, station);
            ticket.insert(kItems, withIds(ticketId, stationLines));
            tickets.append(ticket);
        }
        *finish = Finish::stations;
        return tickets;
    }

    QStringList stations;
    for (const QJsonObject &item : std::as_const(lines)) {
        if (!stations.contains(item.value(kStation).toString()))
            stations.append(item.value(kStation).toString());
    }
    order.insert(kItems, withIds(id, lines));
    const double draw = uniform();
    // With two stations or more, 35 % finish line by line, 40 % station by station and 25 % as a
    // whole. With one station a draw below 0.65 goes by lines and the rest as a whole.
    if (stations.size() >= 2)
        *finish = draw < 0.35 ? Finish::lines : draw < 0.75 ? Finish::stations : Finish::whole;
    else
        *finish = draw < 0.65 ? Finish::lines : Finish::whole;
    return {order};
}

QJsonObject KitchenTrafficGenerator::line(const Product &product)
{
    const QStringList options = modifierOptions(product.ref);
    QStringList modifiers;
    if (!options.isEmpty() && chance(0.4)) {
        modifiers.append(options.at(pick(int(options.size()))));
        // Drawn before it is known whether a second option is wanted; it is dropped when it
        // repeats the first.
        const QString second = options.at(pick(int(options.size())));
        if (chance(0.3) && !modifiers.contains(second))
            modifiers.append(second);
    }
    QJsonObject item{
        {QStringLiteral("product_id"), product.id},
        {QStringLiteral("product_ref"), product.ref},
        {QStringLiteral("product_label"), product.label},
        {QStringLiteral("quantity"), chance(0.2) ? 2 : 1},
        {QStringLiteral("course"), product.course},
        {kStation, product.station},
        {kStatus, QStringLiteral("pending")},
        {QStringLiteral("modifiers_json"),
         QString::fromUtf8(
             QJsonDocument(QJsonArray::fromStringList(modifiers)).toJson(QJsonDocument::Compact))},
    };
    if (chance(0.04))
        item.insert(QStringLiteral("notes"), QStringLiteral("Allergie : arachides"));
    return item;
}

// Returns a reference into m_products, which is filled once in the constructor. An empty station
// means any station.
const KitchenTrafficGenerator::Product &KitchenTrafficGenerator::pickProduct(const QString &course,
                                                                             const QString &station)
{
    QList<qsizetype> candidates;
    for (qsizetype i = 0; i < m_products.size(); ++i) {
        if (m_products.at(i).course == course && (station.isEmpty() || m_products.at(i).station == station))
            candidates.append(i);
    }
    // Nothing matches the course and station: any product will do, so that a line always has a
    // dish.
    if (candidates.isEmpty())
        return m_products.at(pick(int(m_products.size())));
    return m_products.at(candidates.at(pick(int(candidates.size()))));
}

// Keeps only the ids of the tickets; their statuses are read from the kitchen when needed. Plan
// ids grow by one, and regulate() takes the first it meets for the oldest.
int KitchenTrafficGenerator::addPlan(const QList<QJsonObject> &tickets, Finish finish)
{
    Plan plan;
    for (const QJsonObject &ticket : tickets)
        plan.orderIds.append(ticket.value(kId).toString());
    plan.finish = finish;
    const int id = m_nextPlan++;
    m_plans.emplace(id, plan);
    return id;
}

// Queues the cooking steps of each ticket of a plan. The last ticket is finished at `from` plus
// `prep`, the others before it.
void KitchenTrafficGenerator::scheduleCooking(int planId, qint64 from, qint64 prep)
{
    Plan &plan = m_plans.at(planId);
    const qsizetype ticketCount = plan.orderIds.size();
    // Queues a step and counts it in one go, so that outstanding matches what run() will count
    // off.
    const auto cook = [&](qint64 at, Step step, const QString &orderId, const QString &target = {}) {
        schedule(at, {step, planId, orderId, target});
        ++plan.outstanding;
    };
    for (qsizetype k = 0; k < ticketCount; ++k) {
        const QString orderId = plan.orderIds.at(k);
        const std::optional<QJsonObject> order = m_kitchen->order(orderId);
        if (!order)
            continue;
        // The last ticket of a split pick-up sets the pace; the others are ready a little earlier.
        const qint64 ticketPrep = k == ticketCount - 1 ? prep : qint64(double(prep) * uniform(0.55, 0.95));
        // Open lines only: a seeded order may have some in preparation already, and these get a
        // finish but no start.
        QList<QJsonObject> open;
        for (const QJsonValue &value : order->value(kItems).toArray()) {
            if (isOpen(statusOf(value.toObject())))
                open.append(value.toObject());
        }
        const qsizetype n = open.size();
        // Also keeps the shares below from dividing by zero.
        if (n == 0)
            continue;
        qint64 at = from;
        for (const QJsonObject &item : open) {
            if (statusOf(item) == KitchenStatus::pending) {
                cook(at, Step::startLine, orderId, item.value(kId).toString());
                // Lines are started one after the other instead of all at once.
                at += units(0.15, 0.5);
            }
        }
        switch (plan.finish) {
        case Finish::lines:
            for (qsizetype j = 0; j < n; ++j) {
                // For three lines the shares are 1/3, 2/3 and 1, and all but the last come up to
                // 0.4/3 earlier. That is less than the gap of 1/3, so the lines keep their order
                // and the last one ends with the ticket.
                const double share =
                    double(j + 1) / double(n) - (j < n - 1 ? uniform(0, 0.4) / double(n) : 0.0);
                cook(from + qint64(double(ticketPrep) * share), Step::finishLine, orderId,
                     open.at(j).value(kId).toString());
            }
            break;
        case Finish::stations: {
            QStringList stations;
            for (const QJsonObject &item : open) {
                if (!stations.contains(item.value(kStation).toString()))
                    stations.append(item.value(kStation).toString());
            }
            for (qsizetype s = 0; s < stations.size(); ++s) {
                // The last station takes the full time, so the ticket is ready exactly when
                // planned.
                const double share = s == stations.size() - 1 ? 1.0 : uniform(0.45, 0.9);
                cook(from + qint64(double(ticketPrep) * share), Step::bumpStation, orderId, stations.at(s));
            }
            break;
        }
        case Finish::whole:
            // Half of the lines, rounded down, are finished singly first. With four lines the
            // first two come at 1/5 and 2/5 of the time, and the bump at the end completes the
            // rest.
            for (qsizetype j = 0; j < n / 2; ++j)
                cook(from + ticketPrep * (j + 1) / (n + 1), Step::finishLine, orderId,
                     open.at(j).value(kId).toString());
            cook(from + ticketPrep, Step::bumpWhole, orderId);
            break;
        }
    }
}

// Moves a cooking plan on according to what the kitchen shows now. It runs after cooking steps, at
// every sweep and after a forced bump, so it has to bear being called with nothing changed.
void KitchenTrafficGenerator::observe(int planId)
{
    const auto it = m_plans.find(planId);
    if (it == m_plans.end())
        return;
    Plan &plan = it->second;
    const QList<KitchenStatus> statuses = ticketStatuses(plan);
    // All tickets were deleted from the kitchen. Steps still queued for the plan are dropped by
    // run().
    if (statuses.isEmpty()) {
        m_plans.erase(it);
        return;
    }
    // The other phases have their next step queued already and check the kitchen when it runs.
    if (plan.phase != Phase::cooking)
        return;
    const bool allFinished = std::all_of(statuses.begin(), statuses.end(), isFinished);
    const bool anyReady = statuses.contains(KitchenStatus::ready);
    // At least one ticket must be ready: with all of them served or cancelled there is nobody to
    // wait for.
    if (allFinished && anyReady) {
        plan.phase = Phase::readyWait;
        if (plan.mayRecall) {
            // The pass sends it back: a missing sauce, a wrong drink.
            plan.mayRecall = false;
            // No serve step is queued here. The order is served after it has become ready a second
            // time, when mayRecall is off.
            schedule(m_now + units(0.5, 2), {Step::recall, planId});
        } else {
            // A late guest gets the fixed lateGuestWait instead of a drawn wait, and regulate()
            // does not cut it short.
            plan.uncollected = plan.visible && lateGuestComes(planId);
            scheduleServe(planId,
                          m_now + (plan.uncollected ? qint64(lateGuestWait.count()) : units(3.5, 8.5)));
        }
    } else if (allFinished) {
        // Served or cancelled by someone else, so only the removal is left.
        plan.phase = Phase::served;
        schedule(m_now + removeDelay(), {Step::remove, planId});
    } else if (plan.outstanding == 0) {
        // Nothing left in the plan (a recall, a satellite's change): the kitchen finishes the order.
        for (const QString &id : plan.orderIds) {
            const std::optional<QJsonObject> order = m_kitchen->order(id);
            if (order && !isFinished(statusOf(*order))) {
                schedule(m_now + units(1, 3), {Step::bumpWhole, planId, id});
                // Without the count, each sweep would queue another bump for the same ticket.
                ++plan.outstanding;
            }
        }
    }
}

// With lateGuestEvery at 12, plans 12, 24 and 36 are candidates. Zero or less turns late guests
// off and also avoids a remainder by zero.
bool KitchenTrafficGenerator::lateGuestComes(int planId) const
{
    // Picked by number, not drawn: the service stays the same for a given seed.
    if (lateGuestEvery <= 0 || planId % lateGuestEvery != 0)
        return false;
    // Only one late guest at a time: a candidate that comes while another is still waiting is
    // treated as an ordinary order.
    return std::none_of(m_plans.begin(), m_plans.end(), [](const auto &entry) {
        return entry.second.uncollected && entry.second.phase == Phase::readyWait;
    });
}

void KitchenTrafficGenerator::scheduleServe(int planId, qint64 at)
{
    Plan &plan = m_plans.at(planId);
    // Withdraws the serve step queued before, so a plan has one at most and cannot be served
    // twice.
    if (plan.serveKey.first >= 0)
        m_actions.erase(plan.serveKey);
    plan.serveKey = schedule(at, {Step::serve, planId});
}

// Keeps the board within its band, moving at most one waiting and one cooking order per sweep.
void KitchenTrafficGenerator::regulate()
{
    int waiting = 0, cooking = 0;
    int oldestWaiting = -1, oldestCooking = -1;
    for (const auto &[id, plan] : m_plans) {
        if (!plan.visible)
            continue;
        // An order about to be recalled is in readyWait too, but has no serve step and is passed
        // over. So is a late guest, who is meant to stay on the board.
        if (plan.phase == Phase::readyWait && plan.serveKey.first >= 0 && !plan.uncollected) {
            ++waiting;
            if (oldestWaiting < 0)
                oldestWaiting = id;
        } else if (plan.phase == Phase::cooking) {
            ++cooking;
            if (oldestCooking < 0)
                oldestCooking = id;
        }
    }
    // With nine waiting, the oldest has its serve step moved to now. It still runs within the same
    // advance(), after this sweep.
    if (waiting > kManyReady)
        scheduleServe(oldestWaiting, m_now);
    if (cooking > kManyPreparing) {
        // Bumped at once instead of through the queue. The cooking steps still queued will find
        // nothing open and merely count themselves off.
        for (const QString &id : m_plans.at(oldestCooking).orderIds) {
            const std::optional<QJsonObject> order = m_kitchen->order(id);
            if (order && !isFinished(statusOf(*order)))
                m_kitchen->bump({{kOrderId, id}, {kStatus, QStringLiteral("ready")}});
        }
        // Moves the plan to its waiting phase now; otherwise it would count as cooking until its
        // next step or sweep.
        observe(oldestCooking);
    }
}

// Deleted tickets are left out, so the list can be shorter than orderIds, and an empty one means
// that none is left.
QList<KitchenStatus> KitchenTrafficGenerator::ticketStatuses(const Plan &plan) const
{
    QList<KitchenStatus> statuses;
    for (const QString &id : plan.orderIds) {
        if (const std::optional<QJsonObject> order = m_kitchen->order(id))
            statuses.append(statusOf(*order));
    }
    return statuses;
}

// None when the order or the line no longer exists; the steps in run() then do nothing.
std::optional<KitchenStatus> KitchenTrafficGenerator::lineStatus(const QString &orderId,
                                                                 const QString &itemId) const
{
    const std::optional<QJsonObject> order = m_kitchen->order(orderId);
    if (!order)
        return std::nullopt;
    for (const QJsonValue &value : order->value(kItems).toArray()) {
        if (value[kId].toString() == itemId)
            return statusOf(value.toObject());
    }
    return std::nullopt;
}
