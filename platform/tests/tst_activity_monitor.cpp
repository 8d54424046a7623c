/*
 * Shows a real window with one item in it, attaches an activity monitor to that item, and checks
 * the monitor's two conditions: whether the item is shown and whether someone is attending to it.
 * Awake is expected when both hold. Apart from the table of event types, each test builds its own
 * Watched, calls show() first, then sends synthetic input, hides things or calls noteActivity(). A
 * countdown or a window change is waited for with QTRY_VERIFY, while the effect of input is
 * checked at once, so it has to be in place when the QTest call returns.
 */
#include <memory>
#include <QKeyEvent>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTest>

#include "activity_monitor.h"

namespace {

using std::chrono::milliseconds;

/// A window with one screen item in it, watched by a monitor with a short timeout.
struct Watched {
    // Member order matters: the window must exist before the screen is built on its content item,
    // and the monitor, declared last, is destroyed before the window and the item it watches. The
    // screen is a QObject child of the content item, so it goes with the window.
    std::unique_ptr<QQuickWindow> window = std::make_unique<QQuickWindow>();
    QQuickItem *screen = new QQuickItem(window->contentItem());
    KorvaActivityMonitor monitor;

    // The monitor gets its item and timeout before the window appears, so it sees the window being
    // shown. False when the window is not exposed in time, which is why callers wrap this in
    // QVERIFY.
    bool show(milliseconds timeout)
    {
        window->resize(320, 240);
        screen->setSize(QSizeF(320, 240));
        screen->setFlag(QQuickItem::ItemIsFocusScope);
        monitor.setItem(screen);
        monitor.setTimeout(timeout);
        window->show();
        return QTest::qWaitForWindowExposed(window.get());
    }
};

/// Keys that reach an item: the monitor must leave them to it.
class KeyCounter : public QQuickItem {
public:
    int presses = 0;

protected:
    // Accepting the event stops it from travelling on to the parent items.
    void keyPressEvent(QKeyEvent *event) override
    {
        ++presses;
        event->accept();
    }
};

} // namespace

/// The monitor that rests a screen's animations: covered, hidden or left alone.
class TestActivityMonitor : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Presses, releases, motion, wheel and touch count. Frames, exposes, timers and focus changes
    // do not: if drawing counted, a running animation would keep itself awake.
    void whatCountsAsInput_data()
    {
        QTest::addColumn<int>("type");
        QTest::addColumn<bool>("input");
        QTest::newRow("key press") << int(QEvent::KeyPress) << true;
        QTest::newRow("key release") << int(QEvent::KeyRelease) << true;
        QTest::newRow("mouse press") << int(QEvent::MouseButtonPress) << true;
        QTest::newRow("mouse move") << int(QEvent::MouseMove) << true;
        QTest::newRow("wheel") << int(QEvent::Wheel) << true;
        QTest::newRow("touch") << int(QEvent::TouchBegin) << true;
        QTest::newRow("a frame to draw") << int(QEvent::UpdateRequest) << false;
        QTest::newRow("expose") << int(QEvent::Expose) << false;
        QTest::newRow("timer") << int(QEvent::Timer) << false;
        QTest::newRow("focus") << int(QEvent::FocusIn) << false;
    }
    void whatCountsAsInput()
    {
        QFETCH(int, type);
        QFETCH(bool, input);
        // A bare QEvent carries only its type, so isInput() has to decide from type() without
        // casting to a key or mouse event.
        const QEvent event{QEvent::Type(type)};
        QCOMPARE(KorvaActivityMonitor::isInput(&event), input);
    }

    void awakeWhileShownAndAttended()
    {
        Watched watched;
        QVERIFY(watched.show(KorvaActivityMonitor::defaultTimeout));
        QCOMPARE(watched.monitor.timeout(), milliseconds(std::chrono::minutes(10)));
        QVERIFY(watched.monitor.isShown());
        QVERIFY(!watched.monitor.isUnattended());
        QVERIFY(watched.monitor.isAwake());
    }

    void leftAloneItBecomesUnattended()
    {
        Watched watched;
        QVERIFY(watched.show(milliseconds(40)));
        // Attached after show(), so the signals of the window's first appearance are not counted.
        QSignalSpy changed(&watched.monitor, &KorvaActivityMonitor::changed);
        QTRY_VERIFY(watched.monitor.isUnattended());
        QVERIFY(!watched.monitor.isAwake());
        QVERIFY(watched.monitor.isShown());
        // One transition gives one signal, although both the unattended and the awake state
        // flipped.
        QCOMPARE(changed.size(), 1);
    }

    void anyKeyOrTheMouseEndsIt_data()
    {
        QTest::addColumn<QString>("input");
        QTest::newRow("a key") << QStringLiteral("key");
        QTest::newRow("a remote's Select") << QStringLiteral("select");
        QTest::newRow("a click") << QStringLiteral("click");
        QTest::newRow("the mouse moved") << QStringLiteral("move");
    }
    void anyKeyOrTheMouseEndsIt()
    {
        QFETCH(QString, input);
        Watched watched;
        QVERIFY(watched.show(milliseconds(100)));
        QTRY_VERIFY(watched.monitor.isUnattended());

        // The spy starts only once the monitor is unattended, so what it counts comes from the
        // input below.
        QSignalSpy changed(&watched.monitor, &KorvaActivityMonitor::changed);
        if (input == u"key")
            QTest::keyClick(watched.window.get(), Qt::Key_Down);
        else if (input == u"select")
            QTest::keyClick(watched.window.get(), Qt::Key_Select);
        else if (input == u"click")
            QTest::mouseClick(watched.window.get(), Qt::LeftButton, {}, QPoint(10, 10));
        else
            QTest::mouseMove(watched.window.get(), QPoint(30, 40));
        QVERIFY(changed.size() >= 1);
        QVERIFY(!watched.monitor.isUnattended());
        QVERIFY(watched.monitor.isAwake());
        // And again once left alone.
        QTRY_VERIFY(watched.monitor.isUnattended());
    }

    void inputKeepsPostponingIt()
    {
        Watched watched;
        QVERIFY(watched.show(milliseconds(400)));
        QSignalSpy changed(&watched.monitor, &KorvaActivityMonitor::changed);
        // A key every 20 ms for three timeouts' worth of a countdown that would otherwise end.
        for (int i = 0; i < 60; ++i) {
            // The gap between keys is about 20 ms against a timeout of 400 ms, and the 60 rounds
            // last at least 1200 ms.
            QTest::keyClick(watched.window.get(), Qt::Key_Right);
            QTest::qWait(20);
        }
        QVERIFY(!watched.monitor.isUnattended());
        // Input that arrives while the screen is attended only restarts the countdown; it must not
        // emit changed().
        QCOMPARE(changed.size(), 0);
        QTRY_VERIFY(watched.monitor.isUnattended());
    }

    void aChangeOnScreenCountsAsActivity()
    {
        Watched watched;
        QVERIFY(watched.show(milliseconds(40)));
        QTRY_VERIFY(watched.monitor.isUnattended());
        // No event is sent here: the call alone must end the unattended state and start a new
        // countdown, which the last check waits for.
        watched.monitor.noteActivity();
        QVERIFY(!watched.monitor.isUnattended());
        QTRY_VERIFY(watched.monitor.isUnattended());
    }

    void aZeroTimeoutNeverEndsAttendance()
    {
        Watched watched;
        QVERIFY(watched.show(milliseconds(0)));
        // If zero were taken as an ordinary interval, the countdown would end on the next turn of
        // the event loop, well within these 60 ms.
        QTest::qWait(60);
        QVERIFY(!watched.monitor.isUnattended());
        QVERIFY(watched.monitor.isAwake());
    }

    void keysStillReachTheScreen()
    {
        Watched watched;
        auto *counter = new KeyCounter;
        counter->setParent(watched.window->contentItem());
        // setParent() gives the content item ownership of the counter, and setParentItem() puts it
        // in the scene, where it can take focus. It is a sibling of the watched screen, so the key
        // below wakes the monitor without going to the watched item.
        counter->setParentItem(watched.window->contentItem());
        counter->setFlag(QQuickItem::ItemIsFocusScope);
        QVERIFY(watched.show(milliseconds(40)));
        counter->forceActiveFocus();
        QTRY_VERIFY(watched.monitor.isUnattended());
        QTest::keyClick(watched.window.get(), Qt::Key_A);
        // The key that ends the unattended state is neither swallowed nor delivered twice.
        QCOMPARE(counter->presses, 1);
        QVERIFY(!watched.monitor.isUnattended());
    }

    void hiddenOrCoveredIsNotShown_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("the screen hidden") << QStringLiteral("item");
        QTest::newRow("a parent of the screen hidden") << QStringLiteral("parent");
        QTest::newRow("the window hidden") << QStringLiteral("window");
        QTest::newRow("the window minimised") << QStringLiteral("minimised");
        QTest::newRow("a dialog over it") << QStringLiteral("covered");
        QTest::newRow("the screen gone") << QStringLiteral("deleted");
    }
    void hiddenOrCoveredIsNotShown()
    {
        QFETCH(QString, how);
        Watched watched;
        // A minute is long enough that the countdown does not end during the test and add a
        // changed() signal of its own.
        QVERIFY(watched.show(std::chrono::minutes(1)));
        QVERIFY(watched.monitor.isAwake());
        QSignalSpy changed(&watched.monitor, &KorvaActivityMonitor::changed);
        if (how == u"item") {
            watched.screen->setVisible(false);
        } else if (how == u"parent") {
            watched.window->contentItem()->setVisible(false);
        } else if (how == u"window") {
            watched.window->hide();
        } else if (how == u"minimised") {
            watched.window->showMinimized();
        } else if (how == u"covered") {
            watched.monitor.setCovered(true);
            QVERIFY(watched.monitor.isCovered());
        } else {
            // The monitor must let go of an item deleted under it. From here on watched.screen
            // dangles, so this case returns before the part that brings things back.
            delete watched.screen;
        }
        // Waited for, since hiding or minimising a window may reach the monitor only through later
        // window events.
        QTRY_VERIFY(!watched.monitor.isShown());
        QVERIFY(!watched.monitor.isAwake());
        QCOMPARE(changed.size(), 1);
        if (how == u"deleted")
            return;

        // Back on screen: awake again.
        if (how == u"item")
            watched.screen->setVisible(true);
        else if (how == u"parent")
            watched.window->contentItem()->setVisible(true);
        else if (how == u"window" || how == u"minimised")
            watched.window->showNormal();
        else
            watched.monitor.setCovered(false);
        QTRY_VERIFY(watched.monitor.isShown());
        QVERIFY(watched.monitor.isAwake());
    }

    void comingBackOnScreenCountsAsActivity()
    {
        Watched watched;
        QVERIFY(watched.show(milliseconds(40)));
        QTRY_VERIFY(watched.monitor.isUnattended());
        // The screen is both unattended and hidden now. Showing it again has to clear both, with
        // no key or mouse event in between.
        watched.screen->setVisible(false);
        QVERIFY(!watched.monitor.isShown());
        watched.screen->setVisible(true);
        QVERIFY(watched.monitor.isShown());
        QVERIFY(!watched.monitor.isUnattended());
        QVERIFY(watched.monitor.isAwake());
    }

    void followsTheScreenIntoAnotherWindow()
    {
        Watched watched;
        QVERIFY(watched.show(milliseconds(40)));
        QQuickWindow other;
        other.resize(200, 200);
        other.show();
        QVERIFY(QTest::qWaitForWindowExposed(&other));
        // Only the visual parent changes. The first window's content item still owns the screen,
        // so destroying the other window, which happens first, does not delete it.
        watched.screen->setParentItem(other.contentItem());
        QTRY_VERIFY(watched.monitor.isUnattended());
        // The first window's keys no longer count; the new one's do.
        QTest::keyClick(watched.window.get(), Qt::Key_Down);
        QVERIFY(watched.monitor.isUnattended());
        QTest::keyClick(&other, Qt::Key_Down);
        QVERIFY(!watched.monitor.isUnattended());
        // The window the screen has left no longer decides whether it is shown; hiding the new one
        // does.
        watched.window->hide();
        QVERIFY(watched.monitor.isShown());
        other.hide();
        QTRY_VERIFY(!watched.monitor.isShown());
    }
};

// Windows and synthetic input need a GUI application object, which this macro creates.
QTEST_MAIN(TestActivityMonitor)
#include "tst_activity_monitor.moc"
