#include "tv_board_controller.h"

#include <algorithm>

#include <QTimer>

#include "preference_store.h"

QString tvDisplayModeCode(TvDisplayMode mode)
{
    switch (mode) {
    case TvDisplayMode::board:
        return QStringLiteral("board");
    case TvDisplayMode::diaporama:
        return QStringLiteral("diaporama");
    case TvDisplayMode::automatic:
        break;
    }
    return QStringLiteral("auto");
}

TvDisplayMode tvDisplayModeFromCode(const QString &code)
{
    const QString normalized = code.trimmed().toLower();
    if (normalized == u"board")
        return TvDisplayMode::board;
    if (normalized == u"diaporama")
        return TvDisplayMode::diaporama;
    return TvDisplayMode::automatic;
}

TvBoardController::TvBoardController(KorvaSatelliteClient *client, std::shared_ptr<PreferenceStore> preferences,
                                     std::chrono::milliseconds spotlightDuration, QObject *parent)
    : QObject(parent)
    , spotlightDuration(spotlightDuration)
    , m_client(client)
    , m_preferences(std::move(preferences))
{
    m_now = clock();
    if (m_client) {
        m_changedSubscription = connect(m_client, &KorvaSatelliteClient::changed, this, &TvBoardController::onClientChanged);
        m_readySubscription = connect(m_client, &KorvaSatelliteClient::orderReady, this, &TvBoardController::onOrderReady);
    }

    m_clockTimer = new QTimer(this);
    connect(m_clockTimer, &QTimer::timeout, this, &TvBoardController::onClockTick);
    m_spotlightTimer = new QTimer(this);
    m_spotlightTimer->setSingleShot(true);
    connect(m_spotlightTimer, &QTimer::timeout, this, &TvBoardController::onSpotlightElapsed);

    startClock();
    // The store answers at once, so the first frame already shows the stored settings.
    loadPreferences();
}

TvBoardController::~TvBoardController()
{
    dispose();
}

// ---- derived lists ----------------------------------------------------------------------------

QList<KitchenOrder> TvBoardController::readyOrders() const
{
    return m_client ? m_client->counterReadyOrders() : QList<KitchenOrder>();
}

QList<KitchenOrder> TvBoardController::preparingOrders() const
{
    return m_client ? m_client->counterPreparingOrders() : QList<KitchenOrder>();
}

std::optional<KitchenOrder> TvBoardController::spotlightAmong(const QList<KitchenOrder> &ready) const
{
    if (ready.isEmpty()) {
        if (m_liveSpotlight && m_pinned)
            return m_pinned;
        return std::nullopt;
    }
    if (m_pinned) {
        // The ready list's copy carries the latest data of the pinned order.
        for (const KitchenOrder &order : ready) {
            if (order.id() == m_pinned->id())
                return order;
        }
    }
    return ready.first();
}

std::optional<KitchenOrder> TvBoardController::spotlightOrder() const
{
    return spotlightAmong(readyOrders());
}

QList<KitchenOrder> TvBoardController::allBut(const QList<KitchenOrder> &ready,
                                              const std::optional<KitchenOrder> &spotlight)
{
    QList<KitchenOrder> result;
    if (!spotlight)
        return result;
    for (const KitchenOrder &order : ready) {
        if (order.id() != spotlight->id())
            result.append(order);
    }
    return result;
}

QList<KitchenOrder> TvBoardController::secondaryReadyOrders() const
{
    const QList<KitchenOrder> ready = readyOrders();
    return allBut(ready, spotlightAmong(ready));
}

TvBoardView TvBoardController::view() const
{
    TvBoardView view;
    view.preparing = preparingOrders();
    view.ready = readyOrders();
    view.spotlight = spotlightAmong(view.ready);
    view.secondaryReady = allBut(view.ready, view.spotlight);
    view.liveSpotlight = m_liveSpotlight && view.spotlight.has_value();
    view.showsDiaporama = showsDiaporamaWith(view.preparing, view.ready);
    return view;
}

QList<KioskPromoBanner> TvBoardController::activePromoSlides() const
{
    QList<KioskPromoBanner> result;
    if (!m_client)
        return result;
    for (const KioskPromoBanner &slide : m_client->visualIdentity().promoBanners()) {
        if (slide.isActive())
            result.append(slide);
    }
    return result;
}

QList<KioskPromoBanner> TvBoardController::effectiveDiaporamaSlides() const
{
    QList<KioskPromoBanner> own = activePromoSlides();
    if (!own.isEmpty() || !m_client)
        return own;
    return m_client->visualIdentity().activePromoBanners();
}

bool TvBoardController::shouldShowDiaporama() const
{
    return showsDiaporamaWith(preparingOrders(), readyOrders());
}

bool TvBoardController::showsDiaporamaWith(const QList<KitchenOrder> &preparing, const QList<KitchenOrder> &ready) const
{
    switch (m_displayMode) {
    case TvDisplayMode::diaporama:
        return true;
    case TvDisplayMode::board:
        return false;
    case TvDisplayMode::automatic:
        break;
    }
    return preparing.isEmpty() && ready.isEmpty() && !activePromoSlides().isEmpty();
}

bool TvBoardController::isLiveSpotlightActive() const
{
    return m_liveSpotlight && spotlightOrder().has_value();
}

QString TvBoardController::spotlightOrderId() const
{
    const std::optional<KitchenOrder> spotlight = spotlightOrder();
    return spotlight ? spotlight->id() : QString();
}

// ---- operations -------------------------------------------------------------------------------

void TvBoardController::setDisplayMode(TvDisplayMode mode)
{
    if (m_disposed || mode == m_displayMode)
        return;
    m_displayMode = mode;
    safeNotifyListeners();
    if (!m_preferences)
        return;
    try {
        m_preferences->setString(displayModeKey(), tvDisplayModeCode(mode));
    } catch (const std::exception &) {
        // The value in memory stays authoritative for the life of the board.
    }
}

void TvBoardController::setDisplayModeIndex(int index)
{
    if (index < static_cast<int>(TvDisplayMode::automatic) || index > static_cast<int>(TvDisplayMode::diaporama))
        return;
    setDisplayMode(static_cast<TvDisplayMode>(index));
}

void TvBoardController::setAudioChimeEnabled(bool enabled)
{
    if (m_disposed || enabled == m_audioChimeEnabled)
        return;
    m_audioChimeEnabled = enabled;
    safeNotifyListeners();
    if (!m_preferences)
        return;
    try {
        m_preferences->setBoolean(audioChimeKey(), enabled);
    } catch (const std::exception &) {
        // The value in memory stays authoritative for the life of the board.
    }
}

void TvBoardController::testAudioChime()
{
    if (!m_disposed)
        playChime();
}

void TvBoardController::startClock()
{
    if (m_disposed || !m_clockTimer)
        return;
    m_clockTimer->stop();
    m_clockTimer->start(clockInterval);
}

void TvBoardController::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    disconnect(m_changedSubscription);
    for (QPointer<QTimer> *timer : {&m_clockTimer, &m_spotlightTimer}) {
        if (*timer) {
            (*timer)->stop();
            // Later, since dispose() may run inside the timer's own timeout.
            (*timer)->deleteLater();
        }
        *timer = nullptr;
    }
    disconnect(m_readySubscription);
}

// ---- private ----------------------------------------------------------------------------------

void TvBoardController::loadPreferences()
{
    if (m_disposed || !m_preferences)
        return;
    bool modified = false;
    try {
        const std::optional<bool> chime = m_preferences->boolean(audioChimeKey());
        const std::optional<QString> code = m_preferences->string(displayModeKey());
        if (chime && *chime != m_audioChimeEnabled) {
            m_audioChimeEnabled = *chime;
            modified = true;
        }
        if (code) {
            const TvDisplayMode mode = tvDisplayModeFromCode(*code);
            if (mode != m_displayMode) {
                m_displayMode = mode;
                modified = true;
            }
        }
    } catch (const std::exception &) {
        // The defaults (chime on, automatic) stay.
    }
    if (modified)
        safeNotifyListeners();
}

void TvBoardController::onClientChanged()
{
    if (m_disposed)
        return;
    if (m_pinned) {
        const QList<KitchenOrder> ready = readyOrders();
        const bool stillReady = std::any_of(ready.cbegin(), ready.cend(),
                                            [this](const KitchenOrder &order) { return order.id() == m_pinned->id(); });
        if (!stillReady) {
            if (m_spotlightTimer)
                m_spotlightTimer->stop();
            m_pinned.reset();
            m_liveSpotlight = false;
        }
    }
    safeNotifyListeners();
}

void TvBoardController::onOrderReady(const KitchenOrder &order)
{
    if (m_disposed || !order.isVisibleOnTv())
        return;
    m_pinned = order;
    m_liveSpotlight = true;
    ++m_spotlightSequence;
    if (m_spotlightTimer) {
        m_spotlightTimer->stop();
        m_spotlightTimer->start(spotlightDuration);
    }
    if (m_audioChimeEnabled)
        playChime();
    safeNotifyListeners();
}

void TvBoardController::onClockTick()
{
    if (m_disposed)
        return;
    const QDateTime current = clock();
    const QDate day = current.date();
    const QTime time = current.time();
    const QDate shownDay = m_now.date();
    const QTime shownTime = m_now.time();
    // The year counts too, so that a clock set back or forward by exactly a year still refreshes.
    if (day == shownDay && time.hour() == shownTime.hour() && time.minute() == shownTime.minute())
        return;
    m_now = current;
    safeNotifyListeners();
}

void TvBoardController::onSpotlightElapsed()
{
    if (m_disposed)
        return;
    m_liveSpotlight = false;
    safeNotifyListeners();
}

void TvBoardController::playChime()
{
    if (!soundCue)
        return;
    try {
        soundCue->play();
    } catch (...) {
        // A chime that fails must never reach the board.
    }
}

void TvBoardController::safeNotifyListeners()
{
    if (!m_disposed)
        Q_EMIT changed();
}
