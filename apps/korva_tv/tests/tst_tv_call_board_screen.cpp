#include <QQmlProperty>
#include <QQuickItem>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "board_harness.h"
#include "korva_qml_plugins.h"

namespace {

bool dialogOpen(const BoardHarness &harness)
{
    QObject *dialog = harness.screen()->property("settingsDialog").value<QObject *>();
    return dialog && dialog->property("visible").toBool();
}

QString textOf(const BoardHarness &harness, const QString &objectName)
{
    QQuickItem *item = harness.find(objectName);
    return item ? item->property("text").toString() : QStringLiteral("<missing>");
}

QQuickItem *keyedSwitch(const BoardHarness &harness, const QString &objectName)
{
    return harness.find(objectName);
}

/// Scene rectangle of an item.
QRectF sceneRect(const QQuickItem *item)
{
    return item ? item->mapRectToScene(QRectF(0, 0, item->width(), item->height())) : QRectF();
}

} // namespace

class TestTvCallBoardScreen : public QObject {
    Q_OBJECT

private Q_SLOTS:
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
        QSignalSpy opened(dialog, SIGNAL(aboutToShow()));
        QTest::keyClick(harness.window(), Qt::Key_M);
        QTest::keyClick(harness.window(), Qt::Key_M);
        QTRY_VERIFY(dialogOpen(harness));
        QTest::qWait(50);
        QCOMPARE(opened.count(), 1);
        QCOMPARE(harness.window()->contentItem()->findChildren<QQuickItem *>(QStringLiteral("tv_settings_dialog")).size(),
                 1);
    }

    void rRefreshesWithoutAnyReactionOfTheBoard()
    {
        BoardHarness harness;
        QVERIFY(harness.show(QSize(1280, 720)));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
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
        QVERIFY(!preparing.isEmpty());
        QVERIFY(!ready.isEmpty());
        QCOMPARE(textOf(harness, QStringLiteral("tv_header_title")), harness.client()->storeName());
        QCOMPARE(harness.find(QStringLiteral("tv_preparing_count"))->property("count").toInt(), preparing.size());
        QCOMPARE(harness.find(QStringLiteral("tv_ready_count"))->property("count").toInt(), ready.size());
        for (const KitchenOrder &order : preparing)
            QTRY_VERIFY2(harness.find(QStringLiteral("tv_preparing_tile_") + order.id()), qPrintable(order.id()));
        const KitchenOrder spotlight = *harness.controller()->spotlightOrder();
        QTRY_COMPARE(textOf(harness, QStringLiteral("tv_hero_order_number")), spotlight.orderNumber());
        for (const KitchenOrder &order : harness.controller()->secondaryReadyOrders())
            QTRY_VERIFY2(harness.find(QStringLiteral("tv_ready_tile_") + order.id()), qPrintable(order.id()));
        QCOMPARE(textOf(harness, QStringLiteral("tv_header_clock")), QStringLiteral("12:30"));
        QCOMPARE(textOf(harness, QStringLiteral("tv_header_date")), QStringLiteral("Lundi 21 Décembre"));
    }

    void columnsSitSideBySideFrom720Wide_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("sideBySide");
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
        QTRY_VERIFY(harness.find(QStringLiteral("tv_idle_diaporama_stage")));
        // Both stages are on screen while the cross-fade runs, then only the slideshow stays.
        QVERIFY(stages->property("transitioning").toBool());
        QVERIFY(harness.find(QStringLiteral("tv_departure_board_stage")));
        QTRY_VERIFY(!stages->property("transitioning").toBool());
        QTRY_VERIFY(!harness.find(QStringLiteral("tv_departure_board_stage")));
        QVERIFY(harness.find(QStringLiteral("tv_idle_diaporama_player")));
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
        tile->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(harness.window(), Qt::Key_Return);
        QTRY_VERIFY(harness.find(QStringLiteral("tv_idle_diaporama_stage")));
        QTRY_VERIFY(!harness.find(QStringLiteral("tv_departure_board_stage")));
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
        const double maximum = harness.find(QStringLiteral("tv_hero_order_number"))->property("maximumSize").toDouble();
        QCOMPARE(maximum, 112 * 1.18);
        QVERIFY(!harness.find(QStringLiteral("tv_ready_tile_") + BoardHarness::orderId(0)));
    }

    void eachAnnouncementReplaysTheHeroContent()
    {
        BoardHarness harness(std::chrono::milliseconds(150));
        harness.setOrders(2, 2);
        QVERIFY(harness.show(QSize(1920, 1080)));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
        QQuickItem *content = harness.find(QStringLiteral("tv_hero_content_switch"));
        QVERIFY(content);
        QTRY_COMPARE(content->property("switchCount").toInt(), 1);

        const QString newest = BoardHarness::orderId(3);
        harness.announce(newest);
        QTRY_COMPARE(content->property("switchCount").toInt(), 2);
        QTRY_VERIFY(harness.find(QStringLiteral("tv_hero_content_%1_1").arg(newest)));
        QVERIFY(harness.find(QStringLiteral("tv_hero_spotlight"))->property("live").toBool());

        // The same order announced again: a new sequence, the entry plays again.
        harness.announce(newest);
        QTRY_COMPARE(content->property("switchCount").toInt(), 3);
        QTRY_VERIFY(harness.find(QStringLiteral("tv_hero_content_%1_2").arg(newest)));

        // The live look ends on its own without replaying the content.
        QTRY_VERIFY(!harness.find(QStringLiteral("tv_hero_spotlight"))->property("live").toBool());
        QCOMPARE(content->property("switchCount").toInt(), 3);
        QCOMPARE(textOf(harness, QStringLiteral("tv_hero_status_chip")), QStringLiteral("DERNIÈRE COMMANDE PRÊTE"));
    }

    void theTickerAndTheDotShowALostLink()
    {
        BoardHarness harness;
        QVERIFY(harness.show(QSize(1280, 720)));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
        QQuickItem *badge = harness.find(QStringLiteral("tv_ticker_reconnecting_badge"));
        QVERIFY(badge);
        QVERIFY(!badge->isVisible());
        harness.setConnected(false);
        QTRY_VERIFY(badge->isVisible());
        QCOMPARE(badge->property("text").toString(), QStringLiteral("Reconnexion au réseau local…"));
        QVERIFY(badge->width() <= 280);
        QQuickItem *dot = harness.find(QStringLiteral("tv_header_lan_dot"));
        QCOMPARE(QQmlProperty(dot, QStringLiteral("Accessible.name"), qmlContext(dot)).read().toString(),
                 QStringLiteral("Reconnexion réseau local"));
    }

    void aNarrowHeaderDropsTheDate_data()
    {
        QTest::addColumn<int>("width");
        QTest::addColumn<bool>("dateShown");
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

    void emptyColumnsSayWhatComes()
    {
        BoardHarness harness;
        harness.setDisplayMode(TvDisplayMode::board);
        harness.setOrders(0, 0);
        QVERIFY(harness.show(QSize(1280, 720)));
        QVERIFY(QTest::qWaitForWindowExposed(harness.window()));
        QCOMPARE(harness.find(QStringLiteral("tv_preparing_count"))->property("count").toInt(), 0);
        QCOMPARE(harness.find(QStringLiteral("tv_ready_count"))->property("count").toInt(), 0);
        QVERIFY(!harness.find(QStringLiteral("tv_hero_spotlight"))->isVisible());
    }
};

QTEST_MAIN(TestTvCallBoardScreen)
#include "tst_tv_call_board_screen.moc"
