#pragma once

// The satellite client of the mesh targets: in-memory stores, a fixed clock, no media downloads and
// no connection, discovery or network at all. Were anything to reach for the network all the same,
// the application proxy sends it to a listener on loopback, and the first connection it gets fails
// the run.

#include <memory>
#include <QCoreApplication>
#include <QHostAddress>
#include <QNetworkProxy>
#include <QStandardPaths>
#include <QTcpServer>

#include "fuzz_support.h"
#include "korva_satellite_client.h"
#include "memory_preference_store.h"
#include "memory_secret_store.h"

namespace KorvaFuzz {

/// Set up once: every HTTP request and WebSocket of the process goes through a proxy that fails the run.
inline void trapNetwork()
{
    static QTcpServer *trap = [] {
        QStandardPaths::setTestModeEnabled(true); // nothing lands in the user's own folders either
        auto *server = new QTcpServer;
        if (!server->listen(QHostAddress::LocalHost, 0))
            fail("the network trap listens on loopback");
        QObject::connect(server, &QTcpServer::newConnection, [] { fail("nothing reaches for the network"); });
        QNetworkProxy::setApplicationProxy(
            QNetworkProxy(QNetworkProxy::HttpProxy, QStringLiteral("127.0.0.1"), server->serverPort()));
        return server;
    }();
    (void)trap;
}

/// Runs what the input left queued (deferred emissions, zero-delay timers, a connection to the trap).
inline void settle()
{
    for (int turn = 0; turn < 3; ++turn)
        QCoreApplication::processEvents(QEventLoop::AllEvents);
}

/// The stores of a device; two clients given the same ones are one device before and after a restart.
struct ClientStores {
    std::shared_ptr<MemoryPreferenceStore> preferences = std::make_shared<MemoryPreferenceStore>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
};

class FuzzClient : public KorvaSatelliteClient {
public:
    explicit FuzzClient(const ClientStores &stores = ClientStores())
        : KorvaSatelliteClient(Services{stores.preferences, stores.secrets,
                                        [] { return QDateTime::fromMSecsSinceEpoch(1800000000000); },
                                        [] { return qint64(1'000'000); }})
    {
        trapNetwork();
        mediaCache()->dispose(); // a manifest read must not start downloads
    }

    QCoro::Task<bool> connectToMaster(QString, int, std::optional<QString>) override { co_return false; }
    QCoro::Task<> startDiscovery() override { co_return; }
    QCoro::Task<> stopDiscovery() override { co_return; }

    using KorvaSatelliteClient::applyOutboxReplayResult;
    using KorvaSatelliteClient::applySnapshot;
    using KorvaSatelliteClient::handleUdpDatagram;
    using KorvaSatelliteClient::handleWsMessage;
    using KorvaSatelliteClient::normalizeFailoverUrl;
    using KorvaSatelliteClient::readHealthDocument;
    using KorvaSatelliteClient::setConnectionState;
};

/// Everything an entry of a board view holds, as text, so that two views compare field by field.
inline QString described(const KitchenOrder &order)
{
    QStringList parts{order.id(),
                      order.orderNumber(),
                      order.orderType(),
                      order.tableId().value_or(QString()),
                      order.createdAt().toString(Qt::ISODateWithMs),
                      kitchenStatusName(order.status()),
                      order.tentNumber().value_or(QString()),
                      order.station() ? kitchenStationName(*order.station()) : QString(),
                      QString::number(order.isVoidNotice()),
                      QString::number(order.isPaid()),
                      QString::number(order.showOnTv())};
    for (const KitchenOrderItem &item : order.items())
        parts.append(item.id() + u':' + kitchenStatusName(item.status()) + u':' +
                     kitchenStationName(item.station()));
    return parts.join(u'|');
}

inline QStringList described(const QList<KitchenOrder> &orders)
{
    QStringList rows;
    for (const KitchenOrder &order : orders)
        rows.append(described(order));
    return rows;
}

/// @brief A screen that follows the board's views by their steps, as the call board's list models do;
/// after every change the views must equal their whole derivation, and the follower the views.
class BoardViewsCheck {
public:
    void check(const KorvaSatelliteClient &client)
    {
        const BoardOrderViews &views = client.boardViews();
        using Column = BoardOrderViews::Column;
        for (const Column column : {Column::preparing, Column::ready}) {
            if (described(views.view(column)) !=
                described(BoardOrderViews::derive(client.kitchenOrders(), column)))
                fail("the board's views equal their whole derivation after every change");
        }
        follow(views);
        if (described(m_preparing) != described(views.preparing()) ||
            described(m_ready) != described(views.ready()))
            fail("a screen following the steps sees the views");
    }

private:
    void follow(const BoardOrderViews &views)
    {
        const std::optional<QList<BoardOrderViews::Step>> steps =
            m_synced ? views.stepsSince(m_count) : std::nullopt;
        m_count = views.stepCount();
        m_synced = true;
        if (!steps) {
            m_preparing = views.preparing();
            m_ready = views.ready();
            return;
        }
        for (const BoardOrderViews::Step &step : *steps) {
            QList<KitchenOrder> &rows = step.column == BoardOrderViews::Column::ready ? m_ready : m_preparing;
            const bool inserting = step.kind == BoardOrderViews::Step::Kind::inserted;
            if (step.row < 0 || step.row > rows.size() - (inserting ? 0 : 1))
                fail("a step's row lies within its view");
            switch (step.kind) {
            case BoardOrderViews::Step::Kind::inserted:
                rows.insert(step.row, step.order);
                break;
            case BoardOrderViews::Step::Kind::removed:
                rows.removeAt(step.row);
                break;
            case BoardOrderViews::Step::Kind::moved:
                rows.removeAt(step.row);
                if (step.to < 0 || step.to > rows.size())
                    fail("a moved row's new place lies within its view");
                rows.insert(step.to, step.order);
                break;
            case BoardOrderViews::Step::Kind::changed:
                rows[step.row] = step.order;
                break;
            }
        }
    }

    QList<KitchenOrder> m_preparing;
    QList<KitchenOrder> m_ready;
    quint64 m_count = 0;
    bool m_synced = false;
};

} // namespace KorvaFuzz
