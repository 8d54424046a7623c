#include <memory>

#include <QQmlApplicationEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include "key_map.h"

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
} // namespace

class TestKeyMap : public QObject {
    Q_OBJECT

    std::unique_ptr<QQmlApplicationEngine> m_engine;
    QQuickWindow *m_window = nullptr;

    QQuickItem *item(const char *name) const { return m_window->findChild<QQuickItem *>(QLatin1StringView(name)); }
    QString focusedName() const
    {
        for (QQuickItem *focused = m_window->activeFocusItem(); focused; focused = focused->parentItem()) {
            if (!focused->objectName().isEmpty())
                return focused->objectName();
        }
        return {};
    }

private Q_SLOTS:
    void init()
    {
        m_engine = std::make_unique<QQmlApplicationEngine>();
        m_engine->loadData(scene);
        QCOMPARE(m_engine->rootObjects().size(), 1);
        m_window = qobject_cast<QQuickWindow *>(m_engine->rootObjects().first());
        QVERIFY(m_window);
        new KorvaKeyMap(m_window);
        QVERIFY(QTest::qWaitForWindowExposed(m_window));
        m_window->requestActivate();
        item("a")->forceActiveFocus(Qt::TabFocusReason);
        QCOMPARE(focusedName(), QStringLiteral("a"));
    }
    void cleanup() { m_engine.reset(); }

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
        QTest::keyClick(m_window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(m_window->property("clicksA").toInt(), 1);
        QTest::keyClick(m_window, Qt::Key(key), Qt::KeyboardModifiers(modifiers));
        QCOMPARE(m_window->property("clicksA").toInt(), 2);
    }

    void selectTogglesLikeEnter()
    {
        item("c")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key_Return);
        QCOMPARE(item("c")->property("checked").toBool(), true);
        QTest::keyClick(m_window, Qt::Key_Select);
        QCOMPARE(item("c")->property("checked").toBool(), false);
    }

    void repeatsActivateAgain()
    {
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
        QTest::newRow("up from the second row") << QStringLiteral("d") << int(Qt::Key_Up) << QStringLiteral("c");
        QTest::newRow("nothing to the left") << QStringLiteral("a") << int(Qt::Key_Left) << QStringLiteral("a");
        QTest::newRow("text field keeps its arrows") << QStringLiteral("field") << int(Qt::Key_Down)
                                                     << QStringLiteral("field");
        QTest::newRow("text field caret") << QStringLiteral("field") << int(Qt::Key_Right) << QStringLiteral("field");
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

    void tabWalksTheFocusOrder()
    {
        const QStringList order{QStringLiteral("b"), QStringLiteral("c"), QStringLiteral("field"), QStringLiteral("d")};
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
        QCOMPARE(list->property("contentY").toReal(), 200 * KorvaKeyMap::pageShare);
#ifdef Q_OS_MACOS
        const Qt::KeyboardModifier meta = Qt::ControlModifier;
#else
        const Qt::KeyboardModifier meta = Qt::MetaModifier;
#endif
        QTest::keyClick(m_window, Qt::Key_Up, meta);
        QCOMPARE(list->property("contentY").toReal(), 200 * KorvaKeyMap::pageShare - KorvaKeyMap::lineStep);
        QTest::keyClick(m_window, Qt::Key_PageUp);
        QCOMPARE(list->property("contentY").toReal(), 0.0);
    }

    void dialogKeepsTheFocusInside()
    {
        QObject *dialog = m_window->property("dialog").value<QObject *>();
        QMetaObject::invokeMethod(dialog, "open");
        QTRY_VERIFY(dialog->property("opened").toBool());
        item("dialogFirst")->forceActiveFocus(Qt::TabFocusReason);
        QTest::keyClick(m_window, Qt::Key_Left);
        QCOMPARE(focusedName(), QStringLiteral("dialogFirst"));
        QTest::keyClick(m_window, Qt::Key_Right);
        QCOMPARE(focusedName(), QStringLiteral("dialogSecond"));
        QTest::keyClick(m_window, Qt::Key_Left);
        QTest::keyClick(m_window, Qt::Key_Select);
        QCOMPARE(m_window->property("clicksDialog").toInt(), 1);
        QTest::keyClick(m_window, Qt::Key_Escape);
        QTRY_VERIFY(!dialog->property("visible").toBool());
    }
};

QTEST_MAIN(TestKeyMap)
#include "tst_key_map.moc"
