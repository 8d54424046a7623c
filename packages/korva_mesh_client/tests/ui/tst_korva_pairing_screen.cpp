/*
 * Drives the pairing screen in a shown window against a client whose masters and connection states
 * the tests dictate. ScreenFixture builds the stores, the client on them and the window on the
 * client. A test then calls announce() or become() on the client, sends keys or clicks, and reads
 * items by object name, the screen state and the recorded connectCalls. Whatever the client or the
 * stores must know beforehand has to be set before setUp(), and positions are to be read after
 * settle(). Tests of animations ask setUp() for full motion and shorten the activity timeout to
 * reach the resting state.
 */
#include <cmath>
#include <QColor>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "korva_fonts.h"
#include "pairing_screen_support.h"
#include "pairing_screen_window.h"
#include "qml_warning_support.h"

namespace {

// Comparisons with it include the alpha, unless a test compares rgb() alone as it does for the
// translucent hover border.
const QColor kAccent(0x25, 0x63, 0xEB);

/// A steerable client behind the real screen.
struct ScreenFixture {
    // The order of these members matters. They are destroyed from last to first: the window, which
    // holds a plain pointer to the client, then the client, which is built on the services of the
    // stores, then the stores.
    ClientFixture stores;
    std::unique_ptr<ScreenClient> client;
    PairingScreenWindow ui;

    /// Motion is reduced unless asked otherwise, so that colours settle at once.
    bool setUp(QSize size = QSize(1280, 1400), const QByteArray &reduceMotion = "1")
    {
        // Written at every setUp(), before the client and the window exist. A test that asked for
        // "0" therefore leaves nothing behind, as the next fixture writes its own value.
        qputenv("KORVA_REDUCE_MOTION", reduceMotion);
        client = std::make_unique<ScreenClient>(stores.services());
        // With no address prefixes to go through, a subnet scan does not touch the network of the
        // machine running the tests.
        client->scanPrefixSource = [] { return QStringList(); };
        // Cards appear with each announcement here; the throttling has tests of its own.
        client->discoveryNotifyInterval = std::chrono::milliseconds(0);
        // Runs the event loop until the coroutine has finished, so the window is shown on a client
        // that is already initialised.
        QCoro::waitFor(client->init());
        // Cleared after init(), so that refreshRestartsDiscovery() counts from zero whether or not
        // init() started a discovery itself.
        client->discoveryStarts = 0;
        return ui.show(client.get(), size);
    }
    QString card(const QString &key) const { return QStringLiteral("korva_master_card_") + key; }
    // The first master connects without a code; the second, announced with true, wants one and
    // shows a lock. Tests rely on this order and on these addresses. The layout is not awaited
    // here, so callers that compare positions have to call settle() themselves.
    void announceTwo()
    {
        client->announce(QStringLiteral("10.0.0.5"), 8089, QStringLiteral("Bistro du Port"));
        client->announce(QStringLiteral("10.0.0.6"), 8089, QStringLiteral("Café des Arts"), true);
    }
};

// A missing property gives an invalid variant and so an invalid QColor, which makes the comparison
// fail instead of crashing.
QColor colorOf(const QVariant &value)
{
    return value.value<QColor>();
}

} // namespace

/// The pairing screen as the remote and the mouse meet it: layouts, focus, cards, panels, busy state.
class TestKorvaPairingScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A QML warning (a binding loop, a script error) fails the test function it shows in.
    void init() { QmlWarnings::failOnQmlWarnings(); }
    // Called once the test body has returned, so its fixture, with the window and the client, is
    // already gone.
    void cleanup() { QmlWarnings::failOnQmlWarnings(); }

    // KORVA_REDUCE_MOTION is not set here, since it differs between tests and setUp() writes it
    // for each fixture.
    void initTestCase()
    {
        QStandardPaths::setTestModeEnabled(true);
        KorvaFonts::registerBundledFonts();
    }

    // The rows stand one pixel to either side of both thresholds. From 860 on the layout is wide,
    // and from 1440 on the content is capped at 1320, so it gets narrower between 1439 and 1440.
    void layoutFollowsTheWidth_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("wide");
        QTest::addColumn<double>("contentWidth");
        QTest::newRow("859: compact") << 859 << false << 859.0;
        QTest::newRow("860: wide") << 860 << true << 860.0;
        QTest::newRow("1439: the whole width") << 1439 << true << 1439.0;
        QTest::newRow("1440: 1320 centred") << 1440 << true << 1320.0;
        QTest::newRow("1920: 1320 centred") << 1920 << true << 1320.0;
    }
    void layoutFollowsTheWidth()
    {
        QFETCH(int, width);
        QFETCH(bool, wide);
        QFETCH(double, contentWidth);
        ScreenFixture fixture;
        QVERIFY(fixture.setUp(QSize(width, 900)));
        QQuickItem *content = fixture.ui.item(QStringLiteral("korva_pairing_content"));
        QVERIFY(content);
        QTRY_COMPARE(content->width(), contentWidth);
        // Half of what is left over lies on each side: (1440 - 1320) / 2 gives 60 and (1920 -
        // 1320) / 2 gives 300. Where the content takes the whole width, x is 0.
        QCOMPARE(content->x(), (width - contentWidth) / 2);
        QQuickItem *rail = fixture.ui.item(QStringLiteral("korva_pairing_rail"));
        // The rail's item property is null while the layout is compact: its content is unloaded
        // and not merely hidden. Otherwise the badge count below would find two.
        QCOMPARE(rail->property("item").value<QObject *>() != nullptr, wide);
        // One badge at a time, in the rail or in the compact header.
        QCOMPARE(fixture.ui.count(QStringLiteral("korva_pairing_badge")), 1);
        QVERIFY(fixture.ui.shown(QStringLiteral("korva_pairing_badge")));
        QVERIFY(fixture.ui.shown(QStringLiteral("korva_demo_mode_btn")));
        QVERIFY(fixture.ui.item(QStringLiteral("korva_demo_mode_btn"))->height() >= 48);

        // Chosen again at every resize.
        fixture.ui.resize(wide ? 859 : 860);
        // Each row crosses the 860 threshold in the opposite direction, so both the loading and
        // the unloading of the rail are covered. The resize takes effect through the event loop,
        // hence the wait.
        QTRY_COMPARE(rail->property("item").value<QObject *>() != nullptr, !wide);
        QCOMPARE(fixture.ui.count(QStringLiteral("korva_pairing_badge")), 1);
    }

    // Checks the values the rail shows about the device itself. The window is 1920 wide because
    // the rail exists in the wide layout alone.
    void theIdentityRail()
    {
        ScreenFixture fixture;
        // The identifier has to be stored before setUp(), which builds the client and runs its
        // init(). It is stored in lower case and expected on the screen as "TV-42".
        fixture.stores.preferences->setString(QStringLiteral("korva_mesh_tv_device_id"),
                                              QStringLiteral("tv-42"));
        QVERIFY(fixture.setUp(QSize(1920, 1080)));
        QCOMPARE(
            fixture.ui.read(QStringLiteral("korva_pairing_badge_title"), QStringLiteral("text")).toString(),
            QStringLiteral("Korva TV"));
        QCOMPARE(fixture.ui.read(QStringLiteral("korva_pairing_identifier_row"), QStringLiteral("valueText"))
                     .toString(),
                 QStringLiteral("TV-42"));
        QCOMPARE(fixture.ui.read(QStringLiteral("korva_pairing_discovery_row"), QStringLiteral("valueText"))
                     .toString(),
                 QStringLiteral("Port 8090"));
        // Compared with what the client reports and not with a literal, so the row is tied to the
        // client's own value.
        QCOMPARE(fixture.ui.read(QStringLiteral("korva_pairing_terminal_row"), QStringLiteral("valueText"))
                     .toString(),
                 fixture.client->deviceName());
    }

    // The focus has two automatic places: the scan button while no master is known, then the first
    // card as soon as one appears. The next test covers the condition on the second.
    void theFocusStartsOnTheScanWithoutMasters()
    {
        ScreenFixture fixture;
        QVERIFY(fixture.setUp());
        QTRY_COMPARE(fixture.ui.focused(), QStringLiteral("korva_subnet_scan_btn"));
        // The first master to appear takes it while the user has not moved.
        fixture.announceTwo();
        QTRY_COMPARE(fixture.ui.focused(), fixture.card(QStringLiteral("10.0.0.5:8089")));
    }

    // The counterpart of the test above: one arrow key counts as the user having moved. Masters
    // arriving after that must not pull the focus away from the button the user is on.
    void aFirstMasterLeavesAMovedFocusAlone()
    {
        ScreenFixture fixture;
        QVERIFY(fixture.setUp());
        QTRY_COMPARE(fixture.ui.focused(), QStringLiteral("korva_subnet_scan_btn"));
        fixture.ui.press(Qt::Key_Left);
        QCOMPARE(fixture.ui.focused(), QStringLiteral("korva_pairing_refresh_btn"));
        fixture.announceTwo();
        QCOMPARE(fixture.ui.focused(), QStringLiteral("korva_pairing_refresh_btn"));
    }

    // Lists each move once and runs it at two window sizes, so the 27 moves make 54 rows. An
    // expected name equal to the start means that the focus must stay put and not wrap round or
    // jump to another row.
    void arrowsFollowTheScreensGrid_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("withMasters");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        const QString refresh = QStringLiteral("korva_pairing_refresh_btn");
        const QString scan = QStringLiteral("korva_subnet_scan_btn");
        const QString payload = QStringLiteral("korva_pairing_payload_field");
        const QString paste = QStringLiteral("korva_paste_pairing_code_btn");
        const QString ip = QStringLiteral("korva_pairing_ip_field");
        const QString port = QStringLiteral("korva_pairing_port_field");
        const QString connect = QStringLiteral("korva_pairing_connect_btn");
        const QString demo = QStringLiteral("korva_demo_mode_btn");
        const QString first = QStringLiteral("korva_master_card_10.0.0.5:8089");
        const QString second = QStringLiteral("korva_master_card_10.0.0.6:8089");
        // withMasters is part of a move because the cards come between the heading and the form:
        // up from the paste button leads to the scan without them and to the second card with
        // them.
        struct Move {
            bool withMasters;
            QString start;
            Qt::Key key;
            QString expected;
            // A plain C string, because addRow() formats the row name in the manner of printf and
            // takes it for %s.
            const char *what;
        };
        const QList<Move> moves{
            // The heading's buttons: a row of their own.
            {false, refresh, Qt::Key_Left, refresh, "refresh, left: nothing in its row"},
            {false, refresh, Qt::Key_Right, scan, "refresh, right: the scan"},
            {false, refresh, Qt::Key_Up, refresh, "refresh, up: nothing above"},
            {false, refresh, Qt::Key_Down, payload, "refresh, down: the pairing code field"},
            {false, scan, Qt::Key_Left, refresh, "scan, left: refresh"},
            {false, scan, Qt::Key_Right, scan, "scan, right: nothing in its row"},
            {false, scan, Qt::Key_Down, paste, "scan, down: the paste button under it"},
            // The manual form.
            {false, paste, Qt::Key_Left, payload, "paste, left: its field"},
            {false, paste, Qt::Key_Right, paste, "paste, right: nothing in its row"},
            {false, paste, Qt::Key_Up, scan, "paste, up: the scan above it"},
            {false, paste, Qt::Key_Down, port, "paste, down: the port under it"},
            {false, connect, Qt::Key_Up, ip, "connect, up: the address"},
            {false, connect, Qt::Key_Left, connect, "connect, left: nothing in its row"},
            {false, connect, Qt::Key_Down, demo, "connect, down: the demo"},
            {false, demo, Qt::Key_Up, connect, "demo, up: connect"},
            {false, demo, Qt::Key_Right, demo, "demo, right: nothing in its row"},
            {false, demo, Qt::Key_Left, demo, "demo, left: nothing in its row"},
            // With masters found, their cards between the heading and the form.
            {true, refresh, Qt::Key_Down, first, "refresh, down: the first card"},
            {true, scan, Qt::Key_Down, first, "scan, down: the first card"},
            {true, refresh, Qt::Key_Left, refresh, "refresh, left, above the cards: nothing in its row"},
            {true, first, Qt::Key_Up, refresh, "first card, up: the heading's button nearest its centre"},
            {true, first, Qt::Key_Down, second, "first card, down: the second"},
            {true, first, Qt::Key_Left, first, "first card, left: nothing in its row"},
            {true, first, Qt::Key_Right, first, "first card, right: nothing in its row"},
            {true, second, Qt::Key_Up, first, "second card, up: the first"},
            {true, second, Qt::Key_Down, payload, "second card, down: the form's first field"},
            {true, paste, Qt::Key_Up, second, "paste, up: the last card"},
        };
        // Both sizes are wider than 860 and so use the wide layout; the second one has much less
        // height for the same items.
        for (const QSize size : {QSize(1920, 1080), QSize(1280, 720)}) {
            for (const Move &move : moves) {
                // The key is converted to int because the type streamed into a row has to be
                // exactly the one its column was declared with.
                QTest::addRow("%dx%d, %s", size.width(), size.height(), move.what)
                    << size << move.withMasters << move.start << int(move.key) << move.expected;
            }
        }
    }
    // Puts the focus on the start item directly and not by a chain of keys, so that a row fails
    // for its own move and not for an earlier one.
    void arrowsFollowTheScreensGrid()
    {
        QFETCH(QSize, size);
        QFETCH(bool, withMasters);
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(QString, expected);
        ScreenFixture fixture;
        QVERIFY(fixture.setUp(size));
        if (withMasters)
            fixture.announceTwo();
        // The expected targets are given by where items lie, so cards that were just announced
        // have to be in their final places before the key is pressed.
        QVERIFY(fixture.ui.settle());
        QVERIFY2(fixture.ui.item(start), qPrintable(start));
        fixture.ui.item(start)->forceActiveFocus(Qt::TabFocusReason);
        // Makes sure the start really has the focus. Without this check, an item that refuses it
        // would show up as a wrong move.
        QCOMPARE(fixture.ui.focused(), start);
        fixture.ui.press(Qt::Key(key));
        QCOMPARE(fixture.ui.focused(), expected);
    }

    // Follows the list from empty to two cards, then announces the same masters again to see that
    // nothing is rebuilt.
    void cardsFollowTheMasters()
    {
        ScreenFixture fixture;
        QVERIFY(fixture.setUp());
        QVERIFY(fixture.ui.shown(QStringLiteral("korva_pairing_empty_discovery")));
        fixture.announceTwo();
        // Can be checked at once because the fixture sets the notify interval to zero. With
        // throttling in place, the cards would come later.
        QVERIFY(!fixture.ui.shown(QStringLiteral("korva_pairing_empty_discovery")));
        const QString open = fixture.card(QStringLiteral("10.0.0.5:8089"));
        const QString locked = fixture.card(QStringLiteral("10.0.0.6:8089"));
        QVERIFY(fixture.ui.shown(open) && fixture.ui.shown(locked));
        QVERIFY(fixture.ui.item(open)->height() >= 72);
        QCOMPARE(fixture.ui.read(open, QStringLiteral("address")).toString(),
                 QStringLiteral("10.0.0.5:8089"));
        QCOMPARE(
            fixture.ui.child(open, QStringLiteral("korva_master_card_icon"))->property("iconName").toString(),
            QStringLiteral("point_of_sale"));
        QCOMPARE(fixture.ui.child(locked, QStringLiteral("korva_master_card_icon"))
                     ->property("iconName")
                     .toString(),
                 QStringLiteral("lock"));
        // In the client's order, one under the other.
        QVERIFY(fixture.ui.settle());
        QVERIFY(fixture.ui.item(open)->mapToScene({0, 0}).y() <
                fixture.ui.item(locked)->mapToScene({0, 0}).y());

        // A card keeps its delegate (and so the focus) when its master is announced again.
        QPointer<QQuickItem> first = fixture.ui.item(open);
        first->forceActiveFocus();
        fixture.announceTwo();
        // The held pointer is a QPointer, which turns null when its item is destroyed. A delegate
        // built anew therefore cannot pass as the old one, not even at the same memory address.
        QCOMPARE(fixture.ui.item(open), first.data());
        QCOMPARE(fixture.ui.focused(), open);
    }

    // Three looks of one card are compared in turn: focused by keyboard, at rest, and hovered
    // without the focus. The order matters, as the key press that ends the first look also moves
    // the focus away for the other two.
    void highlightedCards()
    {
        ScreenFixture fixture;
        QVERIFY(fixture.setUp());
        fixture.announceTwo();
        const QString first = fixture.card(QStringLiteral("10.0.0.5:8089"));
        const QString second = fixture.card(QStringLiteral("10.0.0.6:8089"));
        QTRY_COMPARE(fixture.ui.focused(), first);
        QQuickItem *chip = fixture.ui.child(first, QStringLiteral("korva_master_card_chip"));
        // The border is a grouped property of the background item. QQmlProperty resolves a dotted
        // name such as "border.width", which QObject::property() does not.
        QQuickItem *frame = fixture.ui.background(first);

        // Focused with the keyboard: thick accent border and a filled chip.
        QCOMPARE(QQmlProperty::read(frame, QStringLiteral("border.width")).toReal(), 3.0);
        QCOMPARE(colorOf(QQmlProperty::read(frame, QStringLiteral("border.color"))), kAccent);
        QTRY_COMPARE(colorOf(chip->property("color")), kAccent);

        // The focus moves on: the resting look comes back.
        fixture.ui.press(Qt::Key_Down);
        QCOMPARE(fixture.ui.focused(), second);
        QCOMPARE(QQmlProperty::read(frame, QStringLiteral("border.width")).toReal(), 1.0);
        // Compared with a tolerance, because QColor stores its channels as integers and 0.16 does
        // not come back exactly.
        QTRY_VERIFY(qAbs(colorOf(chip->property("color")).alphaF() - 0.16) < 0.01);

        // Hovered alone: a thin translucent accent border and the filled chip.
        QTest::mouseMove(fixture.ui.window.get(), fixture.ui.centre(first));
        QTRY_VERIFY(fixture.ui.item(first)->property("hovered").toBool());
        QCOMPARE(QQmlProperty::read(frame, QStringLiteral("border.width")).toReal(), 1.0);
        const QColor hoverBorder = colorOf(QQmlProperty::read(frame, QStringLiteral("border.color")));
        // rgb() leaves the alpha out, so this checks the hue alone. The translucency is the
        // subject of the next check.
        QTRY_COMPARE(hoverBorder.rgb(), kAccent.rgb());
        QVERIFY(hoverBorder.alphaF() < 1);
        QTRY_COMPARE(colorOf(chip->property("color")), kAccent);
    }

    // At this window size the card starts in its roomy form with a chip wider than 44. Narrowing
    // it has to switch it to the compact form with a square chip.
    void aNarrowCardUsesTheSquareChip()
    {
        ScreenFixture fixture;
        QVERIFY(fixture.setUp(QSize(1920, 1200)));
        fixture.announceTwo();
        QVERIFY(fixture.ui.settle());
        const QString first = fixture.card(QStringLiteral("10.0.0.5:8089"));
        QQuickItem *card = fixture.ui.item(first);
        QCOMPARE(card->property("compact").toBool(), false);
        QQuickItem *chip = fixture.ui.child(first, QStringLiteral("korva_master_card_chip"));
        QVERIFY(chip->width() > 44);
        // Sets the width on the card and not on the window, which shows that the card chooses its
        // form by its own width, apart from the screen's compact layout.
        card->setWidth(399);
        QCOMPARE(card->property("compact").toBool(), true);
        QTRY_COMPARE(chip->width(), 44.0);
        QCOMPARE(chip->height(), 44.0);
    }

    // A master that needs no code is connected to straight from its card. The address also goes
    // into the manual form, so that the form shows what is being tried.
    void enterOnACardConnects()
    {
        ScreenFixture fixture;
        QVERIFY(fixture.setUp());
        fixture.announceTwo();
        QTRY_COMPARE(fixture.ui.focused(), fixture.card(QStringLiteral("10.0.0.5:8089")));
        fixture.ui.press(Qt::Key_Return);
        QTRY_COMPARE(fixture.client->connectCalls.size(), 1);
        QCOMPARE(fixture.client->connectCalls.first().ip, QStringLiteral("10.0.0.5"));
        QCOMPARE(fixture.ui.read(QStringLiteral("korva_pairing_ip_field"), QStringLiteral("text")).toString(),
                 QStringLiteral("10.0.0.5"));
    }

    // Follows a locked master through both stages. The click on its card must open the panel
    // without connecting, and the connection starts when the six digits are submitted.
    void aCardThatWantsACodeOpensThePanel()
    {
        ScreenFixture fixture;
        QVERIFY(fixture.setUp());
        fixture.announceTwo();
        QVERIFY(!fixture.ui.shown(QStringLiteral("korva_pairing_code_panel")));
        fixture.ui.click(fixture.card(QStringLiteral("10.0.0.6:8089")));
        QTRY_VERIFY(fixture.ui.shown(QStringLiteral("korva_pairing_code_panel")));
        QTRY_COMPARE(fixture.ui.focused(), QStringLiteral("korva_pairing_code_field"));
        QCOMPARE(
            fixture.ui.read(QStringLiteral("korva_pairing_code_title"), QStringLiteral("text")).toString(),
            QStringLiteral("Appairage sécurisé · Café des Arts"));
        QVERIFY(fixture.client->connectCalls.isEmpty());

        // Sent as key presses to whichever item has the focus, so it depends on the wait for the
        // code field above.
        fixture.ui.type(QStringLiteral("482913"));
        fixture.ui.press(Qt::Key_Return);
        QTRY_COMPARE(fixture.client->connectCalls.size(), 1);
        // pairingCode is optional, so the comparison also tells a missing code from one that was
        // sent.
        QCOMPARE(fixture.client->connectCalls.first().pairingCode,
                 std::optional<QString>(QStringLiteral("482913")));
    }

    // The filter drops characters one by one and does not refuse the whole input: "12ab34" leaves
    // "1234", and "-1 2.3" leaves "123". From the seventh digit on, input is ignored.
    void theCodeFieldTakesSixDigitsOnly_data()
    {
        QTest::addColumn<QString>("typed");
        QTest::addColumn<QString>("kept");
        QTest::newRow("letters refused") << QStringLiteral("12ab34") << QStringLiteral("1234");
        QTest::newRow("a seventh digit refused") << QStringLiteral("1234567") << QStringLiteral("123456");
        QTest::newRow("signs and spaces refused") << QStringLiteral("-1 2.3") << QStringLiteral("123");
    }
    void theCodeFieldTakesSixDigitsOnly()
    {
        QFETCH(QString, typed);
        QFETCH(QString, kept);
        ScreenFixture fixture;
        QVERIFY(fixture.setUp());
        // Puts the client into the state directly, which opens the panel without any master having
        // been chosen.
        fixture.client->become(SatelliteConnectionState::pairingRequired);
        QTRY_COMPARE(fixture.ui.focused(), QStringLiteral("korva_pairing_code_field"));
        fixture.ui.type(typed);
        QCOMPARE(
            fixture.ui.read(QStringLiteral("korva_pairing_code_field"), QStringLiteral("text")).toString(),
            kept);
        // The state has to hold the filtered text as well, since that is what gets submitted.
        QCOMPARE(fixture.ui.state->pinText(), kept);
    }

    // A code that is too short is stopped by the form itself: an error appears and the client is
    // not called.
    void validatingFiveDigits()
    {
        ScreenFixture fixture;
        QVERIFY(fixture.setUp());
        // Gives the panel's title an address to name, as no master with a store name was chosen.
        fixture.ui.state->setIpText(QStringLiteral("10.0.0.9"));
        fixture.client->become(SatelliteConnectionState::pairingRequired);
        QTRY_COMPARE(fixture.ui.focused(), QStringLiteral("korva_pairing_code_field"));
        fixture.ui.type(QStringLiteral("12345"));
        fixture.ui.click(QStringLiteral("korva_pairing_code_submit_btn"));
        QTRY_VERIFY(fixture.ui.shown(QStringLiteral("korva_pairing_form_error")));
        QCOMPARE(fixture.ui.state->formErrorText(),
                 QStringLiteral("Saisissez les 6 chiffres du code d'appairage affiché sur Korva POS."));
        // The click on the submit button took place outside the field, so the focus has to be
        // brought back for the missing digit.
        QTRY_COMPARE(fixture.ui.focused(), QStringLiteral("korva_pairing_code_field"));
        QVERIFY(fixture.client->connectCalls.isEmpty());
        QCOMPARE(
            fixture.ui.read(QStringLiteral("korva_pairing_code_title"), QStringLiteral("text")).toString(),
            QStringLiteral("Appairage sécurisé · 10.0.0.9"));
    }

    // The last of the title's three forms. It names the store when one was chosen
    // (aCardThatWantsACodeOpensThePanel), else the address (validatingFiveDigits), and with
    // neither of them a general wording.
    void thePanelTitleWithoutStoreOrAddress()
    {
        ScreenFixture fixture;
        QVERIFY(fixture.setUp());
        fixture.client->become(SatelliteConnectionState::pairingRequired, QStringLiteral("Code requis."));
        QTRY_VERIFY(fixture.ui.shown(QStringLiteral("korva_pairing_code_panel")));
        QCOMPARE(
            fixture.ui.read(QStringLiteral("korva_pairing_code_title"), QStringLiteral("text")).toString(),
            QStringLiteral("Appairage sécurisé · la caisse principale"));
        // The second argument of become() is the master's message, which the panel shows as its
        // explanation.
        QCOMPARE(fixture.ui.read(QStringLiteral("korva_pairing_code_explanation"), QStringLiteral("text"))
                     .toString(),
                 QStringLiteral("Code requis."));
        // The panel tells the master's message: no notice repeats it.
        QVERIFY(!fixture.ui.shown(QStringLiteral("korva_pairing_client_error")));
        QCOMPARE(
            fixture.ui.read(QStringLiteral("korva_pairing_status_label"), QStringLiteral("text")).toString(),
            QStringLiteral("Code d'appairage requis"));
    }

    // The second and third rows carry the same PAIRING_REQUIRED. It counts as a refusal once a
    // code has been sent and as a mere request before that, so the error code alone is not enough
    // to decide.
    void aRefusedCodeIsToldAsAnError_data()
    {
        QTest::addColumn<bool>("codeSent");
        QTest::addColumn<QString>("code");
        QTest::addColumn<QString>("message");
        QTest::addColumn<bool>("refused");
        QTest::newRow("the code is wrong") << true << QStringLiteral("INVALID_PAIRING_CODE")
                                           << QStringLiteral("Code d'appairage incorrect ou expiré.") << true;
        QTest::newRow("the code sent is asked for again, with the master's message")
            << true << QStringLiteral("PAIRING_REQUIRED")
            << QStringLiteral("Code expiré, demandez-en un autre.") << true;
        QTest::newRow("asked for the first time: only explained")
            << false << QStringLiteral("PAIRING_REQUIRED") << QStringLiteral("Code requis.") << false;
    }
    void aRefusedCodeIsToldAsAnError()
    {
        QFETCH(bool, codeSent);
        QFETCH(QString, code);
        QFETCH(QString, message);
        QFETCH(bool, refused);
        ScreenFixture fixture;
        QVERIFY(fixture.setUp());
        // Without an address the connection attempt would end in a form error, as
        // noticesInTheirOrder() shows, and no code would ever be sent.
        fixture.ui.state->setIpText(QStringLiteral("10.0.0.9"));
        fixture.client->become(SatelliteConnectionState::pairingRequired);
        QTRY_COMPARE(fixture.ui.focused(), QStringLiteral("korva_pairing_code_field"));
        // The code goes through the field and the submit key and is not just set in the state,
        // because the screen has to have made an attempt to know that a code was sent.
        if (codeSent) {
            fixture.ui.type(QStringLiteral("123456"));
            fixture.ui.press(Qt::Key_Return);
            QTRY_COMPARE(fixture.client->connectCalls.size(), 1);
        }
        // In the row without a sent code, the state was pairingRequired already. Only the message
        // and the code are new, and the panel has to pick them up all the same.
        fixture.client->become(SatelliteConnectionState::pairingRequired, message, code);

        const QString error = QStringLiteral("korva_pairing_code_error");
        const QString explanation = QStringLiteral("korva_pairing_code_explanation");
        // The message appears in one of two places, as an error or as an explanation, and the
        // other one has to be hidden.
        QCOMPARE(fixture.ui.shown(error), refused);
        QCOMPARE(fixture.ui.shown(explanation), !refused);
        if (refused) {
            // In the error colour, with its icon, like the screen's other error notices.
            QQuickItem *text = fixture.ui.child(error, QStringLiteral("korva_pairing_notice_text"));
            QCOMPARE(text->property("text").toString(), message);
            QCOMPARE(colorOf(text->property("color")), QColor(QStringLiteral("#FECACA")));
            QQuickItem *icon = fixture.ui.child(error, QStringLiteral("korva_pairing_notice_icon"));
            QVERIFY(icon->isVisible());
            QCOMPARE(icon->property("name").toString(), QStringLiteral("error"));
            QCOMPARE(colorOf(icon->property("color")), QColor(0xEF, 0x44, 0x44));
            // Compared without the alpha, so the border may be translucent as long as its hue is
            // that of the icon.
            QCOMPARE(colorOf(fixture.ui.read(error, QStringLiteral("border.color"))).rgb(),
                     QColor(0xEF, 0x44, 0x44).rgb());
            // Between the title and the field.
            QVERIFY(fixture.ui.item(error)->mapToScene({0, 0}).y() <
                    fixture.ui.item(QStringLiteral("korva_pairing_code_field"))->mapToScene({0, 0}).y());
        } else {
            QCOMPARE(fixture.ui.read(explanation, QStringLiteral("text")).toString(), message);
            QCOMPARE(colorOf(fixture.ui.read(explanation, QStringLiteral("color"))),
                     QColor(0x94, 0xA3, 0xB8));
        }
        // The field stays ready for another try.
        QCOMPARE(fixture.ui.focused(), QStringLiteral("korva_pairing_code_field"));
    }

    // Covers the busy state: buttons and cards are out of use and nothing can start a second
    // connection, while text can still be typed. The end checks that going back to disconnected
    // lifts all of it.
    void whileAuthenticatingOnlyTheFieldsStayUsable()
    {
        ScreenFixture fixture;
        QVERIFY(fixture.setUp());
        fixture.announceTwo();
        // One digit is put in before the panel opens. The five typed later are added to it, so "1"
        // and "23456" have to give "123456".
        fixture.ui.state->setPinText(QStringLiteral("1"));
        QCoro::waitFor(fixture.ui.state->connectToDiscoveredTask(QStringLiteral("10.0.0.6:8089")));
        QTRY_VERIFY(fixture.ui.shown(QStringLiteral("korva_pairing_code_panel")));
        // Emptied here so that the checks below see nothing but what was started during the busy
        // state.
        fixture.client->connectCalls.clear();
        fixture.client->become(SatelliteConnectionState::authenticating);

        const QStringList disabled = {
            QStringLiteral("korva_subnet_scan_btn"),         QStringLiteral("korva_pairing_refresh_btn"),
            QStringLiteral("korva_paste_pairing_code_btn"),  QStringLiteral("korva_pairing_connect_btn"),
            QStringLiteral("korva_demo_mode_btn"),           QStringLiteral("korva_pairing_code_submit_btn"),
            QStringLiteral("korva_pairing_code_cancel_btn"), fixture.card(QStringLiteral("10.0.0.5:8089")),
            fixture.card(QStringLiteral("10.0.0.6:8089")),
        };
        // isEnabled() takes the parents into account, so the test holds whether an item is
        // disabled itself or through the area it lies in.
        for (const QString &name : disabled)
            QVERIFY2(!fixture.ui.item(name)->isEnabled(), qPrintable(name));
        // The plain C strings serve both as object names and as failure messages, so a failure
        // tells which field it was.
        for (const char *field : {"korva_pairing_payload_field", "korva_pairing_ip_field",
                                  "korva_pairing_port_field", "korva_pairing_code_field"})
            QVERIFY2(fixture.ui.item(QLatin1StringView(field))->isEnabled(), field);
        QCOMPARE(
            fixture.ui.read(QStringLiteral("korva_pairing_connect_btn"), QStringLiteral("label")).toString(),
            QStringLiteral("Connexion en cours…"));
        QVERIFY(
            fixture.ui.read(QStringLiteral("korva_pairing_connect_btn"), QStringLiteral("running")).toBool());

        // A tap or the activation key on a card does nothing.
        fixture.ui.click(fixture.card(QStringLiteral("10.0.0.5:8089")));
        fixture.ui.item(fixture.card(QStringLiteral("10.0.0.5:8089")))->forceActiveFocus();
        fixture.ui.press(Qt::Key_Return);
        // Gives a connection started by mistake the chance to reach the client and be recorded
        // before the list is checked for being empty.
        QCoreApplication::processEvents();
        QVERIFY(fixture.client->connectCalls.isEmpty());

        // The code field takes the digits, but its submit key starts no second connection.
        fixture.ui.item(QStringLiteral("korva_pairing_code_field"))->forceActiveFocus();
        fixture.ui.type(QStringLiteral("23456"));
        QCOMPARE(fixture.ui.state->pinText(), QStringLiteral("123456"));
        fixture.ui.press(Qt::Key_Return);
        QCoreApplication::processEvents();
        QVERIFY(fixture.client->connectCalls.isEmpty());

        // Usable again: the same key connects.
        fixture.client->become(SatelliteConnectionState::disconnected);
        // The focus is still in the code field, which now holds six digits, so the same key press
        // that was ignored above is a complete submission.
        fixture.ui.press(Qt::Key_Return);
        QTRY_COMPARE(fixture.client->connectCalls.size(), 1);
        QVERIFY(fixture.ui.item(QStringLiteral("korva_pairing_connect_btn"))->isEnabled());
        QCOMPARE(
            fixture.ui.read(QStringLiteral("korva_pairing_connect_btn"), QStringLiteral("label")).toString(),
            QStringLiteral("Connecter à la caisse"));
    }

    // A client error and a form error can be shown together. The client's message has to come
    // first, with the form's below it.
    void noticesInTheirOrder()
    {
        ScreenFixture fixture;
        QVERIFY(fixture.setUp());
        QVERIFY(!fixture.ui.shown(QStringLiteral("korva_pairing_client_error")));
        QVERIFY(!fixture.ui.shown(QStringLiteral("korva_pairing_form_error")));
        fixture.client->become(SatelliteConnectionState::disconnected,
                               QStringLiteral("Impossible de joindre."));
        QVERIFY(fixture.ui.shown(QStringLiteral("korva_pairing_client_error")));
        // The address field is empty, so this click cannot connect and produces the form error.
        fixture.ui.click(QStringLiteral("korva_pairing_connect_btn"));
        QTRY_VERIFY(fixture.ui.shown(QStringLiteral("korva_pairing_form_error")));
        // The second notice shifts what lies below it, so the layout has to be finished before the
        // two positions are compared.
        QVERIFY(fixture.ui.settle());
        QVERIFY(fixture.ui.item(QStringLiteral("korva_pairing_client_error"))->mapToScene({0, 0}).y() <
                fixture.ui.item(QStringLiteral("korva_pairing_form_error"))->mapToScene({0, 0}).y());
        QCOMPARE(fixture.ui
                     .child(QStringLiteral("korva_pairing_form_error"),
                            QStringLiteral("korva_pairing_notice_text"))
                     ->property("text")
                     .toString(),
                 QStringLiteral("Saisissez l'adresse IP locale de la caisse principale (ex. 192.168.1.42)."));
    }

    // A revoked device gets a banner with its own actions in place of the ordinary client error.
    // The same message must not appear in both.
    void revokedShowsTheBannerWithTheFocusOnRetry()
    {
        ScreenFixture fixture;
        QVERIFY(fixture.setUp());
        fixture.client->become(SatelliteConnectionState::revoked,
                               QStringLiteral("Cet appareil a été révoqué."));
        QTRY_VERIFY(fixture.ui.shown(QStringLiteral("korva_pairing_revoked_banner")));
        QVERIFY(!fixture.ui.shown(QStringLiteral("korva_pairing_client_error")));
        QCOMPARE(fixture.ui.read(QStringLiteral("korva_pairing_revoked_message"), QStringLiteral("text"))
                     .toString(),
                 QStringLiteral("Cet appareil a été révoqué."));
        QTRY_COMPARE(fixture.ui.focused(), QStringLiteral("korva_pairing_retry_btn"));
        QVERIFY(fixture.ui.item(QStringLiteral("korva_pairing_retry_btn"))->height() >= 48);
        QVERIFY(fixture.ui.item(QStringLiteral("korva_pairing_change_master_btn"))->height() >= 48);
        QCOMPARE(
            fixture.ui.read(QStringLiteral("korva_pairing_status_label"), QStringLiteral("text")).toString(),
            QStringLiteral("Terminal révoqué par la caisse"));
    }

    // The value is the text given to the environment variable, so "0" asks for full motion and "1"
    // for reduced motion.
    void theStatusDot_data()
    {
        QTest::addColumn<QByteArray>("reduceMotion");
        QTest::addColumn<bool>("pulses");
        QTest::newRow("animated") << QByteArray("0") << true;
        QTest::newRow("reduced motion: a still dot") << QByteArray("1") << false;
    }
    // Discovering is a state in which the dot pulses. Under reduced motion it must show neither
    // the ring nor any progress, while its size stays 18 in both rows.
    void theStatusDot()
    {
        QFETCH(QByteArray, reduceMotion);
        QFETCH(bool, pulses);
        ScreenFixture fixture;
        QVERIFY(fixture.setUp(QSize(1280, 900), reduceMotion));
        fixture.client->become(SatelliteConnectionState::discovering);
        QQuickItem *dot = fixture.ui.item(QStringLiteral("korva_pairing_status_dot"));
        QVERIFY(dot);
        QCOMPARE(dot->width(), 18.0);
        QCOMPARE(dot->property("animating").toBool(), pulses);
        QCOMPARE(fixture.ui
                     .child(QStringLiteral("korva_pairing_status_dot"),
                            QStringLiteral("korva_pairing_status_ring"))
                     ->isVisible(),
                 pulses);
        // The animation has to advance before there is any progress to see, so this side waits.
        // The still dot can be checked at once.
        if (pulses)
            QTRY_VERIFY(dot->property("progress").toReal() > 0);
        else
            QCOMPARE(dot->property("progress").toReal(), 0.0);

        // Stops and returns to rest when the state no longer pulses.
        fixture.client->become(SatelliteConnectionState::pairingRequired);
        QCOMPARE(dot->property("animating").toBool(), false);
        QCOMPARE(dot->property("progress").toReal(), 0.0);
        QCOMPARE(colorOf(dot->property("color")), QColor(0xF5, 0x9E, 0x0B));
    }

    // Both kinds of input have to wake the screen, so the same sequence runs once for each.
    void leftAloneTheDotRestsUntilAKey_data()
    {
        QTest::addColumn<bool>("withTheMouse");
        QTest::newRow("a key") << false;
        QTest::newRow("the mouse") << true;
    }
    // Runs with full motion, since with reduced motion the dot would stand still anyway and the
    // test would prove nothing.
    void leftAloneTheDotRestsUntilAKey()
    {
        QFETCH(bool, withTheMouse);
        ScreenFixture fixture;
        QVERIFY(fixture.setUp(QSize(1280, 900), "0"));
        fixture.client->become(SatelliteConnectionState::discovering);
        QQuickItem *dot = fixture.ui.item(QStringLiteral("korva_pairing_status_dot"));
        QQuickItem *ring = fixture.ui.child(QStringLiteral("korva_pairing_status_dot"),
                                            QStringLiteral("korva_pairing_status_ring"));
        QVERIFY(dot && ring);
        // The real timeout is checked before it is replaced below by one that a test can wait for.
        QCOMPARE(fixture.ui.state->activity()->timeout(),
                 std::chrono::milliseconds(std::chrono::minutes(10)));
        QVERIFY(fixture.ui.state->animationsAwake());
        QVERIFY(dot->property("animating").toBool());
        QTRY_VERIFY(dot->property("progress").toReal() > 0);

        // Nobody around: the dot stands still, without its ring, and stays so.
        QSignalSpy awake(fixture.ui.state, &KorvaPairingScreenState::animationsAwakeChanged);
        fixture.ui.state->activity()->setTimeout(std::chrono::milliseconds(50));
        QTRY_VERIFY(!fixture.ui.state->animationsAwake());
        // Exactly one signal: the screen went to rest once and did not flicker between the two
        // states.
        QCOMPARE(awake.size(), 1);
        QVERIFY(!dot->property("animating").toBool());
        QCOMPARE(dot->property("progress").toReal(), 0.0);
        QVERIFY(!ring->isVisible());
        // More than twice the timeout of 50, so a timer that woke the animation again would show
        // up here.
        QTest::qWait(120);
        QCOMPARE(dot->property("progress").toReal(), 0.0);

        // Someone at the remote or the mouse: it pulses again.
        if (withTheMouse)
            QTest::mouseMove(fixture.ui.window.get(), QPoint(200, 300));
        else
            QTest::keyClick(fixture.ui.window.get(), Qt::Key_Down);
        // Checked without waiting, because the event has been delivered when the call above
        // returns, and because the timeout of 50 is still running and would soon bring the rest
        // back.
        QVERIFY(fixture.ui.state->animationsAwake());
        QCOMPARE(awake.size(), 2);
        QVERIFY(dot->property("animating").toBool());
        QVERIFY(ring->isVisible());
        // Lengthened before the next wait. With 50 milliseconds the dot could go back to rest
        // before its progress was seen.
        fixture.ui.state->activity()->setTimeout(std::chrono::minutes(1));
        QTRY_VERIFY(dot->property("progress").toReal() > 0);
    }

    // A change counts as activity when the screen looks different after it. Mere notifications
    // from the client must not keep the animations awake, or an unattended screen would not come
    // to rest during a discovery.
    void whatTheScreenShowsCountsAsActivity()
    {
        ScreenFixture fixture;
        QVERIFY(fixture.setUp(QSize(1280, 900), "0"));
        fixture.client->become(SatelliteConnectionState::discovering);
        // Brings the screen to rest and tells whether it got there. QTest::qWaitFor gives up after
        // five seconds by default and returns false, which the callers turn into a failure.
        const auto rest = [&fixture] {
            fixture.ui.state->activity()->setTimeout(std::chrono::milliseconds(300));
            return QTest::qWaitFor([&fixture] { return !fixture.ui.state->animationsAwake(); });
        };
        QVERIFY(rest());

        // The client telling of a change that the screen does not show: still resting.
        fixture.client->become(SatelliteConnectionState::discovering);
        // The state is the same as before, and the listeners are told once more explicitly.
        // Nothing visible has changed, so the screen has to stay at rest.
        fixture.client->safeNotifyListeners();
        QCoreApplication::processEvents();
        QVERIFY(!fixture.ui.state->animationsAwake());
        // A master found: its card appears.
        fixture.client->announce(QStringLiteral("10.0.0.5"), 8089, QStringLiteral("Bistro du Port"));
        QTRY_VERIFY(fixture.ui.state->animationsAwake());
        // The same announcement again shows nothing new.
        QVERIFY(rest());
        // The card for this address exists already, so the announcement changes nothing on the
        // screen. It repeats the very call that woke it a few lines above.
        fixture.client->announce(QStringLiteral("10.0.0.5"), 8089, QStringLiteral("Bistro du Port"));
        QCoreApplication::processEvents();
        QVERIFY(!fixture.ui.state->animationsAwake());
        // A new status.
        fixture.client->become(SatelliteConnectionState::disconnected,
                               QStringLiteral("Impossible de joindre."));
        // The status text changes and a notice appears, and this time the wake-up is expected
        // without waiting.
        QVERIFY(fixture.ui.state->animationsAwake());
    }

    // Four ways for the screen to be out of sight, two by the window and two by the screen item
    // itself. The last one is the covered property, which leaves the item visible as far as Qt is
    // concerned.
    void outOfSightTheScreenStandsStill_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the window hidden") << QStringLiteral("window");
        QTest::newRow("the window minimised") << QStringLiteral("minimised");
        QTest::newRow("the screen hidden") << QStringLiteral("screen");
        QTest::newRow("covered") << QStringLiteral("covered");
    }
    // The activity timeout is left at its default of ten minutes, so a stop within the wait comes
    // from the screen being out of sight and not from idleness.
    void outOfSightTheScreenStandsStill()
    {
        QFETCH(QString, how);
        ScreenFixture fixture;
        QVERIFY(fixture.setUp(QSize(1280, 900), "0"));
        fixture.client->become(SatelliteConnectionState::discovering);
        QQuickItem *dot = fixture.ui.item(QStringLiteral("korva_pairing_status_dot"));
        QVERIFY(dot->property("animating").toBool());
        if (how == u"window")
            fixture.ui.window->hide();
        else if (how == u"minimised")
            fixture.ui.window->showMinimized();
        else if (how == u"screen")
            fixture.ui.screen->setVisible(false);
        else
            fixture.ui.screen->setProperty("covered", true);
        QTRY_VERIFY(!fixture.ui.state->animationsAwake());
        QVERIFY(!dot->property("animating").toBool());
        QCOMPARE(dot->property("progress").toReal(), 0.0);

        // showNormal() undoes both the hiding and the minimising, so the two window rows share
        // this branch.
        if (how == u"window" || how == u"minimised")
            fixture.ui.window->showNormal();
        else if (how == u"screen")
            fixture.ui.screen->setVisible(true);
        else
            fixture.ui.screen->setProperty("covered", false);
        QTRY_VERIFY(fixture.ui.state->animationsAwake());
        QVERIFY(dot->property("animating").toBool());
        // Progress was back at 0, so a value above it proves that the animation really runs again
        // and is not just marked as running.
        QTRY_VERIFY(dot->property("progress").toReal() > 0);
    }

    // The cursor has to switch between fully shown and fully hidden without a fade. When the
    // screen rests, it has to stay shown, whichever half of the blink it was in.
    void theCursorBlinksInTwoStatesAndRestsShown()
    {
        ScreenFixture fixture;
        QVERIFY(fixture.setUp(QSize(1280, 900), "0"));
        QQuickItem *field = fixture.ui.item(QStringLiteral("korva_pairing_ip_field"));
        field->forceActiveFocus();
        QTRY_VERIFY(field->property("cursorVisible").toBool());
        // Searched below this field alone, as the screen's other fields may hold a cursor of the
        // same name.
        const QList<QQuickItem *> cursors =
            fixture.ui.named(QStringLiteral("korva_pairing_field_cursor"), field);
        QCOMPARE(cursors.size(), 1);
        QQuickItem *cursor = cursors.first();
        QVERIFY(cursor->property("blinking").toBool());
        QList<qreal> opacities;
        // Records every value the opacity takes. Looking at it from time to time could miss the
        // steps of a fade.
        connect(cursor, &QQuickItem::opacityChanged, this, [&] { opacities.append(cursor->opacity()); });
        // Three changes cover more than one full blink. The limit is raised to ten seconds, above
        // the default of five, as blinking is slow.
        QTRY_VERIFY_WITH_TIMEOUT(opacities.size() >= 3, 10000);
        for (const qreal opacity : std::as_const(opacities))
            QVERIFY2(opacity == 0 || opacity == 1, qPrintable(QString::number(opacity)));

        // Left alone, it stays shown, still.
        fixture.ui.state->activity()->setTimeout(std::chrono::milliseconds(50));
        QTRY_VERIFY(!cursor->property("blinking").toBool());
        QCOMPARE(cursor->opacity(), 1.0);
        QVERIFY(cursor->isVisible());
        // Typing wakes it.
        fixture.ui.type(QStringLiteral("1"));
        // Checked at once, since the timeout of 50 milliseconds is still in force and the cursor
        // would soon rest again.
        QVERIFY(cursor->property("blinking").toBool());
    }

    // The spinner on the connect button turns while the client is authenticating. It has to move
    // in fixed steps, and at rest it has to go back to its starting angle.
    void theSpinnerTurnsInStepsAndRests()
    {
        ScreenFixture fixture;
        QVERIFY(fixture.setUp(QSize(1280, 900), "0"));
        fixture.client->become(SatelliteConnectionState::authenticating);
        QQuickItem *arc = fixture.ui.child(QStringLiteral("korva_pairing_connect_btn"),
                                           QStringLiteral("korva_pairing_spinner_arc"));
        QVERIFY(arc);
        QTRY_VERIFY(arc->isVisible());
        QList<qreal> angles;
        connect(arc, &QQuickItem::rotationChanged, this, [&] { angles.append(arc->rotation()); });
        QTRY_VERIFY(angles.size() >= 3);
        // Steps of 22.5 degrees give 16 positions in a turn: 45 leaves no remainder, while 50
        // would leave 5. The exact comparison with 0 holds because 22.5 and its multiples have
        // exact binary values.
        for (const qreal angle : std::as_const(angles))
            QVERIFY2(std::fmod(angle, 22.5) == 0, qPrintable(QString::number(angle)));

        fixture.ui.state->activity()->setTimeout(std::chrono::milliseconds(50));
        QTRY_COMPARE(arc->rotation(), 0.0);
        QVERIFY(!fixture.ui.state->animationsAwake());
        // Counted once the arc is back at 0. The wait that follows is more than twice the timeout,
        // and not a single further turn may be added during it.
        const qsizetype turns = angles.size();
        QTest::qWait(120);
        QCOMPARE(angles.size(), turns);
    }

    void theDemoButton()
    {
        ScreenFixture fixture;
        QVERIFY(fixture.setUp(QSize(1280, 720)));
        // The button has to be within the window at 1280 by 720 without scrolling. A click on a
        // point outside the window would not reach it, so this is checked first.
        QVERIFY(fixture.ui.window->contentItem()->boundingRect().contains(
            fixture.ui.centre(QStringLiteral("korva_demo_mode_btn"))));
        fixture.ui.click(QStringLiteral("korva_demo_mode_btn"));
        QTRY_VERIFY(fixture.client->isDemoMode());
    }

    // Relies on setUp() clearing the counter, so the one start counted here is that of the click.
    void refreshRestartsDiscovery()
    {
        ScreenFixture fixture;
        QVERIFY(fixture.setUp());
        fixture.ui.click(QStringLiteral("korva_pairing_refresh_btn"));
        QTRY_COMPARE(fixture.client->discoveryStarts, 1);
    }

    void pastingFillsTheForm()
    {
        ScreenFixture fixture;
        QVERIFY(fixture.setUp());
        // Replaces the reading of the clipboard, so the test neither depends on the system
        // clipboard nor changes it.
        fixture.ui.state->clipboardReader = [] {
            return std::optional<QString>(QStringLiteral("10.0.0.8:8100"));
        };
        fixture.ui.click(QStringLiteral("korva_paste_pairing_code_btn"));
        QTRY_COMPARE(
            fixture.ui.read(QStringLiteral("korva_pairing_payload_field"), QStringLiteral("text")).toString(),
            QStringLiteral("10.0.0.8:8100"));
        QCOMPARE(fixture.ui.read(QStringLiteral("korva_pairing_ip_field"), QStringLiteral("text")).toString(),
                 QStringLiteral("10.0.0.8"));
        QCOMPARE(
            fixture.ui.read(QStringLiteral("korva_pairing_port_field"), QStringLiteral("text")).toString(),
            QStringLiteral("8100"));
        QVERIFY(fixture.client->connectCalls.isEmpty());
    }

    // Goes through the manual form by keys alone, from the address to the port and on to the
    // connection. Each Return depends on the focus that the one before it left.
    void theManualFormWithTheKeyboard()
    {
        ScreenFixture fixture;
        QVERIFY(fixture.setUp());
        fixture.ui.item(QStringLiteral("korva_pairing_ip_field"))->forceActiveFocus();
        fixture.ui.type(QStringLiteral("10.0.0.3"));
        // The address field's submit key moves to the port.
        fixture.ui.press(Qt::Key_Return);
        QCOMPARE(fixture.ui.focused(), QStringLiteral("korva_pairing_port_field"));
        QCOMPARE(fixture.ui.state->ipText(), QStringLiteral("10.0.0.3"));
        // End puts the cursor behind the port already in the field, so that the four Backspaces
        // clear it from whichever place the cursor was in.
        fixture.ui.press(Qt::Key_End);
        for (int i = 0; i < 4; ++i)
            fixture.ui.press(Qt::Key_Backspace);
        // Digits only.
        fixture.ui.type(QStringLiteral("9a1b00"));
        // The letters are dropped as they are typed, so "9a1b00" leaves "9100".
        QCOMPARE(fixture.ui.state->portText(), QStringLiteral("9100"));
        fixture.ui.press(Qt::Key_Return);
        QTRY_COMPARE(fixture.client->connectCalls.size(), 1);
        // The client receives the port as a number, converted from the field's text.
        QCOMPARE(fixture.client->connectCalls.first().port, 9100);
        // Up leaves a text field, since the remote's arrows cannot otherwise.
        fixture.ui.press(Qt::Key_Up);
        QCOMPARE(fixture.ui.focused(), QStringLiteral("korva_pairing_ip_field"));
    }
};

// Expands to a main() that creates the application object and runs the private slots. The moc
// include below has to come after the class, since its code needs the full definition.
QTEST_MAIN(TestKorvaPairingScreen)
#include "tst_korva_pairing_screen.moc"
