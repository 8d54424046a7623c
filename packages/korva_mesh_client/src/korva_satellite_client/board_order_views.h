#pragma once

#include <optional>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QVarLengthArray>
#include <unordered_map>
#include <vector>

#include "models/restaurant/kitchen_order_model.h"

/// @brief The call board's two views of the kitchen orders, one entry per pick-up ticket, kept up to
/// date edit by edit.
///
/// An order is on the board while it is visible on TV and neither served, cancelled nor held; the
/// orders on it group into tickets by ticketKey(), in the order of each ticket's first order. The
/// preparing view holds the tickets with a part pending or in preparation, each shown by its oldest
/// part, oldest first; the ready view the tickets whose parts are all ready, each shown by its newest
/// part, newest first. An entry carries the paid and shown flags of any part of its ticket; ties keep
/// the tickets' order.
///
/// The client hands over every edit of its list, by position: only the ticket of the edited order is
/// looked at again, and it takes its new row by a binary search; orders off the board are in no
/// ticket. Each position carries a sequence number that rises along the list and stays with its order
/// (the tickets' order, for ties, without renumbering when an order before goes). Every row inserted,
/// removed, moved or changed is kept as a step, so that a screen can follow the views by difference
/// too. derive() is the whole derivation that the views equal after every edit.
class BoardOrderViews {
public:
    enum class Column : quint8 { preparing, ready };

    /// One change of a view, on its rows as they were just before it.
    struct Step {
        enum class Kind : quint8 { inserted, removed, moved, changed };
        Column column = Column::preparing;
        Kind kind = Kind::changed;
        /// Where the row was (removed, moved, changed) or is now (inserted).
        qsizetype row = 0;
        /// moved: where the row is once moved.
        qsizetype to = 0;
        /// The row's entry once inserted, moved or changed.
        KitchenOrder order;
    };

    /// Every order replaced at once (a snapshot): the views derived again, in one pass, with no steps.
    void reset(const QList<KitchenOrder> &orders);
    /// An order added at the end of the list.
    void append(const KitchenOrder &order);
    /// The order at `index` replaced.
    void replace(qsizetype index, const KitchenOrder &order);
    /// The order at `index` gone from the list.
    void remove(qsizetype index);

    const QList<KitchenOrder> &preparing() const { return rowsOf(Column::preparing).orders; }
    const QList<KitchenOrder> &ready() const { return rowsOf(Column::ready).orders; }
    const QList<KitchenOrder> &view(Column column) const { return rowsOf(column).orders; }
    /// The first row of the view whose entry is this order; -1 when none.
    qsizetype rowOf(Column column, const QString &orderId) const;
    /// Two entries of the view are one order id (two tickets holding orders with the same id).
    bool hasRepeatedIds(Column column) const { return rowsOf(column).repeatedIds > 0; }

    /// Counts the steps taken; a whole derivation makes it jump, so that no step spans it.
    quint64 stepCount() const { return m_firstStep + quint64(m_steps.size()); }
    /// The steps taken since stepCount() was `count`, in order; none when they are not kept any more
    /// (a whole derivation came in between, or too many steps).
    std::optional<QList<Step>> stepsSince(quint64 count) const;

    /// The whole derivation of one view from the orders.
    static QList<KitchenOrder> derive(const QList<KitchenOrder> &orders, Column column);
    /// The ticket an order belongs to: its type and number ("takeaway::12"), else its id.
    static QString ticketKey(const KitchenOrder &order);
    /// Visible on TV, and neither served, cancelled nor held.
    static bool isOnTheBoard(const KitchenOrder &order);

private:
    /// What a ticket needs of one of its orders.
    struct Part {
        quint64 sequence = 0;
        bool inPreparation = false;
        KitchenOrder order;
    };
    struct Ticket {
        QString key;
        /// By sequence number.
        std::vector<Part> parts;
        /// Where the ticket is listed, under which sort key, with which entry.
        std::optional<Column> column;
        QDateTime listedAt;
        quint64 listedRank = 0;
        KitchenOrder entry;
    };
    /// Where a ticket belongs, from its parts.
    struct Listing {
        Column column = Column::preparing;
        QDateTime at;
        quint64 rank = 0;
        KitchenOrder entry;
    };
    struct Rows {
        /// In view order, parallel to orders.
        std::vector<Ticket *> tickets;
        QList<KitchenOrder> orders;
        QHash<QString, QVarLengthArray<const Ticket *, 1>> ticketsById;
        qsizetype repeatedIds = 0;
    };

    Rows &rowsOf(Column column) { return m_rows[column == Column::ready ? 1 : 0]; }
    const Rows &rowsOf(Column column) const { return m_rows[column == Column::ready ? 1 : 0]; }
    /// One position of the list: its sequence number and the ticket its order is in (none off the board).
    struct Slot {
        quint64 sequence = 0;
        Ticket *ticket = nullptr;
    };

    static Listing listingOf(const Ticket &ticket);
    /// Puts the order of that slot in the ticket of its key.
    void join(Slot &slot, const KitchenOrder &order);
    /// The ticket's parts changed: it takes its new place, or leaves its view when it has none left.
    void refresh(Ticket &ticket);
    void list(Ticket &ticket, Listing listing);
    void unlist(Ticket &ticket);
    qsizetype rowOfTicket(Column column, const Ticket &ticket) const;
    qsizetype insertionRow(Column column, const QDateTime &at, quint64 rank) const;
    static void addId(Rows &rows, const Ticket *ticket, const QString &id);
    static void removeId(Rows &rows, const Ticket *ticket, const QString &id);
    void record(Step step);

    using Tickets = std::unordered_map<QString, Ticket>;
    Tickets m_tickets;
    /// Parallel to the list.
    std::vector<Slot> m_slots;
    quint64 m_nextSequence = 0;
    Rows m_rows[2];
    QList<Step> m_steps;
    quint64 m_firstStep = 0;
};
