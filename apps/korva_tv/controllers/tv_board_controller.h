#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QString>

#include <QtQml/qqmlregistration.h>

#include "korva_satellite_client.h"
#include "korva_sound_cue.h"
#include "tv_call_announcer.h"

class PreferenceStore;
class QTimer;

/// What the call board shows; the member index is the order of the settings dialog's choices.
enum class TvDisplayMode {
    automatic = 0, ///< the departure board while there are orders, the slideshow when the restaurant is quiet
    board = 1,     ///< always the departure board
    diaporama = 2, ///< always the slideshow
};

/// The stored code: "auto", "board" or "diaporama".
QString tvDisplayModeCode(TvDisplayMode mode);
/// Trims and lower-cases; "board" and "diaporama" name their modes, anything else gives automatic.
TvDisplayMode tvDisplayModeFromCode(const QString &code);

/// @brief Everything the board shows of the client at one moment, derived in one pass.
struct TvBoardView {
    QList<KitchenOrder> preparing;
    QList<KitchenOrder> ready;
    std::optional<KitchenOrder> spotlight;
    QList<KitchenOrder> secondaryReady;
    bool liveSpotlight = false;
    bool showsDiaporama = false;
};

/// @brief The model behind the call board: the order columns, the spotlight, the clock and the two settings.
///
/// Listens to the client (it never disposes it), reads its lists from the client's board views (kept up
/// to date by the client, read in place, never derived here), chimes when an order becomes ready and
/// keeps the display mode and the chime in the preference store. Every change ends in one changed()
/// emission; nothing is emitted once disposed.
class TvBoardController : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The call board screen creates its controller")

    Q_PROPERTY(KorvaSatelliteClient *client READ client CONSTANT)
    Q_PROPERTY(int displayMode READ displayModeIndex WRITE setDisplayModeIndex NOTIFY changed)
    Q_PROPERTY(QString displayModeCode READ displayModeCode NOTIFY changed)
    Q_PROPERTY(bool audioChimeEnabled READ audioChimeEnabled WRITE setAudioChimeEnabled NOTIFY changed)
    /// The slow orbit and the dimming that keep a static board from marking the panel.
    Q_PROPERTY(bool burnInProtection READ burnInProtection NOTIFY changed)
    /// Each call is also said aloud, after its chime.
    Q_PROPERTY(bool voiceCallsEnabled READ voiceCallsEnabled WRITE setVoiceCallsEnabled NOTIFY changed)
    /// An order left uncollected is called again, twice at most.
    Q_PROPERTY(bool recallEnabled READ recallEnabled WRITE setRecallEnabled NOTIFY changed)
    Q_PROPERTY(QDateTime now READ now NOTIFY changed)
    Q_PROPERTY(int spotlightSequence READ spotlightSequence NOTIFY changed)
    Q_PROPERTY(bool isLiveSpotlightActive READ isLiveSpotlightActive NOTIFY changed)
    Q_PROPERTY(QString spotlightOrderId READ spotlightOrderId NOTIFY changed)
    Q_PROPERTY(bool shouldShowDiaporama READ shouldShowDiaporama NOTIFY changed)
    Q_PROPERTY(bool disposed READ isDisposed NOTIFY changed)

public:
    static QString displayModeKey() { return QStringLiteral("korva_tv_display_mode"); }
    static QString audioChimeKey() { return QStringLiteral("korva_tv_audio_chime_enabled"); }
    static QString burnInProtectionKey() { return QStringLiteral("korva_tv_burn_in_protection"); }
    static QString voiceCallsKey() { return QStringLiteral("korva_tv_voice_enabled"); }
    static QString recallKey() { return QStringLiteral("korva_tv_recall_enabled"); }
    static QString recallAfterKey() { return QStringLiteral("korva_tv_recall_after_seconds"); }

    /// Subscribes to the client, starts the clock and reads the two stored settings.
    TvBoardController(KorvaSatelliteClient *client, std::shared_ptr<PreferenceStore> preferences,
                      std::chrono::milliseconds spotlightDuration = std::chrono::seconds(10),
                      QObject *parent = nullptr);
    ~TvBoardController() override;

    KorvaSatelliteClient *client() const { return m_client; }

    // ---- read from the client's views ---------------------------------------------------------
    /// The client's ready tickets, in its order (its own list: hold no copy across a change).
    const QList<KitchenOrder> &readyOrders() const;
    /// The client's tickets in preparation, in its order (its own list: hold no copy across a change).
    const QList<KitchenOrder> &preparingOrders() const;
    /// The client's views with the steps they take; null without a client.
    const BoardOrderViews *boardViews() const { return m_client ? &m_client->boardViews() : nullptr; }
    /// The ready list's copy of the pinned order, else the first ready order; with nothing ready, the
    /// pinned order while the spotlight is live.
    std::optional<KitchenOrder> spotlightOrder() const;
    /// The row of spotlightOrder() in readyOrders(); -1 when nothing is ready.
    qsizetype spotlightReadyRow() const;
    /// The ready orders but the spotlight one; empty without a spotlight order. Built on each call.
    QList<KitchenOrder> secondaryReadyOrders() const;
    /// The identity's own slides that are active, in their order.
    QList<KioskPromoBanner> activePromoSlides() const;
    /// activePromoSlides, else the identity's active banners (which fall back to the built-in slides).
    QList<KioskPromoBanner> effectiveDiaporamaSlides() const;
    /// diaporama: always; board: never; automatic: nothing to prepare, nothing ready and own slides to show.
    bool shouldShowDiaporama() const;
    /// The lists, the spotlight and the two flags above, at one moment.
    TvBoardView view() const;

    // ---- stored values ------------------------------------------------------------------------
    TvDisplayMode displayMode() const { return m_displayMode; }
    int displayModeIndex() const { return static_cast<int>(m_displayMode); }
    QString displayModeCode() const { return tvDisplayModeCode(m_displayMode); }
    bool audioChimeEnabled() const { return m_audioChimeEnabled; }
    bool burnInProtection() const { return m_burnInProtection; }
    bool voiceCallsEnabled() const { return m_voiceCallsEnabled; }
    void setVoiceCallsEnabled(bool enabled);
    bool recallEnabled() const { return m_recallEnabled; }
    void setRecallEnabled(bool enabled);
    /// How long an order stays ready before it is called again (and again after as long once more).
    std::chrono::seconds recallAfter() const { return m_recallAfter; }
    /// The order was called again since it became ready: its tile says so.
    bool isRecalled(const QString &orderId) const;
    QStringList recalledIds() const;
    const QDateTime &now() const { return m_now; }
    int spotlightSequence() const { return m_spotlightSequence; }
    /// True from an order-ready event until spotlightDuration has elapsed, while there is a spotlight order.
    bool isLiveSpotlightActive() const;
    QString spotlightOrderId() const;
    /// The last announced order, still held for the spotlight.
    const std::optional<KitchenOrder> &pinnedSpotlightOrder() const { return m_pinned; }
    /// Orders announced while another was live for less than minimumLiveDuration, in their order.
    const QList<KitchenOrder> &waitingSpotlights() const { return m_waiting; }
    /// Announced ready less than recentlyReadyDuration ago (by the board's clock) and still ready.
    bool isRecentlyReady(const QString &orderId) const;
    /// The ids whose "new" mark shows now, sorted.
    QStringList recentlyReadyIds() const;
    /// Seconds since the master was last heard, while the link is down; none while connected.
    std::optional<qint64> silentSeconds() const;
    bool isDisposed() const { return m_disposed; }

    // ---- operations ---------------------------------------------------------------------------
    /// Ignored when disposed or unchanged; otherwise notifies, then stores the code (a failed write is
    /// ignored).
    void setDisplayMode(TvDisplayMode mode);
    /// The index form for the screen; an index naming no mode is ignored.
    void setDisplayModeIndex(int index);
    /// Ignored when disposed or unchanged; otherwise notifies, then stores the flag (a failed write is
    /// ignored).
    void setAudioChimeEnabled(bool enabled);
    /// Plays the chime once, enabled or not; never fails.
    Q_INVOKABLE void testAudioChime();
    /// (Re)starts the clock's tick with clockInterval.
    void startClock();
    /// Idempotent: drops the subscriptions and the timers; the client stays alive.
    Q_INVOKABLE void dispose();

    /// Injectable so that tests never wait on real time; read each time they are needed.
    std::function<QDateTime()> clock = [] { return QDateTime::currentDateTime(); };
    std::chrono::milliseconds spotlightDuration;
    /// Orders announced together take the spotlight one after the other, each live at least this long.
    std::chrono::milliseconds minimumLiveDuration{std::chrono::seconds(4)};
    /// How long a ready tile keeps its "new" mark.
    std::chrono::milliseconds recentlyReadyDuration{std::chrono::seconds(60)};
    /// Applied by startClock().
    std::chrono::milliseconds clockInterval{std::chrono::seconds(1)};
    std::shared_ptr<KorvaSoundCue> soundCue = KorvaSoundCue::platform();
    /// Says the calls aloud when voice calls are on; none: silent.
    std::shared_ptr<TvCallVoice> callVoice;
    /// A call again lights the order up this long.
    std::chrono::milliseconds recallSpotlightDuration{std::chrono::seconds(4)};

Q_SIGNALS:
    void changed();

private:
    void loadPreferences();
    void onClientChanged();
    void onOrderReady(const KitchenOrder &order);
    void onClockTick();
    void onSpotlightElapsed();
    /// The current spotlight had its minimum live time: the next waiting announcement takes over.
    void onMinimumLiveElapsed();
    /// Pins the order live, restarts both timers, chimes and says the call; a recall stays lit less long.
    void present(const KitchenOrder &order, bool recall = false);
    /// Calls again the orders ready longer than the recall time, then longer than twice that.
    void recallUncollected();
    void storeBoolean(const QString &key, bool value);
    /// Shows the first waiting announcement that is still ready; false when none is.
    bool presentNextWaiting();
    /// Drops what no longer applies to the ready orders: waiting announcements, "new" marks.
    void forgetNotReady();
    /// The order is the entry of a ready ticket: a look-up in the client's views, no walk.
    bool isReady(const QString &orderId) const;
    void playChime();
    static QList<KitchenOrder> allBut(const QList<KitchenOrder> &ready,
                                      const std::optional<KitchenOrder> &spotlight);
    bool showsDiaporamaWith(bool boardEmpty) const;
    void safeNotifyListeners();

    QPointer<KorvaSatelliteClient> m_client;
    std::shared_ptr<PreferenceStore> m_preferences;
    bool m_disposed = false;
    bool m_audioChimeEnabled = true;
    bool m_burnInProtection = true;
    bool m_voiceCallsEnabled = false;
    bool m_recallEnabled = true;
    std::chrono::seconds m_recallAfter{180};
    struct ReadySince {
        KitchenOrder order;
        QDateTime since;
        int recalls = 0;
    };
    /// The orders announced ready, while they stay ready: when, and how many times called again.
    QHash<QString, ReadySince> m_readySince;
    /// The waiting announcements that are calls again.
    QSet<QString> m_waitingRecalls;
    TvDisplayMode m_displayMode = TvDisplayMode::automatic;
    QDateTime m_now;
    std::optional<KitchenOrder> m_pinned;
    bool m_liveSpotlight = false;
    int m_spotlightSequence = 0;
    QPointer<QTimer> m_clockTimer;
    QPointer<QTimer> m_spotlightTimer;
    QPointer<QTimer> m_minimumLiveTimer;
    QList<KitchenOrder> m_waiting;
    /// When each order was announced ready, by the board's clock, in milliseconds since the epoch: a
    /// local time compared with another looks the time zone up each time.
    QHash<QString, qint64> m_readyAt;
    QStringList m_shownRecentlyReady;
    QString m_shownOfflineDuration;
    QMetaObject::Connection m_changedSubscription;
    QMetaObject::Connection m_readySubscription;
};
