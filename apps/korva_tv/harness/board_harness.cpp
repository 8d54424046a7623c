/*
 * Runs a call board under test control: a client in demo mode with in-memory stores, a board
 * controller, and clocks that stand still until a test moves them. Orders and slides enter as JSON
 * frames through receive(), so they pass through the client's own message handling, while the
 * connection state and ready announcements are applied to the client directly. show() then loads
 * the board screen into a window, where screen() and find() look for items. The client is built
 * before the controller that uses it, and the destructor takes down the view, the controller and
 * the client in that order.
 */
#include "board_harness.h"

#include <QGuiApplication>
#include <QJsonDocument>
#include <QJsonObject>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlProperty>
#include <QQuickItem>

#include "frame_pacing.h"
#include "item_tree.h"
#include "key_map.h"
#include "korva_fonts.h"
#include "master_network_access_factory.h"
#include "memory_preference_store.h"
#include "memory_secret_store.h"
#include "tv_board_layout_metrics.h"

namespace {

QString frameText(const QString &event, const QJsonObject &payload)
{
    return QString::fromUtf8(
        QJsonDocument(QJsonObject{{QStringLiteral("event"), event}, {QStringLiteral("payload"), payload}})
            .toJson(QJsonDocument::Compact));
}

// One fixed start for both the clock and the orders' creation times, so their ages are the same on
// every run.
const QDateTime &harnessStart()
{
    static const QDateTime start(QDate(2026, 12, 21), QTime(12, 30, 5));
    return start;
}

} // namespace

BoardHarness::BoardHarness(std::chrono::milliseconds spotlightDuration)
    : m_preferences(std::make_shared<MemoryPreferenceStore>())
    , m_chimes(std::make_shared<CountingSoundCue>())
    , m_now(harnessStart())
{
    // The same frame pacing as the application.
    requestPromptFrames();
    KorvaFonts::registerBundledFonts();
    // The clocks are lambdas that read the harness's members at each call, so changing m_now or
    // m_monotonicMs is enough to move time for the client. They capture this, so the harness must
    // stay in place while the client lives.
    m_client = new BoardHarnessClient({m_preferences, std::make_shared<MemorySecretStore>(),
                                       [this] { return m_now; }, [this] { return m_monotonicMs; }});
    // The board under test hears of a ready order when the test says so.
    m_client->demoCallDelay.reset();
    m_client->enterDemoMode();
    m_controller = new TvBoardController(m_client, m_preferences, spotlightDuration);
    m_controller->clock = [this] { return m_now; };
    m_controller->soundCue = m_chimes;
    setNow(m_now);
}

BoardHarness::~BoardHarness()
{
    // The view goes first because its screen was given the client and the controller as properties
    // and must not outlive them.
    m_view.reset();
    if (m_controller) {
        m_controller->dispose();
        delete m_controller;
    }
    if (m_client) {
        m_client->dispose();
        delete m_client;
    }
}

QJsonArray BoardHarness::counterOrders(int preparing, int ready)
{
    static const QStringList types{QStringLiteral("takeaway"), QStringLiteral("kiosk"),
                                   QStringLiteral("counter"), QStringLiteral("delivery")};
    QJsonArray orders;
    const int total = preparing + ready;
    // Preparing orders take the first indexes and ready ones the rest. With 2 preparing and 1
    // ready, orders 101 and 102 are preparing and 103 is ready; they were created 180, 120 and 60
    // seconds before the start, oldest first.
    for (int i = 0; i < total; ++i) {
        const bool isReady = i >= preparing;
        QJsonObject order{
            {QStringLiteral("id"), orderId(i)},
            {QStringLiteral("order_number"), QString::number(101 + i)},
            {QStringLiteral("order_type"), types[i % types.size()]},
            {QStringLiteral("created_at"), harnessStart().addSecs(-60LL * (total - i)).toString(Qt::ISODate)},
            {QStringLiteral("status"), isReady ? QStringLiteral("ready") : QStringLiteral("preparing")},
            {QStringLiteral("is_paid"), true},
            {QStringLiteral("daily_call_number"), 101 + i},
            {QStringLiteral("items"), QJsonArray{}},
        };
        // Gives one order in five a tent number, from 1 to 24: index 3 gets 4, index 28 gets 5.
        if (i % 5 == 3)
            order.insert(QStringLiteral("tent_number"), QString::number(1 + i % 24));
        orders.append(order);
    }
    return orders;
}

// Numbers depend on the index alone, so going from (3, 0) to (2, 1) sends order 103 again with the
// same creation time, now ready.
void BoardHarness::setOrders(int preparing, int ready)
{
    receive(frameText(QStringLiteral("ORDER_CALLING_UPDATE"),
                      QJsonObject{{QStringLiteral("kitchen_orders"), counterOrders(preparing, ready)}}));
}

void BoardHarness::receive(const QString &frame)
{
    if (m_client)
        m_client->handleWsMessage(frame);
}

void BoardHarness::announce(const QString &orderId)
{
    // Only an order the client already lists as ready can be announced; another id emits nothing.
    for (const KitchenOrder &order : m_client->counterReadyOrders()) {
        if (order.id() == orderId)
            Q_EMIT m_client->orderReady(order);
    }
}

void BoardHarness::setSlides(const QJsonArray &banners)
{
    // Starts from the client's current identity and replaces just the banners, so the frame
    // carries its other fields along.
    QJsonObject identity = m_client->visualIdentity().toMap().toJsonObject();
    identity.insert(QStringLiteral("promo_banners"), banners);
    receive(frameText(QStringLiteral("VISUAL_IDENTITY_UPDATED"), identity));
}

QJsonObject BoardHarness::pictureSlide(const QString &id, const QString &imagePath, const QString &mediaFit,
                                       const QString &transitionStyle, int durationSeconds)
{
    return {
        {QStringLiteral("id"), id},
        {QStringLiteral("title"), QStringLiteral("MENU SMASH SIGNATURE")},
        {QStringLiteral("subtitle"),
         QStringLiteral("Double Smash Burger, frites maison et citronnade menthe")},
        {QStringLiteral("badge_text"), QStringLiteral("🔥 BEST-SELLER")},
        {QStringLiteral("price_text"), QStringLiteral("109,00 DH")},
        {QStringLiteral("image_path"), imagePath},
        {QStringLiteral("gradient_start_hex"), QStringLiteral("#B91C1C")},
        {QStringLiteral("gradient_end_hex"), QStringLiteral("#7F1D1D")},
        {QStringLiteral("linked_category"), QStringLiteral("Burgers & Grill")},
        {QStringLiteral("is_active"), true},
        {QStringLiteral("media_type"), QStringLiteral("auto")},
        {QStringLiteral("transition_style"), transitionStyle},
        {QStringLiteral("title_animation"), QStringLiteral("slideUp")},
        {QStringLiteral("duration_seconds"), durationSeconds},
        {QStringLiteral("overlay_darkness"), 0.48},
        {QStringLiteral("media_fit"), mediaFit},
        {QStringLiteral("media_alignment"), QStringLiteral("center")},
        {QStringLiteral("badge_icon"), QStringLiteral("auto")},
        {QStringLiteral("price_icon"), QStringLiteral("none")},
    };
}

void BoardHarness::setConnected(bool connected)
{
    m_client->setConnectionState(connected ? SatelliteConnectionState::connected
                                           : SatelliteConnectionState::disconnected);
    // Notifies after the state is set, so listeners read the new one.
    m_client->safeNotifyListeners();
}

void BoardHarness::setSilence(std::chrono::seconds silence)
{
    // Heard now, then nothing for that long.
    m_client->handleWsMessage(QStringLiteral("{\"event\":\"PONG\"}"));
    // Moved only after the frame has been handled, so the silence counts from that frame: 90
    // seconds adds 90000 ms. The wall clock does not move; setNow() with the same time just
    // restarts the ticking.
    m_monotonicMs += std::chrono::milliseconds(silence).count();
    setConnected(false);
    setNow(m_now);
}

void BoardHarness::setNow(const QDateTime &now)
{
    // Stored before the clock starts, since the controller's clock reads m_now when it ticks.
    m_now = now;
    // A restarted clock ticks at once with the new time.
    m_controller->clockInterval = std::chrono::milliseconds(20);
    m_controller->startClock();
}

bool BoardHarness::show(QSize size, bool rightToLeft)
{
    // The engine does not own its factory, so one is kept by the harness and serves the view of
    // each later show() as well.
    if (!m_networkAccess)
        m_networkAccess = std::make_unique<MasterNetworkAccessFactory>(m_client);
    m_view = std::make_unique<QQuickView>();
    m_view->engine()->setNetworkAccessManagerFactory(m_networkAccess.get());
    m_view->engine()->addImportPath(QStringLiteral("qrc:/qt/qml"));
    m_view->setColor(QColor(0x07, 0x0B, 0x11));
    m_view->resize(size);
    QQmlComponent component(m_view->engine(),
                            QUrl(QStringLiteral("qrc:/qt/qml/Korva/Tv/qml/screens/TvCallBoardScreen.qml")));
    // Initial properties are set before creation completes, so the screen's completion handlers
    // already find the client and the controller.
    QObject *created = component.createWithInitialProperties(
        {{QStringLiteral("client"), QVariant::fromValue(m_client.data())},
         {QStringLiteral("controller"), QVariant::fromValue(m_controller.data())}});
    m_screen = qobject_cast<QQuickItem *>(created);
    // Reached when the component fails to load or its root is not an item; deleting a null pointer
    // is harmless.
    if (!m_screen) {
        delete created;
        return false;
    }
    // Placed as the application's window places its content: scaled up on screens beyond 1080p.
    m_screen->setParent(m_view->contentItem());
    // The QObject parent set above gives ownership, so the screen dies with the view; the parent
    // item is what makes it appear in the window.
    m_screen->setParentItem(m_view->contentItem());
    m_screen->setTransformOrigin(QQuickItem::TopLeft);
    const auto fit = [this] {
        const double scale = TvBoardLayoutMetrics::uiScale(QSizeF(m_view->size()));
        m_screen->setScale(scale);
        // Dividing by the scale makes the scaled screen fill the window exactly: at scale 2 a 3840
        // × 2160 window gets a 1920 × 1080 screen. The top left origin keeps it from shifting.
        m_screen->setSize(QSizeF(m_view->width() / scale, m_view->height() / scale));
    };
    fit();
    // The screen is the context object, so these connections end with it.
    QObject::connect(m_view.get(), &QWindow::widthChanged, m_screen, fit);
    QObject::connect(m_view.get(), &QWindow::heightChanged, m_screen, fit);
    m_screen->setFocus(true);
    if (rightToLeft) {
        // As the application does for Arabic: popups follow the application's direction.
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        // LayoutMirroring is an attached property, so its name resolves only through the imports
        // of the screen's QML context.
        QQmlProperty(m_screen, QStringLiteral("LayoutMirroring.enabled"), qmlContext(m_screen)).write(true);
        QQmlProperty(m_screen, QStringLiteral("LayoutMirroring.childrenInherit"), qmlContext(m_screen))
            .write(true);
    }
    new KorvaKeyMap(m_view.get());
    m_view->show();
    m_view->requestActivate();
    return true;
}

QQuickItem *BoardHarness::screen() const
{
    // Null before the first show() and after one that failed.
    return m_view ? m_screen.data() : nullptr;
}

QQuickItem *BoardHarness::find(const QString &objectName) const
{
    // The window's content item holds the screen and the overlay where popups live.
    return m_view ? KorvaItemTree::firstItemNamed(m_view->contentItem(), objectName) : nullptr;
}
