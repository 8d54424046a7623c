#pragma once

// A busy counter in the simulator's kitchen, one live event at a time, for the board's soak benchmark
// and its tests. Header only: its users link KorvaMasterSim.
#include <chrono>
#include <functional>
#include <QEventLoop>
#include <QJsonArray>
#include <QJsonObject>
#include <QTimer>
#include <random>
#include <vector>

#include "board_order_views.h"
#include "korva_satellite_client.h"
#include "simulated_kitchen.h"
#include "tv_board_controller.h"

/// @brief The kitchen's service in rounds of five events: a ticket created, a line of one in
/// preparation ready, one with a line ready bumped ready, a ready one served, a served one removed.
///
/// The tickets are picked at random among those at the stage, so they leave in any order; every stage
/// gives one and takes one a round, so the board keeps its size however long it runs.
class CounterTraffic {
public:
    /// `perStage` tickets at each of the four stages from seed() on.
    explicit CounterTraffic(SimulatedKitchen *kitchen, int perStage = 40)
        : m_kitchen(kitchen)
        , m_perStage(perStage)
    {
    }

    /// A service under way, in one ORDER_CALLING_UPDATE: perStage tickets at each stage.
    void seed()
    {
        QJsonArray orders;
        const auto add = [&](std::vector<QString> &stage, const QString &first, const QString &second,
                             const QString &status) {
            for (int i = 0; i < m_perStage; ++i) {
                QJsonObject order = newOrder();
                QJsonArray items = order.value(QLatin1StringView("items")).toArray();
                for (qsizetype line = 0; line < items.size(); ++line) {
                    QJsonObject item = items.at(line).toObject();
                    item.insert(QStringLiteral("status"), line == 0 ? first : second);
                    items.replace(line, item);
                }
                order.insert(QStringLiteral("items"), items);
                order.insert(QStringLiteral("status"), status);
                stage.push_back(order.value(QLatin1StringView("id")).toString());
                orders.append(order);
            }
        };
        const QString preparing = QStringLiteral("preparing");
        const QString ready = QStringLiteral("ready");
        const QString served = QStringLiteral("served");
        add(m_served, served, served, served);
        add(m_ready, ready, ready, ready);
        add(m_started, ready, preparing, preparing);
        add(m_fresh, preparing, preparing, preparing);
        m_kitchen->replaceOrders(orders);
    }

    /// One event of the kitchen.
    void step()
    {
        switch (m_turn++ % 5) {
        case 0: {
            const QJsonObject order = newOrder();
            m_fresh.push_back(order.value(QLatin1StringView("id")).toString());
            m_kitchen->createOrder(order);
            return;
        }
        case 1: {
            const QString id = take(m_fresh);
            m_started.push_back(id);
            m_kitchen->toggle(QJsonObject{{QStringLiteral("order_id"), id},
                                          {QStringLiteral("item_id"), id + QStringLiteral("-a")},
                                          {QStringLiteral("status"), QStringLiteral("ready")}});
            return;
        }
        case 2:
            move(m_started, m_ready, QStringLiteral("ready"));
            return;
        case 3:
            move(m_ready, m_served, QStringLiteral("served"));
            return;
        default:
            m_kitchen->removeOrder(take(m_served));
            return;
        }
    }

    /// Makes `events` events as fast as `client` takes them in, never more than `window` ahead of it
    /// (a master sends as things happen; it does not queue the day's service at once). `made` is told
    /// the count after each. False when the client had not seen them all within `timeout`.
    bool runAtFullSpeed(KorvaSatelliteClient &client, int events, int window,
                        const std::function<void(int made)> &made = {},
                        std::chrono::milliseconds timeout = std::chrono::minutes(10))
    {
        int sent = 0;
        int seen = 0;
        QEventLoop loop;
        // Every kitchen event notifies the client once.
        const QMetaObject::Connection seeing =
            QObject::connect(&client, &KorvaSatelliteClient::changed, &loop, [&] { ++seen; });
        QTimer pump;
        pump.setInterval(0);
        QObject::connect(&pump, &QTimer::timeout, &loop, [&] {
            while (sent < events && sent - seen < window) {
                step();
                ++sent;
                if (made)
                    made(sent);
            }
            if (sent >= events && seen >= sent)
                loop.quit();
        });
        QTimer::singleShot(timeout, &loop, &QEventLoop::quit);
        pump.start();
        loop.exec();
        QObject::disconnect(seeing);
        return sent >= events && seen >= sent;
    }

    int onTheBoard() const { return int(m_fresh.size() + m_started.size() + m_ready.size()); }

    /// The board's columns equal the kitchen's, derived afresh.
    static bool boardShowsTheKitchen(const TvBoardController &board, const SimulatedKitchen &kitchen)
    {
        QList<KitchenOrder> orders;
        for (const QJsonValue &value : kitchen.kitchenOrders())
            orders.append(KitchenOrder::fromMap(value.toObject()));
        return idsOf(board.preparingOrders()) ==
                   idsOf(BoardOrderViews::derive(orders, BoardOrderViews::Column::preparing)) &&
               idsOf(board.readyOrders()) ==
                   idsOf(BoardOrderViews::derive(orders, BoardOrderViews::Column::ready));
    }

private:
    static QStringList idsOf(const QList<KitchenOrder> &orders)
    {
        QStringList ids;
        for (const KitchenOrder &order : orders)
            ids.append(order.id());
        return ids;
    }
    QJsonObject newOrder()
    {
        static const QStringList types{QStringLiteral("takeaway"), QStringLiteral("kiosk"),
                                       QStringLiteral("delivery")};
        const int n = ++m_serial;
        const QString id = QStringLiteral("so-%1").arg(n);
        const auto line = [&](const char *suffix, const char *station, const char *label) {
            return QJsonObject{{QStringLiteral("id"), id + QLatin1StringView(suffix)},
                               {QStringLiteral("product_label"), QLatin1StringView(label)},
                               {QStringLiteral("quantity"), 1 + n % 2},
                               {QStringLiteral("station"), QLatin1StringView(station)},
                               {QStringLiteral("status"), QStringLiteral("preparing")}};
        };
        return {{QStringLiteral("id"), id},
                {QStringLiteral("order_number"), QString::number(n)},
                {QStringLiteral("daily_call_number"), n},
                {QStringLiteral("order_type"), types[n % types.size()]},
                {QStringLiteral("status"), QStringLiteral("preparing")},
                {QStringLiteral("is_paid"), true},
                {QStringLiteral("items"), QJsonArray{line("-a", "grill", "Double Smash Burger"),
                                                     line("-b", "bar", "Citronnade menthe")}}};
    }
    QString take(std::vector<QString> &stage)
    {
        const size_t at = size_t(m_rng() % quint32(stage.size()));
        std::swap(stage[at], stage.back());
        QString id = stage.back();
        stage.pop_back();
        return id;
    }
    void move(std::vector<QString> &from, std::vector<QString> &to, const QString &status)
    {
        const QString id = take(from);
        to.push_back(id);
        m_kitchen->bump(QJsonObject{{QStringLiteral("order_id"), id}, {QStringLiteral("status"), status}});
    }

    SimulatedKitchen *m_kitchen;
    int m_perStage;
    std::mt19937 m_rng{20261221};
    int m_serial = 0;
    int m_turn = 0;
    std::vector<QString> m_fresh, m_started, m_ready, m_served;
};
