/*
 * Groups kitchen orders into tickets and keeps them in two sorted views, preparing and ready.
 * derive works a view out from a whole list, while reset, append, replace and remove follow a list
 * and keep rows by the same rules. The last three end in refresh when a ticket is touched, which
 * works out its listing anew and passes it to list, or drops a ticket left without parts. Row
 * changes are recorded as numbered steps for stepsSince, and reset voids them. Indexes are
 * positions in the followed list, so its changes must be passed on in the order they happen.
 */
#include "board_order_views.h"

#include <algorithm>

namespace {

using Column = BoardOrderViews::Column;

/// Beyond this many steps kept, the older half goes: a screen that far behind takes the views whole.
constexpr qsizetype keptSteps = 512;

// One such part is enough to hold the whole ticket in the preparing view.
bool isInPreparation(KitchenStatus status)
{
    return status == KitchenStatus::pending || status == KitchenStatus::preparing;
}

/// The views' order: preparing oldest first, ready newest first, ties by the tickets' order. Times
/// compare as instants, as the whole derivation's milliseconds since the epoch do, but without making
/// them: Qt works those out afresh for a local time on every call, at a cost far above the rest.
bool comesBefore(Column column, const QDateTime &atA, quint64 rankA, const QDateTime &atB, quint64 rankB)
{
    // Only the time order turns round for the ready view; equal times fall to the lower rank in
    // both. Two equal keys give false either way, which the sort and the binary searches need.
    if (atA != atB)
        return column == Column::ready ? atB < atA : atA < atB;
    return rankA < rankB;
}

// ---- the whole derivation ----------------------------------------------------------------------

/// What a view needs of one ticket, gathered in one walk over the orders.
struct TicketSummary {
    // These point into the list given to ticketsOf, so a summary must not outlive that list or a
    // change to it.
    const KitchenOrder *oldest = nullptr;
    const KitchenOrder *newest = nullptr;
    qint64 oldestAt = 0;
    qint64 newestAt = 0;
    // Starts true and falls with the first part that is not ready; the flags below start false and
    // rise with the first part that has them.
    bool allReady = true;
    bool anyInPreparation = false;
    bool paid = false;
    bool shown = false;
};

/// Tickets in the order of their first order; the oldest and newest parts keep the first of equals.
QList<TicketSummary> ticketsOf(const QList<KitchenOrder> &orders)
{
    QList<TicketSummary> tickets;
    // Holds positions rather than pointers, because appending to the ticket list may move its
    // elements.
    QHash<QString, qsizetype> indexByKey;
    indexByKey.reserve(orders.size());
    for (const KitchenOrder &order : orders) {
        if (!BoardOrderViews::isOnTheBoard(order))
            continue;
        const QString key = BoardOrderViews::ticketKey(order);
        auto found = indexByKey.find(key);
        if (found == indexByKey.end()) {
            found = indexByKey.insert(key, tickets.size());
            tickets.append(TicketSummary{});
        }
        TicketSummary &ticket = tickets[*found];
        const qint64 at = order.createdAt().toMSecsSinceEpoch();
        // The null test, not a time of 0, marks the first part, as 0 is itself a valid instant.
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
        ticket.anyInPreparation = ticket.anyInPreparation || isInPreparation(status);
        ticket.paid = ticket.paid || order.isPaid();
        ticket.shown = ticket.shown || order.showOnTv();
    }
    return tickets;
}

/// The representative, carrying the ticket's paid and shown flags when its own differ.
KitchenOrder entryOf(bool paid, bool shown, const KitchenOrder &representative)
{
    // With matching flags the order goes out as it is, and no altered copy is made.
    if (paid == representative.isPaid() && shown == representative.showOnTv())
        return representative;
    return representative.copyWith(std::nullopt, std::nullopt, paid, shown);
}

} // namespace

// A ticket with a ready part from 12:00 and a preparing part from 12:05 stands in the preparing
// view at 12:00. Once both are ready it leaves that view and stands in the ready one at 12:05.
QList<KitchenOrder> BoardOrderViews::derive(const QList<KitchenOrder> &orders, Column column)
{
    // Ready tickets show their newest part, tickets in preparation their oldest.
    const bool ready = column == Column::ready;
    QList<std::pair<qint64, KitchenOrder>> entries;
    for (const TicketSummary &ticket : ticketsOf(orders)) {
        if (ready ? !ticket.allReady : !ticket.anyInPreparation)
            continue;
        entries.append(ready
                           ? std::pair(ticket.newestAt, entryOf(ticket.paid, ticket.shown, *ticket.newest))
                           : std::pair(ticket.oldestAt, entryOf(ticket.paid, ticket.shown, *ticket.oldest)));
    }
    // Stability matters: tickets with equal times stay in the order of their first order, the same
    // tie rule that comesBefore applies through the rank.
    std::stable_sort(entries.begin(), entries.end(), [ready](const auto &a, const auto &b) {
        return ready ? a.first > b.first : a.first < b.first;
    });
    QList<KitchenOrder> view;
    view.reserve(entries.size());
    for (auto &entry : entries)
        view.append(std::move(entry.second));
    return view;
}

// Type " Table " with number "#a12" gives "table::A12", so case, outer spaces and '#' do not split
// a ticket.
QString BoardOrderViews::ticketKey(const KitchenOrder &order)
{
    // Built in one pass into one string: every order placed on the board needs its key.
    const QStringView number = QStringView(order.orderNumber()).trimmed();
    const QStringView type = QStringView(order.orderType()).trimmed();
    QString key;
    key.reserve(type.size() + 2 + number.size());
    for (const QChar c : type)
        key.append(c.toLower());
    key.append(QLatin1StringView("::"));
    const qsizetype prefix = key.size();
    for (const QChar c : number) {
        // Drops '#' anywhere in the number, not just in front.
        if (c != QLatin1Char('#'))
            key.append(c.toUpper());
    }
    // A number that is empty or made only of '#' adds nothing after the prefix. The order's id
    // then serves as key, so unnumbered orders of one type do not merge into one ticket.
    return key.size() == prefix ? order.id() : key;
}

bool BoardOrderViews::isOnTheBoard(const KitchenOrder &order)
{
    // What passes must be pending, preparing or ready. With any other status listingOf would put
    // the ticket under ready, while derive would find it not all ready and leave it out, so a new
    // status has to be settled here and in isInPreparation.
    const KitchenStatus status = order.status();
    return order.isVisibleOnTv() && status != KitchenStatus::served && status != KitchenStatus::cancelled &&
           status != KitchenStatus::held;
}

// ---- following the list ---------------------------------------------------------------------------

void BoardOrderViews::reset(const QList<KitchenOrder> &orders)
{
    // The tickets' nodes and the rows' storage serve again: a snapshot replaces
    // thousands of tickets, and an allocation and a free for each was most of the cost of taking it.
    std::vector<Tickets::node_type> spare;
    spare.reserve(m_tickets.size());
    while (!m_tickets.empty())
        spare.push_back(m_tickets.extract(m_tickets.begin()));
    for (Rows &rows : m_rows) {
        rows.tickets.clear();
        rows.orders.clear();
        rows.ticketsById.clear();
        rows.repeatedIds = 0;
    }
    // Slots kept by the resize still point at the tickets just taken out; the loop overwrites each
    // one before it is read.
    m_slots.resize(size_t(orders.size()));
    m_tickets.reserve(size_t(orders.size()));
    for (qsizetype i = 0; i < orders.size(); ++i) {
        Slot &slot = m_slots[size_t(i)];
        // Sequence numbers go on counting across resets and are not reused. The null ticket stays
        // for an order that is not on the board.
        slot = {m_nextSequence++, nullptr};
        const KitchenOrder &order = orders.at(i);
        if (!isOnTheBoard(order))
            continue;
        QString key = ticketKey(order);
        auto found = m_tickets.find(key);
        if (found == m_tickets.end()) {
            if (spare.empty()) {
                found = m_tickets.try_emplace(key).first;
            } else {
                Tickets::node_type node = std::move(spare.back());
                spare.pop_back();
                node.key() = key;
                Ticket &reused = node.mapped();
                // A reused node still holds its former ticket. Parts and column are emptied here,
                // the key is set below, and the time, rank and entry are overwritten once the
                // parts are in.
                reused.parts.clear();
                reused.column.reset();
                found = m_tickets.insert(std::move(node)).position;
            }
            found->second.key = std::move(key);
        }
        // Slots and rows hold plain pointers to tickets, which works because the map's nodes stay
        // where they are when others are added.
        Ticket &ticket = found->second;
        // In list order, so the parts are already by sequence number.
        ticket.parts.push_back({slot.sequence, isInPreparation(order.status()), order});
        slot.ticket = &ticket;
    }
    // Nodes left over when the new list has fewer tickets are freed here.
    spare.clear();
    for (Rows &rows : m_rows)
        rows.tickets.reserve(m_tickets.size());
    // Listed only after the last part is in, so each ticket is worked out once and not once per
    // order, as repeated calls to join would do.
    for (auto &[key, ticket] : m_tickets) {
        Listing listing = listingOf(ticket);
        ticket.column = listing.column;
        ticket.listedAt = listing.at;
        ticket.listedRank = listing.rank;
        ticket.entry = std::move(listing.entry);
        // Pushed in the map's order, which carries no meaning; the sort below puts them right.
        rowsOf(listing.column).tickets.push_back(&ticket);
    }
    for (const Column column : {Column::preparing, Column::ready}) {
        Rows &rows = rowsOf(column);
        // The sort keys are unique (no two tickets share a first order), so the order is the views' own.
        std::sort(rows.tickets.begin(), rows.tickets.end(), [column](const Ticket *a, const Ticket *b) {
            return comesBefore(column, a->listedAt, a->listedRank, b->listedAt, b->listedRank);
        });
        rows.orders.reserve(qsizetype(rows.tickets.size()));
        rows.ticketsById.reserve(qsizetype(rows.tickets.size()));
        for (const Ticket *ticket : rows.tickets) {
            // Row n of orders always shows the entry of row n of tickets: searches run on the one,
            // and the other holds the view itself. Code that changes either must change both.
            rows.orders.append(ticket->entry);
            addId(rows, ticket, ticket->entry.id());
        }
    }
    // No step leads over a whole derivation.
    m_firstStep = stepCount() + 1;
    m_steps.clear();
}

void BoardOrderViews::append(const KitchenOrder &order)
{
    // An order off the board gets a slot too, which keeps slots and list matched index for index.
    m_slots.push_back({m_nextSequence++, nullptr});
    if (isOnTheBoard(order))
        join(m_slots.back(), order);
}

void BoardOrderViews::replace(qsizetype index, const KitchenOrder &order)
{
    // The slot keeps its sequence number, so a replaced order holds its old place among the parts.
    // It is updated within its ticket, or leaves that ticket and, if still on the board, joins the
    // one its new key names.
    Slot &slot = m_slots[size_t(index)];
    const bool onTheBoard = isOnTheBoard(order);
    if (slot.ticket) {
        Ticket &ticket = *slot.ticket;
        // Parts are sorted by sequence number, so a binary search finds this one.
        const auto part = std::lower_bound(ticket.parts.begin(), ticket.parts.end(), slot.sequence,
                                           [](const Part &p, quint64 s) { return p.sequence < s; });
        Q_ASSERT(part != ticket.parts.end() && part->sequence == slot.sequence);
        const KitchenOrder &before = part->order;
        // The key is built only when the fields it is made of changed.
        const bool sameTicket =
            onTheBoard && ((before.orderType() == order.orderType() &&
                            before.orderNumber() == order.orderNumber() && before.id() == order.id()) ||
                           ticketKey(order) == ticket.key);
        if (sameTicket) {
            // The flag is a stored copy of what the status says and has to change together with
            // the order, since listingOf reads the flag.
            part->inPreparation = isInPreparation(order.status());
            part->order = order;
            refresh(ticket);
            return;
        }
        ticket.parts.erase(part);
        // Cleared before refresh, which destroys the ticket if this was its last part and would
        // leave the slot pointing at nothing.
        slot.ticket = nullptr;
        refresh(ticket);
    }
    if (onTheBoard)
        join(slot, order);
}

void BoardOrderViews::remove(qsizetype index)
{
    // A copy, because the erase below shifts the slots and the sequence number is still needed
    // afterwards. The gap it leaves in the numbers does no harm: only their order counts.
    const Slot slot = m_slots[size_t(index)];
    m_slots.erase(m_slots.begin() + index);
    if (!slot.ticket)
        return;
    Ticket &ticket = *slot.ticket;
    ticket.parts.erase(std::find_if(ticket.parts.begin(), ticket.parts.end(),
                                    [&slot](const Part &part) { return part.sequence == slot.sequence; }));
    refresh(ticket);
}

void BoardOrderViews::join(Slot &slot, const KitchenOrder &order)
{
    const QString key = ticketKey(order);
    // Finds the ticket or makes an empty one. A new one must learn its key, which refresh needs to
    // erase it again.
    const auto [found, created] = m_tickets.try_emplace(key);
    Ticket &ticket = found->second;
    if (created)
        ticket.key = key;
    // An order coming from append goes last, but one coming from replace may be older: sequence 3
    // goes between 1 and 5. Put first, it also changes the ticket's rank.
    const auto at = std::lower_bound(ticket.parts.begin(), ticket.parts.end(), slot.sequence,
                                     [](const Part &p, quint64 s) { return p.sequence < s; });
    ticket.parts.insert(at, {slot.sequence, isInPreparation(order.status()), order});
    slot.ticket = &ticket;
    refresh(ticket);
}

// ---- reading --------------------------------------------------------------------------------------

qsizetype BoardOrderViews::rowOf(Column column, const QString &orderId) const
{
    // Two tickets may show orders with the same id, so the topmost of their rows is returned, and
    // -1 when the id is not shown in this column.
    const Rows &rows = rowsOf(column);
    const auto found = rows.ticketsById.constFind(orderId);
    if (found == rows.ticketsById.constEnd())
        return -1;
    qsizetype first = -1;
    for (const Ticket *ticket : *found) {
        const qsizetype row = rowOfTicket(column, *ticket);
        if (first < 0 || row < first)
            first = row;
    }
    return first;
}

std::optional<QList<BoardOrderViews::Step>> BoardOrderViews::stepsSince(quint64 count) const
{
    // Steps before m_firstStep are gone and those past stepCount() do not exist yet; in both cases
    // the caller has to read the views whole.
    if (count < m_firstStep || count > stepCount())
        return std::nullopt;
    // With m_firstStep at 257 and a count of 260, the first 3 kept steps are already known to the
    // caller and are skipped.
    return m_steps.mid(qsizetype(count - m_firstStep));
}

// ---- private --------------------------------------------------------------------------------------

BoardOrderViews::Listing BoardOrderViews::listingOf(const Ticket &ticket)
{
    // The first of equals, as the whole derivation takes them: parts are in list order.
    const Part *oldest = &ticket.parts.front();
    // There must be at least one part; refresh deals with an empty ticket before it calls this.
    const Part *newest = oldest;
    bool inPreparation = false;
    bool paid = false;
    bool shown = false;
    for (const Part &part : ticket.parts) {
        if (part.order.createdAt() < oldest->order.createdAt())
            oldest = &part;
        if (newest->order.createdAt() < part.order.createdAt())
            newest = &part;
        inPreparation = inPreparation || part.inPreparation;
        paid = paid || part.order.isPaid();
        shown = shown || part.order.showOnTv();
    }
    // Every part on the board is pending, in preparation or ready: a ticket is in one view exactly.
    const Part &representative = inPreparation ? *oldest : *newest;
    // The rank is the first part's sequence number, not the representative's, so ties follow the
    // ticket's first order in the list, as in derive.
    return {inPreparation ? Column::preparing : Column::ready, representative.order.createdAt(),
            ticket.parts.front().sequence, entryOf(paid, shown, representative.order)};
}

void BoardOrderViews::refresh(Ticket &ticket)
{
    // Called after every change to the parts. The ticket may be gone on return, so callers must
    // not touch it afterwards.
    if (ticket.parts.empty()) {
        // Taken out of the rows first, as these point to the ticket and finding its row reads its
        // sort key.
        unlist(ticket);
        // A copy: the key lives in the node that goes.
        const QString key = ticket.key;
        m_tickets.erase(key);
        return;
    }
    list(ticket, listingOf(ticket));
}

void BoardOrderViews::list(Ticket &ticket, Listing listing)
{
    // Brings the rows in line with the new listing and records what happened: nothing for an entry
    // that is the same, one step within a column, or a removal and an insertion when the ticket
    // changes column.
    const Column column = listing.column;
    Rows &rows = rowsOf(column);
    if (ticket.column == column) {
        // Looked up while the ticket still has its old sort key; with the new one the search would
        // lead to a different row.
        const qsizetype from = rowOfTicket(column, ticket);
        if (ticket.listedAt == listing.at && ticket.listedRank == listing.rank) {
            // Same key and same shared data: there is nothing new to show, and no step is
            // recorded.
            if (ticket.entry.sharesDataWith(listing.entry))
                return;
            if (ticket.entry.id() != listing.entry.id()) {
                removeId(rows, &ticket, ticket.entry.id());
                addId(rows, &ticket, listing.entry.id());
            }
            ticket.entry = std::move(listing.entry);
            rows.orders[from] = ticket.entry;
            record({column, Step::Kind::changed, from, from, ticket.entry});
            return;
        }
        // Out of its row, then into the row its new sort key gives.
        rows.tickets.erase(rows.tickets.begin() + from);
        rows.orders.removeAt(from);
        // Counted with the ticket already taken out: in rows A, B, C, moving A to the end gives
        // from 0 and to 2. A reader must likewise remove first and then insert.
        const qsizetype to = insertionRow(column, listing.at, listing.rank);
        rows.tickets.insert(rows.tickets.begin() + to, &ticket);
        rows.orders.insert(to, listing.entry);
        if (ticket.entry.id() != listing.entry.id()) {
            removeId(rows, &ticket, ticket.entry.id());
            addId(rows, &ticket, listing.entry.id());
        }
        ticket.listedAt = listing.at;
        ticket.listedRank = listing.rank;
        ticket.entry = std::move(listing.entry);
        // A new time need not change the row; that counts as a change of content, not a move.
        record({column, from == to ? Step::Kind::changed : Step::Kind::moved, from, to, ticket.entry});
        return;
    }
    // Does nothing for a ticket not yet listed. For one listed in the other column it records the
    // removal there, ahead of the insertion below.
    unlist(ticket);
    const qsizetype row = insertionRow(column, listing.at, listing.rank);
    rows.tickets.insert(rows.tickets.begin() + row, &ticket);
    rows.orders.insert(row, listing.entry);
    addId(rows, &ticket, listing.entry.id());
    ticket.column = column;
    ticket.listedAt = listing.at;
    ticket.listedRank = listing.rank;
    ticket.entry = std::move(listing.entry);
    record({column, Step::Kind::inserted, row, row, ticket.entry});
}

void BoardOrderViews::unlist(Ticket &ticket)
{
    if (!ticket.column)
        return;
    const Column column = *ticket.column;
    Rows &rows = rowsOf(column);
    const qsizetype row = rowOfTicket(column, ticket);
    rows.tickets.erase(rows.tickets.begin() + row);
    rows.orders.removeAt(row);
    // Needs the entry's id, so it comes before the entry is emptied.
    removeId(rows, &ticket, ticket.entry.id());
    ticket.column.reset();
    ticket.entry = KitchenOrder();
    record({column, Step::Kind::removed, row, row, KitchenOrder()});
}

qsizetype BoardOrderViews::rowOfTicket(Column column, const Ticket &ticket) const
{
    // Rows are searched for by sort key and not stored in the ticket, since each insertion or
    // removal would renumber the rows behind it. This holds only while the rows are sorted by the
    // listed times and ranks, and no two tickets share a rank.
    const qsizetype row = insertionRow(column, ticket.listedAt, ticket.listedRank);
    Q_ASSERT(row < qsizetype(rowsOf(column).tickets.size()) &&
             rowsOf(column).tickets[size_t(row)] == &ticket);
    return row;
}

qsizetype BoardOrderViews::insertionRow(Column column, const QDateTime &at, quint64 rank) const
{
    const std::vector<Ticket *> &tickets = rowsOf(column).tickets;
    // The first row that does not come before the given key: a listed ticket's own row, or the
    // place for a new one, which is the row count if it goes last. The rank travels as the
    // searched value and the time through the capture.
    const auto found = std::lower_bound(
        tickets.cbegin(), tickets.cend(), rank, [column, &at](const Ticket *ticket, quint64 key) {
            return comesBefore(column, ticket->listedAt, ticket->listedRank, at, key);
        });
    return found - tickets.cbegin();
}

void BoardOrderViews::addId(Rows &rows, const Ticket *ticket, const QString &id)
{
    auto &tickets = rows.ticketsById[id];
    // Counts tickets beyond the first under an id: three tickets sharing one add 2.
    if (!tickets.isEmpty())
        ++rows.repeatedIds;
    tickets.append(ticket);
}

void BoardOrderViews::removeId(Rows &rows, const Ticket *ticket, const QString &id)
{
    const auto found = rows.ticketsById.find(id);
    if (found == rows.ticketsById.end())
        return;
    auto &tickets = *found;
    tickets.removeOne(ticket);
    // The mirror of addId: the last ticket under an id was not counted as a repeat, so it takes
    // the entry away and leaves the count alone.
    if (tickets.isEmpty())
        rows.ticketsById.erase(found);
    else
        --rows.repeatedIds;
}

void BoardOrderViews::record(Step step)
{
    m_steps.append(std::move(step));
    // The 513th step drops the oldest 256 and leaves 257, and the first step's number rises by 256
    // so that the remaining ones keep theirs. Dropping half at a time means trimming once in 256
    // steps instead of on each.
    if (m_steps.size() > keptSteps) {
        const qsizetype dropped = keptSteps / 2;
        m_steps.remove(0, dropped);
        m_firstStep += quint64(dropped);
    }
}
