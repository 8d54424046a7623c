// Renders the call board in a named state to a PNG, for looking at every layout and state by eye:
//   korva-tv-board-scenes --scene busy --size 1920x1080 --out board.png [--rtl] [--delay MS]
#include <QApplication>
#include <QCommandLineParser>
#include <QMetaObject>
#include <QQuickItem>
#include <QStandardPaths>
#include <QTimer>
#include <cstdio>

#include "board_harness.h"
#include "korva_qml_plugins.h"
#include "render_backend.h"
#include "screenshot_capture.h"

namespace {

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
};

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
    parser.addOption({QStringLiteral("scene"), QStringLiteral("busy, busy-page-2, service, settled, thirty, one-ready, "
                                                              "two-ready, empty, reconnecting, offline, just-ready, idle, settings, "
                                                              "demo"),
                      QStringLiteral("name"), QStringLiteral("service")});
    parser.addOption({QStringLiteral("size"), QStringLiteral("Window size"), QStringLiteral("WxH"),
                      QStringLiteral("1920x1080")});
    parser.addOption({QStringLiteral("out"), QStringLiteral("PNG to write"), QStringLiteral("file")});
    parser.addOption({QStringLiteral("delay"), QStringLiteral("Milliseconds before the capture"), QStringLiteral("ms"),
                      QStringLiteral("900")});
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
    if (!harness.show(QSize(size[0].toInt(), size[1].toInt()), parser.isSet(QStringLiteral("rtl"))))
        return 2;
    // Once the board stage is built (on the first frame): the capture shows the page, cross-fade done,
    // without waiting for its time.
    if (scene->pageTurns > 0)
        QTimer::singleShot(100, harness.screen(), [&harness, turns = scene->pageTurns] {
            for (const QString &gridName : {QStringLiteral("tv_preparing_grid"), QStringLiteral("tv_ready_grid")}) {
                QQuickItem *grid = harness.find(gridName);
                QObject *pager = grid ? grid->property("pager").value<QObject *>() : nullptr;
                for (int turn = 0; pager && turn < turns; ++turn)
                    QMetaObject::invokeMethod(pager, "showNextPage");
            }
        });
    if (scene->openSettings)
        QTimer::singleShot(100, harness.screen(),
                           [&harness] { QMetaObject::invokeMethod(harness.screen(), "openSettingsDialog"); });
    new ScreenshotCapture(harness.window(), parser.value(QStringLiteral("out")),
                          parser.value(QStringLiteral("delay")).toInt(), QString());
    return app.exec();
}
