#pragma once

#include <chrono>
#include <map>
#include <optional>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QMap>
#include <QObject>
#include <QString>
#include <QStringList>
#include <QTimer>
#include <random>
#include <utility>

#include "models/restaurant/kitchen_order_model.h"

class SimulatedKitchen;

/// @brief Realistic kitchen traffic: orders arrive at a configurable rate and move
/// pending → preparing (line by line) → ready (station bumps and whole-order bumps) → served.
///
/// Arrivals are a Poisson process. Every duration is a multiple of the mean gap between arrivals
/// (60 s / rate, within 1 s..90 s), so the board looks the same at any rate: about 10 tickets in
/// preparation and 5 ready; a counter that serves early or late, or rushes the oldest ticket, holds
/// them near 3..8 ready and at most 18 in preparation. Served orders are removed a little later.
/// Orders only ever move forward, so changes made by satellites meanwhile are kept, not undone.
///
/// Times are restaurant time, moved by advance(); the kitchen's clock stamps the orders, so tests
/// tie it to elapsed() for reproducible timestamps.
class KitchenTrafficGenerator : public QObject {
    Q_OBJECT

public:
    KitchenTrafficGenerator(SimulatedKitchen *kitchen, quint32 seed = 1, QObject *parent = nullptr);

    /// Orders per minute (e.g. 20); 0 stops arrivals while the orders in progress carry on.
    void setOrdersPerMinute(double rate);
    double ordersPerMinute() const { return m_rate; }

    /// Real-time pacing of start().
    std::chrono::milliseconds tickInterval{1000};
    /// Every this many pick-up tickets, one whose guest is late (one at a time): it stays ready for
    /// lateGuestWait, whatever the pace, so that a board calls it again. 0: every guest comes in time.
    int lateGuestEvery = 0;
    std::chrono::milliseconds lateGuestWait{std::chrono::minutes(7)};
    /// Ticks every tickInterval on a QTimer, each tick advancing by tickInterval.
    void start();
    void stop();
    bool isRunning() const { return m_timer.isActive(); }

    /// Advances the simulation by `elapsed` of restaurant time, deterministically for a given seed
    /// whatever the steps (start() calls it with tickInterval; tests call it directly and never sleep).
    void advance(std::chrono::milliseconds elapsed);
    /// Restaurant time advanced since construction.
    std::chrono::milliseconds elapsed() const { return std::chrono::milliseconds(m_now); }

    /// Fills the kitchen at once with a plausible mid-service picture: `preparing` takeaway and kiosk
    /// tickets under way and `ready` ones waiting at the counter, which then carry on like the others.
    /// One ORDER_CALLING_UPDATE, no order announced as new or ready.
    void seedService(int preparing, int ready);

private:
    enum class Kind { takeaway, kiosk, dineIn, split };
    enum class Finish { lines, stations, whole };
    enum class Phase { cooking, readyWait, served };
    enum class Step { arrival, sweep, startLine, finishLine, bumpStation, bumpWhole, serve, recall, remove };

    struct Plan {
        QStringList orderIds; // one per ticket; a split pick-up ticket has one per station
        Finish finish = Finish::lines;
        Phase phase = Phase::cooking;
        int outstanding = 0; // cooking steps still scheduled
        bool mayRecall = false;
        bool visible = true;      // shown on the TV board
        bool uncollected = false; // its guest comes late: it stays ready long enough to be called again
        int postponed = 0;
        std::pair<qint64, quint64> serveKey{-1, 0};
    };
    struct Action {
        Step step = Step::sweep;
        int plan = -1;
        QString orderId;
        QString target; // an item id or a station
    };
    struct Product {
        qint64 id = 0;
        QString ref;
        QString label;
        QString station;
        QString course;
    };

    std::pair<qint64, quint64> schedule(qint64 at, Action action);
    void run(const Action &action);
    void arrive();
    QList<QJsonObject> buildOrder(Kind kind, Finish *finish);
    QJsonObject line(const Product &product);
    const Product &pickProduct(const QString &course, const QString &station = {});
    int addPlan(const QList<QJsonObject> &tickets, Finish finish);
    void scheduleCooking(int planId, qint64 from, qint64 prep);
    void observe(int planId);
    void scheduleServe(int planId, qint64 at);
    /// This ticket's guest is the late one: its turn has come and no other late guest is waiting.
    bool lateGuestComes(int planId) const;
    /// Keeps the board readable: serves early when too many tickets wait, pushes out the oldest
    /// ticket when the kitchen is swamped.
    void regulate();
    /// The statuses of the tickets still held; empty when none is.
    QList<KitchenStatus> ticketStatuses(const Plan &plan) const;
    void scheduleArrival();
    qint64 removeDelay() const;
    std::optional<KitchenStatus> lineStatus(const QString &orderId, const QString &itemId) const;

    qint64 unit() const;
    double uniform();
    double uniform(double low, double high) { return low + (high - low) * uniform(); }
    int pick(int count) { return int(m_rng() % quint32(count)); }
    bool chance(double probability) { return uniform() < probability; }
    qint64 units(double low, double high) { return qint64(uniform(low, high) * double(unit())); }

    SimulatedKitchen *m_kitchen;
    std::mt19937 m_rng;
    double m_rate = 20;
    double m_pacingRate = 20; // the last rate above 0: orders in progress keep their pace when arrivals stop
    qint64 m_now = 0;
    quint64 m_sequence = 0;
    std::map<std::pair<qint64, quint64>, Action> m_actions;
    std::pair<qint64, quint64> m_arrivalKey{-1, 0};
    bool m_sweepScheduled = false;
    std::map<int, Plan> m_plans;
    int m_nextPlan = 1;
    int m_nextOrder = 1;
    int m_callNumber = 0;
    int m_dineInNumber = 400;
    QList<Product> m_products;
    QJsonArray m_tables;
    QMap<QString, QString> m_floorNames;
    QTimer m_timer;
};
