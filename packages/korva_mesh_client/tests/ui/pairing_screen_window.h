#pragma once

// The pairing screen alone in a window, with the application's key map, for the UI tests.
#include <memory>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include "item_tree.h"
#include "key_map.h"
#include "korva_pairing_screen_state.h"
#include "master_network_access_factory.h"

Q_IMPORT_QML_PLUGIN(Korva_UiPlugin)
Q_IMPORT_QML_PLUGIN(Korva_MeshPlugin)

namespace {

const QByteArray kPairingHostQml =
    "import QtQuick\n"
    "import Korva.Mesh\n"
    "Window {\n"
    "    id: host\n"
    "    required property KorvaSatelliteClient client\n"
    "    property alias screen: screen\n"
    "    color: \"#070B11\"\n"
    "    KorvaPairingScreen { id: screen; anchors.fill: parent; client: host.client }\n"
    "}\n";

struct PairingScreenWindow {
    std::unique_ptr<MasterNetworkAccessFactory> networkAccess; // outlives the engine
    QQmlEngine engine;
    std::unique_ptr<QQuickWindow> window;
    QQuickItem *screen = nullptr;
    KorvaPairingScreenState *state = nullptr;

    bool show(KorvaSatelliteClient *client, QSize size = QSize(1280, 720))
    {
        // Set before the one it replaces goes: the engine's loader threads may ask for a manager at any time.
        auto access = std::make_unique<MasterNetworkAccessFactory>(client);
        engine.setNetworkAccessManagerFactory(access.get());
        networkAccess = std::move(access);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(kPairingHostQml, QUrl(QStringLiteral("qrc:/tst_pairing/Host.qml")));
        QObject *created = component.createWithInitialProperties(
            {{QStringLiteral("client"), QVariant::fromValue(static_cast<QObject *>(client))}});
        window.reset(qobject_cast<QQuickWindow *>(created));
        if (!window) {
            qWarning() << component.errors();
            delete created;
            return false;
        }
        new KorvaKeyMap(window.get());
        window->resize(size);
        screen = window->property("screen").value<QQuickItem *>();
        state = screen ? screen->property("pairingState").value<KorvaPairingScreenState *>() : nullptr;
        window->show();
        window->requestActivate();
        return state && QTest::qWaitForWindowActive(window.get());
    }

    void resize(int width, int height = 720)
    {
        window->resize(width, height);
        QTRY_COMPARE(screen->width(), qreal(width));
    }

    /// Every item of that name below `from` (the whole window by default), in tree order. Searches the
    /// item tree: delegates of a Repeater have no QObject parent to find them by.
    QList<QQuickItem *> named(const QString &name, QQuickItem *from = nullptr) const
    {
        return KorvaItemTree::itemsNamed(from ? from : window->contentItem(), name);
    }
    QQuickItem *item(const QString &name) const
    {
        const QList<QQuickItem *> found = named(name);
        return found.isEmpty() ? nullptr : found.first();
    }
    qsizetype count(const QString &name) const { return named(name).size(); }
    /// Lets the layouts place what the last change added; geometry means nothing before.
    bool settle() { return QQuickTest::qWaitForPolish(window.get()); }
    /// Shown means visible all the way up, with a size.
    bool shown(const QString &name)
    {
        settle();
        QQuickItem *target = item(name);
        return target && target->isVisible() && target->width() > 0 && target->height() > 0;
    }
    QString focused() const
    {
        QQuickItem *current = window->activeFocusItem();
        return current ? current->objectName() : QString();
    }
    QVariant read(const QString &name, const QString &property) const
    {
        QQuickItem *target = item(name);
        return target ? QQmlProperty::read(target, property) : QVariant();
    }
    QQuickItem *background(const QString &name) const
    {
        QQuickItem *target = item(name);
        return target ? target->property("background").value<QQuickItem *>() : nullptr;
    }
    QQuickItem *child(const QString &parent, const QString &name) const
    {
        QQuickItem *from = item(parent);
        const QList<QQuickItem *> found = from ? named(name, from) : QList<QQuickItem *>();
        return found.isEmpty() ? nullptr : found.first();
    }
    QPoint centre(const QString &name)
    {
        settle();
        QQuickItem *target = item(name);
        return target ? target->mapToScene(target->boundingRect().center()).toPoint() : QPoint();
    }
    void press(Qt::Key key)
    {
        settle();
        QTest::keyClick(window.get(), key);
    }
    /// Types ASCII text key by key into the focused item.
    void type(const QString &text)
    {
        for (const QChar character : text)
            QTest::keyClick(window.get(), character.toLatin1());
    }
    void click(const QString &name) { QTest::mouseClick(window.get(), Qt::LeftButton, {}, centre(name)); }
};

} // namespace
