/*
 * Splits a list of order tiles into pages that turn on a timer. The pager holds the page, the page
 * count and the tiles per page, and derives from them the first tile and the indicator; the page
 * model holds a matching slice of the source's order ids and reads the tile data from the source
 * itself. The two classes do not refer to each other here: they meet through a first tile index,
 * which the pager announces and the model accepts.
 */
#include "tv_tile_pager.h"

#include <algorithm>

#include "tv_board_grids.h"

TvTilePager::TvTilePager(QObject *parent)
    : QObject(parent)
    , m_pageIntervalMs(TvTilePaging::pageIntervalMs)
{
    m_timer.setInterval(m_pageIntervalMs);
    // Precise: a coarse timer may end a page up to 5 % late and reports that in its time left, which
    // then no longer tells whether a page's time was restarted. One wake-up per page costs nothing.
    m_timer.setTimerType(Qt::PreciseTimer);
    connect(&m_timer, &QTimer::timeout, this, &TvTilePager::showNextPage);
}

void TvTilePager::setPageCount(int pageCount)
{
    const int pages = std::max(1, pageCount);
    if (pages == m_pageCount)
        return;
    // Started only when paging begins: a change of the count leaves the page's time running.
    if (pages <= 1)
        m_timer.stop();
    else if (!m_timer.isActive())
        m_timer.start();
    // m_pageCount still holds the old count here; show() replaces it together with the page, so no
    // listener sees a page paired with the wrong count.
    show(TvTilePaging::keptPage(m_currentPage, pages), pages);
}

void TvTilePager::setTilesPerPage(int tilesPerPage)
{
    const int tiles = std::max(0, tilesPerPage);
    if (tiles == m_tilesPerPage)
        return;
    // The first tile is computed from the members, so its old value has to be read before the
    // assignment.
    const int firstBefore = firstTile();
    m_tilesPerPage = tiles;
    Q_EMIT tilesPerPageChanged();
    if (firstTile() != firstBefore)
        Q_EMIT firstTileChanged();
}

void TvTilePager::setPageIntervalMs(int milliseconds)
{
    // The floor of 1 matters because a QTimer with interval 0 fires on every pass of the event
    // loop.
    const int interval = std::max(1, milliseconds);
    if (interval == m_pageIntervalMs)
        return;
    m_pageIntervalMs = interval;
    // A running timer restarts with its new interval.
    m_timer.setInterval(interval);
    Q_EMIT pageIntervalMsChanged();
}

int TvTilePager::firstTile() const
{
    return TvTilePaging::firstTileOfPage(m_currentPage, m_tilesPerPage);
}

QString TvTilePager::indicatorText() const
{
    return TvTilePaging::indicatorText(m_currentPage, m_pageCount);
}

int TvTilePager::crossFadeMs()
{
    return TvTilePaging::crossFadeMs;
}

// Leaves the timer alone, so a call from outside turns the page but does not give the new one a
// full interval.
void TvTilePager::showNextPage()
{
    show(TvTilePaging::nextPage(m_currentPage, m_pageCount), m_pageCount);
}

// Old derived values are read first, then both members are stored, and only then are signals
// emitted. A slot run by the first signal therefore already reads the final page and count, and a
// derived value that comes out the same is not announced.
void TvTilePager::show(int page, int pageCount)
{
    const int firstBefore = firstTile();
    const QString indicatorBefore = indicatorText();
    const bool countChanged = pageCount != m_pageCount;
    const bool pageChanged = page != m_currentPage;
    m_pageCount = pageCount;
    m_currentPage = page;
    if (countChanged)
        Q_EMIT pageCountChanged();
    if (pageChanged)
        Q_EMIT currentPageChanged();
    if (firstTile() != firstBefore)
        Q_EMIT firstTileChanged();
    if (indicatorText() != indicatorBefore)
        Q_EMIT indicatorTextChanged();
}

TvTilePageModel::TvTilePageModel(QObject *parent)
    : KeyedListModel(parent)
{
}

void TvTilePageModel::setSource(TvOrderListModel *source)
{
    if (source == m_source)
        return;
    // Without this the former source would go on driving follow() and forwarding its row numbers
    // into a page that shows another model.
    for (const QMetaObject::Connection &connection : std::as_const(m_sourceConnections))
        disconnect(connection);
    m_sourceConnections.clear();
    // Another model altogether, with its own roles: the one change that resets (in practice only
    // when the page is built, before any delegate).
    beginResetModel();
    m_source = source;
    endResetModel();
    if (source) {
        const auto follow = [this] { this->follow(); };
        // A reset or a new layout may change what rows contain while their ids stay the same. The
        // difference by id would then report nothing, so the whole page is announced as changed.
        const auto followAll = [this] {
            this->follow();
            if (count() > 0)
                Q_EMIT dataChanged(index(0), index(count() - 1));
        };
        m_sourceConnections = {
            connect(source, &QAbstractItemModel::rowsInserted, this, follow),
            connect(source, &QAbstractItemModel::rowsRemoved, this, follow),
            connect(source, &QAbstractItemModel::rowsMoved, this, follow),
            connect(source, &QAbstractItemModel::modelReset, this, followAll),
            connect(source, &QAbstractItemModel::layoutChanged, this, followAll),
            connect(source, &QAbstractItemModel::dataChanged, this, &TvTilePageModel::forwardDataChanged),
            connect(source, &QObject::destroyed, this, follow),
        };
    }
    // QPointer is already null when destroyed() is emitted, so the same follow() also empties the
    // page once its source is gone.
    follow();
    Q_EMIT sourceChanged();
}

void TvTilePageModel::setFirstTile(int firstTile)
{
    // Never negative, which lets follow() use it as a starting index without a lower check.
    const int first = std::max(0, firstTile);
    if (first == m_firstTile)
        return;
    m_firstTile = first;
    // The rows are brought up to date before the signal, so its listeners find the new slice in
    // place.
    follow();
    Q_EMIT firstTileChanged();
}

void TvTilePageModel::setTileLimit(int tileLimit)
{
    const int limit = std::max(0, tileLimit);
    if (limit == m_tileLimit)
        return;
    m_tileLimit = limit;
    follow();
    Q_EMIT tileLimitChanged();
}

QVariant TvTilePageModel::data(const QModelIndex &index, int role) const
{
    if (!rowAt(index) || !m_source)
        return {};
    // The row is looked up by order id; an order that has left the source gives an invalid value
    // rather than another order's data.
    const int sourceRow = sourceRowOf(index.row());
    return sourceRow < 0 ? QVariant() : m_source->data(m_source->index(sourceRow), role);
}

QHash<int, QByteArray> TvTilePageModel::roleNames() const
{
    if (m_source)
        return m_source->roleNames();
    // Without a source yet, still the roles a tile delegate asks for.
    const TvOrderListModel roles;
    return roles.roleNames();
}

void TvTilePageModel::follow()
{
    QList<TvTilePageRow> target;
    if (m_source && m_tileLimit > 0) {
        const QList<TvOrderTileRow> &rows = m_source->rows();
        // Widened to qsizetype before the sum so that large values cannot overflow int. With 10
        // rows, first tile 8 and limit 4, end is 10 and rows 8 and 9 are kept; a first tile past
        // the end gives an empty page.
        const qsizetype end = std::min(rows.size(), qsizetype(m_firstTile) + m_tileLimit);
        for (qsizetype i = m_firstTile; i < end; ++i)
            target.append({rows[i].orderId});
    }
    if (applyRows(target))
        Q_EMIT countChanged();
}

void TvTilePageModel::forwardDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                                         const QList<int> &roles)
{
    // Shifts the source's range to page rows and clips it. With first tile 4 and 4 rows shown,
    // source rows 2 to 5 become page rows 0 to 1; source rows 0 to 1 give last = -3, so nothing is
    // sent.
    const int first = std::max(topLeft.row() - m_firstTile, 0);
    const int last = std::min(bottomRight.row() - m_firstTile, count() - 1);
    if (first <= last)
        Q_EMIT dataChanged(index(first), index(last), roles);
}

// Needs a live source and a valid page row, since neither is checked here; data() does so before
// calling.
int TvTilePageModel::sourceRowOf(int pageRow) const
{
    const QList<TvOrderTileRow> &sourceRows = m_source->rows();
    const QString &id = rows().at(pageRow).orderId;
    // The page mirrors its slice of the source; the search only guards a moment between the two.
    const qsizetype expected = qsizetype(m_firstTile) + pageRow;
    if (expected < sourceRows.size() && sourceRows[expected].orderId == id)
        return int(expected);
    for (qsizetype i = 0; i < sourceRows.size(); ++i) {
        if (sourceRows[i].orderId == id)
            return int(i);
    }
    return -1;
}
