/*
 * Turns a controller's state into two order lists and a set of compared properties, so that the
 * screen is told only what differs. The controller's changed() leads to refresh(), which brings
 * the lists up to date and then publishes the remaining values. Lists are patched by replaying the
 * views' steps, or taken whole when replay is not possible. The spotlight's order is left out of
 * the secondary list; m_hiddenReadyRow is its row in the full ready list and must stay exact
 * through each step, because secondary rows are computed from it.
 */
#include "tv_board_presenter.h"

#include "tv_board_tokens.h"

using Step = BoardOrderViews::Step;

TvBoardPresenter::TvBoardPresenter(QObject *parent)
    : QObject(parent)
    , m_preparing(new TvOrderListModel(this))
    , m_secondaryReady(new TvOrderListModel(this))
{
    // What the properties read before any controller: the board's defaults.
    publish(false);
}

void TvBoardPresenter::setController(TvBoardController *controller)
{
    if (controller == m_controller)
        return;
    // Dropped before the switch, so that the previous controller can no longer trigger a refresh
    // here.
    disconnect(m_subscription);
    m_controller = controller;
    // Forces the lists to be taken whole: the steps counted so far were followed through the
    // previous controller, with its own spotlight and marks.
    m_following = false;
    if (m_controller)
        m_subscription = connect(m_controller, &TvBoardController::changed, this, &TvBoardPresenter::refresh);
    // Runs before controllerChanged, so that its handlers already read the new controller's
    // values; with a null controller it empties the lists.
    refresh();
    Q_EMIT controllerChanged();
}

void TvBoardPresenter::refresh()
{
    // A disposed controller is treated like none. Row -1 means no ready row is hidden, and with
    // m_following false the next live refresh starts from whole lists.
    if (!m_controller || m_controller->isDisposed()) {
        m_preparing->setOrders({});
        m_secondaryReady->setOrders({});
        m_following = false;
        m_hiddenReadyRow = -1;
        m_marked.clear();
        publish();
        return;
    }
    // Views and step count together stand for the content of both columns, so a change shows
    // without comparing any orders.
    const auto followedBefore = std::pair(m_followedViews, m_followedSteps);
    const Spotlight spotlightBefore = m_spotlight;
    // Lists before properties: publish() takes the preparing count from the list model.
    followLists();
    publish();
    // Any order that came, went, moved or changed, or a new announcement: what the room looks at.
    if (followedBefore != std::pair(m_followedViews, m_followedSteps) || !(spotlightBefore == m_spotlight)) {
        ++m_boardRevision;
        Q_EMIT boardRevisionChanged();
    }
}

// ---- the two lists --------------------------------------------------------------------------------

void TvBoardPresenter::followLists()
{
    const BoardOrderViews *views = m_controller->boardViews();
    // Step by step only while the lists mirror the views row for row: an order id shown twice in a
    // view shows once in its list (the lists are keyed by order id), so the rows no longer match.
    const bool mirrored = views && !views->hasRepeatedIds(BoardOrderViews::Column::preparing) &&
                          !views->hasRepeatedIds(BoardOrderViews::Column::ready);
    std::optional<QList<Step>> steps;
    // Replay needs the same views object, lists that mirrored it after the last refresh, and views
    // that can still hand out the steps since then. If one is missing, both lists are rebuilt.
    if (mirrored && m_following && m_followedViews == views)
        steps = views->stepsSince(m_followedSteps);
    m_followedViews = views;
    m_followedSteps = views ? views->stepCount() : 0;
    m_following = mirrored;
    if (!steps) {
        takeListsWhole();
        return;
    }
    // Ids of the secondary rows built during this replay; refreshMarks() must look at them even if
    // they had no mark before.
    QSet<QString> touched;
    for (const Step &step : std::as_const(*steps)) {
        if (step.column == BoardOrderViews::Column::preparing)
            followPreparingStep(step);
        else
            followReadyStep(step, touched);
    }
    // The spotlight's row is the one the secondary list leaves out: it may now be another.
    const qsizetype hidden = m_controller->spotlightReadyRow();
    // m_hiddenReadyRow is now the old hidden row carried through all steps, so it indexes the
    // current ready list. Putting that order back makes the secondary list equal to the ready
    // list, which is why the new hidden row can be removed by its plain index. With ready A, B, C
    // and the hidden row going from 0 to 2: B, C becomes A, B, C, then A, B.
    if (hidden != m_hiddenReadyRow) {
        if (m_hiddenReadyRow >= 0) {
            const KitchenOrder &shown = m_controller->readyOrders().at(m_hiddenReadyRow);
            m_secondaryReady->insertOrder(int(m_hiddenReadyRow), markedRow(shown));
            touched.insert(shown.id());
        }
        if (hidden >= 0)
            m_secondaryReady->removeOrder(int(hidden));
        m_hiddenReadyRow = hidden;
    }
    refreshMarks(std::move(touched));
}

void TvBoardPresenter::takeListsWhole()
{
    m_preparing->setOrders(m_controller->preparingOrders());
    QSet<QString> marked;
    m_secondaryReady->setOrders(m_controller->secondaryReadyOrders(),
                                [this, &marked](TvOrderListModel::Row &row) {
                                    mark(row);
                                    if (row.recentlyReady)
                                        marked.insert(row.orderId);
                                });
    // A mark that ran out may come back one day (recalled, ready again): it pulses again then.
    m_pulseShown.intersect(marked);
    m_marked = std::move(marked);
    m_hiddenReadyRow = m_controller->spotlightReadyRow();
}

void TvBoardPresenter::followPreparingStep(const Step &step)
{
    const int row = int(step.row);
    switch (step.kind) {
    case Step::Kind::inserted:
        m_preparing->insertOrder(row, TvOrderListModel::rowFor(step.order));
        break;
    case Step::Kind::removed:
        m_preparing->removeOrder(row);
        break;
    case Step::Kind::moved:
        m_preparing->moveOrder(row, int(step.to), TvOrderListModel::rowFor(step.order));
        break;
    case Step::Kind::changed:
        m_preparing->changeOrder(row, TvOrderListModel::rowFor(step.order));
        break;
    }
}

// Applies one step of the ready column to the secondary list and carries the hidden row along.
// Steps must come in their order, since each row number refers to the list as the previous step
// left it.
void TvBoardPresenter::followReadyStep(const Step &step, QSet<QString> &touched)
{
    qsizetype &hidden = m_hiddenReadyRow;
    // The secondary row of a ready row other than the hidden one.
    const auto secondary = [&hidden](qsizetype row) {
        // With row 1 hidden, ready row 3 is secondary row 2, while ready row 0 stays 0.
        return int(hidden >= 0 && hidden < row ? row - 1 : row);
    };
    switch (step.kind) {
    case Step::Kind::inserted: {
        const int row = secondary(step.row);
        if (hidden >= step.row)
            ++hidden;
        m_secondaryReady->insertOrder(row, markedRow(step.order));
        touched.insert(step.order.id());
        break;
    }
    case Step::Kind::removed:
        // The hidden order has no secondary row to remove. With -1 the two lists match row for row
        // until followLists() hides another.
        if (step.row == hidden) {
            hidden = -1;
            break;
        }
        m_secondaryReady->removeOrder(secondary(step.row));
        if (hidden > step.row)
            --hidden;
        break;
    case Step::Kind::moved: {
        if (step.row == hidden) {
            // The others keep their order.
            hidden = step.to;
            break;
        }
        // A move is a removal followed by an insertion, and the hidden row is adjusted for each
        // half. Ready A, B, C with B hidden, A moving from 0 to 1: from is 0, hidden drops to 0,
        // and to becomes 0, so the secondary list stays A, C. Without the first adjustment, to
        // would be 1 and A would land after C.
        const int from = secondary(step.row);
        if (hidden > step.row)
            --hidden;
        const int to = secondary(step.to);
        if (hidden >= step.to)
            ++hidden;
        m_secondaryReady->moveOrder(from, to, markedRow(step.order));
        touched.insert(step.order.id());
        break;
    }
    case Step::Kind::changed:
        // No secondary tile shows this order; publish() picks up its new content through the
        // spotlight.
        if (step.row == hidden)
            break;
        m_secondaryReady->changeOrder(secondary(step.row), markedRow(step.order));
        touched.insert(step.order.id());
        break;
    }
}

// Recomputes the marks without walking the whole list. It also has to run when no step came,
// because a "new" mark runs out with time alone.
void TvBoardPresenter::refreshMarks(QSet<QString> candidates)
{
    // Only rows marked so far, rows just built and orders announced lately can carry a mark now.
    candidates.unite(m_marked);
    const QStringList recentIds = m_controller->recentlyReadyIds();
    const QSet<QString> recent(recentIds.cbegin(), recentIds.cend());
    candidates.unite(recent);
    for (const QString &id : m_controller->recalledIds())
        candidates.insert(id);
    const BoardOrderViews *views = m_controller->boardViews();
    QSet<QString> marked;
    for (const QString &id : std::as_const(candidates)) {
        const qsizetype readyRow = views ? views->rowOf(BoardOrderViews::Column::ready, id) : -1;
        // An id that is no longer ready, or is now in the spotlight, falls out of m_marked and
        // m_pulseShown. If its tile returns while still recent, it pulses again.
        if (readyRow < 0 || readyRow == m_hiddenReadyRow)
            continue;
        const int row = int(m_hiddenReadyRow >= 0 && m_hiddenReadyRow < readyRow ? readyRow - 1 : readyRow);
        TvOrderListModel::Row updated = m_secondaryReady->rows().at(row);
        Q_ASSERT(updated.orderId == id);
        // Passing the set gathered above spares a question to the controller for each id.
        mark(updated, &recent);
        m_secondaryReady->changeOrder(row, updated);
        if (updated.recentlyReady || updated.recalled)
            marked.insert(id);
    }
    m_pulseShown.intersect(marked);
    m_marked = std::move(marked);
}

TvOrderListModel::Row TvBoardPresenter::markedRow(const KitchenOrder &order) const
{
    TvOrderListModel::Row row = TvOrderListModel::rowFor(order);
    mark(row);
    return row;
}

void TvBoardPresenter::mark(TvOrderListModel::Row &row, const QSet<QString> *recent) const
{
    row.recentlyReady = recent ? recent->contains(row.orderId) : m_controller->isRecentlyReady(row.orderId);
    // Pulses only while the "new" mark shows and until notePulseShown() has recorded the id.
    row.pulsesOnShow = row.recentlyReady && !m_pulseShown.contains(row.orderId);
    row.recalled = m_controller->isRecalled(row.orderId);
}

// ---- the properties -------------------------------------------------------------------------------

void TvBoardPresenter::publish(bool notify)
{
    const bool live = m_controller && !m_controller->isDisposed();
    // Stores the value before emitting, so a handler reads the new one. Properties further down
    // are not updated yet at that moment.
    const auto update = [notify](auto &shown, auto current, void (TvBoardPresenter::*signal)(),
                                 TvBoardPresenter *self) {
        if (shown == current)
            return;
        shown = std::move(current);
        if (notify)
            Q_EMIT(self->*signal)();
    };

    // The ready count includes the spotlight's order: with three ready and one of them in the
    // spotlight, it is 3 while the secondary list has 2 rows.
    update(m_counts, Counts{m_preparing->count(), live ? int(m_controller->readyOrders().size()) : 0},
           &TvBoardPresenter::countsChanged, this);

    Spotlight spotlight;
    const std::optional<KitchenOrder> order = live ? m_controller->spotlightOrder() : std::nullopt;
    if (order) {
        // The same order as before: its row is the one built then.
        const bool same = m_spotlightOrder && m_spotlight.row && m_spotlightOrder->sharesDataWith(*order);
        spotlight.row = same ? m_spotlight.row : std::optional(TvOrderListModel::rowFor(*order));
        // Read anew even when the row is reused, since these can change while the order stays the
        // same.
        spotlight.live = m_controller->isLiveSpotlightActive();
        spotlight.recalled = m_controller->isRecalled(order->id());
        // Order 42 at sequence 3 gives "tv_hero_content_42_3"; the same order under another
        // sequence gets a different key.
        spotlight.contentKey =
            QStringLiteral("tv_hero_content_%1_%2").arg(order->id()).arg(m_controller->spotlightSequence());
    }
    m_spotlightOrder = order;
    update(m_spotlight, std::move(spotlight), &TvBoardPresenter::spotlightChanged, this);

    update(m_showsDiaporama, live && m_controller->shouldShowDiaporama(),
           &TvBoardPresenter::showsDiaporamaChanged, this);

    const KorvaSatelliteClient *source = client();
    // -1 stands for no silence to report, as while connected.
    update(m_connection,
           Connection{source && source->isConnected(),
                      m_controller ? int(m_controller->silentSeconds().value_or(-1)) : -1},
           &TvBoardPresenter::connectionChanged, this);

    Brand brand = currentBrand();
    update(m_brand, std::move(brand), &TvBoardPresenter::brandChanged, this);

    // The texts change with the minute the controller shows, nothing else.
    const QDateTime now = m_controller ? m_controller->now() : QDateTime();
    // The constructor's silent pass must fill the texts although the invalid time equals the one
    // held by default.
    if (now != m_clockTime || !notify) {
        m_clockTime = now;
        update(m_clock,
               m_controller ? Clock{TvBoardTokens::formatClock(now), TvBoardTokens::formatFrenchDate(now)}
                            : Clock{},
               &TvBoardPresenter::clockChanged, this);
    }

    update(m_idleDeck, currentIdleDeck(), &TvBoardPresenter::idleDeckChanged, this);
}

TvBoardPresenter::Brand TvBoardPresenter::currentBrand() const
{
    // Stands in when there is no client, so that title, accent and ticker still go through the
    // same resolvers.
    static const RestaurantVisualIdentity noIdentity;
    const KorvaSatelliteClient *source = client();
    const RestaurantVisualIdentity &identity = source ? source->visualIdentity() : noIdentity;
    const QString storeName = source ? source->storeName() : QString();
    const auto emblem = identity.brandEmblemIcon();
    return {TvBoardTokens::resolveBrandTitle(storeName, identity),
            source ? identity.brandName() : QString(),
            TvBoardTokens::resolveBrandAccent(identity),
            TvBoardTokens::resolveTickerMessage(storeName, identity),
            source ? identity.logoPath().value_or(QString()) : QString(),
            emblem.name,
            emblem.outlined};
}

KioskSlideDeck TvBoardPresenter::currentIdleDeck() const
{
    const KorvaSatelliteClient *source = client();
    if (!m_controller || !source)
        return {};
    return {m_controller->effectiveDiaporamaSlides(), source->visualIdentity()};
}

QString TvBoardPresenter::spotlightStatusLabel() const
{
    return TvBoardTokens::heroStatusLabel(liveSpotlight(), spotlightRecalled());
}

QString TvBoardPresenter::lanDotLabel() const
{
    return TvBoardTokens::lanDotAccessibleLabel(isConnected());
}

void TvBoardPresenter::notePulseShown(const QString &orderId)
{
    // A repeated report must not queue another refresh.
    if (m_pulseShown.contains(orderId))
        return;
    m_pulseShown.insert(orderId);
    // Not from inside the tile's own creation: the rows change on the next turn.
    QMetaObject::invokeMethod(this, &TvBoardPresenter::refresh, Qt::QueuedConnection);
}

void TvBoardPresenter::refreshSnapshot()
{
    if (KorvaSatelliteClient *source = client(); source && !source->isDisposed())
        source->refreshSnapshot(); // started, not awaited: the client guards itself after each wait
}
