// Renders the update pill and dialog in their states at the screens' sizes, to PNGs under the build
// folder (update_renders/) for looking at by eye; checks that nothing leaves the window or is cut short.
#include <QCoreApplication>
#include <QDir>
#include <QImage>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTest>

#include "desktop_update_window.h"
#include "korva_fonts.h"
#include "qml_warning_support.h"

// Each row takes one window through publishing an update, reaching the scene, checking the
// geometry and saving two pictures. The scene name steers all of it: names starting with "pill"
// leave the dialog closed, the others open it.
class TestKorvaDesktopUpdateRenders : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void init() { QmlWarnings::failOnQmlWarnings(); }
    void cleanup() { QmlWarnings::failOnQmlWarnings(); }

    void initTestCase()
    {
        qputenv("KORVA_REDUCE_MOTION", "1");
        QStandardPaths::setTestModeEnabled(true);
        // The style has to be chosen before any QML that imports Qt Quick Controls is loaded.
        QQuickStyle::setStyle(QStringLiteral("Material"));
        KorvaFonts::registerBundledFonts();
        // Saving an image doesn't create missing folders. `mkpath` also succeeds when the folder
        // is left from an earlier run.
        QVERIFY(QDir().mkpath(folder()));
    }

    // Three sizes times seven scenes make 21 rows, and two right-to-left rows at 1280x720 bring
    // them to 23.
    void render_data()
    {
        QTest::addColumn<QString>("scene");
        QTest::addColumn<QSize>("size");
        QTest::addColumn<bool>("rightToLeft");
        for (const QSize size : {QSize(1920, 1080), QSize(1280, 720), QSize(800, 480)}) {
            for (const char *scene :
                 {"pill", "pill-mandatory", "optional", "long", "mandatory", "installing", "failure"})
                QTest::addRow("%s %dx%d", scene, size.width(), size.height())
                    << QString::fromLatin1(scene) << size << false;
        }
        for (const char *scene : {"pill", "optional"})
            QTest::addRow("%s right to left", scene)
                << QString::fromLatin1(scene) << QSize(1280, 720) << true;
    }
    void render()
    {
        QFETCH(QString, scene);
        QFETCH(QSize, size);
        QFETCH(bool, rightToLeft);
        UpdateHostWindow ui;
        QVERIFY(ui.show(size, rightToLeft));
        const bool mandatory =
            scene == QLatin1String("pill-mandatory") || scene == QLatin1String("mandatory");
        // Five entries serve the ordinary scenes; "long" adds numbers 6 to 20.
        QStringList changelog;
        for (const char *entry :
             {"Appel vocal des commandes prêtes plus clair sur les téléviseurs",
              "Démarrage plus rapide après une coupure de courant",
              "Diaporama : les vidéos reprennent là où elles s'étaient arrêtées",
              "Correction de l'affichage des numéros à quatre chiffres",
              "Reconnexion automatique à la caisse principale après un redémarrage du routeur"})
            changelog.append(QString::fromUtf8(entry));
        // Twenty entries: the list scrolls, and gives way in a short window.
        for (int i = 6; scene == QLatin1String("long") && i <= 20; ++i)
            changelog.append(QStringLiteral("Amélioration numéro %1 du tableau d'appel").arg(i));
        ui.updater.publish(QStringLiteral("2.2.0"), 91, mandatory, changelog);
        // The pill follows the published update through bindings, so the test waits for it to have
        // a size before using it.
        QTRY_VERIFY(ui.shown(ui.pill));
        if (scene == QLatin1String("pill")) {
            // With the remote's focus on it; the mandatory one without.
            ui.item(ui.pill)->forceActiveFocus(Qt::TabFocusReason);
        } else if (!scene.startsWith(QLatin1String("pill"))) {
            QVERIFY(ui.openDialog());
            if (scene == QLatin1String("installing")) {
                // The script must be set before the click, since the updater reads it as the
                // download runs. It reports 0.456 and then holds, which keeps the dialog at that
                // progress for the picture.
                ui.updater.steps = {0.456};
                ui.updater.hold = true;
                ui.click(ui.installButton);
                QTRY_VERIFY(ui.updater.held());
            } else if (scene == QLatin1String("failure")) {
                ui.updater.downloadSucceeds = false;
                ui.updater.failure = QStringLiteral("Échec de vérification d'intégrité (SHA-256 invalide).");
                ui.click(ui.installButton);
                // The red status text is the sign that the failure has reached the screen; a
                // picture taken sooner could show the dialog before it.
                QTRY_VERIFY(ui.read(ui.status, "color").value<QColor>() == QColor(0xDC, 0x26, 0x26));
            }
        }
        ui.settle();

        // Item rectangles are mapped to scene coordinates, whose origin is the window's top left
        // corner, so they compare directly with this one. Touching an edge still counts as inside.
        const QRectF window(QPointF(0, 0), QSizeF(size));
        QQuickItem *banner = ui.item(QStringLiteral("korva_desktop_update_banner"));
        QVERIFY(window.contains(banner->mapRectToScene(banner->boundingRect())));
        if (!scene.startsWith(QLatin1String("pill"))) {
            QQuickItem *frame = ui.item(QStringLiteral("korva_desktop_update_dialog"));
            const QRectF panel = frame->mapRectToScene(frame->boundingRect());
            QVERIFY2(window.contains(panel), qPrintable(QDebug::toString(panel)));
            for (const QString &name : {QStringLiteral("korva_desktop_update_version"),
                                        QStringLiteral("korva_desktop_update_current_version")})
                QVERIFY2(!ui.read(name, "truncated").toBool(), qPrintable(name));
            // Items that a scene lacks or hides are passed over; those on show must lie within the
            // dialog's frame, not merely within the window.
            for (const QString &name : {ui.installButton, ui.later, ui.status}) {
                QQuickItem *target = ui.item(name);
                if (target && target->isVisible())
                    QVERIFY2(panel.contains(target->mapRectToScene(target->boundingRect())),
                             qPrintable(name));
            }
        }

        const QImage picture = ui.window->grabWindow();
        QVERIFY(!picture.isNull());
        // For example "optional_1280x720_rtl". The suffix keeps a right-to-left row from
        // overwriting the picture of the same scene and size in the other direction.
        const QString name = QStringLiteral("%1_%2x%3%4")
                                 .arg(scene)
                                 .arg(size.width())
                                 .arg(size.height())
                                 .arg(rightToLeft ? QStringLiteral("_rtl") : QString());
        QVERIFY(picture.save(folder() + QLatin1Char('/') + name + QStringLiteral(".png")));
        // The pill four times as large, to see its edges.
        const QRect corner =
            banner->mapRectToScene(banner->boundingRect()).toAlignedRect().adjusted(-12, -8, 12, 12);
        // The margins are 12 pixels left, right and below, and 8 above: a 200x40 banner is cut out
        // as 224x60 and saved as 896x240.
        QVERIFY(picture.copy(corner)
                    .scaled(corner.size() * 4)
                    .save(folder() + QLatin1Char('/') + name + QStringLiteral("_pill_x4.png")));
        // Only "installing" leaves a download suspended. It has to run on while the updater still
        // exists, because `ui` and its updater go at the end of this function.
        if (ui.updater.held())
            ui.updater.release();
        QTRY_VERIFY(!ui.updater.held());
    }

private:
    // A function rather than a constant, because the application's folder is known only once the
    // application object exists.
    static QString folder()
    {
        return QCoreApplication::applicationDirPath() + QStringLiteral("/update_renders");
    }
};

// Rendering windows needs a GUI application, so the guiless main would not do here.
QTEST_MAIN(TestKorvaDesktopUpdateRenders)
#include "tst_korva_desktop_update_renders.moc"
