/*
 * Shows the real call board in a window through BoardHarness and checks what a viewer would see,
 * finding items by object name. Orders, announcements, display mode, link state and time are fed
 * in through the harness; the answers are read from QML properties, scene rectangles and the
 * controller. Changes that pass through bindings, animations or the link are awaited with the QTRY
 * macros, while plain comparisons mark what must already hold. The paging tests take over each
 * pager's interval, so that a page turns only when the test wants it to.
 */
#include <algorithm>
#include <QGuiApplication>
#include <QImage>
#include <QJsonDocument>
#include <QJsonObject>
#include <QPointer>
#include <QQmlProperty>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "board_harness.h"
#include "counter_traffic.h"
#include "kiosk_slide.h"
#include "korva_qml_plugins.h"
#include "master_simulator.h"
#include "qml_warning_support.h"
#include "tv_board_presenter.h"
#include "tv_burn_in_guard.h"
#include "tv_tile_pager.h"

namespace {

bool dialogOpen(const BoardHarness &harness)
{
    // A missing dialog counts as closed, so a test that expects it closed should also have looked
    // at something that proves the board is up.
    QObject *dialog = harness.screen()->property("settingsDialog").value<QObject *>();
    return dialog && dialog->property("visible").toBool();
}

QString textOf(const BoardHarness &harness, const QString &objectName)
{
    QQuickItem *item = harness.find(objectName);
    // The placeholder keeps a missing item apart from one whose text is empty, and makes the
    // failure message say which it was.
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

QQuickItem *keyedSwitch(const BoardHarness &harness, const QString &objectName)
{
    return harness.find(objectName);
}

/// Scene rectangle of an item.
QRectF sceneRect(const QQuickItem *item)
{
    // Mapping to the scene takes in the scale and shift of the parents, so rectangles from
    // different columns can be compared directly. A null item gives an empty rectangle, which
    // callers must rule out before comparing edges.
    return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
}

/// The tiles the grid shows: those of its page view's delegates, in reading order (top to bottom,
/// then from the leading edge). Asked of the view, since a tile that left the page waits, undrawn,
/// to serve the next order that comes onto it.
QList<QQuickItem *> shownTiles(const BoardHarness &harness, const QString &gridName, const QString &prefix)
{
    QList<QQuickItem *> tiles;
    const QQuickItem *pages = harness.find(gridName + QStringLiteral("_pages"));
    // The page switch keeps the view of the current page in "current". During a cross-fade the
    // page before may still be drawn, and going through this property leaves its tiles out.
    QQuickItem *view = pages ? pages->property("current").value<QQuickItem *>() : nullptr;
    for (int index = 0; view && index < view->property("count").toInt(); ++index) {
        QQuickItem *cell = nullptr;
        // The view is known here only as a QQuickItem, so its method is invoked by name. It
        // returns null for an index whose delegate is not built, hence the check below.
        QMetaObject::invokeMethod(view, "itemAtIndex", Q_RETURN_ARG(QQuickItem *, cell), Q_ARG(int, index));
        if (!cell || !cell->isVisible())
            continue;
        for (QQuickItem *child : cell->childItems()) {
            if (child->objectName().startsWith(prefix) && child->isVisible())
                tiles.append(child);
        }
    }
    // In a right-to-left layout the reading order starts at the right, so within a row the larger
    // left edge comes first.
    const bool mirrored = QGuiApplication::layoutDirection() == Qt::RightToLeft;
    std::sort(tiles.begin(), tiles.end(), [mirrored](const QQuickItem *a, const QQuickItem *b) {
        const QRectF ra = sceneRect(a);
        const QRectF rb = sceneRect(b);
        // Tiles of one row may differ by rounding in their top edge; treating nearly equal tops as
        // the same row keeps such noise from breaking the left-to-right order.
        if (!qFuzzyCompare(ra.top(), rb.top()))
            return ra.top() < rb.top();
        return mirrored ? ra.left() > rb.left() : ra.left() < rb.left();
    });
    return tiles;
}

QStringList namesOf(const QList<QQuickItem *> &tiles)
{
    QStringList names;
    for (const QQuickItem *tile : tiles)
        names.append(tile->objectName());
    return names;
}

QStringList numbersOf(const QList<QQuickItem *> &tiles)
{
    QStringList numbers;
    for (const QQuickItem *tile : tiles)
        numbers.append(tile->property("orderNumber").toString());
    return numbers;
}

QStringList numbersOf(const QList<KitchenOrder> &orders)
{
    QStringList numbers;
    for (const KitchenOrder &order : orders)
        numbers.append(order.orderNumber());
    return numbers;
}

TvTilePager *pagerOf(QQuickItem *grid)
{
    // Gives null both for a missing grid and for a property that holds something else, so callers
    // verify the result before using it.
    return grid ? qobject_cast<TvTilePager *>(grid->property("pager").value<QObject *>()) : nullptr;
}

/// True once the grid shows the pager's page alone: its view in place (a turn switches on the next
/// frame) and the cross-fade from the page before over.
bool showsItsPage(const BoardHarness &harness, const QString &gridName, const TvTilePager *pager)
{
    // The pager must not be null. The first tile of the view is compared with the pager's because
    // the pager moves on first and the view follows; until they agree, the tiles on screen belong
    // to the old page.
    const QQuickItem *pages = harness.find(gridName + QStringLiteral("_pages"));
    const auto *shown = pages ? pages->property("current").value<QQuickItem *>() : nullptr;
    return shown && shown->property("firstTile").toInt() == pager->firstTile() &&
           !harness.find(gridName)->property("turning").toBool();
}

/// Turns the page once, by the pager's own timer: a short page time, made long again as soon as
/// the page turned, so the test looks at each page for as long as it needs. False if it never turned.
bool turnPage(TvTilePager *pager)
{
    // Remembered before the interval is shortened, since the turn may come as soon as the event
    // loop runs.
    const int before = pager->currentPage();
    // The interval is made long inside the signal, not after the wait: at 5 ms a second turn could
    // slip in before the wait looks again, and with two pages that would land back on the page it
    // started from.
    const QMetaObject::Connection turned = QObject::connect(pager, &TvTilePager::currentPageChanged, pager,
                                                            [pager] { pager->setPageIntervalMs(600000); });
    pager->setPageIntervalMs(5);
    const bool turnedOnce = QTest::qWaitFor([&] { return pager->currentPage() != before; });
    QObject::disconnect(turned);
    // Covers the case where no turn came and the handler above never ran, so the pager is not left
    // at 5 ms.
    pager->setPageIntervalMs(600000);
    return turnedOnce;
}

/// The board's orders as the master sends them: BoardHarness::counterOrders, those at `dropped` left out.
void sendOrdersWithout(BoardHarness &harness, int preparing, int ready, const QList<int> &dropped)
{
    // The full list is built with the same counts each time and then thinned by index, so the
    // orders that stay keep their ids and numbers. With 60 and 20, dropping 0 to 4 sends 75 orders
    // and the one at index 5 is still number 106.
    QJsonArray orders;
    const QJsonArray all = BoardHarness::counterOrders(preparing, ready);
    for (int i = 0; i < all.size(); ++i) {
        if (!dropped.contains(i))
            orders.append(all[i]);
    }
    // The orders travel as a JSON text frame into the harness, so the path from the received
    // message to the tiles is tested, not just the model.
    const QJsonObject frame{
        {QStringLiteral("event"), QStringLiteral("ORDER_CALLING_UPDATE")},
        {QStringLiteral("payload"), QJsonObject{{QStringLiteral("kitchen_orders"), orders}}}};
    harness.receive(QString::fromUtf8(QJsonDocument(frame).toJson(QJsonDocument::Compact)));
}

// The end is left out: indices(0, 5) gives 0 to 4, and equal bounds give an empty list.
QList<int> indices(int from, int to)
{
    QList<int> list;
    for (int i = from; i < to; ++i)
        list.append(i);
    return list;
}

} // namespace

// Each test builds its own harness, so no board state carries over. Most of them wait for the
// window to be exposed before reading geometry or sending keys, since neither is dependable before
// that.
class TestTvCallBoardScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A QML warning (a binding loop, a script error) fails the test function it shows in.
    void init() { QmlWarnings::failOnQmlWarnings(); }
    void cleanup() { QmlWarnings::failOnQmlWarnings(); }

    // Sends the standard paths to separate test locations before a harness is created, so that
    // settings written during a test stay apart from those of the user running it.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void boardKeysOpenTheSettings_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("opens");
        QTest::newRow("M") << int(Qt::Key_M) << int(Qt::NoModifier) << true;
        QTest::newRow("Menu") << int(Qt::Key_Menu) << int(Qt::NoModifier) << true;
        QTest::newRow("F10") << int(Qt::Key_F10) << int(Qt::NoModifier) << true;
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier) << true;
        QTest::newRow("Select") << int(Qt::Key_Select) << int(Qt::NoModifier) << true;
        // The main Enter key arrives as Key_Return and the keypad one as Key_Enter, so the two
        // rows are different keys to the board and only the first opens the dialog.
        QTest::newRow("keypad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << false;
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier) << false;
    }
    void boardKeysOpenTheSettings()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(bool, opens);
        BoardHarness harness;
        QVERIFY(harness.show(QSize(1280, 720)));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
        // Key events go to the item with active focus; a key sent before the board has it would be
        // lost and the test would fail for the wrong reason.
        QTRY_VERIFY(harness.window()->activeFocusItem());

        QTest::keyClick(harness.window(), Qt::Key(key), Qt::KeyboardModifiers::fromInt(modifiers));
        if (opens) {
            QTRY_VERIFY(dialogOpen(harness));
            QTest::keyClick(harness.window(), Qt::Key_Escape);
            QTRY_VERIFY(!dialogOpen(harness));
            // Closed, the board takes its keys again.
            QTest::keyClick(harness.window(), Qt::Key_M);
            QTRY_VERIFY(dialogOpen(harness));
        } else {
            // That nothing happens cannot be awaited, so the test gives the dialog a fixed 50 ms
            // in which it could have opened.
            QTest::qWait(50);
            QVERIFY(!dialogOpen(harness));
        }
    }

    void twoQuickPressesOpenOneDialog()
    {
        BoardHarness harness;
        QVERIFY(harness.show(QSize(1280, 720)));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
        QObject *dialog = harness.screen()->property("settingsDialog").value<QObject *>();
        QVERIFY(dialog);
        // The dialog is a QML object known only as a QObject, so its signal is named by string.
        // The spy is set up before the first key, or the first opening would go uncounted.
        QSignalSpy opened(dialog, SIGNAL(aboutToShow()));
        // Both keys are sent with no wait between them, so the second arrives while the dialog may
        // still be opening.
        QTest::keyClick(harness.window(), Qt::Key_M);
        QTest::keyClick(harness.window(), Qt::Key_M);
        QTRY_VERIFY(dialogOpen(harness));
        QTest::qWait(50);
        QCOMPARE(opened.count(), 1);
        // The spy watches one dialog only; counting by object name also catches a second instance
        // that would have its own aboutToShow.
        QCOMPARE(harness.window()
                     ->contentItem()
                     ->findChildren<QQuickItem *>(QStringLiteral("tv_settings_dialog"))
                     .size(),
                 1);
    }

    void rRefreshesWithoutAnyReactionOfTheBoard()
    {
        BoardHarness harness;
        QVERIFY(harness.show(QSize(1280, 720)));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
        // Listening starts only now, after the board is up, so the changes made while it loaded do
        // not count towards the single one expected.
        QSignalSpy clientChanges(harness.client(), &KorvaSatelliteClient::changed);
        QTest::keyClick(harness.window(), Qt::Key_R);
        // The demo client answers a refresh with one notification.
        QTRY_COMPARE(clientChanges.count(), 1);
        QVERIFY(!dialogOpen(harness));
        QVERIFY(harness.find(QStringLiteral("tv_departure_board_stage")));
    }

    void theSettingsButtonTakesEnterItself()
    {
        BoardHarness harness;
        QVERIFY(harness.show(QSize(1920, 1080)));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
        QQuickItem *button = harness.find(QStringLiteral("tv_settings_button"));
        QVERIFY(button);
        QCOMPARE(button->opacity(), 0.35);
        // Tab has to move the focus from the board to the button, which is faint at rest and
        // becomes fully opaque with focus so that it can be seen from a remote control.
        QTest::keyClick(harness.window(), Qt::Key_Tab);
        QTRY_VERIFY(button->hasActiveFocus());
        QTRY_COMPARE(button->opacity(), 1.0);
        QTest::keyClick(harness.window(), Qt::Key_Return);
        QTRY_VERIFY(dialogOpen(harness));
    }

    void theDemoRestaurantIsOnTheBoard()
    {
        BoardHarness harness;
        QVERIFY(harness.show(QSize(1920, 1080)));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
        const QList<KitchenOrder> preparing = harness.controller()->preparingOrders();
        const QList<KitchenOrder> ready = harness.controller()->readyOrders();
        // These two checks come first because an empty list would let the loops below pass without
        // looking at a single tile, and the spotlight is dereferenced without a test of its own.
        QVERIFY(!preparing.isEmpty());
        QVERIFY(!ready.isEmpty());
        QCOMPARE(textOf(harness, QStringLiteral("tv_header_title")), harness.client()->storeName());
        QCOMPARE(harness.find(QStringLiteral("tv_preparing_count"))->property("count").toInt(),
                 preparing.size());
        QCOMPARE(harness.find(QStringLiteral("tv_ready_count"))->property("count").toInt(), ready.size());
        for (const KitchenOrder &order : preparing)
            QTRY_VERIFY2(harness.find(QStringLiteral("tv_preparing_tile_") + order.id()),
                         qPrintable(order.id()));
        const KitchenOrder spotlight = *harness.controller()->spotlightOrder();
        QTRY_COMPARE(textOf(harness, QStringLiteral("tv_hero_order_number")), spotlight.orderNumber());
        // The spotlight order is not among the secondary ones: it shows in the hero, the others as
        // tiles.
        for (const KitchenOrder &order : harness.controller()->secondaryReadyOrders())
            QTRY_VERIFY2(harness.find(QStringLiteral("tv_ready_tile_") + order.id()), qPrintable(order.id()));
        // Exact texts are possible because the harness gives the board a fixed time rather than
        // the wall clock.
        QCOMPARE(textOf(harness, QStringLiteral("tv_header_clock")), QStringLiteral("12:30"));
        QCOMPARE(textOf(harness, QStringLiteral("tv_header_date")), QStringLiteral("Lundi 21 Décembre"));
    }

    void columnsSitSideBySideFrom720Wide_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
        // This row and the next sit on either side of the breakpoint: 720 is the first width with
        // two columns and 719 the last that stacks them.
        QTest::newRow("720") << 720 << true;
        QTest::newRow("719") << 719 << false;
        QTest::newRow("1920") << 1920 << true;
        QTest::newRow("480") << 480 << false;
    }
    void columnsSitSideBySideFrom720Wide()
    {
        QFETCH(int, width);
        QFETCH(bool, sideBySide);
        BoardHarness harness;
        harness.setOrders(6, 3);
        QVERIFY(harness.show(QSize(width, 600)));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
        const QRectF preparing = sceneRect(harness.find(QStringLiteral("tv_preparing_column")));
        const QRectF ready = sceneRect(harness.find(QStringLiteral("tv_ready_column")));
        // Checked before anything else, since a missing column gives an empty rectangle, and an
        // empty rectangle intersects nothing and would pass the next line.
        QVERIFY(!preparing.isEmpty() && !ready.isEmpty());
        QCOMPARE(!preparing.intersects(ready), true);
        if (sideBySide) {
            QVERIFY(preparing.right() < ready.left());
            QCOMPARE(preparing.top(), ready.top());
        } else {
            // Stacked, the ready column is on top.
            QVERIFY(ready.bottom() < preparing.top());
            QCOMPARE(preparing.left(), ready.left());
        }
    }

    void theModeSwitchesTheStageWithACrossFade()
    {
        BoardHarness harness;
        QVERIFY(harness.show(QSize(1280, 720)));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
        QQuickItem *stages = keyedSwitch(harness, QStringLiteral("tv_stage_switch"));
        QVERIFY(stages);
        QCOMPARE(stages->property("duration").toInt(), 360);
        QVERIFY(harness.find(QStringLiteral("tv_departure_board_stage")));

        harness.setDisplayMode(TvDisplayMode::diaporama);
        // The wait ends as soon as the new stage exists, which has to be well inside the 360 ms
        // fade for the two checks that follow to find both stages.
        QTRY_VERIFY(harness.find(QStringLiteral("tv_idle_diaporama_stage")));
        // Both stages are on screen while the cross-fade runs, then only the slideshow stays.
        QVERIFY(stages->property("transitioning").toBool());
        QVERIFY(harness.find(QStringLiteral("tv_departure_board_stage")));
        QTRY_VERIFY(!stages->property("transitioning").toBool());
        // The old stage must be gone from the scene, not merely transparent, so a stage out of
        // view does not go on working.
        QTRY_VERIFY(!harness.find(QStringLiteral("tv_departure_board_stage")));
        QVERIFY(harness.find(QStringLiteral("tv_idle_diaporama_player")));
    }

    void idleStagePlaysTheBrandsSlides()
    {
        QTemporaryDir folder;
        const QString picture = folder.filePath(QStringLiteral("burger.png"));
        // A small plain picture made on the spot is enough: the test asks whether a picture is
        // loaded and shown, not what is in it.
        QImage image(320, 180, QImage::Format_RGB32);
        image.fill(QColor(0xB9, 0x1C, 0x1C));
        QVERIFY(image.save(picture));
        BoardHarness harness;
        harness.setDisplayMode(TvDisplayMode::diaporama);
        harness.setSlides({BoardHarness::pictureSlide(QStringLiteral("smash"), picture,
                                                      QStringLiteral("cover"), QStringLiteral("kenBurns")),
                           BoardHarness::pictureSlide(QStringLiteral("tacos"), picture,
                                                      QStringLiteral("contain"), QStringLiteral("slide"))});
        QVERIFY(harness.show(QSize(1280, 720)));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
        QQuickItem *player = nullptr;
        // The assignment sits inside the macro on purpose: QTRY_VERIFY evaluates its expression
        // again on each try, so the lookup is repeated and the pointer ends up holding the item
        // found.
        QTRY_VERIFY((player = harness.find(QStringLiteral("tv_idle_diaporama_player"))));
        auto *state = player->property("state").value<QObject *>();
        QVERIFY(state);
        QCOMPARE(state->property("count").toInt(), 2);
        // A function and not a stored value, because the slide is read again after the traffic and
        // a copy taken now could not show a change.
        const auto current = [state] { return state->property("current").value<KioskSlide>(); };
        QCOMPARE(current().animationKey, QStringLiteral("smash_0"));
        QVERIFY(state->property("kenBurnsRunning").toBool());
        QVERIFY(harness.find(QStringLiteral("kiosk_diaporama_dot_1")));
        // The picture comes through the client's media resolution and shows.
        QQuickItem *media = harness.find(QStringLiteral("kiosk_diaporama_media"));
        QVERIFY(media);
        QTRY_VERIFY(media->property("showingPicture").toBool());

        // Kitchen traffic while the slideshow plays leaves the slide, its timer and its motion alone.
        const int starts = state->property("slideStarts").toInt();
        QSignalSpy deckChanges(player, SIGNAL(deckChanged()));
        harness.setOrders(3, 1);
        harness.setOrders(2, 2);
        // No wait is needed before this: the changes are looked for directly after both order
        // updates, and one deckChanged would already mean the slideshow had been rebuilt by
        // kitchen traffic.
        QCOMPARE(deckChanges.count(), 0);
        QCOMPARE(state->property("slideStarts").toInt(), starts);
        QVERIFY(state->property("advancePending").toBool());
        QCOMPARE(current().animationKey, QStringLiteral("smash_0"));
    }

    void burnInGuardOrbitsTheBoardAndDimsItsBands()
    {
        BoardHarness harness;
        harness.setOrders(3, 2);
        QVERIFY(harness.show(QSize(1280, 720)));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
        auto *guard = harness.screen()->findChild<TvBurnInGuard *>(QStringLiteral("tv_burn_in_guard"));
        QVERIFY(guard);
        QVERIFY(guard->enabled());
        QQuickItem *content = harness.find(QStringLiteral("tv_board_focus"));
        QQuickItem *header = harness.find(QStringLiteral("tv_editorial_header"));
        QQuickItem *ticker = harness.find(QStringLiteral("tv_ticker_bar"));
        QVERIFY(content && header && ticker);
        // At step 0 the offset is zero, so the content starts exactly in the corner. This is read
        // before the intervals are shortened, while no step can yet be due.
        QCOMPARE(content->mapToScene(QPointF(0, 0)), QPointF(0, 0));
        guard->setOrbitInterval(std::chrono::milliseconds(10));
        guard->setDimAfter(std::chrono::milliseconds(40));
        // The whole content moves with the orbit, by a few pixels.
        QTRY_VERIFY(content->mapToScene(QPointF(0, 0)) != QPointF(0, 0));
        // The shift is read once and both axes are taken from that copy, since the orbit goes on
        // stepping every 10 ms.
        const QPointF shift = content->mapToScene(QPointF(0, 0));
        QVERIFY(qAbs(shift.x()) <= 4 && qAbs(shift.y()) <= 4);
        QTRY_COMPARE(header->opacity(), 0.9);
        QCOMPARE(ticker->opacity(), 0.9);
        // The next order change brings the bands back at once.
        harness.setOrders(2, 3);
        // Compared without a wait: the bands return to full opacity within the order update
        // itself, with no fade in, so a viewer never reads a fresh change on dimmed bands.
        QCOMPARE(header->opacity(), 1.0);
        QCOMPARE(ticker->opacity(), 1.0);
    }

    void theDialogsModeTileSwapsTheStageBehindIt()
    {
        BoardHarness harness;
        harness.setDisplayMode(TvDisplayMode::board);
        QVERIFY(harness.show(QSize(1280, 720)));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
        QTest::keyClick(harness.window(), Qt::Key_M);
        QTRY_VERIFY(dialogOpen(harness));
        QQuickItem *tile = harness.find(QStringLiteral("tv_settings_mode_diaporama"));
        QVERIFY(tile);
        // Focus is given directly, with the reason a Tab press would have, so the test does not
        // depend on how many stops lie before the tile.
        tile->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(harness.window(), Qt::Key_Return);
        QTRY_VERIFY(harness.find(QStringLiteral("tv_idle_diaporama_stage")));
        QTRY_VERIFY(!harness.find(QStringLiteral("tv_departure_board_stage")));
        // Changing the mode swaps the stage but leaves the dialog open, so the choice can be seen
        // behind it and changed again.
        QVERIFY(dialogOpen(harness));
        QCOMPARE(harness.controller()->displayMode(), TvDisplayMode::diaporama);
    }

    void heroFillsTheStageWithOneReadyOrder()
    {
        BoardHarness harness;
        harness.setOrders(0, 1);
        QVERIFY(harness.show(QSize(1920, 1080)));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
        QQuickItem *hero = harness.find(QStringLiteral("tv_hero_spotlight"));
        QVERIFY(hero);
        QVERIFY(hero->property("fillsStage").toBool());
        QTRY_VERIFY(harness.find(QStringLiteral("tv_hero_order_number")));
        const double maximum =
            harness.find(QStringLiteral("tv_hero_order_number"))->property("maximumSize").toDouble();
        // With nothing in preparation and a single ready order the hero takes the whole stage and
        // its number may grow by 18 percent: 112 * 1.18 = 132.16.
        QCOMPARE(maximum, 112 * 1.18);
        // The order in the hero must not appear a second time as a tile.
        QVERIFY(!harness.find(QStringLiteral("tv_ready_tile_") + BoardHarness::orderId(0)));
    }

    void eachAnnouncementReplaysTheHeroContent()
    {
        BoardHarness harness(std::chrono::milliseconds(150));
        harness.controller()->minimumLiveDuration = std::chrono::milliseconds(40);
        harness.setOrders(2, 2);
        QVERIFY(harness.show(QSize(1920, 1080)));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
        QQuickItem *content = harness.find(QStringLiteral("tv_hero_content_switch"));
        QVERIFY(content);
        // The first content shown already counts as one switch, so the announcements below bring
        // the count to 2 and 3.
        QTRY_COMPARE(content->property("switchCount").toInt(), 1);

        // Preparing orders come first in the harness list: with two preparing and two ready,
        // indices 2 and 3 are the ready ones.
        const QString newest = BoardHarness::orderId(3);
        harness.announce(newest);
        QTRY_COMPARE(content->property("switchCount").toInt(), 2);
        // The content is named by order id and announcement sequence. Without the sequence, a
        // repeated call of the same order would keep the same name and its entry would not play
        // again.
        QTRY_VERIFY(harness.find(QStringLiteral("tv_hero_content_%1_1").arg(newest)));
        QVERIFY(harness.find(QStringLiteral("tv_hero_spotlight"))->property("live").toBool());

        // The same order announced again: a new sequence, the entry plays again.
        harness.announce(newest);
        QTRY_COMPARE(content->property("switchCount").toInt(), 3);
        QTRY_VERIFY(harness.find(QStringLiteral("tv_hero_content_%1_2").arg(newest)));

        // The live look ends on its own without replaying the content.
        QTRY_VERIFY(!harness.find(QStringLiteral("tv_hero_spotlight"))->property("live").toBool());
        // Still 3 after the live look ended: going back to the calm look changes the style of the
        // content in place and does not switch it.
        QCOMPARE(content->property("switchCount").toInt(), 3);
        QCOMPARE(textOf(harness, QStringLiteral("tv_hero_status_chip")),
                 QStringLiteral("DERNIÈRE COMMANDE PRÊTE"));
    }

    void twoReadiesAtOnceGetTwoSpotlightsAndTwoChimes()
    {
        BoardHarness harness(std::chrono::milliseconds(600));
        harness.controller()->minimumLiveDuration = std::chrono::milliseconds(150);
        harness.setOrders(2, 4);
        QVERIFY(harness.show(QSize(1920, 1080)));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
        // Two preparing and four ready orders take indices 0 to 5, so 4 and 5 are the last two
        // ready and 2 is an older one used further down.
        const QString first = BoardHarness::orderId(4);
        const QString second = BoardHarness::orderId(5);
        harness.announce(first);
        harness.announce(second);
        QTRY_VERIFY(harness.find(QStringLiteral("tv_hero_content_%1_1").arg(first)));
        // One chime although two orders were announced: the second rings when its own spotlight
        // begins, not when it joins the queue.
        QCOMPARE(harness.chimes(), 1);
        QTRY_VERIFY(harness.find(QStringLiteral("tv_hero_content_%1_2").arg(second)));
        QCOMPARE(harness.chimes(), 2);
        QVERIFY(harness.find(QStringLiteral("tv_hero_spotlight"))->property("live").toBool());

        // The first, now a tile, carries the "new" mark; a ticket ready before the board heard of it does
        // not.
        QQuickItem *firstTile = harness.find(QStringLiteral("tv_ready_tile_") + first);
        QVERIFY(firstTile);
        QTRY_VERIFY(firstTile->property("recentlyReady").toBool());
        // Its pulse plays once: a tile built again for it (a page coming back) shows the dot alone.
        QTRY_VERIFY(!firstTile->property("pulsesOnShow").toBool());
        TvOrderListModel *rows =
            harness.screen()->property("presenter").value<TvBoardPresenter *>()->secondaryReadyModel();
        bool found = false;
        // The model is read as well as the tile, because a tile built later takes its state from
        // these roles. The order must still be marked as new there, but with its pulse already
        // spent.
        for (int row = 0; row < rows->rowCount(); ++row) {
            const QModelIndex index = rows->index(row);
            if (rows->data(index, TvOrderListModel::OrderIdRole).toString() == first) {
                found = true;
                QVERIFY(rows->data(index, TvOrderListModel::RecentlyReadyRole).toBool());
                QVERIFY(!rows->data(index, TvOrderListModel::PulsesOnShowRole).toBool());
            }
        }
        QVERIFY(found);
        // This order was ready from the start and never announced, so it shows that the mark comes
        // from the announcement and not from the ready state.
        QQuickItem *older = harness.find(QStringLiteral("tv_ready_tile_") + BoardHarness::orderId(2));
        QVERIFY(older);
        QVERIFY(!older->property("recentlyReady").toBool());
        // A minute later the mark is gone.
        harness.setNow(harness.controller()->now().addSecs(61));
        QTRY_VERIFY(!firstTile->property("recentlyReady").toBool());
    }

    void ticketsReadyAndServedInABurstWhileThePagesTurn()
    {
        // A busy counter through the real link: tiles with their "new" pulse still to play are dropped
        // within the turn that made them, as the ready column turns its pages.
        QTemporaryDir noMedia;
        MasterSimConfig config = MasterSimConfig::forTests();
        config.mediaDirectory = noMedia.path();
        MasterSimulator master(config);
        QVERIFY(master.start());
        CounterTraffic traffic(master.kitchen());
        traffic.seed();
        // Declared after the simulator and the traffic, and so destroyed before them: the client
        // goes away while the server it is connected to still exists.
        BoardHarness harness;
        harness.setDisplayMode(TvDisplayMode::board);
        QVERIFY(harness.show(QSize(1920, 1080)));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
        // waitFor runs an event loop until the coroutine is done, which the client and the
        // simulator both need, as they share this thread.
        QVERIFY(
            QCoro::waitFor(harness.client()->connectToMaster(QStringLiteral("127.0.0.1"), master.port())));
        TvTilePager *pager = nullptr;
        // More than one page is required before the traffic starts, otherwise no page would turn
        // and the case under test would not arise.
        QTRY_VERIFY((pager = pagerOf(harness.find(QStringLiteral("tv_ready_grid")))) &&
                    pager->pageCount() > 1);
        // Short enough for many turns to fall in the middle of the traffic.
        pager->setPageIntervalMs(150);

        QVERIFY(traffic.runAtFullSpeed(*harness.client(), 3000, 64, {}, std::chrono::seconds(60)));
        // The last updates may still be on their way over the link, so the board is given time to
        // agree with the kitchen.
        QTRY_VERIFY(CounterTraffic::boardShowsTheKitchen(*harness.controller(), *master.kitchen()));
    }

    void largeAndStandingScreensKeepTheBoardsProportions_data()
    {
        QTest::addColumn<QSize>("window");
        QTest::addColumn<double>("scale");
        QTest::addColumn<bool>("stacked");
        // A 4K screen is twice 1920x1080 in both directions, hence a scale of 2; the portrait
        // screen keeps scale 1 and stacks its columns instead.
        QTest::newRow("4K") << QSize(3840, 2160) << 2.0 << false;
        QTest::newRow("portrait 1080x1920") << QSize(1080, 1920) << 1.0 << true;
    }
    void largeAndStandingScreensKeepTheBoardsProportions()
    {
        QFETCH(QSize, window);
        QFETCH(double, scale);
        QFETCH(bool, stacked);
        BoardHarness harness;
        harness.setOrders(10, 6);
        QVERIFY(harness.show(window));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
        QCOMPARE(harness.screen()->scale(), scale);
        QQuickItem *ready = harness.find(QStringLiteral("tv_ready_column"));
        QQuickItem *preparing = harness.find(QStringLiteral("tv_preparing_column"));
        QVERIFY(ready && preparing);
        const QRectF readyRect = sceneRect(ready);
        const QRectF preparingRect = sceneRect(preparing);
        // The board fills the screen: its columns span it, as on a 1080p screen.
        const QRectF both = readyRect.united(preparingRect);
        QVERIFY(both.width() > 0.9 * window.width());
        QVERIFY(both.height() > 0.75 * window.height());
        if (stacked) {
            QVERIFY(readyRect.bottom() <= preparingRect.top());
        } else {
            QVERIFY(preparingRect.right() <= readyRect.left());
        }
        // The large sizes of the 1080p layout, drawn at the screen's scale.
        QCOMPARE(harness.find(QStringLiteral("tv_hero_order_number"))->property("maximumSize").toDouble(),
                 112.0);
    }

    void theBadgeSaysHowLongTheMasterHasBeenSilent()
    {
        BoardHarness harness;
        QVERIFY(harness.show(QSize(1920, 1080)));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
        QQuickItem *badge = harness.find(QStringLiteral("tv_ticker_reconnecting_badge"));
        harness.setSilence(std::chrono::seconds(20));
        QTRY_VERIFY(badge->isVisible());
        QCOMPARE(badge->property("text").toString(), QStringLiteral("Reconnexion au réseau local…"));
        // Minutes are counted whole: 130 seconds are two minutes and ten seconds, shown as 2 min.
        // At 20 seconds the badge still speaks of reconnecting.
        harness.setSilence(std::chrono::seconds(130));
        QTRY_COMPARE(badge->property("text").toString(), QStringLiteral("Hors ligne depuis 2 min"));
    }

    void theTickerAndTheDotShowALostLink()
    {
        BoardHarness harness;
        QVERIFY(harness.show(QSize(1280, 720)));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
        QQuickItem *badge = harness.find(QStringLiteral("tv_ticker_reconnecting_badge"));
        QVERIFY(badge);
        // Hidden while the link is up; this makes the later check mean that losing the link is
        // what brought the badge out.
        QVERIFY(!badge->isVisible());
        harness.setConnected(false);
        QTRY_VERIFY(badge->isVisible());
        QCOMPARE(badge->property("text").toString(), QStringLiteral("Reconnexion au réseau local…"));
        QVERIFY(badge->width() <= 280);
        QQuickItem *dot = harness.find(QStringLiteral("tv_header_lan_dot"));
        // Accessible is an attached property, which cannot be read with a plain property() call;
        // QQmlProperty needs the item's QML context to resolve the name.
        QCOMPARE(QQmlProperty(dot, QStringLiteral("Accessible.name"), qmlContext(dot)).read().toString(),
                 QStringLiteral("Reconnexion réseau local"));
    }

    void aNarrowHeaderDropsTheDate_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dateShown");
        // 639 and 640 are the two sides of the breakpoint. The clock is checked at both widths,
        // since only the date may give way.
        QTest::newRow("639") << 639 << false;
        QTest::newRow("640") << 640 << true;
    }
    void aNarrowHeaderDropsTheDate()
    {
        QFETCH(int, width);
        QFETCH(bool, dateShown);
        BoardHarness harness;
        QVERIFY(harness.show(QSize(width, 480)));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
        QCOMPARE(harness.find(QStringLiteral("tv_header_date"))->isVisible(), dateShown);
        QVERIFY(harness.find(QStringLiteral("tv_header_clock"))->isVisible());
    }

    void everyOrderShowsWithinOneCycleOfPages_data()
    {
        QTest::addColumn<QSize>("size");
        QTest::addColumn<int>("preparingPages");
        QTest::addColumn<int>("readyPages");
        QTest::newRow("1920x1080") << QSize(1920, 1080) << 3 << 2;
        QTest::newRow("1280x720") << QSize(1280, 720) << 5 << 4;
    }
    void everyOrderShowsWithinOneCycleOfPages()
    {
        QFETCH(QSize, size);
        QFETCH(int, preparingPages);
        QFETCH(int, readyPages);
        BoardHarness harness;
        harness.setDisplayMode(TvDisplayMode::board);
        harness.setOrders(60, 20);
        // Index 79 is the last of the 20 ready orders. Announcing it puts it in the hero, which
        // leaves 19 for the ready grid and makes the page counts predictable.
        harness.announce(BoardHarness::orderId(79));
        QVERIFY(harness.show(size));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
        const QString spotlight = harness.controller()->spotlightOrder()->orderNumber();
        QTRY_COMPARE(textOf(harness, QStringLiteral("tv_hero_order_number")), spotlight);

        // Holds what differs between the two columns, so that one loop can check both. The numbers
        // are taken from the controller and are the order the tiles are held to.
        struct Column {
            QString grid;
            QString tiles;
            QString indicator;
            int pages;
            QStringList numbers;
        };
        const QList<Column> columns{
            {QStringLiteral("tv_preparing_grid"), QStringLiteral("tv_preparing_tile_"),
             QStringLiteral("tv_preparing_page_indicator"), preparingPages,
             numbersOf(harness.controller()->preparingOrders())},
            {QStringLiteral("tv_ready_grid"), QStringLiteral("tv_ready_tile_"),
             QStringLiteral("tv_ready_page_indicator"), readyPages,
             numbersOf(harness.controller()->secondaryReadyOrders())},
        };
        QCOMPARE(columns[0].numbers.size(), 60);
        QCOMPARE(columns[1].numbers.size(), 19);
        for (const Column &column : columns) {
            QTRY_VERIFY(harness.find(column.grid));
            QQuickItem *grid = harness.find(column.grid);
            TvTilePager *pager = pagerOf(grid);
            QVERIFY(pager);
            // Ten minutes, so the page cannot turn while its tiles are being examined; turnPage()
            // restores the same interval after each turn.
            pager->setPageIntervalMs(600000);
            QCOMPARE(pager->currentPage(), 0);
            QCOMPARE(pager->pageCount(), column.pages);
            QCOMPARE(harness.find(column.grid + QStringLiteral("_pages"))->property("duration").toInt(), 400);
            const QRectF bounds = sceneRect(grid);
            QStringList shown;
            for (int page = 0; page < column.pages; ++page) {
                if (page > 0)
                    QVERIFY(turnPage(pager));
                QCOMPARE(pager->currentPage(), page);
                // The pager has already moved on, but the tiles may still be those of the page
                // before, or both pages may be drawn at once during the 400 ms fade.
                QTRY_VERIFY(showsItsPage(harness, column.grid, pager));
                QCOMPARE(textOf(harness, column.indicator),
                         QStringLiteral("%1/%2").arg(page + 1).arg(column.pages));
                QVERIFY(harness.find(column.indicator)->isVisible());
                // Only the page's tiles are built, all of them once its view has laid them out.
                const int onPage =
                    std::min<int>(pager->tilesPerPage(), column.numbers.size() - pager->firstTile());
                QTRY_COMPARE(shownTiles(harness, column.grid, column.tiles).size(), onPage);
                const QList<QQuickItem *> tiles = shownTiles(harness, column.grid, column.tiles);
                for (const QQuickItem *tile : tiles) {
                    const QRectF rect = sceneRect(tile);
                    QVERIFY2(!rect.isEmpty() && bounds.contains(rect),
                             qPrintable(QStringLiteral("%1 at %2,%3 %4x%5 leaves the grid")
                                            .arg(tile->objectName())
                                            .arg(rect.x())
                                            .arg(rect.y())
                                            .arg(rect.width())
                                            .arg(rect.height())));
                }
                // Collected page by page and compared as a whole after the loop, which catches a
                // missing order, a repeated one and a wrong order in a single check.
                shown += numbersOf(tiles);
                // The hero stays through the pages.
                QCOMPARE(textOf(harness, QStringLiteral("tv_hero_order_number")), spotlight);
            }
            // Each number once, in the column's order, over one cycle.
            QCOMPARE(shown, column.numbers);
            // After the last page the pager returns to the first instead of stopping.
            QVERIFY(turnPage(pager));
            QCOMPARE(pager->currentPage(), 0);
        }
    }

    void anOrderChangeKeepsThePageAndItsTiles()
    {
        BoardHarness harness;
        harness.setDisplayMode(TvDisplayMode::board);
        harness.setOrders(60, 20);
        QVERIFY(harness.show(QSize(1920, 1080)));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
        const QString gridName = QStringLiteral("tv_preparing_grid");
        QTRY_VERIFY(harness.find(gridName));
        QQuickItem *grid = harness.find(gridName);
        TvTilePager *pager = pagerOf(grid);
        QVERIFY(pager);
        // The indices below rest on this number: page 2 holds orders 24 to 47, which is why 47 is
        // on it and 48 is not.
        QCOMPARE(pager->tilesPerPage(), 24);
        QVERIFY(turnPage(pager));
        QCOMPARE(pager->currentPage(), 1);
        const auto shown = [&] {
            return shownTiles(harness, gridName, QStringLiteral("tv_preparing_tile_"));
        };
        // Searches only the tiles on show. A lookup in the whole scene could find a tile that has
        // left the page and still carries the name of its old order.
        const auto tileOf = [&](int index) -> QQuickItem * {
            const QString name = QStringLiteral("tv_preparing_tile_") + BoardHarness::orderId(index);
            for (QQuickItem *tile : shown()) {
                if (tile->objectName() == name)
                    return tile;
            }
            return nullptr;
        };
        QTRY_VERIFY(showsItsPage(harness, gridName, pager));
        QTRY_VERIFY(tileOf(47));
        // A guarded pointer turns null if the tile is destroyed, so the comparisons further down
        // prove that the same item stayed alive and was not built anew.
        QPointer<QQuickItem> staying = tileOf(30);
        QVERIFY(staying && !tileOf(48));
        // Lets some of the page time run off. If the order change restarted the timer, the time
        // left would jump back up and the check on it would fail.
        QTest::qWait(20);
        const int timeLeft = pager->remainingMs();
        QQuickItem *pages = harness.find(gridName + QStringLiteral("_pages"));
        const int switches = pages->property("switchCount").toInt();

        // The five oldest are handed out: page 2 moves up by five orders, in place, and stays.
        sendOrdersWithout(harness, 60, 20, indices(0, 5));
        QTRY_VERIFY(tileOf(52));
        QCOMPARE(pager->currentPage(), 1);
        QVERIFY(pager->remainingMs() <= timeLeft);
        QCOMPARE(textOf(harness, QStringLiteral("tv_preparing_page_indicator")), QStringLiteral("2/3"));
        QCOMPARE(pages->property("switchCount").toInt(), switches);
        QCOMPARE(tileOf(30), staying.data());
        QCOMPARE(shown().size(), 24);
        // With five orders gone, page 2 covers indices 29 to 52, so 28 has moved to page 1 and 53
        // is still on page 3. Index 29 carries number 130, as numbers start at 101.
        QVERIFY(!tileOf(28) && !tileOf(53));
        QCOMPARE(numbersOf(shown()).first(), QStringLiteral("130"));

        // They come back (a correction at the counter): the tiles that left serve them again, each
        // with its own order's number.
        sendOrdersWithout(harness, 60, 20, {});
        QTRY_VERIFY(tileOf(24));
        QCOMPARE(tileOf(30), staying.data());
        QStringList expectedNames;
        QStringList expectedNumbers;
        for (int index = 24; index < 48; ++index) {
            expectedNames.append(QStringLiteral("tv_preparing_tile_") + BoardHarness::orderId(index));
            expectedNumbers.append(QString::number(101 + index));
        }
        // Names and numbers are both compared, because a reused tile could take the new name and
        // still show the number of the order it served before.
        QCOMPARE(namesOf(shown()), expectedNames);
        QCOMPARE(numbersOf(shown()), expectedNumbers);
        QCOMPARE(pager->currentPage(), 1);

        // On the last page, which then goes: the last page left shows, the one that holds its orders.
        QVERIFY(turnPage(pager));
        QCOMPARE(pager->currentPage(), 2);
        // Orders 5 to 29 are left, 25 in all: 24 fill the first page and one, index 29 with number
        // 130, stands alone on the second.
        sendOrdersWithout(harness, 60, 20, indices(0, 5) + indices(30, 60));
        QTRY_COMPARE(textOf(harness, QStringLiteral("tv_preparing_page_indicator")), QStringLiteral("2/2"));
        QCOMPARE(pager->currentPage(), 1);
        QTRY_VERIFY(showsItsPage(harness, gridName, pager));
        QTRY_COMPARE(numbersOf(shown()), QStringList{QStringLiteral("130")});

        // All fit again: no indicator, the first page.
        sendOrdersWithout(harness, 60, 20, indices(0, 5) + indices(15, 60));
        // Ten orders are left, 5 to 14, which is less than one page of 24.
        QTRY_VERIFY(!harness.find(QStringLiteral("tv_preparing_page_indicator"))->isVisible());
        QCOMPARE(pager->currentPage(), 0);
        // With a single page there is nothing to turn to, so the timer is stopped and reports -1
        // instead of a time.
        QCOMPARE(pager->remainingMs(), -1);
        QTRY_VERIFY(showsItsPage(harness, gridName, pager));
        QTRY_COMPARE(shown().size(), 10);
    }

    void emptyColumnsSayWhatComes()
    {
        BoardHarness harness;
        harness.setDisplayMode(TvDisplayMode::board);
        harness.setOrders(0, 0);
        QVERIFY(harness.show(QSize(1280, 720)));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
        QCOMPARE(harness.find(QStringLiteral("tv_preparing_count"))->property("count").toInt(), 0);
        QCOMPARE(harness.find(QStringLiteral("tv_ready_count"))->property("count").toInt(), 0);
        // The hero item exists even with nothing ready and is only hidden, so find() succeeds here
        // and visibility is what has to be tested.
        QVERIFY(!harness.find(QStringLiteral("tv_hero_spotlight"))->isVisible());
    }
};

// The screen needs a GUI application for its window and scene, so the main function is not the
// guiless one that suits tests of timers and queues alone.
QTEST_MAIN(TestTvCallBoardScreen)
#include "tst_tv_call_board_screen.moc"
