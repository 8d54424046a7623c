/*
 * Sends key events to a QML window with a KorvaKeyMap on it and checks what they do to focus,
 * clicks, scrolling and a dialog. Before each test function or data row, init() builds a fresh
 * engine, window and key map and puts the focus on "a"; two tests then swap in another scene
 * through loadScrollingScene(). A test presses keys and reads the result from focusedName() or
 * from a QML property. The engine owns the scene, so replacing it ends all item pointers, and
 * cleanup() drops it after each run.
 */
#include <memory>
#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "item_tree.h"
#include "key_map.h"
#include "qml_warning_support.h"

namespace {
const char *scene = R"QML(
import QtQuick
import QtQuick.Controls

ApplicationWindow {
    width: 640; height: 480; visible: true
    property int clicksA: 0
    property int clicksDialog: 0
    property alias dialog: dialog
    Column {
        spacing: 10
        Row {
            spacing: 10
            Button { objectName: "a"; text: "A"; onClicked: clicksA++ }
            Button { objectName: "b"; text: "B" }
            CheckBox { objectName: "c"; text: "C" }
        }
        Row {
            spacing: 10
            TextField { objectName: "field"; width: 200 }
            Button { objectName: "d"; text: "D" }
        }
        ListView {
            objectName: "list"; width: 300; height: 200; clip: true
            model: 100
            delegate: Label { text: "Line " + index; height: 40 }
        }
    }
    Dialog {
        id: dialog; objectName: "dialog"; modal: true; x: 300; y: 40; width: 300; height: 200
        Row {
            Button { objectName: "dialogFirst"; text: "Un"; onClicked: clicksDialog++ }
            Button { objectName: "dialogSecond"; text: "Deux" }
        }
    }
}
)QML";

// A title row above a scrolling body and a footer below it, as in a dialog: the body's buttons are
// 120 px apart in a 160 px viewport, so that most of them lie beyond it and some beyond the window.
const char *scrollingScene = R"QML(
import QtQuick
import QtQuick.Controls

ApplicationWindow {
    width: 400; height: 300; visible: true
    property alias body: body
    Button { objectName: "start"; x: 0; y: 10; width: 100; height: 40 }
    Button { objectName: "close"; x: 250; y: 10; width: 100; height: 40 }
    Flickable {
        id: body
        objectName: "body"; x: 0; y: 60; width: 400; height: 160; clip: true
        contentWidth: width; contentHeight: column.height + 20
        Column {
            id: column
            y: 10; spacing: 70
            Repeater {
                model: ["first", "second", "third", "fourth", "last"]
                Button { required property string modelData; objectName: modelData; width: 380; height: 50 }
            }
        }
    }
    Button { objectName: "footer"; x: 0; y: 240; width: 120; height: 40 }
}
)QML";

} // namespace

class TestKeyMap : public QObject {
    Q_OBJECT

    std::unique_ptr<QQmlApplicationEngine> m_engine;
    // Belongs to m_engine and is set again each time the engine is replaced; between cleanup() and
    // the next init() it must not be used.
    QQuickWindow *m_window = nullptr;

    QQuickItem *item(const char *name) const
    {
        // Repeater delegates are only found through the item tree.
        QQuickItem *found = m_window->findChild<QQuickItem *>(QLatin1StringView(name));
        return found ? found
                     : KorvaItemTree::firstItemNamed(m_window->contentItem(), QString::fromLatin1(name));
    }
    QString focusedName() const
    {
        // The active focus can sit on an unnamed item inside a control, so the walk goes up
        // through the parents to the first named one. Without any it returns an empty string,
        // which matches no expected name.
        for (QQuickItem *focused = m_window->activeFocusItem(); focused; focused = focused->parentItem()) {
            if (!focused->objectName().isEmpty())
                return focused->objectName();
        }
        return {};
    }

private Q_SLOTS:
    void init()
    {
        // A QML warning (a binding loop, a script error) fails the test function it shows in.
        QmlWarnings::failOnQmlWarnings();
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->loadData(scene);
        // A scene that fails to load leaves no root object; stopping here keeps first() from being
        // called on an empty list.
        QCOMPARE(m_engine->rootObjects().size(), 1);
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        QVERIFY(m_window);
        new KorvaKeyMap(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->requestActivate();
        // Tests that press a key without choosing a control first, such as activateKeys() and
        // tabWalksTheFocusOrder(), count on this focus.
        item("a")->forceActiveFocus(Qt::TabFocusReason);
        QCOMPARE(focusedName(), QStringLiteral("a"));
    }
    void cleanup()
    {
        QmlWarnings::failOnQmlWarnings();
        m_engine.reset();
    }

    /// Replaces the common scene with the scrolling one.
    bool loadScrollingScene()
    {
        // Returning bool keeps this helper from being run as a test, as Qt Test takes only private
        // slots that return void and have no arguments. The assignment destroys the old engine and
        // its window, so the new window needs its own key map.
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->loadData(scrollingScene);
        // Failure goes back as a value: a QVERIFY here would leave only this helper, and the test
        // would carry on.
        if (m_engine->rootObjects().size() != 1)
            return false;
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        if (!m_window)
            return false;
        new KorvaKeyMap(m_window);
        m_window->requestActivate();
        return QTest::qWaitForWindowExposed(m_window);
    }

    void activateKeys_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::newRow("Enter") << int(Qt::Key_Return) << int(Qt::NoModifier);
        QTest::newRow("numpad Enter") << int(Qt::Key_Enter) << int(Qt::KeypadModifier);
        QTest::newRow("Space") << int(Qt::Key_Space) << int(Qt::NoModifier);
        QTest::newRow("Select") << int(Qt::Key_Select) << int(Qt::NoModifier);
    }
    void activateKeys()
    {
        QFETCH(int, key);
        QFETCH(int, modifiers);
        // The count is checked after each press-and-release pair, so a key that clicks twice, once
        // on press and once on release, fails at 1.
        QTest::keyClick(m_window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(m_window->property("clicksA").toInt(), 1);
        QTest::keyClick(m_window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(m_window->property("clicksA").toInt(), 2);
    }

    void selectTogglesLikeEnter()
    {
        // Each key must toggle exactly once: off to on with Return, on to off with Select. A
        // double toggle would leave the box as it was.
        item("c")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key_Return);
        QCOMPARE(item("c")->property("checked").toBool(), true);
        QTest::keyClick(m_window, Qt::Key_Select);
        QCOMPARE(item("c")->property("checked").toBool(), false);
    }

    void repeatsActivateAgain()
    {
        // QTest::keyClick() would add a release each time. A held key sends one plain press and
        // then presses marked as repeats, so three presses without a release must make three
        // clicks.
        for (bool repeat : {false, true, true}) {
            QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier, QStringLiteral("\r"), repeat);
            QCoreApplication::sendEvent(m_window, &press);
        }
        QCOMPARE(m_window->property("clicksA").toInt(), 3);
    }

    void arrowsMoveToTheNearestControl_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        QTest::newRow("right") << QStringLiteral("a") << int(Qt::Key_Right) << QStringLiteral("b");
        QTest::newRow("right again") << QStringLiteral("b") << int(Qt::Key_Right) << QStringLiteral("c");
        QTest::newRow("left") << QStringLiteral("c") << int(Qt::Key_Left) << QStringLiteral("b");
        QTest::newRow("down") << QStringLiteral("a") << int(Qt::Key_Down) << QStringLiteral("field");
        QTest::newRow("up from the second row")
            << QStringLiteral("d") << int(Qt::Key_Up) << QStringLiteral("c");
        QTest::newRow("nothing to the left")
            << QStringLiteral("a") << int(Qt::Key_Left) << QStringLiteral("a");
        // The field needs its arrows for itself, so neither Down nor Right may take the focus away
        // from it.
        QTest::newRow("text field keeps its arrows")
            << QStringLiteral("field") << int(Qt::Key_Down) << QStringLiteral("field");
        QTest::newRow("text field caret")
            << QStringLiteral("field") << int(Qt::Key_Right) << QStringLiteral("field");
    }
    void arrowsMoveToTheNearestControl()
    {
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(QString, expected);
        item(start.toLatin1().constData())->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key(key));
        QCOMPARE(focusedName(), expected);
    }

    void arrowsFollowScrollingAreas_data()
    {
        // An item's y in the window is 60 + its content y - contentY. The buttons have content y
        // 10, 130, 250, 370 and 490, so at contentY 440 "first" lies at -370, far above the title
        // row, and Down from "close" must still reach it.
        QTest::addColumn<qreal>("contentY");
        QTest::addColumn<QString>("start");
        QTest::addColumn<int>("key");
        QTest::addColumn<QString>("expected");
        // Entered from outside, an area is entered at its near end, whatever its scrolling shows now.
        QTest::newRow("down from the title row, scrolled to the end: its first")
            << qreal(440) << QStringLiteral("close") << int(Qt::Key_Down) << QStringLiteral("first");
        // At contentY 0 "last" lies at 60 + 490 = 550, well below the 300 px window, yet it is the
        // one entered from underneath, not "second", which is partly in view.
        QTest::newRow("up from the footer, scrolled to the start: its last")
            << qreal(0) << QStringLiteral("footer") << int(Qt::Key_Up) << QStringLiteral("last");
        QTest::newRow("up from the title row: nothing above")
            << qreal(440) << QStringLiteral("close") << int(Qt::Key_Up) << QStringLiteral("close");
        // Inside the area, its next one even beyond the window: the area scrolls to it.
        QTest::newRow("down inside, to one beyond the window")
            << qreal(0) << QStringLiteral("second") << int(Qt::Key_Down) << QStringLiteral("third");
        // "second" covers y 190 to 240 and is cut off by the viewport's edge at 220, with the
        // footer right below at 240. Inside an area its own controls come first.
        QTest::newRow("down inside, before the footer just under the viewport")
            << qreal(0) << QStringLiteral("first") << int(Qt::Key_Down) << QStringLiteral("second");
        QTest::newRow("down from its last: out to the footer")
            << qreal(440) << QStringLiteral("last") << int(Qt::Key_Down) << QStringLiteral("footer");
        QTest::newRow("up inside, to one above the viewport")
            << qreal(440) << QStringLiteral("fourth") << int(Qt::Key_Up) << QStringLiteral("third");
        QTest::newRow("left from the title row's end: nothing in the row but the start")
            << qreal(0) << QStringLiteral("close") << int(Qt::Key_Left) << QStringLiteral("start");
        QTest::newRow("right from the footer: nothing in its row")
            << qreal(0) << QStringLiteral("footer") << int(Qt::Key_Right) << QStringLiteral("footer");
    }
    void arrowsFollowScrollingAreas()
    {
        QFETCH(qreal, contentY);
        QFETCH(QString, start);
        QFETCH(int, key);
        QFETCH(QString, expected);
        QVERIFY(loadScrollingScene());
        m_window->property("body").value<QQuickItem *>()->setProperty("contentY", contentY);
        item(start.toLatin1().constData())->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key(key));
        QCOMPARE(focusedName(), expected);
    }

    void theOppositeArrowGoesBack()
    {
        QVERIFY(loadScrollingScene());
        // Up from the full-width first button is the title row's button nearest its centre, "close"...
        item("first")->forceActiveFocus(Qt::TabFocusReason);
        // "first" has its centre at x 190; that of "close" is at 300, 110 px away, and that of
        // "start" at 50, 140 px away.
        QTest::keyClick(m_window, Qt::Key_Up);
        QCOMPARE(focusedName(), QStringLiteral("close"));
        // ...unless the focus has just come down from "start": then it goes back there.
        item("start")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("first"));
        QTest::keyClick(m_window, Qt::Key_Up);
        QCOMPARE(focusedName(), QStringLiteral("start"));
        // A focus moved otherwise in between forgets the way back.
        QTest::keyClick(m_window, Qt::Key_Down);
        QCOMPARE(focusedName(), QStringLiteral("first"));
        // The focus is back on "first" afterwards, as before the Tab, but it didn't come by an
        // arrow, so Up falls back on geometry and finds "close".
        QTest::keyClick(m_window, Qt::Key_Tab);
        item("first")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key_Up);
        QCOMPARE(focusedName(), QStringLiteral("close"));
    }

    void tabWalksTheFocusOrder()
    {
        // Passing "field" shows that a text field, though it keeps its arrows, lets Tab go.
        const QStringList order{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("field"),
                                QStringLiteral("d")};
        for (const QString &name : order) {
            QTest::keyClick(m_window, Qt::Key_Tab);
            QCOMPARE(focusedName(), name);
        }
        QTest::keyClick(m_window, Qt::Key_Backtab, Qt::ShiftModifier);
        QCOMPARE(focusedName(), QStringLiteral("field"));
    }

    void pageKeysAndMetaArrowsScroll()
    {
        QQuickItem *list = item("list");
        list->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key_PageDown);
        // A page is a share of the list's 200 px height. The value is compared right after the
        // key, so the scroll has to be applied at once, not animated.
        QCOMPARE(list->property("contentY").toReal(), 200 * KorvaKeyMap::pageShare);
#ifdef Q_OS_MACOS
        // On macOS Qt reports the Command key as Control and the Control key as Meta.
        const Qt::KeyboardModifier meta = Qt::ControlModifier;
#else
        const Qt::KeyboardModifier meta = Qt::MetaModifier;
#endif
        QTest::keyClick(m_window, Qt::Key_Up, meta);
        QCOMPARE(list->property("contentY").toReal(), 200 * KorvaKeyMap::pageShare - KorvaKeyMap::lineStep);
        // One page up from a page less one line would end at -lineStep, so the position has to
        // stop at 0.
        QTest::keyClick(m_window, Qt::Key_PageUp);
        QCOMPARE(list->property("contentY").toReal(), 0.0);
    }

    void dialogKeepsTheFocusInside()
    {
        QObject *dialog = m_window->property("dialog").value<QObject *>();
        QMetaObject::invokeMethod(dialog, "open");
        // "opened" turns true only after any enter transition has ended, so the focus is set in a
        // dialog that has settled.
        QTRY_VERIFY(dialog->property("opened").toBool());
        item("dialogFirst")->forceActiveFocus(Qt::TabFocusReason);
        // Nothing in the dialog lies to the left; controls of the window behind do, and must not
        // be taken.
        QTest::keyClick(m_window, Qt::Key_Left);
        QCOMPARE(focusedName(), QStringLiteral("dialogFirst"));
        QTest::keyClick(m_window, Qt::Key_Right);
        QCOMPARE(focusedName(), QStringLiteral("dialogSecond"));
        QTest::keyClick(m_window, Qt::Key_Left);
        // Only "dialogFirst" counts its clicks, so this also shows that the second Left came back
        // to it.
        QTest::keyClick(m_window, Qt::Key_Select);
        QCOMPARE(m_window->property("clicksDialog").toInt(), 1);
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!dialog->property("visible").toBool());
    }
};

QTEST_MAIN(TestKeyMap)
#include "tst_key_map.moc"
