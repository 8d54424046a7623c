/*
 * Drives the TV settings dialog and the panel object behind it through a real window, with
 * synthetic key presses and mouse clicks, and checks focus, layout, stored preferences and link
 * state. DialogFixture builds the whole chain: stored preferences feed a client, the client feeds
 * a board controller, and both are handed to a dialog created from a small inline QML host. A
 * loopback server holds snapshot requests, so a test decides when a refresh ends. The fixture must
 * be set up before it is opened, and the item helpers need its window. Geometry helpers record
 * where the visible items lie, so that the right-to-left layout can be compared with the
 * left-to-right one.
 */
#include <memory>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QHostAddress>
#include <QJsonDocument>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickStyle>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTest>

#include "../../../packages/korva_mesh_client/tests/test_support.h"
#include "item_tree.h"
#include "key_map.h"
#include "korva_fonts.h"
#include "korva_qml_plugins.h"
#include "master_network_access_factory.h"
#include "qml_warning_support.h"
#include "tv_board_controller.h"
#include "tv_settings_panel.h"

namespace {

using namespace std::chrono_literals;

/// A client whose link state the test sets; the master address comes from the stored preferences.
class LinkClient : public RecordingClient {
public:
    using RecordingClient::RecordingClient;
    // Setting the state and telling the listeners are two separate steps, and the state goes first
    // so that a listener reading it back sees the new value.
    // panelFollowsTheClientWithOneNotification counts the emissions that follow one call, so an
    // extra notification here would break it.
    void become(SatelliteConnectionState state)
    {
        setConnectionState(state);
        safeNotifyListeners();
    }
};

// Stands in for the real sound, so that a test can tell a chime that was played from a setting
// that merely changed.
class CountingCue final : public KorvaSoundCue {
public:
    int plays = 0;
    void play() override { ++plays; }
};

/// A master on loopback that holds every snapshot request until the test answers it.
class HeldSnapshotMaster : public QObject {
public:
    // Collects sockets as their snapshot request comes in and leaves them unanswered. A chunk
    // without that request line is read and dropped: it is neither counted nor answered, and its
    // connection simply stays open.
    HeldSnapshotMaster()
    {
        connect(&m_server, &QTcpServer::newConnection, this, [this] {
            // One newConnection signal may stand for several waiting connections, so the queue is
            // drained until it returns null.
            while (QTcpSocket *socket = m_server.nextPendingConnection()) {
                connect(socket, &QTcpSocket::readyRead, this, [this, socket] {
                    const QByteArray data = socket->readAll();
                    if (data.contains("GET /api/snapshot")) {
                        ++requests;
                        m_held.append(socket);
                    }
                });
            }
        });
    }
    // Port 0 lets the system pick a free port, so runs side by side do not collide. The number is
    // known once this has succeeded, which is why setUp stores port() after calling it.
    bool listen() { return m_server.listen(QHostAddress::LocalHost, 0); }
    quint16 port() const { return m_server.serverPort(); }

    /// Answers the oldest held request with this snapshot body.
    void answerOldest(const QJsonObject &body = {})
    {
        // Sockets that were deleted while they waited read as null here and are passed over, so
        // the answer goes to the oldest one still alive. With none left the call does nothing.
        QPointer<QTcpSocket> socket;
        while (!m_held.isEmpty() && !socket)
            socket = m_held.takeFirst();
        if (!socket)
            return;
        const QByteArray json = QJsonDocument(body).toJson(QJsonDocument::Compact);
        // The length is counted on the encoded bytes, not on characters, so accented text in a
        // body stays correct. The default empty object is sent as the two bytes "{}" with a
        // Content-Length of 2.
        socket->write(
            "HTTP/1.1 200 OK\r\nContent-Type: application/json\r\nConnection: close\r\nContent-Length: " +
            QByteArray::number(json.size()) + "\r\n\r\n" + json);
        // Closes once the pending bytes are written, which fits the "Connection: close" header; an
        // abort here could cut the answer short.
        socket->disconnectFromHost();
    }

    // Counted when a request arrives, not when it is answered, so a test can wait for a refresh to
    // be under way while it is still held.
    int requests = 0;

private:
    QTcpServer m_server;
    // In order of arrival, which answerOldest relies on. The server owns the sockets; these
    // pointers only watch them and turn null when one is deleted.
    QList<QPointer<QTcpSocket>> m_held;
};

// The button behind the dialog takes the window's focus first. That gives the tests a known
// starting point, and a name that must not turn up while the dialog is open. The alias is how
// setUp gets at the dialog from C++.
const QByteArray kHostQml = "import QtQuick\n"
                            "import QtQuick.Controls\n"
                            "import Korva.Tv\n"
                            "ApplicationWindow {\n"
                            "    width: 1280; height: 720\n"
                            "    color: \"#070B11\"\n"
                            "    property alias dialog: dialog\n"
                            "    Button { objectName: \"behind_btn\"; text: \"Tableau\"; focus: true }\n"
                            "    TvSettingsDialog { id: dialog }\n"
                            "}\n";

// The positions matter as well as the names: index 0 is the close button, index 1 the chime card
// that has the focus on opening, and indexes 1 to 5 are walked as part of the scrolling body. A
// control added or moved here changes the slices taken by the tests below.
const QStringList kReadingOrder = {
    QStringLiteral("tv_settings_close_btn"),      QStringLiteral("tv_settings_audio_toggle"),
    QStringLiteral("tv_settings_test_chime_btn"), QStringLiteral("tv_settings_voice_toggle"),
    QStringLiteral("tv_settings_recall_toggle"),  QStringLiteral("tv_settings_mode_auto"),
    QStringLiteral("tv_settings_mode_board"),     QStringLiteral("tv_settings_mode_diaporama"),
    QStringLiteral("tv_settings_refresh_btn"),    QStringLiteral("tv_settings_disconnect_btn"),
};

/// A board's client and controller, with the dialog shown over a window.
struct DialogFixture {
    // The order of these members is the order of their lifetimes, reversed on destruction: the
    // window goes before the engine that runs it, the engine before the network factory it points
    // to, the controller before its client, and the client before the stores. Moving one can leave
    // another with a dangling pointer.
    ClientFixture stores;
    HeldSnapshotMaster master;
    std::unique_ptr<LinkClient> client;
    std::unique_ptr<TvBoardController> controller;
    std::shared_ptr<CountingCue> cue = std::make_shared<CountingCue>();
    std::unique_ptr<MasterNetworkAccessFactory> networkAccess; // outlives the engine
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    // Borrowed, like the panel below: both are null until setUp has found them, are reached
    // through the window, and are not deleted here.
    QObject *dialog = nullptr;
    TvSettingsPanel *panel = nullptr;

    /// A connected client; with a master address when asked to.
    bool setUp(bool withMaster = true, QSize size = QSize(1280, 720))
    {
        client = std::make_unique<LinkClient>(stores.services());
        // Without a master both preferences stay unset, which is the case where the address cell
        // reads "Non configurée".
        if (withMaster) {
            if (!master.listen())
                return false;
            // Address and port are stored before init runs, because the client takes its master
            // from the preferences.
            stores.preferences->setString(client->kMasterIp(), QStringLiteral("127.0.0.1"));
            stores.preferences->setInteger(client->kMasterPort(), master.port());
        }
        // Runs the event loop until the coroutine has finished, so the client is initialised
        // before a link state is forced on it.
        QCoro::waitFor(client->init());
        client->become(SatelliteConnectionState::connected);
        controller = std::make_unique<TvBoardController>(client.get(), stores.preferences);
        controller->soundCue = cue;

        // Set before the one it replaces goes: the engine's loader threads may ask for a manager at any time.
        auto access = std::make_unique<MasterNetworkAccessFactory>(client.get());
        engine.setNetworkAccessManagerFactory(access.get());
        networkAccess = std::move(access);
        // Lets the engine find the Korva.Tv module, which the host QML imports, among the
        // compiled-in resources. It has to come before the component is given its text.
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(kHostQml, QUrl(QStringLiteral("qrc:/tst_tv_settings_dialog/Host.qml")));
        // The cast gives null when the QML failed to load or its root is not a window; the
        // component's errors are then printed, since the failing QVERIFY in the test would say
        // nothing about the cause.
        window.reset(qobject_cast<QQuickWindow *>(component.create()));
        if (!window) {
            qWarning() << component.errors();
            return false;
        }
        new KorvaKeyMap(window.get());
        // Sized before it is shown, so the dialog is laid out for the tested size from its first
        // opening.
        window->resize(size);
        dialog = window->property("dialog").value<QObject *>();
        if (!dialog)
            return false;
        // Client and controller are both in place before the dialog can be opened, so its first
        // showing already has real values to display.
        dialog->setProperty("client", QVariant::fromValue(static_cast<QObject *>(client.get())));
        dialog->setProperty("controller", QVariant::fromValue(static_cast<QObject *>(controller.get())));
        panel = dialog->property("panel").value<TvSettingsPanel *>();
        window->show();
        window->requestActivate();
        // Key events and the active focus item depend on the window being active, so the set-up is
        // not finished until it is. A missing panel fails at once, without waiting.
        return panel && QTest::qWaitForWindowActive(window.get());
    }

    bool setUpAndOpen(bool withMaster = true, QSize size = QSize(1280, 720))
    {
        // The dialog is opened only after a successful setUp; after a failed one the dialog
        // pointer may still be null.
        return setUp(withMaster, size) && open();
    }

    /// Opens the dialog and waits until it is shown with the focus on the chime card, as it always opens.
    bool open()
    {
        // Called by name, since the dialog's type is defined in QML and is known here as a plain
        // QObject.
        QMetaObject::invokeMethod(dialog, "open");
        // Waits for both conditions: "opened" turns true once the entering transition is over, and
        // the focus must have reached the chime card. A focus that lands elsewhere makes this time
        // out and return false, so a bare QVERIFY(open()) also tests the initial focus.
        return QTest::qWaitFor([this] {
            return dialog->property("opened").toBool() && focused() == u"tv_settings_audio_toggle";
        });
    }

    // Null when no item bears the name. sceneRect, text and label turn that into an empty value,
    // so a wrong name shows up as a failed comparison, whereas tests that use the pointer directly
    // need the item to exist.
    QQuickItem *item(const QString &name) const
    {
        return KorvaItemTree::firstItemNamed(window->contentItem(), name);
    }
    // An empty string when nothing has the active focus, which no expected name matches.
    QString focused() const
    {
        QQuickItem *current = window->activeFocusItem();
        return current ? current->objectName() : QString();
    }
    void press(Qt::Key key) { QTest::keyClick(window.get(), key); }
    // In scene coordinates, so items with different parents can be compared with each other and
    // with the scrolling viewport. An item that is not found gives an empty rectangle.
    QRectF sceneRect(const QString &name) const
    {
        QQuickItem *target = item(name);
        return target ? target->mapRectToScene(QRectF(0, 0, target->width(), target->height())) : QRectF();
    }
    QString text(const QString &name) const
    {
        return item(name) ? item(name)->property("text").toString() : QString();
    }
    /// The label an action button shows.
    QString label(const QString &name) const
    {
        return item(name) ? item(name)->property("label").toString() : QString();
    }
    /// Waits until the focused control, when it lies in the scrolling body, is wholly in view.
    bool settle() const
    {
        // A focus outside the scrolling body, such as the close button, has nothing to wait for
        // and counts as settled.
        QQuickItem *body = item(QStringLiteral("tv_settings_body"));
        QQuickItem *current = window->activeFocusItem();
        if (!body || !current || !body->isAncestorOf(current))
            return true;
        // The viewport is measured once because the body itself stays put. The control is mapped
        // again at each poll, since its scene position changes while the content scrolls. False
        // means it did not come wholly into view before the wait ran out.
        const QRectF viewport = body->mapRectToScene(QRectF(0, 0, body->width(), body->height()));
        return QTest::qWaitFor([&] {
            return viewport.contains(
                current->mapRectToScene(QRectF(0, 0, current->width(), current->height())));
        });
    }
    // Climbs the visual parents until it meets the dialog's content item. A null candidate gives
    // false, so losing the focus altogether fails a test just as focusing something behind the
    // dialog does.
    bool insideDialog(QQuickItem *candidate) const
    {
        auto *content = dialog->property("contentItem").value<QQuickItem *>();
        for (QQuickItem *parent = candidate; parent; parent = parent->parentItem()) {
            if (parent == content)
                return true;
        }
        return false;
    }
};

/// Where an item of the dialog lies, relative to the panel; for a text, also where its glyphs run.
struct Placement {
    QString what;
    QRectF rect;
    // Both bounds stay at 0 for an item that is not a text; firstUnmirrored reads that pair as "no
    // glyphs to compare".
    qreal textStart = 0;
    qreal textEnd = 0;
};

/// The horizontal run of a text's glyphs inside its item, from its effective alignment.
std::pair<qreal, qreal> glyphRun(const QQuickItem *text)
{
    const qreal width = text->width();
    // Text can be wider than its item; the run is then cut to the item's width, so the bounds do
    // not start from a length that overflows it.
    const qreal content = std::min(text->property("contentWidth").toReal(), width);
    const qreal leading = text->property("leftPadding").toReal();
    const qreal trailing = text->property("rightPadding").toReal();
    // The effective alignment is read, not the declared one, because mirroring changes it while
    // the declared value stays. For a width of 100 with 40 of text and no padding, right gives 60
    // to 100, centre gives (100 - 40) / 2 = 30, so 30 to 70, and the default gives 0 to 40.
    switch (text->property("effectiveHorizontalAlignment").toInt()) {
    case Qt::AlignRight:
        return {width - trailing - content, width - trailing};
    case Qt::AlignHCenter: {
        const qreal start = leading + (width - leading - trailing - content) / 2;
        return {start, start + content};
    }
    default:
        return {leading, leading + content};
    }
}

/// Every visible item of the dialog's content, in tree order.
QList<Placement> placements(QQuickItem *content, const QRectF &panel)
{
    // Walks the tree with a list instead of recursion, parents before children. The order must be
    // the same on each call, because firstUnmirrored pairs the two lists by index.
    QList<Placement> found;
    QList<QQuickItem *> pending{content};
    while (!pending.isEmpty()) {
        QQuickItem *item = pending.takeFirst();
        // Skips the whole branch: its children have not been queued yet, and they cannot be
        // visible under a hidden parent.
        if (!item->isVisible())
            continue;
        const QList<QQuickItem *> children = item->childItems();
        // Children go in front of what is still pending, which makes the walk depth first.
        pending = children + pending;
        // An item without an area is not recorded, but its children were queued just above, so a
        // zero-sized wrapper does not hide its contents.
        if (item->width() <= 0 || item->height() <= 0)
            continue;
        const QRectF rect = item->mapRectToScene(QRectF(0, 0, item->width(), item->height()));
        // Type, name and text together identify the item in a failure message, as many items have
        // no object name. The rectangle is shifted so that the panel's top left corner is the
        // origin.
        Placement placement{QString::fromLatin1(item->metaObject()->className()) + QLatin1Char(' ') +
                                item->objectName() + QLatin1Char(' ') + item->property("text").toString(),
                            rect.translated(-panel.topLeft())};
        // The glyph run is moved from the item's own coordinates to the panel's, the same as the
        // rectangle, so one mirroring formula serves both.
        if (item->inherits("QQuickText")) {
            const auto [start, end] = glyphRun(item);
            placement.textStart = placement.rect.left() + start;
            placement.textEnd = placement.rect.left() + end;
        }
        found.append(placement);
    }
    return found;
}

/// The first item of `mirrored` that is not where `natural` puts it once mirrored in a panel `width`
/// wide (its glyphs too, for a text); empty when every one is.
QString firstUnmirrored(const QList<Placement> &natural, const QList<Placement> &mirrored, qreal width)
{
    // With different counts, pairing by index would compare unrelated items, so the two counts are
    // returned as the difference.
    if (natural.size() != mirrored.size())
        return QStringLiteral("%1 items, then %2").arg(natural.size()).arg(mirrored.size());
    // Allows for positions that land up to a pixel apart when a layout rounds, with a little slack
    // for floating point.
    const auto near = [](qreal a, qreal b) { return qAbs(a - b) <= 1.01; };
    for (qsizetype i = 0; i < natural.size(); ++i) {
        const Placement &a = natural[i];
        const Placement &b = mirrored[i];
        // An item's right edge becomes its left one: in a panel 740 wide, an item from 24 to 124
        // must start at 740 - 124 = 616 once mirrored. Its width, top and height must not change.
        const bool placed = near(b.rect.left(), width - a.rect.right()) &&
                            near(b.rect.width(), a.rect.width()) && near(b.rect.top(), a.rect.top()) &&
                            near(b.rect.height(), a.rect.height());
        // The ends of a run swap as well: glyphs from 30 to 70 in a panel 740 wide must run from
        // 670 to 710. A pair of zeros marks an item without text, and must still be a pair of
        // zeros.
        const bool glyphs =
            near(b.textStart, a.textStart == a.textEnd && a.textEnd == 0 ? 0 : width - a.textEnd) &&
            near(b.textEnd, a.textStart == a.textEnd && a.textEnd == 0 ? 0 : width - a.textStart);
        if (!placed || !glyphs) {
            QString description;
            QDebug(&description) << b.what << "left to right" << a.rect << a.textStart << a.textEnd
                                 << "right to left" << b.rect << b.textStart << b.textEnd;
            return description;
        }
    }
    return {};
}

/// Puts the application's layout direction back whatever the test's outcome.
struct LayoutDirectionGuard {
    // Being a destructor, it also runs when a failed QVERIFY returns early from the test, so a
    // right-to-left layout does not leak into the next one.
    ~LayoutDirectionGuard() { QGuiApplication::setLayoutDirection(Qt::LeftToRight); }
};

} // namespace

// Tests of the panel's rules come first, then those of the dialog on screen. Each test that shows
// the dialog builds its own DialogFixture, so no setting, focus or held request passes from one to
// the next. A function ending in _data supplies the rows for the test of the same name.
class TestTvSettingsDialog : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A QML warning (a binding loop, a script error) fails the test function it shows in.
    void init() { QmlWarnings::failOnQmlWarnings(); }
    void cleanup() { QmlWarnings::failOnQmlWarnings(); }

    void initTestCase()
    {
        // Sends standard locations to test folders, so a run does not touch the user's own files.
        // The style has to be chosen before any Controls QML is loaded, and the fonts are
        // registered before the first window measures text.
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
        KorvaFonts::registerBundledFonts();
    }

    // ---- the panel's rules ----------------------------------------------------------------------

    void frameFollowsTheWindow_data()
    {
        QTest::addColumn<QSizeF>("window");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<QSizeF>("margins");
        QTest::addColumn<QSizeF>("maximum");
        // The sides have plenty of room: 1920 - 2 × 40 = 1840 and 1080 - 2 × 24 = 1032, both above
        // the caps of 740 and 620.
        QTest::newRow("1920x1080: capped")
            << QSizeF(1920, 1080) << false << QSizeF(40, 24) << QSizeF(740, 620);
        QTest::newRow("1280x720") << QSizeF(1280, 720) << false << QSizeF(40, 24) << QSizeF(740, 620);
        // 560 is the first width that is not compact. Its wider margins leave 560 - 2 × 40 = 480,
        // so the panel is narrower here than at 559, where 559 - 2 × 12 = 535.
        QTest::newRow("560 wide: still wide")
            << QSizeF(560, 720) << false << QSizeF(40, 24) << QSizeF(480, 620);
        QTest::newRow("559 wide: compact") << QSizeF(559, 720) << true << QSizeF(12, 12) << QSizeF(535, 620);
        QTest::newRow("540x720: compact") << QSizeF(540, 720) << true << QSizeF(12, 12) << QSizeF(516, 620);
        // A low window gets the small margins without becoming compact: 600 - 24 = 576 and 480 -
        // 24 = 456. At a height of 500 the usual margins are back, leaving 500 - 48 = 452.
        QTest::newRow("600x480: wide, nearer the edges")
            << QSizeF(600, 480) << false << QSizeF(12, 12) << QSizeF(576, 456);
        QTest::newRow("500 high: usual margins")
            << QSizeF(900, 500) << false << QSizeF(40, 24) << QSizeF(740, 452);
        // Taking 24 from 10 would give a negative size; the expected result stops at zero.
        QTest::newRow("no room at all") << QSizeF(10, 10) << true << QSizeF(12, 12) << QSizeF(0, 0);
    }
    void frameFollowsTheWindow()
    {
        QFETCH(QSizeF, window);
        QFETCH(bool, compact);
        QFETCH(QSizeF, margins);
        QFETCH(QSizeF, maximum);
        QCOMPARE(TvSettingsPanel::isCompactWidth(window.width()), compact);
        QCOMPARE(TvSettingsPanel::panelMargins(window.width(), window.height()), margins);
        QCOMPARE(TvSettingsPanel::panelMaximumSize(window.width(), window.height()), maximum);
    }

    void modeDescriptions_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("description");
        // The numbers are the display mode's integer values, the same ones that displayModeIndex
        // gives and that the tile tests use.
        QTest::newRow("auto")
            << 0
            << QStringLiteral("Tableau d'appel actif, bascule en diaporama promotionnel en période calme.");
        QTest::newRow("board") << 1
                               << QStringLiteral("Maintient le tableau des commandes affiché en permanence.");
        QTest::newRow("diaporama") << 2
                                   << QStringLiteral("Diffuse les visuels promotionnels en plein écran.");
    }
    void modeDescriptions()
    {
        QFETCH(int, mode);
        QFETCH(QString, description);
        QCOMPARE(TvSettingsPanel::modeDescription(static_cast<TvDisplayMode>(mode)), description);
    }

    void panelFollowsTheClientWithOneNotification()
    {
        // No window and no init here: the client starts unconnected and without an address, so the
        // first checks see the panel's resting texts.
        ClientFixture stores;
        LinkClient client(stores.services());
        TvBoardController controller(&client, stores.preferences);
        TvSettingsPanel panel;
        panel.setClient(&client);
        panel.setController(&controller);
        QCOMPARE(panel.linkStatusText(), QStringLiteral("Reconnexion en cours"));
        QCOMPARE(panel.linkStatusColor(), QColor(QStringLiteral("#F59E0B")));
        QCOMPARE(panel.masterAddressText(), QStringLiteral("Non configurée"));

        QSignalSpy changed(&panel, &TvSettingsPanel::changed);
        client.become(SatelliteConnectionState::connected);
        // The controller re-notifies on the client's change too: one emission each.
        QCOMPARE(changed.size(), 2);
        QCOMPARE(panel.linkStatusText(), QStringLiteral("Connecté"));
        QCOMPARE(panel.linkStatusColor(), QColor(QStringLiteral("#10B981")));

        // The colour is first applied with the brand identity left unspecified, and the accent
        // follows it.
        client.applySnapshot(
            QJsonObject{{QStringLiteral("visual_identity"),
                         QJsonObject{{QStringLiteral("primary_color_hex"), QStringLiteral("#FF5722")}}}});
        client.safeNotifyListeners();
        QCOMPARE(panel.accent(), QColor(QStringLiteral("#FF5722")));
        // The same brand colour is sent again with the identity switched off, so the flag alone
        // explains why the accent returns to the default green.
        client.applySnapshot(
            QJsonObject{{QStringLiteral("visual_identity"),
                         QJsonObject{{QStringLiteral("primary_color_hex"), QStringLiteral("#FF5722")},
                                     {QStringLiteral("tv_use_brand_identity"), false}}}});
        QCOMPARE(panel.accent(), QColor(QStringLiteral("#10B981")));

        // Disposing twice must be harmless. The spy is cleared in between, so the count of 0
        // covers the second dispose and the client's later change.
        panel.dispose();
        changed.clear();
        panel.dispose();
        client.become(SatelliteConnectionState::disconnected);
        QCOMPARE(changed.size(), 0);
        QVERIFY(panel.isDisposed());
        // The chime is on by default, so finding it still on shows that a disposed panel no longer
        // passes the toggle to the controller.
        panel.toggleAudioChime();
        QVERIFY(controller.audioChimeEnabled());
    }

    void staleRefreshLeavesTheNextOpeningAlone()
    {
        DialogFixture fixture;
        QVERIFY(fixture.setUp());
        TvSettingsPanel &panel = *fixture.panel;
        QVERIFY(fixture.open());
        // The request is waited for on the server's side, so the first refresh is really in flight
        // before the dialog is closed on it.
        panel.handleRefresh();
        QTRY_COMPARE(fixture.master.requests, 1);
        QVERIFY(panel.isRefreshing());

        // Closed and opened again while the first refresh still runs: a fresh start.
        QMetaObject::invokeMethod(fixture.dialog, "close");
        QTRY_VERIFY(!panel.isOpen());
        QVERIFY(fixture.open());
        // Opening resets the busy state even though the first request has no answer yet; otherwise
        // the button would stay blocked by a refresh that belongs to the previous opening.
        QVERIFY(!panel.isRefreshing());
        panel.handleRefresh();
        QTRY_COMPARE(fixture.master.requests, 2);

        // Watched only from here, so the first change recorded comes from the answer to the oldest
        // request. Waiting for it matters: checking isRefreshing straight away would pass before
        // the old reply had even arrived.
        QSignalSpy clientChanged(fixture.client.get(), &KorvaSatelliteClient::changed);
        fixture.master.answerOldest();
        // The first one ends without touching the refresh of this opening.
        QTRY_VERIFY(!clientChanged.isEmpty());
        QVERIFY(panel.isRefreshing());
        QCOMPARE(fixture.label(QStringLiteral("tv_settings_refresh_btn")),
                 QStringLiteral("Synchronisation…"));
        // The second request is now the oldest one held, and its end is the one that releases the
        // button.
        fixture.master.answerOldest();
        QTRY_VERIFY(!panel.isRefreshing());
        QCOMPARE(fixture.label(QStringLiteral("tv_settings_refresh_btn")), QStringLiteral("Synchroniser"));
    }

    // ---- the dialog -----------------------------------------------------------------------------

    void opensWithTheFocusOnTheChimeCard()
    {
        DialogFixture fixture;
        QVERIFY(fixture.setUp());
        // Proves that the focus really moves on opening, rather than having been in the dialog
        // from the start.
        QCOMPARE(fixture.focused(), QStringLiteral("behind_btn"));
        QVERIFY(fixture.open());
        QQuickItem *frame = fixture.item(QStringLiteral("tv_settings_dialog"));
        QVERIFY(frame && frame->isVisible());
        QCOMPARE(fixture.text(QStringLiteral("tv_settings_title")), QStringLiteral("Paramètres Korva TV"));

        // Also after the focus was left elsewhere by an earlier opening.
        fixture.press(Qt::Key_Tab);
        QCOMPARE(fixture.focused(), QStringLiteral("tv_settings_test_chime_btn"));
        // The focus is left on the test button when the dialog closes, so the second open()
        // succeeds only if the dialog puts it back on the chime card.
        fixture.press(Qt::Key_Escape);
        QTRY_VERIFY(!fixture.dialog->property("visible").toBool());
        QVERIFY(fixture.open());
    }

    void chimeCardTogglesFromTheRemote_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("OK (Select)") << int(Qt::Key_Select);
        QTest::newRow("Enter") << int(Qt::Key_Return);
        QTest::newRow("numpad Enter") << int(Qt::Key_Enter);
        QTest::newRow("Space") << int(Qt::Key_Space);
    }
    void chimeCardTogglesFromTheRemote()
    {
        QFETCH(int, key);
        DialogFixture fixture;
        QVERIFY(fixture.setUpAndOpen());
        QQuickItem *toggle = fixture.item(QStringLiteral("tv_settings_audio_switch"));
        QVERIFY(toggle);
        // On is the default: nothing was stored before this opening.
        QVERIFY(toggle->property("checked").toBool());
        QCOMPARE(fixture.text(QStringLiteral("tv_settings_audio_subtitle")),
                 QStringLiteral("Activé lors de chaque nouvelle commande prête"));

        fixture.press(Qt::Key(key));
        QVERIFY(!fixture.controller->audioChimeEnabled());
        // The optional tells a stored false from a value that was never written, so this checks
        // that the choice was saved and not just applied.
        QCOMPARE(fixture.stores.preferences->boolean(TvBoardController::audioChimeKey()),
                 std::optional<bool>(false));
        QVERIFY(!toggle->property("checked").toBool());
        QCOMPARE(fixture.text(QStringLiteral("tv_settings_audio_subtitle")),
                 QStringLiteral("Désactivé — appel visuel silencieux uniquement"));
        QCOMPARE(fixture.focused(), QStringLiteral("tv_settings_audio_toggle"));

        fixture.press(Qt::Key(key));
        QVERIFY(fixture.controller->audioChimeEnabled());
        QVERIFY(toggle->property("checked").toBool());
        // Neither turning the chime off nor turning it on again plays it; the test button is the
        // way to hear it.
        QCOMPARE(fixture.cue->plays, 0);
    }

    void voiceAndRecallRowsToggleFromTheRemote_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("key");
        QTest::addColumn<bool>("initially");
        QTest::addColumn<QString>("onText");
        QTest::addColumn<QString>("offText");
        // The name is a stem: "_toggle", "_switch" and "_subtitle" are added to it to find the
        // row's card, its switch and its text. The two rows start from opposite defaults, so one
        // press is tested in both directions.
        QTest::newRow("spoken call") << "tv_settings_voice" << TvBoardController::voiceCallsKey() << false
                                     << "Le numéro est annoncé à voix haute après le carillon"
                                     << "Désactivée — appel par carillon et à l'écran";
        QTest::newRow("recall") << "tv_settings_recall" << TvBoardController::recallKey() << true
                                << "Appelée de nouveau à 3 min, puis à 6 min"
                                << "Désactivé — chaque commande est appelée une fois";
    }
    void voiceAndRecallRowsToggleFromTheRemote()
    {
        QFETCH(QString, name);
        QFETCH(QString, key);
        QFETCH(bool, initially);
        QFETCH(QString, onText);
        QFETCH(QString, offText);
        DialogFixture fixture;
        QVERIFY(fixture.setUpAndOpen());
        // Reached by the remote's arrows from the chime card.
        fixture.press(Qt::Key_Down);
        QVERIFY(fixture.settle());
        // The recall card is one stop below the voice card, so it takes a second Down. Each press
        // is followed by a wait for the scrolling, as the next move depends on where the items
        // lie.
        if (name.endsWith(u"recall")) {
            fixture.press(Qt::Key_Down);
            QVERIFY(fixture.settle());
        }
        QCOMPARE(fixture.focused(), name + QStringLiteral("_toggle"));
        QQuickItem *toggle = fixture.item(name + QStringLiteral("_switch"));
        QVERIFY(toggle);
        QCOMPARE(toggle->property("checked").toBool(), initially);
        QCOMPARE(fixture.text(name + QStringLiteral("_subtitle")), initially ? onText : offText);

        fixture.press(Qt::Key_Return);
        QCOMPARE(toggle->property("checked").toBool(), !initially);
        QCOMPARE(fixture.stores.preferences->boolean(key), std::optional<bool>(!initially));
        // The text swaps along with the switch: the voice row starts with the "off" text and ends
        // with the "on" one, the recall row the other way round.
        QCOMPARE(fixture.text(name + QStringLiteral("_subtitle")), initially ? offText : onText);
        QCOMPARE(fixture.focused(), name + QStringLiteral("_toggle"));
        QCOMPARE(fixture.cue->plays, 0);
    }

    void switchIsNotAFocusStopButFlipsTheSetting()
    {
        DialogFixture fixture;
        QVERIFY(fixture.setUpAndOpen());
        QQuickItem *toggle = fixture.item(QStringLiteral("tv_settings_audio_switch"));
        QVERIFY(toggle);
        QVERIFY(!toggle->activeFocusOnTab());
        // Clicks the switch itself, at its centre, rather than the card around it. One click must
        // flip the setting exactly once; if switch and card both reacted, the two flips would
        // cancel out and the next check would fail.
        QTest::mouseClick(fixture.window.get(), Qt::LeftButton, Qt::NoModifier,
                          toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint());
        QVERIFY(!fixture.controller->audioChimeEnabled());
        QVERIFY(!toggle->property("checked").toBool());
        QTest::mouseClick(fixture.window.get(), Qt::LeftButton, Qt::NoModifier,
                          toggle->mapToScene(QPointF(toggle->width() / 2, toggle->height() / 2)).toPoint());
        QVERIFY(fixture.controller->audioChimeEnabled());
        QVERIFY(toggle->property("checked").toBool());
    }

    void testButtonChimesEvenWhenTheChimeIsOff()
    {
        DialogFixture fixture;
        QVERIFY(fixture.setUp());
        // Turned off before the dialog opens, so the sound can come from the test button alone,
        // whatever the setting says.
        fixture.controller->setAudioChimeEnabled(false);
        QVERIFY(fixture.open());
        fixture.press(Qt::Key_Right);
        QCOMPARE(fixture.focused(), QStringLiteral("tv_settings_test_chime_btn"));
        fixture.press(Qt::Key_Return);
        // Exactly one play per press, and trying the sound neither turns the setting back on nor
        // closes the dialog.
        QCOMPARE(fixture.cue->plays, 1);
        QVERIFY(!fixture.controller->audioChimeEnabled());
        QVERIFY(fixture.dialog->property("visible").toBool());
    }

    void tabWalksEveryControlInReadingOrder_data()
    {
        QTest::addColumn<QSize>("size");
        // One size per arrangement: wide, stacked, and wide in a low window. The expected order is
        // the same for all three, so Tab must not depend on how the controls are placed.
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("540x720") << QSize(540, 720);
        QTest::newRow("600x480") << QSize(600, 480);
    }
    void tabWalksEveryControlInReadingOrder()
    {
        QFETCH(QSize, size);
        DialogFixture fixture;
        QVERIFY(fixture.setUpAndOpen(true, size));

        QStringList forward;
        for (qsizetype i = 0; i < kReadingOrder.size(); ++i) {
            fixture.press(Qt::Key_Tab);
            forward.append(fixture.focused());
        }
        // The walk starts on index 1, so the first Tab lands on index 2. Ten presses visit 2 to 9,
        // then wrap round to 0 and end on 1, where the backward walk begins.
        QStringList expected = kReadingOrder.mid(2) + kReadingOrder.mid(0, 2);
        QCOMPARE(forward, expected);

        QStringList backward;
        for (qsizetype i = 0; i < kReadingOrder.size(); ++i) {
            fixture.press(Qt::Key_Backtab);
            backward.append(fixture.focused());
        }
        // From the chime card back round to it.
        expected = kReadingOrder.mid(0, 1);
        // Going back from index 1 gives 0 first, then wraps to 9 and counts down to 1, which is
        // again ten stops.
        for (qsizetype i = kReadingOrder.size() - 1; i >= 1; --i)
            expected.append(kReadingOrder.at(i));
        QCOMPARE(backward, expected);
    }

    void arrowsMoveGeometricallyInsideTheDialog_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<int>>("keys");
        QTest::addColumn<QStringList>("visited");
        // There are eight stops below the chime card; the ninth press checks that Down on the last
        // button stays there instead of wrapping round.
        const QList<int> down(9, Qt::Key_Down);
        QTest::newRow("540x720: stacked, top to bottom")
            << QSize(540, 720) << down
            << QStringList{
                   QStringLiteral("tv_settings_test_chime_btn"), QStringLiteral("tv_settings_voice_toggle"),
                   QStringLiteral("tv_settings_recall_toggle"),  QStringLiteral("tv_settings_mode_auto"),
                   QStringLiteral("tv_settings_mode_board"),     QStringLiteral("tv_settings_mode_diaporama"),
                   QStringLiteral("tv_settings_refresh_btn"),    QStringLiteral("tv_settings_disconnect_btn"),
                   QStringLiteral("tv_settings_disconnect_btn")};
        // Fifteen keys for the fifteen stops listed below, pair by pair. Two presses are meant to
        // go nowhere: the second Left, on the first tile, and the Right on the disconnect button.
        const QList<int> tour{Qt::Key_Right, Qt::Key_Down,  Qt::Key_Down,  Qt::Key_Down, Qt::Key_Left,
                              Qt::Key_Left,  Qt::Key_Right, Qt::Key_Right, Qt::Key_Down, Qt::Key_Right,
                              Qt::Key_Up,    Qt::Key_Up,    Qt::Key_Up,    Qt::Key_Up,   Qt::Key_Up};
        const QStringList wideVisits{
            QStringLiteral("tv_settings_test_chime_btn"), QStringLiteral("tv_settings_voice_toggle"),
            QStringLiteral("tv_settings_recall_toggle"),  QStringLiteral("tv_settings_mode_board"),
            QStringLiteral("tv_settings_mode_auto"),      QStringLiteral("tv_settings_mode_auto"),
            QStringLiteral("tv_settings_mode_board"),     QStringLiteral("tv_settings_mode_diaporama"),
            QStringLiteral("tv_settings_disconnect_btn"), QStringLiteral("tv_settings_disconnect_btn"),
            QStringLiteral("tv_settings_mode_diaporama"), QStringLiteral("tv_settings_recall_toggle"),
            QStringLiteral("tv_settings_voice_toggle"),   QStringLiteral("tv_settings_audio_toggle"),
            QStringLiteral("tv_settings_close_btn")};
        QTest::newRow("1280x720: a tour") << QSize(1280, 720) << tour << wideVisits;
        QTest::newRow("600x480: a tour") << QSize(600, 480) << tour << wideVisits;
    }
    void arrowsMoveGeometricallyInsideTheDialog()
    {
        QFETCH(QSize, size);
        QFETCH(QList<int>, keys);
        QFETCH(QStringList, visited);
        DialogFixture fixture;
        QVERIFY(fixture.setUpAndOpen(true, size));
        QStringList actual;
        for (int key : keys) {
            fixture.press(Qt::Key(key));
            // The next press of the remote comes once the body has scrolled to the new focus.
            QVERIFY(fixture.settle());
            actual.append(fixture.focused());
            // Checked after each press and not just at the end, since the focus could leave the
            // dialog and come back on the next move.
            QVERIFY2(fixture.insideDialog(fixture.window->activeFocusItem()), qPrintable(fixture.focused()));
        }
        QCOMPARE(actual, visited);
    }

    void arrowsFollowTheDialogsGrid_data()
    {
        // Each move: where the focus starts, the arrow, where it must land.
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QList<QStringList>>("moves");
        const QString close = QStringLiteral("tv_settings_close_btn");
        const QString card = QStringLiteral("tv_settings_audio_toggle");
        const QString test = QStringLiteral("tv_settings_test_chime_btn");
        const QString voice = QStringLiteral("tv_settings_voice_toggle");
        const QString recall = QStringLiteral("tv_settings_recall_toggle");
        const QString automatic = QStringLiteral("tv_settings_mode_auto");
        const QString board = QStringLiteral("tv_settings_mode_board");
        const QString diaporama = QStringLiteral("tv_settings_mode_diaporama");
        const QString refresh = QStringLiteral("tv_settings_refresh_btn");
        const QString disconnect = QStringLiteral("tv_settings_disconnect_btn");
        // These words serve both as the lookup keys for the real arrow keys and as part of the
        // text compared at the end.
        const QString left = QStringLiteral("left"), right = QStringLiteral("right"),
                      up = QStringLiteral("up"), down = QStringLiteral("down");
        // The wide layout: the title bar, the chime card and its test button, the voice and recall cards
        // side by side, three tiles, two buttons.
        const QList<QStringList> wide{
            {close, left, close},
            {close, right, close},
            {close, up, close},
            {close, down, test},
            {card, up, close},
            {card, right, test},
            {card, left, card},
            {card, down, voice},
            {test, left, card},
            {test, up, close},
            {test, down, voice},
            {voice, up, card},
            {voice, right, voice},
            {voice, left, voice},
            {voice, down, recall},
            {recall, up, voice},
            {recall, right, recall},
            {recall, down, board},
            {automatic, right, board},
            {automatic, left, automatic},
            {automatic, up, recall},
            {automatic, down, refresh},
            {board, left, automatic},
            {board, right, diaporama},
            {board, up, recall},
            {diaporama, up, recall},
            {diaporama, right, diaporama},
            {diaporama, down, disconnect},
            {refresh, up, automatic},
            {refresh, right, disconnect},
            {refresh, left, refresh},
            {refresh, down, refresh},
            {disconnect, up, diaporama},
            {disconnect, left, refresh},
            {disconnect, right, disconnect},
        };
        // Both sizes share one table: the panel is capped at the same width in each, so a larger
        // window must not change a move. From the full-width recall card, Down goes to the middle
        // tile rather than the first.
        QTest::newRow("1920x1080") << QSize(1920, 1080) << wide;
        QTest::newRow("1280x720") << QSize(1280, 720) << wide;
        // Stacked: the chime card is the first thing under the close button.
        QTest::newRow("540x720, stacked")
            << QSize(540, 720) << QList<QStringList>{{close, down, card},        {close, left, close},
                                                     {card, down, test},         {test, up, card},
                                                     {test, down, voice},        {voice, down, recall},
                                                     {recall, down, automatic},  {automatic, up, recall},
                                                     {diaporama, down, refresh}, {refresh, up, diaporama},
                                                     {refresh, right, refresh}};
    }
    void arrowsFollowTheDialogsGrid()
    {
        QFETCH(QSize, size);
        QFETCH(QList<QStringList>, moves);
        DialogFixture fixture;
        QVERIFY(fixture.setUpAndOpen(true, size));
        const QHash<QString, Qt::Key> keys{{QStringLiteral("left"), Qt::Key_Left},
                                           {QStringLiteral("right"), Qt::Key_Right},
                                           {QStringLiteral("up"), Qt::Key_Up},
                                           {QStringLiteral("down"), Qt::Key_Down}};
        QStringList expected;
        QStringList actual;
        for (const QStringList &move : moves) {
            // By way of another control, so that no move starts as the way back of the one before.
            const QString elsewhere = move[0] == kReadingOrder[0] ? kReadingOrder[1] : kReadingOrder[0];
            // Focuses another control first, then the start of the move. The settle that follows
            // matters because the arrows go by position, and the body may still be scrolling to
            // the start.
            fixture.item(elsewhere)->forceActiveFocus(Qt::TabFocusReason);
            fixture.item(move[0])->forceActiveFocus(Qt::TabFocusReason);
            QVERIFY(fixture.settle());
            fixture.press(keys.value(move[1]));
            // Start, arrow and landing place are joined into one string, such as
            // "tv_settings_close_btn down tv_settings_test_chime_btn". The lists are compared
            // after the loop, so a failure names the move that went wrong.
            expected.append(move.join(QLatin1Char(' ')));
            actual.append(move[0] + QLatin1Char(' ') + move[1] + QLatin1Char(' ') + fixture.focused());
        }
        QCOMPARE(actual, expected);
    }

    // Down from the close button normally goes to the test button at this size, as the table above
    // expects. Having just come up from the chime card, the focus must instead return to that
    // card: the way back wins over the geometry.
    void upThenDownComesBackToTheChimeCard()
    {
        DialogFixture fixture;
        QVERIFY(fixture.setUpAndOpen(true, QSize(1280, 720)));
        fixture.press(Qt::Key_Up);
        QCOMPARE(fixture.focused(), QStringLiteral("tv_settings_close_btn"));
        fixture.press(Qt::Key_Down);
        QCOMPARE(fixture.focused(), QStringLiteral("tv_settings_audio_toggle"));
    }

    void downFromCloseEntersTheScrolledBodyAtItsTop_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<QString>("expected");
        // Both windows are too low for the whole body, so it can be scrolled. In the stacked
        // layout the chime card is first under the close button; in the wide one the test button
        // is.
        QTest::newRow("480x320: stacked, the chime card")
            << QSize(480, 320) << QStringLiteral("tv_settings_audio_toggle");
        QTest::newRow("700x340: wide, the test button under it")
            << QSize(700, 340) << QStringLiteral("tv_settings_test_chime_btn");
    }
    void downFromCloseEntersTheScrolledBodyAtItsTop()
    {
        QFETCH(QSize, size);
        QFETCH(QString, expected);
        DialogFixture fixture;
        QVERIFY(fixture.setUpAndOpen(true, size));
        QQuickItem *body = fixture.item(QStringLiteral("tv_settings_body"));
        // The body scrolled down to its last tile, then the focus taken up to the title bar by Tab.
        fixture.item(QStringLiteral("tv_settings_mode_diaporama"))->forceActiveFocus(Qt::TabFocusReason);
        QVERIFY(fixture.settle());
        QTRY_VERIFY(body->property("contentY").toReal() > 0);
        // Three Tabs get there from the last tile: refresh, disconnect, then round to close. The
        // loop ends because the close button is part of the Tab ring.
        while (fixture.focused() != u"tv_settings_close_btn")
            fixture.press(Qt::Key_Tab);
        // The body must still be scrolled down at this point, or the next press would not show
        // that Down goes to the top of the content rather than to whatever is in view.
        QVERIFY(body->property("contentY").toReal() > 0);
        fixture.press(Qt::Key_Down);
        QCOMPARE(fixture.focused(), expected);
        // The control reached was scrolled out of sight, so the body has to bring it back into
        // view.
        QVERIFY(fixture.settle());
    }

    void focusNeverLeavesTheDialog()
    {
        DialogFixture fixture;
        QVERIFY(fixture.setUp(true, QSize(600, 480)));
        QVERIFY(fixture.open());
        QSet<QString> seen;
        // Ten presses in each direction are enough to run into the dialog's edges and keep pushing
        // against them, which is where the focus could escape.
        for (Qt::Key key : {Qt::Key_Up, Qt::Key_Left, Qt::Key_Down, Qt::Key_Right}) {
            for (int i = 0; i < 10; ++i) {
                fixture.press(key);
                QVERIFY(fixture.settle());
                QVERIFY2(fixture.insideDialog(fixture.window->activeFocusItem()),
                         qPrintable(fixture.focused()));
                seen.insert(fixture.focused());
            }
        }
        // The close and disconnect buttons must both have been visited. Without that, a focus that
        // never moved would pass the check for the button behind.
        QVERIFY(!seen.contains(QStringLiteral("behind_btn")));
        QVERIFY(seen.contains(QStringLiteral("tv_settings_close_btn")));
        QVERIFY2(seen.contains(QStringLiteral("tv_settings_disconnect_btn")),
                 qPrintable(QStringList(seen.values()).join(u' ')));
    }

    void bodyScrollsTheFocusIntoView_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("480x320, the smallest window: compact") << QSize(480, 320);
        QTest::newRow("700x340: wide") << QSize(700, 340);
    }
    void bodyScrollsTheFocusIntoView()
    {
        QFETCH(QSize, size);
        DialogFixture fixture;
        QVERIFY(fixture.setUpAndOpen(true, size));
        QQuickItem *body = fixture.item(QStringLiteral("tv_settings_body"));
        QVERIFY(body);
        // The body really is taller than its viewport here.
        QVERIFY(body->property("contentHeight").toReal() > body->height());
        const QRectF viewport = body->mapRectToScene(QRectF(0, 0, body->width(), body->height()));

        // The chime card, its test button, the voice and recall cards and the first mode tile. The
        // last of them must start out of view, or nothing would have to scroll.
        const QStringList inBody = kReadingOrder.mid(1, 5);
        QVERIFY(!viewport.contains(fixture.sceneRect(inBody.last())));
        for (const QString &name : inBody) {
            QVERIFY2(fixture.item(name), qPrintable(name));
            fixture.item(name)->forceActiveFocus(Qt::TabFocusReason);
            // Retried, as the scrolling may take time. The message gives both heights, because a
            // control taller than the viewport could not fit however far the body scrolled.
            QTRY_VERIFY2(viewport.contains(fixture.sceneRect(name)),
                         qPrintable(QStringLiteral("%1: %2 high in a viewport of %3")
                                        .arg(name)
                                        .arg(fixture.sceneRect(name).height())
                                        .arg(viewport.height())));
        }
        QVERIFY(body->property("contentY").toReal() > 0);
        // And back up to the top.
        fixture.item(inBody.first())->forceActiveFocus(Qt::BacktabFocusReason);
        QTRY_VERIFY(viewport.contains(fixture.sceneRect(inBody.first())));
    }

    void modeTileSelectsTheMode_data()
    {
        QTest::addColumn<QString>("tile");
        QTest::addColumn<int>("mode");
        QTest::addColumn<QString>("code");
        // The automatic mode has no row: it is the starting mode, so picking it would change
        // nothing.
        QTest::newRow("diaporama") << QStringLiteral("tv_settings_mode_diaporama") << 2
                                   << QStringLiteral("diaporama");
        QTest::newRow("board") << QStringLiteral("tv_settings_mode_board") << 1 << QStringLiteral("board");
    }
    void modeTileSelectsTheMode()
    {
        QFETCH(QString, tile);
        QFETCH(int, mode);
        QFETCH(QString, code);
        DialogFixture fixture;
        QVERIFY(fixture.setUpAndOpen());
        const QString autoTile = QStringLiteral("tv_settings_mode_auto");
        QVERIFY(fixture.item(autoTile)->property("selected").toBool());
        QVERIFY(!fixture.item(tile)->property("selected").toBool());
        QCOMPARE(fixture.text(QStringLiteral("tv_settings_mode_description")),
                 TvSettingsPanel::modeDescription(TvDisplayMode::automatic));

        fixture.item(tile)->forceActiveFocus(Qt::TabFocusReason);
        fixture.press(Qt::Key_Return);
        // One press must show in three places: the controller's index, the code saved in the
        // preferences, and the selected tile with its description.
        QCOMPARE(fixture.controller->displayModeIndex(), mode);
        QCOMPARE(fixture.stores.preferences->string(TvBoardController::displayModeKey()),
                 std::optional<QString>(code));
        QVERIFY(fixture.item(tile)->property("selected").toBool());
        QVERIFY(!fixture.item(autoTile)->property("selected").toBool());
        QCOMPARE(fixture.text(QStringLiteral("tv_settings_mode_description")),
                 TvSettingsPanel::modeDescription(static_cast<TvDisplayMode>(mode)));
        // Board mode must keep the slideshow away, and diaporama mode must show it at once,
        // without waiting for a quiet period.
        QCOMPARE(fixture.controller->shouldShowDiaporama(), mode == 2);
        QCOMPARE(fixture.focused(), tile);
    }

    void layoutFollowsTheWidth_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<qreal>("width");
        // The widths are those that frameFollowsTheWindow expects from the bare rules, such as 559
        // - 24 = 535, checked here on the panel as it is really drawn.
        QTest::newRow("559 wide: compact") << QSize(559, 720) << true << qreal(535);
        QTest::newRow("560 wide: wide") << QSize(560, 720) << false << qreal(480);
        QTest::newRow("600x480: wide, nearer the edges") << QSize(600, 480) << false << qreal(576);
        QTest::newRow("1280x720: wide, capped") << QSize(1280, 720) << false << qreal(740);
    }
    void layoutFollowsTheWidth()
    {
        QFETCH(QSize, size);
        QFETCH(bool, compact);
        QFETCH(qreal, width);
        DialogFixture fixture;
        QVERIFY(fixture.setUpAndOpen(true, size));
        QCOMPARE(fixture.dialog->property("compact").toBool(), compact);
        const QRectF panel = fixture.sceneRect(QStringLiteral("tv_settings_dialog"));
        QCOMPARE(panel.width(), width);
        // Centred.
        QVERIFY(qAbs(panel.left() - (size.width() - panel.right())) <= 1);
        QVERIFY(qAbs(panel.top() - (size.height() - panel.bottom())) <= 1);
        // The height is tested as an upper limit and not as an exact value, since the panel may be
        // lower than the room it is allowed.
        QVERIFY(panel.height() <= TvSettingsPanel::panelMaximumSize(size.width(), size.height()).height());
        // Columns that share a width may differ by a pixel when the space does not divide evenly.
        const auto sameWidth = [](const QRectF &a, const QRectF &b) {
            return qAbs(a.width() - b.width()) <= 1;
        };

        const QRectF autoTile = fixture.sceneRect(QStringLiteral("tv_settings_mode_auto"));
        const QRectF boardTile = fixture.sceneRect(QStringLiteral("tv_settings_mode_board"));
        const QRectF diaporamaTile = fixture.sceneRect(QStringLiteral("tv_settings_mode_diaporama"));
        const QRectF card = fixture.sceneRect(QStringLiteral("tv_settings_audio_toggle"));
        const QRectF test = fixture.sceneRect(QStringLiteral("tv_settings_test_chime_btn"));
        const QRectF refresh = fixture.sceneRect(QStringLiteral("tv_settings_refresh_btn"));
        const QRectF disconnect = fixture.sceneRect(QStringLiteral("tv_settings_disconnect_btn"));
        const QRectF close = fixture.sceneRect(QStringLiteral("tv_settings_close_btn"));
        QVERIFY(card.height() >= 56);
        QVERIFY(autoTile.height() >= 50);
        QVERIFY(sameWidth(autoTile, boardTile));
        QVERIFY(sameWidth(boardTile, diaporamaTile));
        QVERIFY(sameWidth(refresh, disconnect));
        // Stacked controls are compared by bottom and top, side-by-side ones by right and left, so
        // overlapping items fail in either layout.
        if (compact) {
            QVERIFY(autoTile.bottom() <= boardTile.top() && boardTile.bottom() <= diaporamaTile.top());
            QCOMPARE(autoTile.left(), boardTile.left());
            QVERIFY(card.bottom() <= test.top());
            QCOMPARE(test.width(), card.width());
            QVERIFY(refresh.bottom() <= disconnect.top());
            // In the compact layout the close button is a bare 48 by 48 icon; in the wide one its
            // label makes it wider.
            QCOMPARE(close.size(), QSizeF(48, 48));
        } else {
            QCOMPARE(autoTile.top(), boardTile.top());
            QCOMPARE(boardTile.top(), diaporamaTile.top());
            QVERIFY(autoTile.right() <= boardTile.left() && boardTile.right() <= diaporamaTile.left());
            QCOMPARE(card.top(), test.top());
            QVERIFY(card.right() <= test.left());
            QCOMPARE(refresh.top(), disconnect.top());
            QVERIFY(refresh.right() <= disconnect.left());
            QVERIFY(close.width() > 48);
        }
        QCOMPARE(fixture.item(QStringLiteral("tv_settings_close_btn"))->property("iconOnly").toBool(),
                 compact);
    }

    void oneFocusLookAndADistinctCurrentMode_data()
    {
        QTest::addColumn<QString>("focusedTile");
        QTest::addColumn<int>("mode");
        QTest::newRow("focused and current") << QStringLiteral("tv_settings_mode_board") << 1;
        QTest::newRow("focused, another current") << QStringLiteral("tv_settings_mode_auto") << 1;
        // An empty name leaves the focus where opening puts it, on the chime card, so no tile has
        // the focus look.
        QTest::newRow("the chime card focused, a tile current") << QString() << 2;
    }
    void oneFocusLookAndADistinctCurrentMode()
    {
        QFETCH(QString, focusedTile);
        QFETCH(int, mode);
        DialogFixture fixture;
        QVERIFY(fixture.setUp());
        fixture.controller->setDisplayModeIndex(mode);
        QVERIFY(fixture.open());
        if (!focusedTile.isEmpty())
            fixture.item(focusedTile)->forceActiveFocus(Qt::TabFocusReason);
        const QString focused = fixture.focused();

        // The focus look: the frame's thick border and its ring. Only the focused control has it.
        const auto showsFocus = [&](const QString &name) {
            QQuickItem *frame = fixture.item(name)->property("background").value<QQuickItem *>();
            QQuickItem *ring = KorvaItemTree::firstItemNamed(frame, QStringLiteral("tv_settings_focus_ring"));
            // Either sign counts as the focus look. A control without the focus must therefore
            // show neither: its ring fully transparent and its border no thicker than 1.
            return (ring && ring->opacity() > 0) ||
                   QQmlProperty::read(frame, QStringLiteral("border.width")).toReal() > 1;
        };
        for (const QString &name : kReadingOrder)
            QTRY_VERIFY2(showsFocus(name) == (name == focused), qPrintable(name));

        // The current mode: its check mark and a tint, and no border of its own, whether focused or not.
        const QStringList tiles{QStringLiteral("tv_settings_mode_auto"),
                                QStringLiteral("tv_settings_mode_board"),
                                QStringLiteral("tv_settings_mode_diaporama")};
        QColor restingFill;
        for (const QString &name : tiles) {
            QQuickItem *tile = fixture.item(name);
            const bool current = tile->property("selected").toBool();
            // Exactly the tile at the mode's index may be selected, so two selected tiles fail as
            // surely as none.
            QCOMPARE(current, name == tiles[mode]);
            QQuickItem *check = KorvaItemTree::firstItemNamed(tile, QStringLiteral("tv_settings_mode_check"));
            QVERIFY(check);
            QCOMPARE(check->isVisible(), current);
            QQuickItem *frame = tile->property("background").value<QQuickItem *>();
            // The focused tile is left out because its border belongs to the focus look. The
            // others must have the plain border, so the current mode cannot be mistaken for the
            // focus.
            if (name != focused) {
                QCOMPARE(QQmlProperty::read(frame, QStringLiteral("border.width")).toReal(), 1.0);
                QCOMPARE(QQmlProperty::read(frame, QStringLiteral("border.color")).value<QColor>(),
                         QColor(QStringLiteral("#243044")));
                const QColor fill = frame->property("color").value<QColor>();
                if (!current)
                    restingFill = fill;
                else
                    QVERIFY(fill != QColor(QStringLiteral("#141C2A")));
            }
        }
        // At most one tile is focused and one is current, so with three tiles at least one is
        // neither, and the resting colour has been set by now.
        QCOMPARE(restingFill, QColor(QStringLiteral("#141C2A")));
    }

    void mirrorsWholeInRightToLeft_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::newRow("1920x1080") << QSize(1920, 1080);
        QTest::newRow("1280x720") << QSize(1280, 720);
        QTest::newRow("540x720: stacked") << QSize(540, 720);
    }
    void mirrorsWholeInRightToLeft()
    {
        QFETCH(QSize, size);
        // Declared before the fixture, so it is destroyed after it: the direction is put back once
        // the dialog and its window are gone.
        LayoutDirectionGuard guard;
        DialogFixture fixture;
        QVERIFY(fixture.setUpAndOpen(true, size));
        auto *content = fixture.dialog->property("contentItem").value<QQuickItem *>();
        const QRectF panel = fixture.sceneRect(QStringLiteral("tv_settings_dialog"));
        const QList<Placement> natural = placements(content, panel);
        // Makes sure the dialog was really walked. Two empty lists would match each other, and the
        // comparison below would then prove nothing.
        QVERIFY(natural.size() > 50);

        // As for ar-MA: every item, icon and text where the left-to-right layout has it, mirrored.
        QGuiApplication::setLayoutDirection(Qt::RightToLeft);
        // Placements are collected afresh at each try until the new layout has settled. On a
        // timeout the comparison prints the first item that is out of place.
        QTRY_COMPARE(firstUnmirrored(natural, placements(content, panel), panel.width()), QString());

        // Read plainly: the texts run from the right, each icon on the right of its text.
        const auto textOf = [&](const QString &text) -> QQuickItem * {
            // Looks for an exact match on the displayed text, since these labels are not looked up
            // by object name, and gives null when no text item matches.
            for (QQuickItem *candidate : content->findChildren<QQuickItem *>()) {
                if (candidate->inherits("QQuickText") && candidate->property("text").toString() == text)
                    return candidate;
            }
            return nullptr;
        };
        for (const QString &text : {QStringLiteral("Paramètres Korva TV"), QStringLiteral("SIGNAL SONORE"),
                                    TvSettingsPanel::audioTitle(), fixture.panel->modeDescription(),
                                    QStringLiteral("Établissement")}) {
            QQuickItem *label = textOf(text);
            QVERIFY2(label, qPrintable(text));
            QCOMPARE(label->property("effectiveHorizontalAlignment").toInt(), int(Qt::AlignRight));
        }
        QQuickItem *bar = fixture.item(QStringLiteral("tv_settings_section_bar"));
        // Left to right, the bar stands before the section's title; mirrored, it must lie further
        // right than where the title starts.
        QVERIFY(bar->mapToScene({0, 0}).x() >
                textOf(QStringLiteral("SIGNAL SONORE"))->mapToScene({0, 0}).x());
        QQuickItem *description = fixture.item(QStringLiteral("tv_settings_mode_description"));
        // The icon is itself a text item whose content is the word "info", so it is found in the
        // same way as a label. Its left edge must be at or beyond the description's right edge.
        QQuickItem *info = textOf(QStringLiteral("info"));
        QVERIFY(info->mapToScene({0, 0}).x() >= description->mapToScene({description->width(), 0}).x());
    }

    void masterAddressCell_data()
    {
        QTest::addColumn<bool>("withMaster");
        QTest::newRow("no master address") << false;
        QTest::newRow("a stored master") << true;
    }
    void masterAddressCell()
    {
        QFETCH(bool, withMaster);
        DialogFixture fixture;
        QVERIFY(fixture.setUpAndOpen(withMaster));
        QQuickItem *cell = fixture.item(QStringLiteral("tv_settings_master_cell"));
        QVERIFY(cell);
        // The port is chosen by the system at each run, so the expected address is built from the
        // server and cannot be a fixed string.
        const QString expected = withMaster ? QStringLiteral("127.0.0.1:%1").arg(fixture.master.port())
                                            : QStringLiteral("Non configurée");
        QCOMPARE(cell->property("value").toString(), expected);
        // Drawn with digits of equal width.
        QQuickItem *valueText = nullptr;
        const auto texts = cell->findChildren<QQuickItem *>();
        for (QQuickItem *candidate : texts) {
            if (candidate->property("text").toString() == expected)
                valueText = candidate;
        }
        // The cell's value must be drawn by an item of its own with exactly this text; its font is
        // the one measured below.
        QVERIFY(valueText);
        const QFontMetricsF metrics(valueText->property("font").value<QFont>());
        // Each digit is compared with "1", often the narrowest in a proportional font, so a font
        // without equal-width digits fails here.
        for (QChar digit : QStringLiteral("023456789"))
            QCOMPARE(metrics.horizontalAdvance(digit), metrics.horizontalAdvance(QLatin1Char('1')));
        // No snapshot has been answered in this test, so the cell shows the establishment name the
        // client has without one.
        QCOMPARE(fixture.item(QStringLiteral("tv_settings_store_cell"))->property("value").toString(),
                 QStringLiteral("Korva POS"));
        QCOMPARE(fixture.item(QStringLiteral("tv_settings_device_cell"))->property("value").toString(),
                 fixture.client->deviceName());
    }

    void linkChipFollowsTheClient()
    {
        DialogFixture fixture;
        QVERIFY(fixture.setUpAndOpen());
        QQuickItem *chip = fixture.item(QStringLiteral("tv_settings_link_chip"));
        QVERIFY(chip);
        QCOMPARE(chip->property("text").toString(), QStringLiteral("Connecté"));
        QCOMPARE(chip->property("tone").value<QColor>(), QColor(QStringLiteral("#10B981")));
        fixture.client->become(SatelliteConnectionState::disconnected);
        // Read straight after the change, without waiting: the chip must follow in the same call,
        // through the client's notification.
        QCOMPARE(chip->property("text").toString(), QStringLiteral("Reconnexion en cours"));
        QCOMPARE(chip->property("tone").value<QColor>(), QColor(QStringLiteral("#F59E0B")));
    }

    void refreshPressedTwiceStartsOneRefresh()
    {
        DialogFixture fixture;
        QVERIFY(fixture.setUpAndOpen());
        const QString refresh = QStringLiteral("tv_settings_refresh_btn");
        QQuickItem *button = fixture.item(refresh);
        button->forceActiveFocus(Qt::TabFocusReason);
        fixture.press(Qt::Key_Return);
        fixture.press(Qt::Key_Return);
        // Calls the handler directly, past the button that is already disabled, so the panel's own
        // check against a second refresh is tested and not just the button's state.
        QMetaObject::invokeMethod(fixture.panel, "handleRefresh");
        QTRY_COMPARE(fixture.master.requests, 1);
        QCOMPARE(fixture.label(refresh), QStringLiteral("Synchronisation…"));
        QVERIFY(!button->isEnabled());
        QCOMPARE(button->opacity(), 0.55);
        // A disabled item cannot keep the active focus. This is the fall that the last check of
        // this test expects to be undone once the refresh has ended.
        QVERIFY(!button->hasActiveFocus());

        // The answer brings the brand's colour: the panel follows the client.
        fixture.master.answerOldest(
            QJsonObject{{QStringLiteral("visual_identity"),
                         QJsonObject{{QStringLiteral("primary_color_hex"), QStringLiteral("#3B82F6")}}}});
        QTRY_COMPARE(fixture.label(refresh), QStringLiteral("Synchroniser"));
        QVERIFY(button->isEnabled());
        // Counted again after the answer: a second request that had merely been delayed would show
        // up by now.
        QCOMPARE(fixture.master.requests, 1);
        QCOMPARE(fixture.panel->accent(), QColor(QStringLiteral("#3B82F6")));
        QVERIFY(fixture.dialog->property("visible").toBool());
        // The focus comes back to the button it fell from.
        QCOMPARE(fixture.focused(), refresh);
    }

    void closesOnEscapeBackAndTheBarrier_data()
    {
        QTest::addColumn<int>("key");
        QTest::newRow("Escape") << int(Qt::Key_Escape);
        QTest::newRow("Back") << int(Qt::Key_Back);
        // 0 stands for no key at all and selects the mouse click in the test.
        QTest::newRow("a click on the barrier") << 0;
    }
    void closesOnEscapeBackAndTheBarrier()
    {
        QFETCH(int, key);
        DialogFixture fixture;
        QVERIFY(fixture.setUpAndOpen());
        // The signal is declared by the QML popup type, which this code knows only as a QObject,
        // hence the connection by name.
        QSignalSpy closed(fixture.dialog, SIGNAL(closed()));
        // At 1280 wide the 740 panel is centred and starts at (1280 - 740) / 2 = 270, so a click
        // at (8, 8) falls well outside it, on the barrier.
        if (key)
            fixture.press(Qt::Key(key));
        else
            QTest::mouseClick(fixture.window.get(), Qt::LeftButton, Qt::NoModifier, QPoint(8, 8));
        QTRY_COMPARE(closed.size(), 1);
        QVERIFY(!fixture.dialog->property("visible").toBool());
        QVERIFY(!fixture.panel->isOpen());
        // Closing must leave the pairing alone, unlike the disconnect button.
        QVERIFY(fixture.client->isConnected());
    }

    void closeButtonCloses()
    {
        DialogFixture fixture;
        QVERIFY(fixture.setUpAndOpen());
        QQuickItem *close = fixture.item(QStringLiteral("tv_settings_close_btn"));
        QCOMPARE(close->property("label").toString(), QStringLiteral("Fermer"));
        close->forceActiveFocus(Qt::TabFocusReason);
        fixture.press(Qt::Key_Select);
        QTRY_VERIFY(!fixture.dialog->property("visible").toBool());
    }

    void disconnectClosesTheDialogAndUnpairs()
    {
        DialogFixture fixture;
        QVERIFY(fixture.setUpAndOpen());
        // Two signals are watched: the panel asks for the close, and the dialog carries it out.
        // Each must come exactly once.
        QSignalSpy closeRequested(fixture.panel, &TvSettingsPanel::closeRequested);
        QSignalSpy closed(fixture.dialog, SIGNAL(closed()));
        fixture.item(QStringLiteral("tv_settings_disconnect_btn"))->forceActiveFocus(Qt::TabFocusReason);
        fixture.press(Qt::Key_Return);
        QTRY_COMPARE(closed.size(), 1);
        QCOMPARE(closeRequested.size(), 1);
        QVERIFY(!fixture.client->isConnected());
        // The address must be gone from the running client and from the preferences. If it stayed
        // in the store, the next start would find the old master again.
        QVERIFY(!fixture.client->masterIp());
        QVERIFY(!fixture.stores.preferences->contains(fixture.client->kMasterIp()));
        // Still busy until the next opening, which starts afresh.
        QVERIFY(fixture.panel->isDisconnecting());
        QCOMPARE(fixture.panel->disconnectLabel(), QStringLiteral("Déconnexion…"));
        // Reopening is what clears the busy state, so the button shows its usual label again and
        // can be pressed; the master cell now reads as unconfigured.
        QVERIFY(fixture.open());
        QCOMPARE(fixture.label(QStringLiteral("tv_settings_disconnect_btn")),
                 QStringLiteral("Déconnecter / Réappairer"));
        QCOMPARE(fixture.item(QStringLiteral("tv_settings_master_cell"))->property("value").toString(),
                 QStringLiteral("Non configurée"));
    }
};

// Creates a GUI application, which the windows, fonts and key events of these tests need. The
// generated moc file is included after it because the Q_OBJECT class is defined in this source
// file and not in a header.
QTEST_MAIN(TestTvSettingsDialog)
#include "tst_tv_settings_dialog.moc"
