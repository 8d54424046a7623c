/*
 * Builds a small QML window around the pairing screen and hands it the client under test. `show()`
 * has to succeed first, because it creates the window and fills in the pointers that the other
 * helpers rely on. Lookups by name, clicks and key presses come from the probe it derives from,
 * and the helpers here add resizing, typing and searches inside one item.
 */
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

#include "key_map.h"
#include "korva_pairing_screen_state.h"
#include "master_network_access_factory.h"
#include "quick_window_probe.h"

Q_IMPORT_QML_PLUGIN(Korva_UiPlugin)
Q_IMPORT_QML_PLUGIN(Korva_MeshPlugin)

namespace {

// The client is a required property, so it must be supplied while the window is being created. The
// alias lets `show()` reach the screen from the root object.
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

struct PairingScreenWindow : QuickWindowProbe {
    // Members are destroyed in reverse order, so this has to stay declared above the engine.
    std::unique_ptr<MasterNetworkAccessFactory> networkAccess; // outlives the engine
    QQmlEngine engine;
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
        // The cast gives null both when creation failed and when the root isn't a window. In the
        // second case the object still belongs to this function, hence the delete below.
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
        // Without a state object this returns false at once instead of waiting for activation.
        return state && QTest::qWaitForWindowActive(window.get());
    }

    // `window` belongs to the base struct, which is destroyed after this struct's members; left to
    // itself it would outlive the engine.
    ~PairingScreenWindow()
    {
        // The window's items go before the engine that made them.
        window.reset();
    }

    void resize(int width, int height = 720)
    {
        window->resize(width, height);
        // The screen follows the window through its anchors, perhaps not at once, so this waits
        // for the width. A failure returns from this helper only; the calling test runs on.
        QTRY_COMPARE(screen->width(), qreal(width));
    }

    QQuickItem *background(const QString &name) const
    {
        QQuickItem *target = item(name);
        return target ? target->property("background").value<QQuickItem *>() : nullptr;
    }
    // Searches below the first item named `parent`, for names that occur more than once in the
    // window. Gives null if either is absent.
    QQuickItem *child(const QString &parent, const QString &name) const
    {
        QQuickItem *from = item(parent);
        const QList<QQuickItem *> found = from ? named(name, from) : QList<QQuickItem *>();
        return found.isEmpty() ? nullptr : found.first();
    }
    /// Types ASCII text key by key into the focused item.
    void type(const QString &text)
    {
        for (const QChar character : text)
            QTest::keyClick(window.get(), character.toLatin1());
    }
};

} // namespace
