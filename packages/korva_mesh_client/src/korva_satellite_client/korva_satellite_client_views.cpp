// The board's views of the kitchen orders: one entry per pick-up ticket.
#include "korva_satellite_client.h"

#include <algorithm>

namespace {

bool isOnTheBoard(const KitchenOrder &order)
{
    const KitchenStatus status = order.status();
    return order.isVisibleOnTv() && status != KitchenStatus::served && status != KitchenStatus::cancelled &&
           status != KitchenStatus::held;
}

/// What the views need of one ticket, gathered in one walk over the orders.
struct Ticket {
    const KitchenOrder *oldest = nullptr;
    const KitchenOrder *newest = nullptr;
    qint64 oldestAt = 0;
    qint64 newestAt = 0;
    bool allReady = true;
    bool anyInPreparation = false;
    bool paid = false;
    bool shown = false;
};

/// Tickets in the order of their first order; the oldest and newest parts keep the first of equals.
QList<Ticket> ticketsOf(const QList<KitchenOrder> &orders)
{
    QList<Ticket> tickets;
    QHash<QString, qsizetype> indexByKey;
    indexByKey.reserve(orders.size());
    for (const KitchenOrder &order : orders) {
        if (!isOnTheBoard(order))
            continue;
        const QString key = KorvaSatelliteClient::pickUpGroupKey(order);
        auto found = indexByKey.find(key);
        if (found == indexByKey.end()) {
            found = indexByKey.insert(key, tickets.size());
            tickets.append(Ticket{});
        }
        Ticket &ticket = tickets[*found];
        const qint64 at = order.createdAt().toMSecsSinceEpoch();
        if (!ticket.oldest || at < ticket.oldestAt) {
            ticket.oldest = &order;
            ticket.oldestAt = at;
        }
        if (!ticket.newest || at > ticket.newestAt) {
            ticket.newest = &order;
            ticket.newestAt = at;
        }
        const KitchenStatus status = order.status();
        ticket.allReady = ticket.allReady && status == KitchenStatus::ready;
        ticket.anyInPreparation =
            ticket.anyInPreparation || status == KitchenStatus::pending || status == KitchenStatus::preparing;
        ticket.paid = ticket.paid || order.isPaid();
        ticket.shown = ticket.shown || order.showOnTv();
    }
    return tickets;
}

/// The representative, carrying the ticket's paid and shown flags when its own differ.
KitchenOrder representativeOf(const Ticket &ticket, const KitchenOrder &representative)
{
    if (ticket.paid == representative.isPaid() && ticket.shown == representative.showOnTv())
        return representative;
    return representative.copyWith(std::nullopt, std::nullopt, ticket.paid, ticket.shown);
}

QList<KitchenOrder> ticketView(const QList<KitchenOrder> &orders, bool ready)
{
    // Ready tickets show their newest part, tickets in preparation their oldest.
    QList<std::pair<qint64, KitchenOrder>> entries;
    for (const Ticket &ticket : ticketsOf(orders)) {
        if (ready ? !ticket.allReady : !ticket.anyInPreparation)
            continue;
        entries.append(ready ? std::pair(ticket.newestAt, representativeOf(ticket, *ticket.newest))
                             : std::pair(ticket.oldestAt, representativeOf(ticket, *ticket.oldest)));
    }
    std::stable_sort(entries.begin(), entries.end(), [ready](const auto &a, const auto &b) {
        return ready ? a.first > b.first : a.first < b.first;
    });
    QList<KitchenOrder> view;
    view.reserve(entries.size());
    for (auto &entry : entries)
        view.append(std::move(entry.second));
    return view;
}

} // namespace

QString KorvaSatelliteClient::pickUpGroupKey(const KitchenOrder &order)
{
    // Built in one pass into one string: the board reads its views on every change.
    const QStringView number = QStringView(order.orderNumber()).trimmed();
    const QStringView type = QStringView(order.orderType()).trimmed();
    QString key;
    key.reserve(type.size() + 2 + number.size());
    for (const QChar c : type)
        key.append(c.toLower());
    key.append(QLatin1StringView("::"));
    const qsizetype prefix = key.size();
    for (const QChar c : number) {
        if (c != QLatin1Char('#'))
            key.append(c.toUpper());
    }
    return key.size() == prefix ? order.id() : key;
}

QList<KitchenOrder> KorvaSatelliteClient::counterPreparingOrders() const
{
    return ticketView(m_kitchenOrders, false);
}

QList<KitchenOrder> KorvaSatelliteClient::counterReadyOrders() const
{
    return ticketView(m_kitchenOrders, true);
}
