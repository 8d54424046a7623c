/*
 * Decides which order the call board puts in its spotlight, when it chimes, speaks or recalls a
 * number, and when the promo slides take over. Orders stay in the client's views; this class keeps
 * only the pinned order, the queue waiting behind it, the ready times and the settings. Client
 * signals and three timers drive it, and changes of that state are announced through changed().
 * The minimum-live timer is the gate between calls: while it runs, a newly ready order or a recall
 * queues in m_waiting instead of replacing the one shown. Once dispose() has run, the slots and
 * setters return without effect.
 */
#include "tv_board_controller.h"

#include <QTimer>

#include "preference_store.h"
#include "tv_board_tokens.h"

// The automatic case leaves the switch to share the last return, so a value outside the
// enumeration is also stored as "auto".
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

// Reads what tvDisplayModeCode() writes, ignoring case and surrounding blanks: " Board " gives
// board. Anything else, an empty or unknown code included, gives automatic, so a damaged setting
// cannot force a mode.
TvDisplayMode tvDisplayModeFromCode(const QString &code)
{
    const QString normalized = code.trimmed().toLower();
    if (normalized == u"board")
        return TvDisplayMode::board;
    if (normalized == u"diaporama")
        return TvDisplayMode::diaporama;
    return TvDisplayMode::automatic;
}

TvBoardController::TvBoardController(KorvaSatelliteClient *client,
                                     std::shared_ptr<PreferenceStore> preferences,
                                     std::chrono::milliseconds spotlightDuration, QObject *parent)
    : QObject(parent)
    , spotlightDuration(spotlightDuration)
    , m_client(client)
    , m_preferences(std::move(preferences))
{
    // Set before the first tick, because onClockTick() compares against m_now to find out whether
    // the minute changed.
    m_now = clock();
    if (m_client) {
        m_changedSubscription =
            connect(m_client, &KorvaSatelliteClient::changed, this, &TvBoardController::onClientChanged);
        m_readySubscription =
            connect(m_client, &KorvaSatelliteClient::orderReady, this, &TvBoardController::onOrderReady);
    }

    m_clockTimer = new QTimer(this);
    connect(m_clockTimer, &QTimer::timeout, this, &TvBoardController::onClockTick);
    m_spotlightTimer = new QTimer(this);
    m_spotlightTimer->setSingleShot(true);
    connect(m_spotlightTimer, &QTimer::timeout, this, &TvBoardController::onSpotlightElapsed);
    m_minimumLiveTimer = new QTimer(this);
    m_minimumLiveTimer->setSingleShot(true);
    connect(m_minimumLiveTimer, &QTimer::timeout, this, &TvBoardController::onMinimumLiveElapsed);

    // The timers have to exist by now: startClock() returns without doing anything when
    // m_clockTimer is null.
    startClock();
    // The store answers at once, so the first frame already shows the stored settings.
    loadPreferences();
}

TvBoardController::~TvBoardController()
{
    dispose();
}

// ---- lists read from the client ----------------------------------------------------------------

namespace {
// Gives the getters that return a reference something that outlives the call when there is no
// client.
const QList<KitchenOrder> &noOrders()
{
    static const QList<KitchenOrder> none;
    return none;
}
} // namespace

const QList<KitchenOrder> &TvBoardController::readyOrders() const
{
    return m_client ? m_client->boardViews().ready() : noOrders();
}

const QList<KitchenOrder> &TvBoardController::preparingOrders() const
{
    return m_client ? m_client->boardViews().preparing() : noOrders();
}

// Without a client no order counts as ready, so queued calls and recalls are dropped rather than
// presented.
bool TvBoardController::isReady(const QString &orderId) const
{
    return m_client && m_client->boardViews().rowOf(BoardOrderViews::Column::ready, orderId) >= 0;
}

// Returns -1 only for an empty ready list. A list that is not empty implies a client, which is why
// m_client is used below without a check. A pinned order at row 3 gives 3; once it has left the
// list, the result falls back to 0.
qsizetype TvBoardController::spotlightReadyRow() const
{
    if (readyOrders().isEmpty())
        return -1;
    // The ready list's copy of the pinned order, else the first.
    if (m_pinned) {
        const qsizetype row = m_client->boardViews().rowOf(BoardOrderViews::Column::ready, m_pinned->id());
        if (row >= 0)
            return row;
    }
    return 0;
}

std::optional<KitchenOrder> TvBoardController::spotlightOrder() const
{
    const qsizetype row = spotlightReadyRow();
    if (row >= 0)
        return readyOrders().at(row);
    // Reached only with an empty ready list: the copy taken from the signal keeps the announced
    // order on screen until its live spotlight ends or the order is dropped by onClientChanged().
    if (m_liveSpotlight && m_pinned)
        return m_pinned;
    return std::nullopt;
}

// No spotlight gives an empty list, not the whole ready list. For the callers here that loses
// nothing, since spotlightOrder() is empty only when no order is ready.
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
    return allBut(readyOrders(), spotlightOrder());
}

// Takes the lists and the spotlight once and derives the rest from those copies, so the parts of
// one view agree with each other: the spotlighted order does not turn up among the secondary ones.
TvBoardView TvBoardController::view() const
{
    TvBoardView view;
    view.preparing = preparingOrders();
    view.ready = readyOrders();
    view.spotlight = spotlightOrder();
    view.secondaryReady = allBut(view.ready, view.spotlight);
    view.liveSpotlight = m_liveSpotlight && view.spotlight.has_value();
    view.showsDiaporama = showsDiaporamaWith(view.preparing.isEmpty() && view.ready.isEmpty());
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

// The active slides of promoBanners() come first; activePromoBanners() is asked only when there
// are none. The automatic mode looks at activePromoSlides() alone, so these fallback slides do not
// bring up the diaporama by themselves, but they can fill it when that mode is chosen.
QList<KioskPromoBanner> TvBoardController::effectiveDiaporamaSlides() const
{
    QList<KioskPromoBanner> own = activePromoSlides();
    if (!own.isEmpty() || !m_client)
        return own;
    return m_client->visualIdentity().activePromoBanners();
}

bool TvBoardController::shouldShowDiaporama() const
{
    return showsDiaporamaWith(preparingOrders().isEmpty() && readyOrders().isEmpty());
}

bool TvBoardController::showsDiaporamaWith(bool boardEmpty) const
{
    switch (m_displayMode) {
    case TvDisplayMode::diaporama:
        return true;
    case TvDisplayMode::board:
        return false;
    case TvDisplayMode::automatic:
        break;
    }
    // In automatic mode one order, preparing or ready, is enough to keep the board up, and an
    // empty board stays up as well when there is no active slide to show.
    return boardEmpty && !activePromoSlides().isEmpty();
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
    // Listeners are told before the value is written, so a store that throws costs only the
    // persistence, not the change on screen.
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
    // Relies on automatic being the first enumerator and diaporama the last, with no gaps between;
    // a mode added outside that range would be ignored here.
    if (index < static_cast<int>(TvDisplayMode::automatic) ||
        index > static_cast<int>(TvDisplayMode::diaporama))
        return;
    setDisplayMode(static_cast<TvDisplayMode>(index));
}

void TvBoardController::setAudioChimeEnabled(bool enabled)
{
    if (m_disposed || enabled == m_audioChimeEnabled)
        return;
    m_audioChimeEnabled = enabled;
    safeNotifyListeners();
    storeBoolean(audioChimeKey(), enabled);
}

void TvBoardController::setVoiceCallsEnabled(bool enabled)
{
    if (m_disposed || enabled == m_voiceCallsEnabled)
        return;
    m_voiceCallsEnabled = enabled;
    safeNotifyListeners();
    storeBoolean(voiceCallsKey(), enabled);
}

// Ready times are recorded even while recalls are off. Turning them on can therefore call an order
// that is already overdue at one of the next ticks.
void TvBoardController::setRecallEnabled(bool enabled)
{
    if (m_disposed || enabled == m_recallEnabled)
        return;
    m_recallEnabled = enabled;
    safeNotifyListeners();
    storeBoolean(recallKey(), enabled);
}

void TvBoardController::storeBoolean(const QString &key, bool value)
{
    if (!m_preferences)
        return;
    try {
        m_preferences->setBoolean(key, value);
    } catch (const std::exception &) {
        // The value in memory stays authoritative for the life of the board.
    }
}

// Counts a recall from the moment it is due, so an order still queued behind another call is
// already listed.
QStringList TvBoardController::recalledIds() const
{
    QStringList ids;
    for (auto entry = m_readySince.constBegin(); entry != m_readySince.constEnd(); ++entry) {
        if (entry->recalls > 0)
            ids.append(entry.key());
    }
    return ids;
}

bool TvBoardController::isRecalled(const QString &orderId) const
{
    const auto found = m_readySince.constFind(orderId);
    return found != m_readySince.constEnd() && found->recalls > 0;
}

// Plays even when the chime is switched off; only a disposed board stays silent.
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

// Runs from the destructor and may be called earlier; the second call returns at once. The flag is
// set before anything is torn down, so a slot or setter reached meanwhile already sees a disposed
// board.
void TvBoardController::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    disconnect(m_changedSubscription);
    // What is being said stops with the board.
    callVoice.reset();
    m_readySince.clear();
    // Holds the addresses of the members, so that the loop can null them too; the null checks
    // elsewhere then keep a stopped timer from being started again.
    for (QPointer<QTimer> *timer : {&m_clockTimer, &m_spotlightTimer, &m_minimumLiveTimer}) {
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
    // Gathers all differences into one signal. It is also sent when a later read throws, because
    // the settings applied before that have already changed.
    bool modified = false;
    try {
        const std::optional<bool> chime = m_preferences->boolean(audioChimeKey());
        const std::optional<QString> code = m_preferences->string(displayModeKey());
        const std::optional<bool> burnIn = m_preferences->boolean(burnInProtectionKey());
        if (burnIn && *burnIn != m_burnInProtection) {
            m_burnInProtection = *burnIn;
            modified = true;
        }
        const std::optional<bool> voice = m_preferences->boolean(voiceCallsKey());
        if (voice && *voice != m_voiceCallsEnabled) {
            m_voiceCallsEnabled = *voice;
            modified = true;
        }
        const std::optional<bool> recall = m_preferences->boolean(recallKey());
        if (recall && *recall != m_recallEnabled) {
            m_recallEnabled = *recall;
            modified = true;
        }
        // A recall sooner than half a minute would call an order before anyone could reach the counter.
        if (const std::optional<qint64> after = m_preferences->integer(recallAfterKey());
            after && *after >= 30)
            m_recallAfter = std::chrono::seconds(*after);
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
        // The defaults (chime on, automatic, burn-in protection on) stay.
    }
    if (modified)
        safeNotifyListeners();
}

void TvBoardController::onClientChanged()
{
    if (m_disposed)
        return;
    // Done first, so that orders which left the ready list are out of the queue before the next
    // one is chosen.
    forgetNotReady();
    if (m_pinned) {
        // The order stays pinned after its live spotlight has ended, for as long as it is ready;
        // only its leaving the list releases it here. Both timers are stopped because a minimum
        // time still running would make the next ready order wait behind a number that is gone.
        if (!isReady(m_pinned->id())) {
            if (m_spotlightTimer)
                m_spotlightTimer->stop();
            if (m_minimumLiveTimer)
                m_minimumLiveTimer->stop();
            m_pinned.reset();
            m_liveSpotlight = false;
            // Collected already, the next waiting number need not wait for a time that no longer runs.
            if (presentNextWaiting())
                return;
        }
    }
    // Remembered as shown, so that the next clock tick does not announce the same marks again.
    m_shownRecentlyReady = recentlyReadyIds();
    safeNotifyListeners();
}

void TvBoardController::onOrderReady(const KitchenOrder &order)
{
    if (m_disposed || !order.isVisibleOnTv())
        return;
    // An order that becomes ready again replaces its old entries: its "new" mark and its recall
    // times start over from now.
    m_readyAt.insert(order.id(), clock().toMSecsSinceEpoch());
    m_readySince.insert(order.id(), ReadySince{order, clock()});
    // forgetNotReady() removes orders from the queue but leaves their recall marks. Without this
    // line, an order that comes back would be shown with the shorter recall timing instead of as a
    // first call.
    m_waitingRecalls.remove(order.id());
    if (m_minimumLiveTimer && m_minimumLiveTimer->isActive()) {
        // Two orders ready at once get two spotlights: this one waits its turn, newest last.
        m_waiting.removeIf([&order](const KitchenOrder &waiting) { return waiting.id() == order.id(); });
        m_waiting.append(order);
        m_shownRecentlyReady = recentlyReadyIds();
        safeNotifyListeners();
        return;
    }
    present(order);
}

void TvBoardController::present(const KitchenOrder &order, bool recall)
{
    m_pinned = order;
    m_liveSpotlight = true;
    // Grows with every presentation, also when the same order is shown again, so a recall can be
    // told from the call before it.
    ++m_spotlightSequence;
    if (m_spotlightTimer)
        m_spotlightTimer->start(recall ? recallSpotlightDuration : spotlightDuration);
    // For a recall the smaller of the two durations is taken, so the gate for the next number
    // never stays closed longer than the recall's own spotlight.
    if (m_minimumLiveTimer)
        m_minimumLiveTimer->start(recall ? std::min(minimumLiveDuration, recallSpotlightDuration)
                                         : minimumLiveDuration);
    if (m_audioChimeEnabled)
        playChime();
    if (m_voiceCallsEnabled && callVoice) {
        try {
            callVoice->call(order);
        } catch (...) {
            // A voice that fails must never reach the board.
        }
    }
    m_shownRecentlyReady = recentlyReadyIds();
    safeNotifyListeners();
}

// Takes the queue from its front and skips orders no longer ready. True means that present() has
// already notified the listeners, so the caller need not.
bool TvBoardController::presentNextWaiting()
{
    while (!m_waiting.isEmpty()) {
        const KitchenOrder next = m_waiting.takeFirst();
        // Taken out before the ready check, so that a skipped order leaves no mark behind.
        const bool recall = m_waitingRecalls.remove(next.id());
        if (isReady(next.id())) {
            present(next, recall);
            return true;
        }
    }
    return false;
}

// With nothing waiting, the current spotlight simply runs on until its own timer ends it;
// otherwise the next number replaces it now.
void TvBoardController::onMinimumLiveElapsed()
{
    if (!m_disposed)
        presentNextWaiting();
}

void TvBoardController::forgetNotReady()
{
    // Both hold the few orders announced lately: each is looked up in the views, the ready list is not
    // walked.
    m_waiting.removeIf([this](const KitchenOrder &order) { return !isReady(order.id()); });
    m_readySince.removeIf(
        [this](QHash<QString, ReadySince>::iterator entry) { return !isReady(entry.key()); });
    // An entry exactly recentlyReadyDuration old is dropped, matching the strict comparison in
    // isRecentlyReady(), which no longer counts it as new at that age.
    const qint64 oldest = clock().toMSecsSinceEpoch() - recentlyReadyDuration.count();
    m_readyAt.removeIf([&](QHash<QString, qint64>::iterator entry) {
        return !isReady(entry.key()) || entry.value() <= oldest;
    });
}

// Empty both while connected and when the client has no time of last contact to give. Whole
// seconds, rounded down: 1999 ms gives 1.
std::optional<qint64> TvBoardController::silentSeconds() const
{
    if (!m_client || m_client->isConnected())
        return std::nullopt;
    const std::optional<qint64> silence = m_client->millisecondsSinceHeard();
    return silence ? std::optional<qint64>(*silence / 1000) : std::nullopt;
}

bool TvBoardController::isRecentlyReady(const QString &orderId) const
{
    const auto found = m_readyAt.constFind(orderId);
    return found != m_readyAt.constEnd() &&
           clock().toMSecsSinceEpoch() - found.value() < recentlyReadyDuration.count();
}

QStringList TvBoardController::recentlyReadyIds() const
{
    // The clock read once for every order, not once for each.
    const qint64 now = clock().toMSecsSinceEpoch();
    QStringList ids;
    for (auto entry = m_readyAt.constBegin(); entry != m_readyAt.constEnd(); ++entry) {
        if (now - entry.value() < recentlyReadyDuration.count())
            ids.append(entry.key());
    }
    // The hash has no fixed order. Sorted, two lists of the same orders compare equal in
    // onClockTick(), which would otherwise see changes where there are none.
    ids.sort();
    return ids;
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
    // A "new" mark that ran out, or the silence of the master growing by a step, is a change of the
    // board, like a new minute.
    const QStringList recent = recentlyReadyIds();
    // The wording is compared, not the seconds, so a silence that grows within one step of the
    // text causes no signal.
    const QString offline = TvBoardTokens::offlineDuration(silentSeconds().value_or(-1));
    const bool marksChanged = recent != m_shownRecentlyReady || offline != m_shownOfflineDuration;
    m_shownRecentlyReady = recent;
    m_shownOfflineDuration = offline;
    // The year counts too, so that a clock set back or forward by exactly a year still refreshes.
    const bool sameMinute =
        day == shownDay && time.hour() == shownTime.hour() && time.minute() == shownTime.minute();
    // m_now moves only when the minute does: from 12:00:10 it stays put until the first tick at
    // 12:01, and its seconds are not current in between.
    if (!sameMinute)
        m_now = current;
    if (!sameMinute || marksChanged)
        safeNotifyListeners();
    // Checked at every tick, after the board has been refreshed, not only when the minute changes.
    recallUncollected();
}

// Calls an order that stays ready at most twice more, both times counted from when it became
// ready. With m_recallAfter at 120 s the first recall is due at 120 s and the second at 240 s,
// however long the first had to queue.
void TvBoardController::recallUncollected()
{
    if (!m_recallEnabled || m_readySince.isEmpty())
        return;
    const QDateTime now = clock();
    const qint64 after = std::chrono::milliseconds(m_recallAfter).count();
    for (auto entry = m_readySince.begin(); entry != m_readySince.end(); ++entry) {
        // Served or removed by the master meanwhile: nobody is to be called.
        if (entry->recalls >= 2 || !isReady(entry.key()))
            continue;
        if (entry->since.msecsTo(now) < after * (entry->recalls + 1))
            continue;
        // Counted before the call goes out, so that listeners told by it already see the order as
        // recalled, and the next tick does not call it again for the same step.
        ++entry->recalls;
        // A copy, because present() runs listeners and sounds; a listener that disposes of the
        // board clears m_readySince and with it this entry.
        const KitchenOrder order = entry->order;
        if (m_minimumLiveTimer && m_minimumLiveTimer->isActive()) {
            // Another number is being called: this one takes its turn after it.
            m_waiting.removeIf([&order](const KitchenOrder &waiting) { return waiting.id() == order.id(); });
            m_waiting.append(order);
            m_waitingRecalls.insert(order.id());
            // The order is not in the spotlight yet, but isRecalled() has become true for it,
            // which is already a change to show.
            safeNotifyListeners();
        } else {
            present(order, true);
        }
        // One call at a time: the next one due is called at the next tick, or after this one's turn.
        return;
    }
}

void TvBoardController::onSpotlightElapsed()
{
    if (m_disposed)
        return;
    // m_pinned is kept: while the order is ready it stays in the spotlight place, only no longer
    // as a live call.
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

// The one place that emits changed(), so that nothing is announced once the board is disposed.
void TvBoardController::safeNotifyListeners()
{
    if (!m_disposed)
        Q_EMIT changed();
}
