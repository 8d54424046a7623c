#pragma once

#include <optional>
#include <QColor>
#include <QObject>
#include <QPointer>
#include <QSizeF>
#include <QString>

#include <qcoro/qcorotask.h>
#include <QtQml/qqmlregistration.h>

#include "korva_satellite_client.h"
#include "tv_board_controller.h"

/// @brief What the settings dialog shows and does: its texts, its two running actions and its frame.
///
/// Reads the client and the board controller, re-emits their notifications as one changed() and keeps
/// the dialog's own flags. Each opening is a session of its own: an action still running from an earlier
/// opening finishes quietly without touching the current one.
class TvSettingsPanel : public QObject {
    Q_OBJECT
    QML_ELEMENT

    Q_PROPERTY(KorvaSatelliteClient *client READ client WRITE setClient NOTIFY changed)
    Q_PROPERTY(TvBoardController *controller READ controller WRITE setController NOTIFY changed)
    Q_PROPERTY(bool isOpen READ isOpen WRITE setOpen NOTIFY changed)

    Q_PROPERTY(QColor accent READ accent NOTIFY changed)
    Q_PROPERTY(QString storeName READ storeName NOTIFY changed)
    Q_PROPERTY(QString masterAddressText READ masterAddressText NOTIFY changed)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY changed)
    Q_PROPERTY(bool isConnected READ isConnected NOTIFY changed)
    Q_PROPERTY(QString linkStatusText READ linkStatusText NOTIFY changed)
    Q_PROPERTY(QColor linkStatusColor READ linkStatusColor NOTIFY changed)

    Q_PROPERTY(int displayMode READ displayMode NOTIFY changed)
    Q_PROPERTY(QString modeDescription READ modeDescription NOTIFY changed)
    Q_PROPERTY(bool audioChimeEnabled READ audioChimeEnabled NOTIFY changed)
    Q_PROPERTY(QString audioTitle READ audioTitle CONSTANT)
    Q_PROPERTY(QString audioSubtitle READ audioSubtitle NOTIFY changed)
    Q_PROPERTY(bool voiceCallsEnabled READ voiceCallsEnabled NOTIFY changed)
    Q_PROPERTY(QString voiceTitle READ voiceTitle CONSTANT)
    Q_PROPERTY(QString voiceSubtitle READ voiceSubtitle NOTIFY changed)
    Q_PROPERTY(bool recallEnabled READ recallEnabled NOTIFY changed)
    Q_PROPERTY(QString recallTitle READ recallTitle CONSTANT)
    Q_PROPERTY(QString recallSubtitle READ recallSubtitle NOTIFY changed)

    Q_PROPERTY(bool refreshing READ isRefreshing NOTIFY changed)
    Q_PROPERTY(bool disconnecting READ isDisconnecting NOTIFY changed)
    Q_PROPERTY(QString refreshLabel READ refreshLabel NOTIFY changed)
    Q_PROPERTY(QString disconnectLabel READ disconnectLabel NOTIFY changed)
    Q_PROPERTY(bool disposed READ isDisposed NOTIFY changed)

public:
    /// Windows narrower than this get the stacked layout.
    static constexpr double compactBelowWidth = 560;
    /// Below this window height the panel moves closer to the edges, as on a narrow window.
    static constexpr double shortBelowHeight = 500;
    static constexpr double maximumWidth = 740;
    static constexpr double maximumHeight = 620;

    explicit TvSettingsPanel(QObject *parent = nullptr);
    ~TvSettingsPanel() override;

    KorvaSatelliteClient *client() const { return m_client; }
    void setClient(KorvaSatelliteClient *client);
    TvBoardController *controller() const { return m_controller; }
    void setController(TvBoardController *controller);

    bool isOpen() const { return m_open; }
    /// Opening starts a fresh session (both actions idle); closing makes running actions stop quietly.
    void setOpen(bool open);

    QColor accent() const;
    QString storeName() const;
    /// "ip:port", or "Non configurée" without a master address.
    QString masterAddressText() const;
    QString deviceName() const;
    bool isConnected() const;
    QString linkStatusText() const;
    QColor linkStatusColor() const;

    int displayMode() const;
    QString modeDescription() const;
    static QString modeDescription(TvDisplayMode mode);
    bool audioChimeEnabled() const;
    static QString audioTitle() { return QStringLiteral("Carillon sonore à l'appel"); }
    QString audioSubtitle() const;
    bool voiceCallsEnabled() const;
    static QString voiceTitle() { return QStringLiteral("Annonce vocale"); }
    QString voiceSubtitle() const;
    bool recallEnabled() const;
    static QString recallTitle() { return QStringLiteral("Rappel des commandes non retirées"); }
    QString recallSubtitle() const;

    bool isRefreshing() const { return m_refreshing; }
    bool isDisconnecting() const { return m_disconnecting; }
    QString refreshLabel() const;
    QString disconnectLabel() const;
    bool isDisposed() const { return m_disposed; }

    /// Whether a window of this width gets the stacked layout.
    Q_INVOKABLE static bool isCompactWidth(double windowWidth) { return windowWidth < compactBelowWidth; }
    /// Whether a window of this height gets the tighter frame (margins, title bar and footer).
    Q_INVOKABLE static bool isShortHeight(double windowHeight) { return windowHeight < shortBelowHeight; }
    /// Space kept between the panel and the window's edges: width for the sides, height for top and bottom.
    Q_INVOKABLE static QSizeF panelMargins(double windowWidth, double windowHeight);
    /// The largest panel that fits the window with its margins, never above 740 × 620.
    Q_INVOKABLE static QSizeF panelMaximumSize(double windowWidth, double windowHeight);

    /// The footer's refresh: one at a time; the dialog stays open. Failures are rethrown.
    QCoro::Task<> refresh();
    /// The footer's disconnection: one at a time; asks to close the dialog afterwards, failed or not.
    QCoro::Task<> disconnectClient();

    /// Starts refresh() and leaves it running.
    Q_INVOKABLE void handleRefresh();
    /// Starts disconnectClient() and leaves it running.
    Q_INVOKABLE void handleDisconnect();
    Q_INVOKABLE void toggleAudioChime();
    Q_INVOKABLE void toggleVoiceCalls();
    Q_INVOKABLE void toggleRecall();
    /// Index of a TvDisplayMode; anything else is ignored.
    Q_INVOKABLE void selectMode(int mode);
    Q_INVOKABLE void testChime();
    /// Idempotent: drops the subscriptions; running actions then stop quietly.
    Q_INVOKABLE void dispose();

Q_SIGNALS:
    void changed();
    /// A disconnection has ended: the dialog should close.
    void closeRequested();

private:
    /// True while the session that started an action is still the open one.
    bool isCurrent(quint64 session) const { return !m_disposed && m_open && m_session == session; }
    /// Marks an action as running and gives its session; none when it runs already or cannot run.
    std::optional<quint64> start(bool &running);
    void notify();

    QPointer<KorvaSatelliteClient> m_client;
    QPointer<TvBoardController> m_controller;
    QMetaObject::Connection m_clientSubscription;
    QMetaObject::Connection m_controllerSubscription;
    bool m_open = false;
    quint64 m_session = 0;
    bool m_refreshing = false;
    bool m_disconnecting = false;
    bool m_disposed = false;
};
