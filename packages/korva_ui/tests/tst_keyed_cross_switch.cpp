/*
 * Drives a KeyedCrossSwitch in a real window and checks how it swaps instances when its key
 * changes. A Scene builds the item from inline QML, and its helpers write the label and key and
 * read back the instances. Results that depend on timers or deferred deletion are polled, while
 * those that must hold at that very moment are compared directly.
 */
#include <memory>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <QtQml/qqmlextensionplugin.h>

#include "qml_warning_support.h"

// Refers to the statically linked plugin, which the linker could otherwise drop, leaving the
// Korva.Ui import unresolved.
Q_IMPORT_QML_PLUGIN(Korva_UiPlugin)

namespace {

// The payload is bound to the label, so changing the label alone gives the switch a new payload
// under the same key.
const QByteArray kScene = "import QtQuick\n"
                          "import Korva.Ui\n"
                          "KeyedCrossSwitch {\n"
                          "    width: 200; height: 100\n"
                          "    property string label\n"
                          "    payload: ({ text: label })\n"
                          "    sourceComponent: Text { objectName: \"instance\" }\n"
                          "}\n";

// Members are destroyed in reverse order, so the root item goes before the window that shows it
// and the engine that made it.
struct Scene {
    QQmlEngine engine;
    QQuickWindow window;
    std::unique_ptr<QQuickItem> root;

    explicit Scene(int duration)
    {
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(kScene, QUrl(QStringLiteral("qrc:/test/Scene.qml")));
        root.reset(qobject_cast<QQuickItem *>(component.create()));
        if (!root)
            qWarning() << component.errors();
        root->setProperty("duration", duration);
        root->setParentItem(window.contentItem());
        window.resize(200, 100);
        window.show();
    }

    void set(const QString &key, const QString &label)
    {
        // The label goes first, so the payload already holds the new text when the key changes. No
        // event loop runs between the two writes.
        root->setProperty("label", label);
        root->setProperty("key", key);
    }
    QList<QQuickItem *> instances() const
    {
        // Finds hidden instances as well as shown ones, so the counts include an outgoing or spare
        // instance.
        return root->findChildren<QQuickItem *>(QStringLiteral("instance"));
    }
    QQuickItem *current() const { return root->property("current").value<QQuickItem *>(); }
};

} // namespace

class TestKeyedCrossSwitch : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // A QML warning (a binding loop, a script error) fails the test function it shows in.
    void init() { QmlWarnings::failOnQmlWarnings(); }
    void cleanup() { QmlWarnings::failOnQmlWarnings(); }

    void aNewKeyCrossFadesAndTheOutgoingKeepsItsPayload()
    {
        // 120 ms leaves time to look at both instances while the fade is still running.
        Scene scene(120);
        QVERIFY(scene.root);
        scene.set(QStringLiteral("a"), QStringLiteral("101"));
        QTRY_VERIFY(scene.current());
        QCOMPARE(scene.current()->size(), QSizeF(200, 100));

        // Key and payload change in the same turn: the new number only ever shows on the new instance.
        scene.set(QStringLiteral("b"), QStringLiteral("102"));
        // The first key counts as a switch too: "a" makes it 1 and "b" makes it 2.
        QTRY_COMPARE(scene.root->property("switchCount").toInt(), 2);
        QVERIFY(scene.root->property("transitioning").toBool());
        QStringList texts;
        for (QQuickItem *item : scene.instances())
            texts.append(item->property("text").toString());
        // Which instance the search returns first is not what is tested, so the order is evened
        // out.
        texts.sort();
        QCOMPARE(texts, (QStringList{QStringLiteral("101"), QStringLiteral("102")}));
        QCOMPARE(scene.current()->property("text").toString(), QStringLiteral("102"));
        QVERIFY(scene.current()->opacity() < 1.0);

        QTRY_VERIFY(!scene.root->property("transitioning").toBool());
        // The outgoing instance may be deleted slightly after the transition ends, hence the
        // polling.
        QTRY_COMPARE(scene.instances().size(), 1);
        QCOMPARE(scene.current()->opacity(), 1.0);
    }

    void theSameKeyUpdatesTheShownInstanceInPlace()
    {
        Scene scene(120);
        scene.set(QStringLiteral("a"), QStringLiteral("101"));
        QTRY_VERIFY(scene.current());
        // Kept to show that the new text reaches this same object and not a replacement.
        QQuickItem *first = scene.current();
        scene.set(QStringLiteral("a"), QStringLiteral("109"));
        QTRY_COMPARE(first->property("text").toString(), QStringLiteral("109"));
        QCOMPARE(scene.current(), first);
        QCOMPARE(scene.root->property("switchCount").toInt(), 1);
        QVERIFY(!scene.root->property("transitioning").toBool());
    }

    void noDurationSwitchesAtOnce()
    {
        Scene scene(0);
        scene.set(QStringLiteral("a"), QStringLiteral("101"));
        QTRY_VERIFY(scene.current());
        scene.set(QStringLiteral("b"), QStringLiteral("102"));
        QTRY_COMPARE(scene.root->property("switchCount").toInt(), 2);
        // With a duration of 0 the new instance must already be at rest when the count reaches 2.
        QVERIFY(!scene.root->property("transitioning").toBool());
        QCOMPARE(scene.current()->opacity(), 1.0);
        QCOMPARE(scene.current()->scale(), 1.0);
        QTRY_COMPARE(scene.instances().size(), 1);
    }

    void aFadedInstanceServesTheNextKeyWhenReused()
    {
        Scene scene(40);
        scene.root->setProperty("reuseInstances", true);
        scene.set(QStringLiteral("a"), QStringLiteral("101"));
        QTRY_VERIFY(scene.current());
        // A guarded pointer turns null if the instance is deleted, so the later check can tell a
        // kept instance from a destroyed one.
        QPointer<QQuickItem> first = scene.current();
        scene.set(QStringLiteral("b"), QStringLiteral("102"));
        QTRY_COMPARE(scene.root->property("switchCount").toInt(), 2);
        QTRY_VERIFY(!scene.root->property("transitioning").toBool());
        QVERIFY(first);
        QVERIFY(!first->isVisible());

        scene.set(QStringLiteral("c"), QStringLiteral("103"));
        QTRY_COMPARE(scene.root->property("switchCount").toInt(), 3);
        // The instance built for "a" was hidden after "b" took over and now comes back for "c",
        // with the new payload.
        QCOMPARE(scene.current(), first.data());
        QVERIFY(first->isVisible());
        QCOMPARE(first->property("text").toString(), QStringLiteral("103"));
        QTRY_VERIFY(!scene.root->property("transitioning").toBool());
        // The earlier fade-out must not leave its opacity behind on the reused instance.
        QCOMPARE(first->opacity(), 1.0);
        // One shown, one spare: never more built than that.
        QCOMPARE(scene.instances().size(), 2);
    }

    void quickSuccessiveKeysLeaveOneInstance()
    {
        Scene scene(80);
        // Keys come about 10 ms apart against a fade of 80 ms, so new ones arrive while a
        // transition is still running. The last is key 4 with label 104.
        for (int i = 0; i < 5; ++i) {
            scene.set(QString::number(i), QString::number(100 + i));
            QTest::qWait(10);
        }
        QTRY_VERIFY(!scene.root->property("transitioning").toBool());
        QTRY_COMPARE(scene.instances().size(), 1);
        QCOMPARE(scene.current()->property("text").toString(), QStringLiteral("104"));
    }
};

QTEST_MAIN(TestKeyedCrossSwitch)
#include "tst_keyed_cross_switch.moc"
