#pragma once

#include <chrono>
#include <memory>
#include <QJsonArray>
#include <QPointer>
#include <QQmlEngine>
#include <QQuickView>
#include <QSize>

#include "korva_satellite_client.h"
#include "tv_board_controller.h"

class MemoryPreferenceStore;
class KorvaKeyMap;
class MasterNetworkAccessFactory;

/// @brief A satellite client whose mirror and link state a harness sets directly.
class BoardHarnessClient : public KorvaSatelliteClient {
public:
    using KorvaSatelliteClient::handleWsMessage;
    using KorvaSatelliteClient::KorvaSatelliteClient;
    using KorvaSatelliteClient::safeNotifyListeners;
    using KorvaSatelliteClient::setConnectionState;

    QCoro::Task<> startDiscovery() override { co_return; }
};

/// @brief A chime that only counts.
class CountingSoundCue : public KorvaSoundCue {
public:
    void play() override { ++plays; }
    int plays = 0;
};

/// @brief The call board alone in a window, over the demo restaurant, for tests, benchmarks and the
/// scene renderer.
///
/// Orders are replaced with ORDER_CALLING_UPDATE frames, as the master sends them, so the board sees
/// exactly what it sees in service. The clock is the harness's own and only moves when told.
class BoardHarness {
public:
    explicit BoardHarness(std::chrono::milliseconds spotlightDuration = std::chrono::seconds(10));
    ~BoardHarness();

    /// Pick-up tickets: `preparing` in preparation (oldest first), then `ready` ready ones (newest last).
    static QJsonArray counterOrders(int preparing, int ready);
    static QString orderId(int index) { return QStringLiteral("ko-%1").arg(index); }

    void setOrders(int preparing, int ready);
    /// Sends one frame to the client as if it came from the master.
    void receive(const QString &frame);
    /// The order with that id becomes the new announcement (as an order-ready event does).
    void announce(const QString &orderId);
    void setConnected(bool connected);
    /// The link is down and the master has been silent that long.
    void setSilence(std::chrono::seconds silence);
    void setDisplayMode(TvDisplayMode mode) { m_controller->setDisplayMode(mode); }
    /// The brand's promotional slides become these (as the master's identity update sends them).
    void setSlides(const QJsonArray &banners);
    /// A slide as the master writes it, with a picture and how it is shown.
    static QJsonObject pictureSlide(const QString &id, const QString &imagePath, const QString &mediaFit,
                                    const QString &transitionStyle, int durationSeconds = 6);
    /// Moves the board's clock and lets the controller see it.
    void setNow(const QDateTime &now);
    const QDateTime &now() const { return m_now; }

    /// Builds the screen in a window of that size and shows it; false when the QML fails to load.
    bool show(QSize size, bool rightToLeft = false);
    QQuickView *window() const { return m_view.get(); }
    QQuickItem *screen() const;
    QQuickItem *find(const QString &objectName) const;

    BoardHarnessClient *client() const { return m_client; }
    TvBoardController *controller() const { return m_controller; }
    const std::shared_ptr<MemoryPreferenceStore> &preferences() const { return m_preferences; }
    int chimes() const { return m_chimes->plays; }

private:
    std::shared_ptr<MemoryPreferenceStore> m_preferences;
    std::shared_ptr<CountingSoundCue> m_chimes;
    QDateTime m_now;
    qint64 m_monotonicMs = 1'000'000;
    QPointer<BoardHarnessClient> m_client;
    QPointer<TvBoardController> m_controller;
    /// The network access of the application's engine; outlives every view.
    std::unique_ptr<MasterNetworkAccessFactory> m_networkAccess;
    std::unique_ptr<QQuickView> m_view;
    QPointer<QQuickItem> m_screen;
};
