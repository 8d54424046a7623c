#pragma once

// The update host in a window, over a screen with one focusable button, with the application's key
// map, and an updater whose download and restart the test steers.
#include <memory>
#include <optional>
#include <QFuture>
#include <QGuiApplication>
#include <QPromise>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QQuickWindow>
#include <QTest>

#include <qcoro/qcorofuture.h>
#include <QtQml/qqmlextensionplugin.h>
#include <QtQuickTest/quicktest.h>

#include "key_map.h"
#include "korva_desktop_update_dialog_state.h"
#include "korva_desktop_updater.h"
#include "quick_window_probe.h"

Q_IMPORT_QML_PLUGIN(Korva_UiPlugin)
Q_IMPORT_QML_PLUGIN(Korva_MeshPlugin)

namespace {

/// An updater that never reaches the network: the test publishes the update and scripts the download
/// (its progress steps, a hold until released, its outcome) and the restart.
class StandInUpdater : public KorvaDesktopUpdater {
public:
    StandInUpdater()
        : KorvaDesktopUpdater(Services{}, Timing{})
    {
    }

    void publish(const QString &version, qint64 build, bool mandatory = false,
                 const QStringList &changelog = {QStringLiteral("Appel vocal plus clair"),
                                                 QStringLiteral("Démarrage plus rapide")})
    {
        KorvaDesktopUpdateInfo info;
        info.version = version;
        info.buildNumber = build;
        info.title = QStringLiteral("Mise à jour Korva TV disponible");
        info.changelog = changelog;
        info.mandatory = mandatory;
        info.downloadUrl = QStringLiteral("https://127.0.0.1:9/korva_tv.zip");
        setAvailableUpdate(info);
    }
    void publish(const KorvaDesktopUpdateInfo &info) { setAvailableUpdate(info); }
    void withdraw() { setAvailableUpdate(std::nullopt); }

    /// Reported through the callback before the hold, then after it.
    QList<double> steps;
    QList<double> stepsAfterRelease;
    bool hold = false;
    /// The download's outcome; a failure publishes `failure` as the status.
    bool downloadSucceeds = true;
    std::optional<QString> failure;
    bool restartSucceeds = true;
    std::optional<QString> restartFailure;

    int downloads = 0;
    int finishedDownloads = 0;
    int restarts = 0;
    bool held() const { return m_held; }
    /// Lets a held download go on.
    void release() { m_release.finish(); }

    QCoro::Task<bool> downloadUpdate(std::function<void(double)> onProgress) override
    {
        ++downloads;
        setStatusMessage(std::nullopt);
        setDownloadState(true, 0);
        for (double step : steps)
            onProgress(step);
        if (hold) {
            m_held = true;
            // A promise, not a timer: QCoro hands QTimer::timeout's private tag on as a null reference.
            m_release = QPromise<void>();
            m_release.start();
            const QFuture<void> released = m_release.future();
            co_await released;
            m_held = false;
        }
        for (double step : stepsAfterRelease)
            onProgress(step);
        setDownloadState(false, downloadSucceeds ? 1 : 0);
        if (!downloadSucceeds)
            setStatusMessage(failure);
        ++finishedDownloads;
        co_return downloadSucceeds;
    }

    QCoro::Task<bool> restartToUpdate() override
    {
        ++restarts;
        if (!restartSucceeds)
            setStatusMessage(restartFailure);
        co_return restartSucceeds;
    }

private:
    QPromise<void> m_release;
    bool m_held = false;
};

const QByteArray kUpdateHostQml = "import QtQuick\n"
                                  "import QtQuick.Controls\n"
                                  "import Korva.Mesh\n"
                                  "Window {\n"
                                  "    id: window\n"
                                  "    required property KorvaDesktopUpdater updater\n"
                                  "    property alias host: host\n"
                                  "    property bool rightToLeft: false\n"
                                  "    color: \"#070B11\"\n"
                                  "    KorvaDesktopUpdateHost {\n"
                                  "        id: host\n"
                                  "        anchors.fill: parent\n"
                                  "        updater: window.updater\n"
                                  "        LayoutMirroring.enabled: window.rightToLeft\n"
                                  "        LayoutMirroring.childrenInherit: true\n"
                                  "        focus: true\n"
                                  "        Button {\n"
                                  "            objectName: \"screen_btn\"\n"
                                  "            x: 24; y: 4; width: 160; height: 40\n"
                                  "            text: \"Écran\"\n"
                                  "            focus: true\n"
                                  "        }\n"
                                  "    }\n"
                                  "}\n";

struct UpdateHostWindow : QuickWindowProbe {
    StandInUpdater updater;
    QQmlEngine engine;
    QQuickItem *host = nullptr;
    QObject *dialog = nullptr;
    KorvaDesktopUpdateDialogState *state = nullptr;

    /// Right to left, the screen is mirrored as the application mirrors it, and the popups follow the
    /// application's direction.
    bool show(QSize size = QSize(1280, 720), bool rightToLeft = false)
    {
        QGuiApplication::setLayoutDirection(rightToLeft ? Qt::RightToLeft : Qt::LeftToRight);
        engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        QQmlComponent component(&engine);
        component.setData(kUpdateHostQml, QUrl(QStringLiteral("qrc:/tst_update/Host.qml")));
        QObject *created = component.createWithInitialProperties(
            {{QStringLiteral("updater"), QVariant::fromValue(static_cast<QObject *>(&updater))}});
        window.reset(qobject_cast<QQuickWindow *>(created));
        if (!window) {
            qWarning() << component.errors();
            delete created;
            return false;
        }
        new KorvaKeyMap(window.get());
        window->setProperty("rightToLeft", rightToLeft);
        window->resize(size);
        host = window->property("host").value<QQuickItem *>();
        dialog = host ? host->property("dialog").value<QObject *>() : nullptr;
        state = dialog ? dialog->property("updateState").value<KorvaDesktopUpdateDialogState *>() : nullptr;
        if (!state)
            return false;
        state->setRestartPauseMs(1);
        window->show();
        window->requestActivate();
        return QTest::qWaitForWindowActive(window.get());
    }
    ~UpdateHostWindow()
    {
        // The window's items hold the updater: they go first.
        window.reset();
        QGuiApplication::setLayoutDirection(Qt::LeftToRight);
    }

    bool dialogOpen() const { return dialog->property("opened").toBool(); }
    /// Opens the dialog from the pill and waits until it has the focus.
    bool openDialog()
    {
        click(QStringLiteral("korva_desktop_update_pill"));
        return QTest::qWaitFor([this] { return dialogOpen() && focused() == installButton; }, 2000) &&
               settle();
    }

    const QString pill = QStringLiteral("korva_desktop_update_pill");
    const QString dismiss = QStringLiteral("korva_desktop_update_dismiss");
    const QString installButton = QStringLiteral("korva_desktop_update_install_btn");
    const QString later = QStringLiteral("korva_desktop_update_later_btn");
    const QString status = QStringLiteral("korva_desktop_update_status");
    const QString progress = QStringLiteral("korva_desktop_update_progress");
};

} // namespace
