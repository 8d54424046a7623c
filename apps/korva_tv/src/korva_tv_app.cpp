/*
 * Wires up the application's services and turns the client's connection state into the key of the
 * home screen. After start(), the client's change signal and the grace timer both lead to
 * updateHomeScreen(), the one place that picks the key and announces a switch. The screen keeper
 * follows that announcement. startClient() runs beside this as a coroutine and looks again at what
 * still exists after its wait. dispose() is final: start() does nothing afterwards.
 */
#include "korva_tv_app.h"

#include <QLoggingCategory>
#include <QQmlEngine>
#include <QTimer>

#include "display_sleep_guard.h"
#include "preference_store.h"
#include "speech_voice.h"
#include "tv_app_log.h"
#include "tv_board_controller.h"
#include "tv_call_announcer.h"
#include "tv_screen_keeper.h"

Q_LOGGING_CATEGORY(lcKorvaTvApp, "korva.tv_app")

void logTvApp(const QString &line)
{
    qCDebug(lcKorvaTvApp).noquote() << QStringLiteral("[KorvaTvApp] ") + line;
}

KorvaTvApp::Services KorvaTvApp::platformServices(std::shared_ptr<PreferenceStore> preferences)
{
    KorvaSatelliteClient::Services clientServices = KorvaSatelliteClient::platformServices();
    // Set before the lambda below copies clientServices, so that the client works on the same
    // store as the updater and the boards.
    clientServices.preferences = preferences;
    return Services{
        .preferences = preferences,
        .createClient =
            [clientServices](QObject *parent) { return new KorvaSatelliteClient(clientServices, parent); },
        .createUpdater =
            [preferences](QObject *parent) {
                return new KorvaDesktopUpdater(KorvaDesktopUpdater::platformServices(preferences), {},
                                               parent);
            },
        .createSpeaker = [] { return new KorvaSpeechVoice; },
        .createDisplaySleepGuard = &KorvaDisplaySleepGuard::createForPlatform,
    };
}

KorvaTvApp::KorvaTvApp(std::chrono::milliseconds spotlightDuration, Services services, QObject *parent)
    : QObject(parent)
    , m_spotlightDuration(spotlightDuration)
    , m_services(std::move(services))
{
}

KorvaTvApp::~KorvaTvApp()
{
    dispose();
}

void KorvaTvApp::start()
{
    if (m_started || m_disposed)
        return;
    m_started = true;

    loadOfflineGrace();
    // Made before the client is attached, because updateHomeScreen() uses the timer without a null
    // check.
    m_graceTimer = new QTimer(this);
    m_graceTimer->setSingleShot(true);
    connect(m_graceTimer, &QTimer::timeout, this, [this] {
        // Set before the update, so that boardRidesOutTheBlip() no longer holds the board.
        m_graceExpired = true;
        updateHomeScreen();
    });

    m_localeNotifier = new KorvaLocaleNotifier(KorvaLocaleNotifier::french(), this);
    connect(m_localeNotifier, &KorvaLocaleNotifier::changed, this, &KorvaTvApp::applyLocale);
    // The initial locale emits no changed(), so its translations are applied by hand; a stored
    // locale that differs then goes through applyLocale().
    m_translations.apply(m_localeNotifier->locale());
    loadPersistedLocale();

    m_updater = m_services.createUpdater(this);
    startScreenKeeper();
    attachClient();
    m_updater->start();
}

void KorvaTvApp::startScreenKeeper()
{
    if (!m_services.createDisplaySleepGuard)
        return;
    m_screenKeeper = new TvScreenKeeper(m_services.createDisplaySleepGuard(this), this);
    const auto follow = [this] { m_screenKeeper->setBoardShown(m_homeScreenKey == callBoardScreenKey()); };
    connect(this, &KorvaTvApp::homeScreenKeyChanged, m_screenKeeper, follow);
    // The signal reports only later switches, so the keeper is told the current state once here.
    follow();
}

void KorvaTvApp::loadPersistedLocale()
{
    // Read only, never written here; a failure keeps fr-FR and is not reported.
    std::optional<QString> stored;
    try {
        if (m_services.preferences)
            stored = m_services.preferences->string(localePreferenceKey());
    } catch (const PreferenceStoreError &) {
        return;
    }
    if (m_disposed || !m_localeNotifier)
        return;
    if (const auto wanted = KorvaLocaleNotifier::fromStoredPreference(stored))
        m_localeNotifier->setLocale(*wanted);
}

void KorvaTvApp::applyLocale()
{
    // Translations go first: a listener of localeChanged, such as the engine's retranslate, must
    // find the new ones in place.
    m_translations.apply(locale());
    Q_EMIT localeChanged();
}

void KorvaTvApp::attachClient()
{
    m_client = m_services.createClient(this);
    m_ownsClient = true;
    connect(m_client, &KorvaSatelliteClient::changed, this, &KorvaTvApp::updateHomeScreen);
    if (m_services.demo) {
        // The demo needs no master: its board is home from the first frame, through the client's
        // start-up, after which the demo starts afresh.
        m_demoStarting = true;
        // m_demoStarting is already true, so an update from here on picks the board whatever the
        // connection state.
        m_client->enterDemoMode();
    }
    // Started, not awaited: the pairing screen shows while the client restores and connects.
    startClient();
}

QCoro::Task<> KorvaTvApp::startClient()
{
    QPointer<KorvaTvApp> self(this);
    QPointer<KorvaSatelliteClient> client = m_client;
    co_await client->init();
    // Either object may have gone during the wait. self is tested first, since m_disposed is read
    // through it.
    if (!self || m_disposed || !client || client->isDisposed())
        co_return;
    if (m_services.demo) {
        // From here on the home screen depends on the client's own state again.
        m_demoStarting = false;
        client->enterDemoMode();
        co_return;
    }
    if (!m_services.provisionedMaster)
        co_return;
    // A screen paired before keeps its master; a new one goes to the master it was set up for.
    const bool paired = client->lease().has_value() && client->masterIp().has_value();
    // Paired means both a lease and a master address; one without the other still goes to the
    // provisioned master, unless init() already ended connected.
    if (!paired && client->state() != SatelliteConnectionState::connected)
        co_await client->connectToMaster(m_services.provisionedMaster->first,
                                         m_services.provisionedMaster->second);
}

void KorvaTvApp::loadOfflineGrace()
{
    // A failure, or a value that is not a number of seconds, keeps the default.
    try {
        // Held between 0 and 86400 seconds: -5 gives 0 and 100000 gives 86400. Without a store or
        // a stored value, offlineGrace stays as it is.
        if (const std::optional<qint64> seconds =
                m_services.preferences ? m_services.preferences->integer(offlineGracePreferenceKey())
                                       : std::nullopt)
            offlineGrace = std::chrono::seconds(std::clamp<qint64>(*seconds, 0, 24 * 3600));
    } catch (const PreferenceStoreError &) {
    }
}

bool KorvaTvApp::boardRidesOutTheBlip() const
{
    // Tests the key now on show, so reconnecting can keep the board up but never bring it back
    // from the pairing screen.
    return m_homeScreenKey == callBoardScreenKey() && !m_graceExpired && m_client->isReconnecting();
}

void KorvaTvApp::updateHomeScreen()
{
    if (!m_client || m_disposed)
        return;
    // The grace counts from the start of an outage: with 120 s, another change at 60 s leaves the
    // running timer alone, and the pairing screen comes at 120 s. A connection at 90 s stops the
    // timer, and the next outage gets the full 120 s.
    if (m_client->isConnected()) {
        m_graceTimer->stop();
        m_graceExpired = false;
    } else if (m_homeScreenKey == callBoardScreenKey() && !m_graceTimer->isActive() && !m_graceExpired) {
        // The link just went: the board has offlineGrace to see it come back.
        m_graceTimer->start(offlineGrace);
    }
    const QString key = m_demoStarting || m_client->isConnected() || boardRidesOutTheBlip()
                            ? callBoardScreenKey()
                            : pairingScreenKey();
    if (key == m_homeScreenKey)
        return;
    m_homeScreenKey = key;
    // When the client does not reconnect by itself, the timer started above has nothing left to
    // wait for.
    if (key == pairingScreenKey())
        m_graceTimer->stop();
    Q_EMIT homeScreenKeyChanged();
}

void KorvaTvApp::dispose()
{
    if (m_disposed)
        return;
    // Set before the services are disposed, so that a change they signal meanwhile no longer moves
    // the home screen.
    m_disposed = true;
    if (m_screenKeeper)
        m_screenKeeper->dispose();
    if (m_graceTimer)
        m_graceTimer->stop();
    if (m_updater)
        m_updater->dispose();
    if (m_localeNotifier)
        m_localeNotifier->dispose();
    if (m_client && m_ownsClient)
        m_client->dispose();
}

KorvaSatelliteClient *KorvaTvApp::client() const
{
    // The assertion exists in debug builds only; elsewhere a call before start() returns null.
    Q_ASSERT_X(m_client, "KorvaTvApp::client", "read before start()");
    return m_client;
}

KorvaDesktopUpdater *KorvaTvApp::updater() const
{
    Q_ASSERT_X(m_updater, "KorvaTvApp::updater", "read before start()");
    return m_updater;
}

QLocale KorvaTvApp::locale() const
{
    // French also answers before start(), when there is no locale holder yet.
    return m_localeNotifier ? m_localeNotifier->locale() : KorvaLocaleNotifier::french();
}

TvBoardController *KorvaTvApp::createBoardController(KorvaSatelliteClient *client, QObject *owner) const
{
    auto *controller = new TvBoardController(client, m_services.preferences, m_spotlightDuration, owner);
    if (m_services.createSpeaker) {
        auto announcer = std::make_shared<TvCallAnnouncer>(m_services.createSpeaker());
        // Set by hand, as the connection below covers only later switches.
        announcer->setLocale(locale());
        // Calls are said in the board's language, switched with it.
        connect(this, &KorvaTvApp::localeChanged, announcer.get(),
                [this, voice = announcer.get()] { voice->setLocale(locale()); });
        // The connection holds a plain pointer, so it does not keep the announcer alive; with the
        // announcer as its context, it ends when that is destroyed.
        controller->callVoice = std::move(announcer);
    }
    // The screen owns it; QML's collector must not take an object handed out by an invokable.
    QQmlEngine::setObjectOwnership(controller, QQmlEngine::CppOwnership);
    return controller;
}
