#pragma once

#include <QPointer>
#include <QString>
#include <QTimer>

#include <QtQml/qqmlregistration.h>

#include "keyed_list_model.h"
#include "tv_order_list_model.h"

/// @brief Turns the pages of a tile grid by itself: the next page every pageIntervalMs while there
/// are more pages than one.
///
/// A change of the page count (orders added, removed or moved, a new size) keeps the page shown and
/// the time it has left: the timer runs on, it is never restarted by a change. Only a page that no
/// longer exists gives way, to the last page that does (where the numbers it showed have moved to
/// when orders before them left). Back to a single page, the first shows, the indicator is empty
/// and the timer stops; it starts afresh when the orders no longer fit.
class TvTilePager : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(int pageCount READ pageCount WRITE setPageCount NOTIFY pageCountChanged)
    Q_PROPERTY(int tilesPerPage READ tilesPerPage WRITE setTilesPerPage NOTIFY tilesPerPageChanged)
    Q_PROPERTY(int pageIntervalMs READ pageIntervalMs WRITE setPageIntervalMs NOTIFY pageIntervalMsChanged)
    Q_PROPERTY(int currentPage READ currentPage NOTIFY currentPageChanged)
    Q_PROPERTY(int firstTile READ firstTile NOTIFY firstTileChanged)
    Q_PROPERTY(QString indicatorText READ indicatorText NOTIFY indicatorTextChanged)
    Q_PROPERTY(int crossFadeMs READ crossFadeMs CONSTANT)

public:
    explicit TvTilePager(QObject *parent = nullptr);

    int pageCount() const { return m_pageCount; }
    /// Below 1 counts as 1.
    void setPageCount(int pageCount);
    int tilesPerPage() const { return m_tilesPerPage; }
    void setTilesPerPage(int tilesPerPage);
    int pageIntervalMs() const { return m_pageIntervalMs; }
    /// A new interval starts the current page's time afresh; below 1 ms counts as 1.
    void setPageIntervalMs(int milliseconds);

    /// 0-based.
    int currentPage() const { return m_currentPage; }
    /// Index of the first tile of the current page.
    int firstTile() const;
    /// "1/3" on the first page of three; empty with a single page.
    QString indicatorText() const;
    static int crossFadeMs();
    /// Milliseconds left on the current page; -1 when the pager does not turn (a single page).
    int remainingMs() const { return m_timer.remainingTime(); }

public Q_SLOTS:
    /// The next page, the first after the last (what the timer does).
    void showNextPage();

Q_SIGNALS:
    void pageCountChanged();
    void tilesPerPageChanged();
    void pageIntervalMsChanged();
    void currentPageChanged();
    void firstTileChanged();
    void indicatorTextChanged();

private:
    /// Sets the page and its page count together, with one notification of each derived value.
    void show(int page, int pageCount);

    int m_pageCount = 1;
    int m_tilesPerPage = 0;
    int m_pageIntervalMs;
    int m_currentPage = 0;
    QTimer m_timer;
};

/// @brief What a page model keeps of each row: the order's id, to follow it by difference.
struct TvTilePageRow {
    QString orderId;
    bool operator==(const TvTilePageRow &) const = default;
};

/// @brief One page of a column's orders: the rows of `source` from `firstTile` on, at most
/// `tileLimit` of them, with the source's roles.
///
/// It follows every change of the source (rows inserted, removed, moved or changed) by difference,
/// never a reset: a tile that stays on the page keeps its delegate, one that comes onto it is
/// inserted, one that leaves it is removed. So a view over it builds the page's tiles only.
class TvTilePageModel : public KeyedListModel<TvTilePageRow, &TvTilePageRow::orderId> {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TvOrderListModel *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(int firstTile READ firstTile WRITE setFirstTile NOTIFY firstTileChanged)
    Q_PROPERTY(int tileLimit READ tileLimit WRITE setTileLimit NOTIFY tileLimitChanged)
    Q_PROPERTY(int count READ count NOTIFY countChanged)

public:
    explicit TvTilePageModel(QObject *parent = nullptr);

    TvOrderListModel *source() const { return m_source; }
    void setSource(TvOrderListModel *source);
    int firstTile() const { return m_firstTile; }
    void setFirstTile(int firstTile);
    int tileLimit() const { return m_tileLimit; }
    void setTileLimit(int tileLimit);

    QVariant data(const QModelIndex &index, int role = Qt::DisplayRole) const override;
    QHash<int, QByteArray> roleNames() const override;

Q_SIGNALS:
    void sourceChanged();
    void firstTileChanged();
    void tileLimitChanged();
    void countChanged();

private:
    /// Brings the rows to the source's rows of the page.
    void follow();
    void forwardDataChanged(const QModelIndex &topLeft, const QModelIndex &bottomRight,
                            const QList<int> &roles);
    /// The source row of the order at that page row, or -1.
    int sourceRowOf(int pageRow) const;

    QPointer<TvOrderListModel> m_source;
    QList<QMetaObject::Connection> m_sourceConnections;
    int m_firstTile = 0;
    int m_tileLimit = 0;
};
