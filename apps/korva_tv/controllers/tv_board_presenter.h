#pragma once

#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>
#include <QtQml/qqmlregistration.h>

#include "tv_board_controller.h"
#include "tv_order_list_model.h"

/// @brief What the call board's QML binds to: the controller's state in display form.
///
/// Texts, colours and keyed order lists are derived here, once per controller notification, so the
/// screens hold no rule of their own. Emits changed() after the lists have been brought up to date.
class TvBoardPresenter : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(TvBoardController *controller READ controller WRITE setController NOTIFY controllerChanged)
    Q_PROPERTY(TvOrderListModel *preparingModel READ preparingModel CONSTANT)
    Q_PROPERTY(TvOrderListModel *secondaryReadyModel READ secondaryReadyModel CONSTANT)
    Q_PROPERTY(int preparingCount READ preparingCount NOTIFY changed)
    Q_PROPERTY(int readyCount READ readyCount NOTIFY changed)
    Q_PROPERTY(bool hasSpotlight READ hasSpotlight NOTIFY changed)
    Q_PROPERTY(bool liveSpotlight READ liveSpotlight NOTIFY changed)
    Q_PROPERTY(QString spotlightOrderId READ spotlightOrderId NOTIFY changed)
    Q_PROPERTY(QString spotlightOrderNumber READ spotlightOrderNumber NOTIFY changed)
    Q_PROPERTY(QString spotlightChannelBadge READ spotlightChannelBadge NOTIFY changed)
    Q_PROPERTY(QString spotlightStatusLabel READ spotlightStatusLabel NOTIFY changed)
    Q_PROPERTY(QString spotlightContentKey READ spotlightContentKey NOTIFY changed)
    Q_PROPERTY(bool showsDiaporama READ showsDiaporama NOTIFY changed)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY changed)
    Q_PROPERTY(int silentSeconds READ silentSeconds NOTIFY changed)
    Q_PROPERTY(QString brandTitle READ brandTitle NOTIFY changed)
    Q_PROPERTY(QString brandName READ brandName NOTIFY changed)
    Q_PROPERTY(QColor brandAccent READ brandAccent NOTIFY changed)
    Q_PROPERTY(QString tickerMessage READ tickerMessage NOTIFY changed)
    Q_PROPERTY(QString clockText READ clockText NOTIFY changed)
    Q_PROPERTY(QString dateText READ dateText NOTIFY changed)
    Q_PROPERTY(QString lanDotLabel READ lanDotLabel NOTIFY changed)
    Q_PROPERTY(QString logoPath READ logoPath NOTIFY changed)
    Q_PROPERTY(QString emblemIcon READ emblemIcon NOTIFY changed)
    Q_PROPERTY(bool emblemOutlined READ emblemOutlined NOTIFY changed)
    Q_PROPERTY(QString idleSlideTitle READ idleSlideTitle NOTIFY changed)
    Q_PROPERTY(QString idleSlideSubtitle READ idleSlideSubtitle NOTIFY changed)
    Q_PROPERTY(QColor idleGradientStart READ idleGradientStart NOTIFY changed)
    Q_PROPERTY(QColor idleGradientEnd READ idleGradientEnd NOTIFY changed)

public:
    explicit TvBoardPresenter(QObject *parent = nullptr);

    TvBoardController *controller() const { return m_controller; }
    void setController(TvBoardController *controller);

    TvOrderListModel *preparingModel() const { return m_preparing; }
    TvOrderListModel *secondaryReadyModel() const { return m_secondaryReady; }
    int preparingCount() const { return m_preparing->count(); }
    int readyCount() const { return m_readyCount; }

    bool hasSpotlight() const { return m_spotlight.has_value(); }
    bool liveSpotlight() const { return m_liveSpotlight; }
    QString spotlightOrderId() const { return m_spotlight ? m_spotlight->orderId : QString(); }
    QString spotlightOrderNumber() const { return m_spotlight ? m_spotlight->orderNumber : QString(); }
    QString spotlightChannelBadge() const { return m_spotlight ? m_spotlight->channelBadge : QString(); }
    QString spotlightStatusLabel() const;
    /// Changes with every new spotlight announcement, also of the same order: replays the hero's entry.
    QString spotlightContentKey() const;

    bool showsDiaporama() const { return m_showsDiaporama; }
    bool isConnected() const;
    /// Seconds since the master was last heard while the link is down; -1 while connected or unknown.
    int silentSeconds() const;
    QString brandTitle() const;
    QString brandName() const;
    QColor brandAccent() const;
    QString tickerMessage() const;
    QString clockText() const;
    QString dateText() const;
    QString lanDotLabel() const;
    QString logoPath() const;
    QString emblemIcon() const;
    bool emblemOutlined() const;

    QString idleSlideTitle() const;
    QString idleSlideSubtitle() const;
    QColor idleGradientStart() const;
    QColor idleGradientEnd() const;

    /// The R key: the client refreshes its snapshot; started, not awaited (the outcome is the client's).
    Q_INVOKABLE void refreshSnapshot();
    /// A tile played its "new" pulse: it is not played again for that order (a page that comes back,
    /// a tile built again), only the dot stays.
    Q_INVOKABLE void notePulseShown(const QString &orderId);

Q_SIGNALS:
    void controllerChanged();
    void changed();

private:
    void refresh();
    KorvaSatelliteClient *client() const { return m_controller ? m_controller->client() : nullptr; }
    std::optional<KioskPromoBanner> firstIdleSlide() const;

    QPointer<TvBoardController> m_controller;
    QMetaObject::Connection m_subscription;
    TvOrderListModel *m_preparing;
    TvOrderListModel *m_secondaryReady;
    std::optional<TvOrderListModel::Row> m_spotlight;
    int m_readyCount = 0;
    bool m_liveSpotlight = false;
    bool m_showsDiaporama = false;
    QSet<QString> m_pulseShown;
};
