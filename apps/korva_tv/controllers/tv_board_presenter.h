#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QtQml/qqmlregistration.h>

#include "kiosk_slide.h"
#include "tv_board_controller.h"
#include "tv_order_list_model.h"

/// @brief What the call board's QML binds to: the controller's state in display form.
///
/// Texts, colours and keyed order lists are derived here, once per controller notification, so the
/// screens hold no rule of their own. The two lists follow the client's views step by step (a row
/// built for each ticket that moved or changed, nothing else), and are taken whole only after a
/// whole replacement. Each group of properties that changes together has its own signal, emitted
/// after the lists have been brought up to date, and only when one of its values changed.
class TvBoardPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TvBoardController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(TvOrderListModel *preparingModel READ preparingModel CONSTANT)
    Q_PROPERTY(TvOrderListModel *secondaryReadyModel READ secondaryReadyModel CONSTANT)
    Q_PROPERTY(int preparingCount READ preparingCount NOTIFY countsChanged)
    Q_PROPERTY(int readyCount READ readyCount NOTIFY countsChanged)
    Q_PROPERTY(bool hasSpotlight READ hasSpotlight NOTIFY spotlightChanged)
    Q_PROPERTY(bool liveSpotlight READ liveSpotlight NOTIFY spotlightChanged)
    Q_PROPERTY(QString spotlightOrderId READ spotlightOrderId NOTIFY spotlightChanged)
    Q_PROPERTY(QString spotlightOrderNumber READ spotlightOrderNumber NOTIFY spotlightChanged)
    Q_PROPERTY(QString spotlightChannelBadge READ spotlightChannelBadge NOTIFY spotlightChanged)
    Q_PROPERTY(QString spotlightStatusLabel READ spotlightStatusLabel NOTIFY spotlightChanged)
    Q_PROPERTY(QString spotlightContentKey READ spotlightContentKey NOTIFY spotlightChanged)
    /// The spotlit order was left uncollected and is being called again.
    Q_PROPERTY(bool spotlightRecalled READ spotlightRecalled NOTIFY spotlightChanged)
    Q_PROPERTY(bool showsDiaporama READ showsDiaporama NOTIFY showsDiaporamaChanged)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY connectionChanged)
    Q_PROPERTY(int silentSeconds READ silentSeconds NOTIFY connectionChanged)
    Q_PROPERTY(QString lanDotLabel READ lanDotLabel NOTIFY connectionChanged)
    Q_PROPERTY(QString brandTitle READ brandTitle NOTIFY brandChanged)
    Q_PROPERTY(QString brandName READ brandName NOTIFY brandChanged)
    Q_PROPERTY(QColor brandAccent READ brandAccent NOTIFY brandChanged)
    Q_PROPERTY(QString tickerMessage READ tickerMessage NOTIFY brandChanged)
    Q_PROPERTY(QString logoPath READ logoPath NOTIFY brandChanged)
    Q_PROPERTY(QString emblemIcon READ emblemIcon NOTIFY brandChanged)
    Q_PROPERTY(bool emblemOutlined READ emblemOutlined NOTIFY brandChanged)
    Q_PROPERTY(QString clockText READ clockText NOTIFY clockChanged)
    Q_PROPERTY(QString dateText READ dateText NOTIFY clockChanged)
    Q_PROPERTY(KioskSlideDeck idleDeck READ idleDeck NOTIFY idleDeckChanged)
    Q_PROPERTY(int boardRevision READ boardRevision NOTIFY boardRevisionChanged)

public:
    explicit TvBoardPresenter(QObject *parent = nullptr);

    TvBoardController *controller() const { return m_controller; }
    void setController(TvBoardController *controller);

    TvOrderListModel *preparingModel() const { return m_preparing; }
    TvOrderListModel *secondaryReadyModel() const { return m_secondaryReady; }
    int preparingCount() const { return m_counts.preparing; }
    int readyCount() const { return m_counts.ready; }

    bool hasSpotlight() const { return m_spotlight.row.has_value(); }
    bool liveSpotlight() const { return m_spotlight.live; }
    QString spotlightOrderId() const { return m_spotlight.row ? m_spotlight.row->orderId : QString(); }
    QString spotlightOrderNumber() const
    {
        return m_spotlight.row ? m_spotlight.row->orderNumber : QString();
    }
    QString spotlightChannelBadge() const
    {
        return m_spotlight.row ? m_spotlight.row->channelBadge : QString();
    }
    QString spotlightStatusLabel() const;
    /// Changes with every new spotlight announcement, also of the same order: replays the hero's entry.
    QString spotlightContentKey() const { return m_spotlight.contentKey; }
    bool spotlightRecalled() const { return m_spotlight.recalled; }

    bool showsDiaporama() const { return m_showsDiaporama; }
    bool isConnected() const { return m_connection.connected; }
    /// Seconds since the master was last heard while the link is down; -1 while connected or unknown.
    int silentSeconds() const { return m_connection.silentSeconds; }
    QString lanDotLabel() const;
    QString brandTitle() const { return m_brand.title; }
    QString brandName() const { return m_brand.name; }
    QColor brandAccent() const { return m_brand.accent; }
    QString tickerMessage() const { return m_brand.ticker; }
    QString logoPath() const { return m_brand.logoPath; }
    QString emblemIcon() const { return m_brand.emblemIcon; }
    bool emblemOutlined() const { return m_brand.emblemOutlined; }
    QString clockText() const { return m_clock.time; }
    QString dateText() const { return m_clock.date; }

    /// Grows with every change of the orders shown or of the spotlight.
    int boardRevision() const { return m_boardRevision; }
    /// The idle slideshow's slides and the brand they belong to.
    const KioskSlideDeck &idleDeck() const { return m_idleDeck; }

    /// The R key: the client refreshes its snapshot; started, not awaited (the outcome is the client's).
    Q_INVOKABLE void refreshSnapshot();
    /// A tile played its "new" pulse: it is not played again for that order (a page that comes back,
    /// a tile built again), only the dot stays.
    Q_INVOKABLE void notePulseShown(const QString &orderId);

Q_SIGNALS:
    void controllerChanged();
    /// preparingCount, readyCount.
    void countsChanged();
    /// The spotlight's order, texts, live look and content key.
    void spotlightChanged();
    void showsDiaporamaChanged();
    /// isConnected, silentSeconds, lanDotLabel.
    void connectionChanged();
    /// The store's and the brand's texts, colour, logo and emblem.
    void brandChanged();
    /// clockText, dateText.
    void clockChanged();
    /// The idle slideshow's slides or the brand changed.
    void idleDeckChanged();
    void boardRevisionChanged();

private:
    struct Counts {
        int preparing = 0;
        int ready = 0;
        bool operator==(const Counts &) const = default;
    };
    struct Spotlight {
        std::optional<TvOrderListModel::Row> row;
        bool live = false;
        bool recalled = false;
        QString contentKey;
        bool operator==(const Spotlight &) const = default;
    };
    struct Connection {
        bool connected = false;
        int silentSeconds = -1;
        bool operator==(const Connection &) const = default;
    };
    struct Brand {
        QString title;
        QString name;
        QColor accent;
        QString ticker;
        QString logoPath;
        QString emblemIcon;
        bool emblemOutlined = false;
        bool operator==(const Brand &) const = default;
    };
    struct Clock {
        QString time;
        QString date;
        bool operator==(const Clock &) const = default;
    };

    void refresh();
    /// Brings both lists to the controller's, by the views' steps when they are kept, else whole.
    void followLists();
    void takeListsWhole();
    void followPreparingStep(const BoardOrderViews::Step &step);
    /// The ready list's step on the secondary list: the ready list without the spotlight's row.
    void followReadyStep(const BoardOrderViews::Step &step, QSet<QString> &touched);
    /// Updates the "new" marks of these orders' rows and of the rows marked so far.
    void refreshMarks(QSet<QString> candidates);
    TvOrderListModel::Row markedRow(const KitchenOrder &order) const;
    /// With `recent`, the controller's recentlyReadyIds read once for many rows.
    void mark(TvOrderListModel::Row &row, const QSet<QString> *recent = nullptr) const;
    /// Computes every group and emits the signal of each that changed.
    void publish(bool notify = true);
    Brand currentBrand() const;
    KioskSlideDeck currentIdleDeck() const;
    KorvaSatelliteClient *client() const { return m_controller ? m_controller->client() : nullptr; }

    QPointer<TvBoardController> m_controller;
    QMetaObject::Connection m_subscription;
    TvOrderListModel *m_preparing;
    TvOrderListModel *m_secondaryReady;

    // How far the lists follow the views: the views followed and their step count. The secondary list
    // is the ready list without its row m_hiddenReadyRow (the spotlight; -1 with nothing ready).
    const BoardOrderViews *m_followedViews = nullptr;
    quint64 m_followedSteps = 0;
    bool m_following = false;
    qsizetype m_hiddenReadyRow = -1;
    /// The secondary rows that carry a "new" mark.
    QSet<QString> m_marked;
    QSet<QString> m_pulseShown;

    // What the properties show, as last published.
    Counts m_counts;
    Spotlight m_spotlight;
    std::optional<KitchenOrder> m_spotlightOrder;
    bool m_showsDiaporama = false;
    Connection m_connection;
    Brand m_brand;
    QDateTime m_clockTime;
    Clock m_clock;
    KioskSlideDeck m_idleDeck;
    int m_boardRevision = 0;
};
