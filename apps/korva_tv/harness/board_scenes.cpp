// Renders the call board in a named state to a PNG, for looking at every layout and state by eye:
//   korva-tv-board-scenes --scene busy --size 1920x1080 --out board.png [--rtl] [--delay MS]
#include <cstdio>
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <QGuiApplication>
#include <QJsonObject>
#include <QMetaObject>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQmlProperty>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTimer>

#include "board_harness.h"
#include "kiosk_slide.h"
#include "korva_desktop_updater.h"
#include "korva_qml_plugins.h"
#include "media_fixtures.h"
#include "render_backend.h"
#include "screenshot_capture.h"

namespace {

enum class Slides { demo, kenBurnsPicture, containedPicture };
/// A newer build on offer: its pill over the board, or its dialog opened from the pill.
enum class Update { none, pill, dialog, mandatoryDialog };

struct Scene {
    const char *name;
    int preparing;
    int ready;
    bool announce;
    bool connected;
    TvDisplayMode mode;
    bool openSettings;
    bool settle;
    /// Pages each paging grid turns before the capture.
    int pageTurns = 0;
    /// With the link down: how long the master has been silent.
    int silenceSeconds = 0;
    /// The newest tickets announced ready at the same moment (with `announce`).
    int readyTogether = 1;
    /// The brand's slides: the demo's own, or one of the pictures below.
    Slides slides = Slides::demo;
    /// Only the slideshow player, filling the window (no header, no ticker).
    bool playerAlone = false;
    /// Once shown, the clock moves on this long: the announced tickets nobody collected are called again.
    int laterSeconds = 0;
    Update update = Update::none;
};

constexpr Scene scenes[] = {
    {"busy", 60, 20, true, true, TvDisplayMode::board, false, false},
    {"busy-page-2", 60, 20, true, true, TvDisplayMode::board, false, false, 1},
    {"service", 11, 7, true, true, TvDisplayMode::board, false, false},
    {"settled", 11, 7, true, true, TvDisplayMode::board, false, true},
    {"thirty", 30, 3, false, true, TvDisplayMode::board, false, false},
    {"one-ready", 0, 1, true, true, TvDisplayMode::board, false, false},
    {"two-ready", 4, 2, false, true, TvDisplayMode::board, false, false},
    {"empty", 0, 0, false, true, TvDisplayMode::board, false, false},
    {"reconnecting", 11, 7, false, false, TvDisplayMode::board, false, false},
    {"offline", 11, 7, false, false, TvDisplayMode::board, false, false, 0, 150},
    {"just-ready", 6, 6, true, true, TvDisplayMode::board, false, false, 0, 0, 3},
    {"idle", 0, 0, false, true, TvDisplayMode::diaporama, false, false},
    {"settings", 11, 7, false, true, TvDisplayMode::board, true, false},
    {"demo", -1, -1, false, true, TvDisplayMode::automatic, false, false},
    // Captured half-way through the picture's slow zoom.
    {"idle-ken-burns", 0, 0, false, true, TvDisplayMode::diaporama, false, false, 0, 0, 1,
     Slides::kenBurnsPicture},
    {"idle-contained", 0, 0, false, true, TvDisplayMode::diaporama, false, false, 0, 0, 1,
     Slides::containedPicture},
    // The player alone: with --size 640x280 its compact layout.
    {"player", 0, 0, false, true, TvDisplayMode::diaporama, false, false, 0, 0, 1, Slides::kenBurnsPicture,
     true},
    // Three tickets announced together and left at the counter past the recall time: called again in turn.
    {"recall", 6, 6, true, true, TvDisplayMode::board, false, false, 0, 0, 3, Slides::demo, false, 181},
    {"update-pill", 11, 7, true, true, TvDisplayMode::board, false, false, 0, 0, 1, Slides::demo, false, 0,
     Update::pill},
    {"update-dialog", 11, 7, false, true, TvDisplayMode::board, false, false, 0, 0, 1, Slides::demo, false, 0,
     Update::dialog},
    {"update-mandatory", 11, 7, false, true, TvDisplayMode::board, false, false, 0, 0, 1, Slides::demo, false,
     0, Update::mandatoryDialog},
};

/// An updater that offers a build of its own: nothing is fetched.
class OfferingUpdater : public KorvaDesktopUpdater {
public:
    OfferingUpdater(bool mandatory, QObject *parent)
        : KorvaDesktopUpdater(Services{}, Timing{}, parent)
    {
        KorvaDesktopUpdateInfo update;
        update.version = QStringLiteral("2.2.0");
        update.buildNumber = 91;
        update.changelog = {QStringLiteral("Appel vocal des commandes prêtes en français et en arabe"),
                            QStringLiteral("Rappel des commandes non retirées"),
                            QStringLiteral("Reconnexion plus rapide après une coupure du réseau")};
        update.downloadUrl = QStringLiteral("https://updates.example/korva-tv-2.2.0.zip");
        update.sha256 = QString(64, QLatin1Char('0'));
        update.mandatory = mandatory;
        setAvailableUpdate(update);
    }
};

/// The board inside the update host, as the application's window holds every screen; the dialog open
/// when asked.
bool showUnderUpdateHost(BoardHarness &harness, Update update)
{
    QQuickWindow *window = harness.window();
    QQmlComponent component(harness.window()->engine());
    component.setData("import QtQuick\nimport Korva.Mesh\nKorvaDesktopUpdateHost {}\n",
                      QUrl(QStringLiteral("qrc:/korva/scenes/update_host.qml")));
    auto *host = qobject_cast<QQuickItem *>(component.create());
    QQuickItem *screenLayer =
        host ? host->findChild<QQuickItem *>(QStringLiteral("korva_desktop_update_screen_layer")) : nullptr;
    if (!screenLayer) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        delete host;
        return false;
    }
    QQuickItem *screen = harness.screen();
    host->setProperty("updater", QVariant::fromValue<QObject *>(
                                     new OfferingUpdater(update == Update::mandatoryDialog, host)));
    host->setProperty("uiScale", screen->scale());
    host->setParent(window->contentItem());
    host->setParentItem(window->contentItem());
    host->setTransformOrigin(QQuickItem::TopLeft);
    host->setScale(screen->scale());
    host->setSize(screen->size());
    screen->setParentItem(screenLayer);
    screen->setScale(1);
    host->setFocus(true);
    if (QGuiApplication::layoutDirection() == Qt::RightToLeft) {
        QQmlProperty(host, QStringLiteral("LayoutMirroring.enabled"), qmlContext(host)).write(true);
        QQmlProperty(host, QStringLiteral("LayoutMirroring.childrenInherit"), qmlContext(host)).write(true);
    }
    // As the application's window binds it: the header keeps clear of the pill, once laid out.
    QTimer::singleShot(50, host, [host, screen] {
        screen->setProperty("headerEndInset", host->property("coveredEndWidth"));
    });
    if (update != Update::pill)
        QTimer::singleShot(100, host, [host] {
            QMetaObject::invokeMethod(host->property("dialog").value<QObject *>(), "open");
        });
    return true;
}

/// Two picture slides over the simulator's drawn pictures, written into `folder`.
QJsonArray pictureSlides(Slides slides, const QString &folder)
{
    if (slides == Slides::demo || MediaFixtures::generate(folder).isEmpty())
        return {};
    const QString burger = QDir(folder).filePath(QStringLiteral("slide_smash_burger.jpg"));
    const QString tacos = QDir(folder).filePath(QStringLiteral("slide_tacos.jpg"));
    const bool contained = slides == Slides::containedPicture;
    QJsonObject second = BoardHarness::pictureSlide(QStringLiteral("scene_tacos"), tacos,
                                                    QStringLiteral("cover"), QStringLiteral("zoomFade"));
    second.insert(QStringLiteral("title"), QStringLiteral("TACOS GRATINÉ XXL"));
    second.insert(QStringLiteral("subtitle"),
                  QStringLiteral("Tacos poulet, sauce fromagère maison et frites"));
    second.insert(QStringLiteral("badge_text"), QStringLiteral("NOUVEAUTÉ"));
    second.insert(QStringLiteral("price_text"), QStringLiteral("59,00 DH"));
    second.insert(QStringLiteral("linked_category"), QStringLiteral("Tacos & Wraps"));
    QJsonObject first =
        BoardHarness::pictureSlide(QStringLiteral("scene_smash"), contained ? tacos : burger,
                                   contained ? QStringLiteral("contain") : QStringLiteral("cover"),
                                   contained ? QStringLiteral("fade") : QStringLiteral("kenBurns"));
    if (contained) {
        for (const char *key : {"title", "subtitle", "badge_text", "price_text", "linked_category"})
            first.insert(QLatin1StringView(key), second.value(QLatin1StringView(key)));
        first.insert(QStringLiteral("gradient_start_hex"), QStringLiteral("#EA580C"));
        first.insert(QStringLiteral("gradient_end_hex"), QStringLiteral("#7C2D12"));
    }
    return {first, second};
}

/// The slideshow player alone, over the harness's slides, filling the window.
bool showPlayerAlone(BoardHarness &harness, QQuickWindow *window)
{
    QQmlComponent component(harness.window()->engine());
    component.setData(R"(import QtQuick
import Korva.Ui
KioskDiaporamaPlayer { paddingLeft: 24; paddingTop: 12; paddingRight: 24; paddingBottom: 36; borderRadius: 14 }
)",
                      QUrl(QStringLiteral("qrc:/korva/scenes/player.qml")));
    auto *player = qobject_cast<QQuickItem *>(component.create());
    if (!player) {
        std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
        return false;
    }
    player->setProperty("deck",
                        QVariant::fromValue(KioskSlideDeck(harness.controller()->effectiveDiaporamaSlides(),
                                                           harness.client()->visualIdentity())));
    player->setProperty("resolver", QVariant::fromValue<QObject *>(harness.client()));
    player->setParent(window->contentItem());
    player->setParentItem(window->contentItem());
    harness.screen()->setVisible(false);
    const auto fit = [player, window] { player->setSize(QSizeF(window->size())); };
    fit();
    QObject::connect(window, &QWindow::widthChanged, player, fit);
    QObject::connect(window, &QWindow::heightChanged, player, fit);
    return true;
}

const Scene *sceneNamed(const QString &name)
{
    for (const Scene &scene : scenes) {
        if (name == QLatin1String(scene.name))
            return &scene;
    }
    return nullptr;
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);
    // The scene graph the application would choose here (QT_QUICK_BACKEND, QSG_RHI_BACKEND override).
    std::fprintf(stderr, "Scene graph: %s\n", qPrintable(RenderBackend::chooseAndApply().reason));
    QCommandLineParser parser;
    parser.addHelpOption();
    parser.addOption({QStringLiteral("scene"),
                      QStringLiteral("busy, busy-page-2, service, settled, thirty, one-ready, "
                                     "two-ready, empty, reconnecting, offline, just-ready, idle, settings, "
                                     "demo, idle-ken-burns, idle-contained, player, recall, update-pill, "
                                     "update-dialog, update-mandatory"),
                      QStringLiteral("name"), QStringLiteral("service")});
    parser.addOption({QStringLiteral("size"), QStringLiteral("Window size"), QStringLiteral("WxH"),
                      QStringLiteral("1920x1080")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("PNG to write"), QStringLiteral("file")});
    parser.addOption({QStringLiteral("delay"), QStringLiteral("Milliseconds before the capture"),
                      QStringLiteral("ms"), QStringLiteral("900")});
    parser.addOption({QStringLiteral("rtl"), QStringLiteral("Mirror the layout, as for ar-MA")});
    parser.process(app);

    const Scene *scene = sceneNamed(parser.value(QStringLiteral("scene")));
    const QStringList size = parser.value(QStringLiteral("size")).split(QLatin1Char('x'));
    if (!scene || size.size() != 2 || !parser.isSet(QStringLiteral("out"))) {
        std::fprintf(stderr, "usage: korva-tv-board-scenes --scene NAME --size WxH --out FILE\n");
        return 64;
    }

    BoardHarness harness(scene->settle ? std::chrono::milliseconds(1) : std::chrono::seconds(60));
    harness.setDisplayMode(scene->mode);
    if (scene->preparing >= 0)
        harness.setOrders(scene->preparing, scene->ready);
    // Tickets ready together take the spotlight in turn: quickly here, so the capture shows the last.
    harness.controller()->minimumLiveDuration = std::chrono::milliseconds(120);
    for (int i = scene->readyTogether; scene->announce && i >= 1 && i <= scene->ready; --i)
        harness.announce(BoardHarness::orderId(scene->preparing + scene->ready - i));
    if (scene->silenceSeconds > 0)
        harness.setSilence(std::chrono::seconds(scene->silenceSeconds));
    else
        harness.setConnected(scene->connected);
    QTemporaryDir pictures;
    if (const QJsonArray slides = pictureSlides(scene->slides, pictures.path()); !slides.isEmpty())
        harness.setSlides(slides);
    if (!harness.show(QSize(size[0].toInt(), size[1].toInt()), parser.isSet(QStringLiteral("rtl"))))
        return 2;
    if (scene->playerAlone && !showPlayerAlone(harness, harness.window()))
        return 2;
    if (scene->update != Update::none && !showUnderUpdateHost(harness, scene->update))
        return 2;
    // Once the board stage is built (on the first frame): the capture shows the page, cross-fade done,
    // without waiting for its time.
    if (scene->pageTurns > 0)
        QTimer::singleShot(100, harness.screen(), [&harness, turns = scene->pageTurns] {
            for (const QString &gridName :
                 {QStringLiteral("tv_preparing_grid"), QStringLiteral("tv_ready_grid")}) {
                QQuickItem *grid = harness.find(gridName);
                QObject *pager = grid ? grid->property("pager").value<QObject *>() : nullptr;
                for (int turn = 0; pager && turn < turns; ++turn)
                    QMetaObject::invokeMethod(pager, "showNextPage");
            }
        });
    if (scene->laterSeconds > 0)
        QTimer::singleShot(300, harness.screen(), [&harness, later = scene->laterSeconds] {
            harness.setNow(harness.now().addSecs(later));
        });
    if (scene->openSettings)
        QTimer::singleShot(100, harness.screen(),
                           [&harness] { QMetaObject::invokeMethod(harness.screen(), "openSettingsDialog"); });
    // A picture's slow zoom is captured half-way through its six seconds, unless told otherwise.
    // Recalls come one a second: the capture shows the second on the hero, the first marked on its tile.
    const int sceneDelay = scene->slides == Slides::kenBurnsPicture ? 3000
                           : scene->laterSeconds > 0                ? 2600
                                                                    : 0;
    const int delay = sceneDelay > 0 && !parser.isSet(QStringLiteral("delay"))
                          ? sceneDelay
                          : parser.value(QStringLiteral("delay")).toInt();
    new ScreenshotCapture(harness.window(), parser.value(QStringLiteral("out")), delay, QString());
    return app.exec();
}
