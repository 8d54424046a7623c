// The slideshow playing a Ken Burns picture slide at 1920 x 1080: the CPU time (user + system, every
// thread) of the board's process over one whole play of the slide's 20 s motion, beside Debian's
// Chromium in kiosk mode playing the same motion as a CSS animation on the same picture in the same
// framing (idle_pages/slideshow_ken_burns.html, summed over all its processes), measured in the same run.
// Between the slide's start and its end the board should do nothing but the motion: the frames, the
// polished and redrawn items, the text block's text changes and the picture's reloads are counted and
// printed.
// Each measurement runs in a child process of its own: the call board (TvCallBoardScreen, the
// application's QML) in the idle slideshow over one picture slide of the simulator's drawn pictures,
// with the application's own scene graph choice (platform/src/render_backend), frame pacing and
// window. The motion is started the way the player starts every slide (KioskDiaporamaState::goToSlide)
// once the picture is on screen. The target applies to the scene graph the application picks here;
// the other one is measured for comparison.
// Needs a display (scripts/bench runs it under Xvfb) and Linux's /proc.
//   bench_slideshow                         the shipped player, both scene graphs, and Chromium
//   bench_slideshow --compare               also each way of drawing the motion, on both scene graphs
//   bench_slideshow --scene-graph NAME      only software or opengl
//   KORVA_BENCH_SECONDS=5 bench_slideshow   a quicker run while developing (default 20 s)
#include <algorithm>
#include <cstdio>
#include <map>
#include <QApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QEventLoop>
#include <QFile>
#include <QFileInfo>
#include <QImage>
#include <QJSValue>
#include <QLinearGradient>
#include <QPainter>
#include <QProcess>
#include <QQmlComponent>
#include <QQmlContext>
#include <QQmlListReference>
#include <QQmlProperty>
#include <QQuickItem>
#include <QSGRendererInterface>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QVariantAnimation>
#include <QVector4D>
#include <set>
#include <string_view>
#include <vector>

#include "bench_processes.h"
#include "board_harness.h"
#include "korva_qml_plugins.h"
#include "media_fixtures.h"
#include "render_backend.h"

#ifdef KORVA_BENCH_POLISH_COUNTS
#include <private/qquickitem_p.h>
#include <private/qquickwindow_p.h>
#endif

#ifdef Q_OS_LINUX
#include <sys/resource.h>
#endif

namespace {

// The full length of the slide's motion. It is also the longest a run may last: shorter runs keep
// the whole motion and squeeze it through timeScale, so 5 s gives 5 / 20 = 0.25.
constexpr int slideSeconds = 20;
// A ratio, not a percentage: the board's CPU time per second over Chromium's. At 1.0 the board may
// cost as much as Chromium and no more.
constexpr double cpuTarget = 1.0;
// Has to be a name that MediaFixtures::generate writes: main and a child run alone both look for
// it in the generated folder, and main gives up when it is not there.
const char *const pictureName = "slide_smash_burger.jpg";

/// The ways of drawing the motion compared with --compare; the first is the player as shipped.
struct Variant {
    const char *key;
    const char *description;
    // main prints a dash for such a variant on the software scene graph without starting a child.
    bool openGlOnly = false;
};

// The keys are the strings applyVariant compares, so a new entry needs a branch there or it is
// reported as not applicable. "shipped" has to stay first: its picture half-way through the motion
// is the reference the later variants of the same scene graph are compared with.
constexpr Variant variants[] = {
    {"shipped", "as shipped: scale and x of the media item follow the motion"},
    {"source-size", "the picture decoded once at the size it covers (sourceSize)"},
    {"layer", "layer.enabled (and layer.smooth) on the moving media item"},
    {"no-smooth", "Image smooth: false (nearest pixel: not the same look)"},
    {"shade-picture", "the darkening gradient as a picture drawn once, not a gradient fill"},
    {"shader", "a ShaderEffect scales and shifts the picture", true},
};

#ifdef Q_OS_LINUX

// RUSAGE_SELF adds up all threads of this process, the render thread included, but no child
// process. The total runs from the process's start, so a measurement is the difference of two
// calls. 1 s and 250000 µs read as 1.25.
double cpuSecondsOfThisProcess()
{
    rusage usage{};
    getrusage(RUSAGE_SELF, &usage);
    const auto seconds = [](const timeval &time) { return double(time.tv_sec) + double(time.tv_usec) / 1e6; };
    return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

#endif

// The names are those main puts in its list and passes to runChild. main compares them with what
// the child reports, so "other" matches none of its own two names and such a run is left out of
// the ratios.
QString sceneGraphName(QSGRendererInterface::GraphicsApi api)
{
    switch (api) {
    case QSGRendererInterface::Software:
        return QStringLiteral("software");
    case QSGRendererInterface::OpenGLRhi:
        return QStringLiteral("opengl");
    default:
        return QStringLiteral("other");
    }
}

/// Counts calls of a notify signal, connected through its property.
class Counter : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;
    int hits = 0;
    // Going through the property finds the notify signal whatever its name is, also for properties
    // declared in QML. False when the property is missing or has no notify signal; several objects
    // may feed one counter.
    bool watch(QObject *object, const char *property)
    {
        return QQmlProperty(object, QString::fromLatin1(property)).connectNotifySignal(this, SLOT(hit()));
    }
public Q_SLOTS:
    // Counts notifications, not values: a property that changes and changes back adds two.
    void hit() { ++hits; }
};

/// What a frame's items are called in the figures: the nearest named ancestor and the item's type.
QString itemLabel(QQuickItem *item)
{
    QString type = QString::fromLatin1(item->metaObject()->className());
    // The engine names types defined in QML like Title_QMLTYPE_12; only the part before the first
    // underscore is kept, so that the label does not change with the engine's numbering.
    type = type.section(QLatin1Char('_'), 0, 0);
    QQuickItem *named = item;
    // Climbs the visual parents, starting with the item itself. An unnamed QQuickImage under an
    // item named "photo" becomes "photo > QQuickImage"; with no named ancestor at all it becomes
    // "window > QQuickImage".
    while (named && named->objectName().isEmpty())
        named = named->parentItem();
    const QString name = named ? named->objectName() : QStringLiteral("window");
    return named == item ? name + QStringLiteral(" (") + type + QLatin1Char(')')
                         : name + QStringLiteral(" > ") + type;
}

/// Per frame: the items polished and the items whose nodes are brought up to date. Read through Qt
/// Quick's private window state, where the build has it.
class ItemWork : public QObject {
public:
    // Hooks into three moments of a frame: the event filter notes which items wait for a polish,
    // afterAnimating books them once the polish is done, and beforeSynchronizing walks the dirty
    // items before the scene graph takes them over. Nothing is booked until setCounting(true).
    explicit ItemWork(QQuickWindow *window)
        : m_window(window)
    {
#ifdef KORVA_BENCH_POLISH_COUNTS
        window->installEventFilter(this);
        // Right after the frame's polish, on the GUI thread.
        connect(window, &QQuickWindow::afterAnimating, this, [this] {
            if (!m_counting)
                return;
            // The set holds each item once however many events saw it waiting, so an item adds at
            // most one polish per frame. Emptying the set afterwards keeps this frame's items out
            // of the next one.
            for (QQuickItem *item : m_toPolish)
                ++polished[itemLabel(item)];
            polishes += int(m_toPolish.size());
            m_toPolish.clear();
        });
        // Before the items' nodes are updated, with the GUI thread waiting.
        connect(
            window, &QQuickWindow::beforeSynchronizing, this,
            [this] {
                // With a threaded render loop this runs on the render thread. The direct
                // connection is what makes it run while the GUI thread is blocked; queued, it
                // would find the list already emptied. The blocked GUI thread is also why the flag
                // and the maps need no lock.
                if (!m_counting)
                    return;
                auto *windowPrivate = QQuickWindowPrivate::get(m_window);
                // Qt Quick chains its dirty items through the items themselves, so the walk
                // follows nextDirtyItem to the null at the end. An item dirty in 100 frames adds
                // 100 to the total.
                for (QQuickItem *item = windowPrivate->dirtyItemList; item;
                     item = QQuickItemPrivate::get(item)->nextDirtyItem) {
                    ++dirtyItems;
                    ++dirty[itemLabel(item)];
                }
            },
            Qt::DirectConnection);
#endif
    }
    // Lets the caller tell "nothing was polished" from "this build cannot count": measureOne
    // prints -1 in the second case and printWork turns that into "not counted".
    static bool available()
    {
#ifdef KORVA_BENCH_POLISH_COUNTS
        return true;
#else
        return false;
#endif
    }
    // Called on the GUI thread just before and just after the measured play. Stopping keeps the
    // totals and maps, which are printed afterwards.
    void setCounting(bool counting)
    {
        m_counting = counting;
    }

    // Totals over all counted frames; each equals the sum of its map below, which splits it by
    // item label.
    int polishes = 0;
    int dirtyItems = 0;
    std::map<QString, int> polished;
    std::map<QString, int> dirty;

protected:
    bool eventFilter(QObject *watched, QEvent *event) override
    {
        Q_UNUSED(event);
#ifdef KORVA_BENCH_POLISH_COUNTS
        // Whatever asked for a polish before the frame began is in the window's list until the frame.
        if (m_counting && watched == m_window) {
            // The list is empty again once the frame has polished its items, so it is read at
            // every event of the window, before the window handles that event.
            for (QQuickItem *item : QQuickWindowPrivate::get(m_window)->itemsToPolish)
                m_toPolish.insert(item);
        }
#else
        Q_UNUSED(watched);
#endif
        // The filter only watches: true would swallow the event, and the window would stop
        // drawing.
        return false;
    }

private:
    QQuickWindow *m_window;
    bool m_counting = false;
    std::set<QQuickItem *> m_toPolish;
};

// Walks the visual children depth first, the root itself included, so a parent comes before its
// children. Subclasses match too: "QQuickImageBase" also finds every QQuickImage. A null root
// gives an empty list, so the result of a failed find can be passed straight in.
QList<QQuickItem *> itemsOfType(QQuickItem *root, const char *className)
{
    QList<QQuickItem *> found;
    if (!root)
        return found;
    if (root->inherits(className))
        found.append(root);
    for (QQuickItem *child : root->childItems())
        found += itemsOfType(child, className);
    return found;
}

/// The darkening gradient of the slide as one picture of the player's size, drawn the way the
/// software scene graph fills the Rectangle's gradient.
QString writeShadePicture(QQuickItem *shade, const QString &folder)
{
    // The picture is made in device pixels so that it is drawn one to one, without scaling.
    // Rounding up keeps a fractional size covered: 1280.5 becomes 1281.
    const double ratio = shade->window()->devicePixelRatio();
    const QSize size(qCeil(shade->width() * ratio), qCeil(shade->height() * ratio));
    QImage picture(size, QImage::Format_ARGB32_Premultiplied);
    // The gradient's own alpha has to survive, so it is painted on transparent pixels; a new
    // QImage is not initialised.
    picture.fill(Qt::transparent);
    QLinearGradient gradient(0, 0, 0, size.height());
    // A Rectangle's gradient property can hold a Gradient object or a preset, so it arrives as a
    // QJSValue and has to be unwrapped before its stops can be read.
    QObject *stops = shade->property("gradient").value<QJSValue>().toQObject();
    const QQmlListReference list(stops, "stops");
    for (qsizetype i = 0; i < list.count(); ++i)
        gradient.setColorAt(list.at(i)->property("position").toReal(),
                            list.at(i)->property("color").value<QColor>());
    QPainter(&picture).fillRect(picture.rect(), gradient);
    const QString file = QDir(folder).filePath(QStringLiteral("shade.png"));
    return picture.save(file) ? file : QString();
}

/// Applies a way of drawing to the live slide; false when it cannot be applied here.
bool applyVariant(const QString &key, BoardHarness &harness, const QString &folder)
{
    // All variants work on this item or on what lies in and beside it. Without it even "shipped"
    // is refused, since there would be no slide to measure.
    QQuickItem *media = harness.find(QStringLiteral("kiosk_diaporama_media"));
    if (!media)
        return false;
    const QList<QQuickItem *> images = itemsOfType(media, "QQuickImage");
    if (key == u"shipped")
        return true;
    if (key == u"source-size") {
        // Cover: the picture's smaller side fills the box, so the scale the picture is drawn at stays 1
        // to 1.08.
        const double ratio = harness.window()->devicePixelRatio();
        // A new sourceSize makes the Image load its file again, which is why measureOne waits for
        // the pictures to be ready after this call.
        for (QQuickItem *image : images)
            image->setProperty("sourceSize",
                               QSize(qCeil(media->width() * ratio), qCeil(media->height() * ratio)));
        // With no image found nothing was changed, and the run would pass the shipped player off
        // as the variant.
        return !images.isEmpty();
    }
    if (key == u"layer")
        return QQmlProperty(media, QStringLiteral("layer.smooth"), qmlContext(media)).write(true) &&
               QQmlProperty(media, QStringLiteral("layer.enabled"), qmlContext(media)).write(true);
    if (key == u"no-smooth") {
        for (QQuickItem *image : images)
            image->setSmooth(false);
        return !images.isEmpty();
    }
    if (key == u"shade-picture") {
        QQuickItem *shade = harness.find(QStringLiteral("kiosk_diaporama_shade"));
        const QString file = shade ? writeShadePicture(shade, folder) : QString();
        if (file.isEmpty())
            return false;
        // The replacement goes just above the gradient, in the same parent, and the gradient is
        // then hidden. The visual parent has to be set before stackAfter, which works between
        // siblings only, and anchors.fill takes its size from that parent. The QObject parent
        // makes the picture go when the slide goes.
        QQmlComponent component(harness.window()->engine());
        component.setData("import QtQuick\nImage { anchors.fill: parent; smooth: false }", QUrl());
        auto *picture = qobject_cast<QQuickItem *>(component.create(qmlContext(shade)));
        if (!picture)
            return false;
        picture->setParent(shade->parentItem());
        picture->setParentItem(shade->parentItem());
        picture->stackAfter(shade);
        picture->setProperty("source", QUrl::fromLocalFile(file));
        shade->setVisible(false);
        return true;
    }
    if (key == u"shader") {
        // The software scene graph draws no ShaderEffect: the run would show nothing and look
        // cheap.
        if (harness.window()->rendererInterface()->graphicsApi() == QSGRendererInterface::Software)
            return false;
        QQuickItem *still = nullptr;
        for (QQuickItem *image : images) {
            if (image->isVisible() && !image->property("source").toUrl().isEmpty())
                still = image;
        }
        if (!still)
            return false;
        // The part of the picture that covers the box, in texture coordinates.
        const QSizeF picture(still->implicitWidth(), still->implicitHeight());
        // The larger of the two factors makes the picture fill the box, and the rest is cut evenly
        // from both sides. A 1200 x 900 picture in a 1920 x 1080 box: factors 1.6 and 1.2, cover
        // 1.6, height shown 1080 / 1.6 / 900 = 0.75, so the crop starts at 0.125. A 1280 x 720
        // picture fits whole, from 0 to 1.
        const double cover = std::max(media->width() / picture.width(), media->height() / picture.height());
        const QSizeF shown(media->width() / cover / picture.width(),
                           media->height() / cover / picture.height());
        const QRectF crop(QPointF((1 - shown.width()) / 2, (1 - shown.height()) / 2), shown);
        QQmlComponent component(harness.window()->engine());
        component.setData(R"(import QtQuick
ShaderEffect {
    property real kenBurnsScale: visual.kenBurnsScale
    property real kenBurnsShift: visual.kenBurnsShift
    property size boxSize: Qt.size(width, height)
    property vector4d crop
    vertexShader: "qrc:/korva/bench/shaders/ken_burns.vert.qsb"
})",
                          QUrl(QStringLiteral("qrc:/korva/bench/KenBurnsEffect.qml")));
        // Created in the media item's own context, because the bindings above read kenBurnsScale
        // and kenBurnsShift from `visual`, a name known only there. That way the effect follows
        // the same motion as the shipped item.
        auto *effect = qobject_cast<QQuickItem *>(component.create(qmlContext(media)));
        if (!effect) {
            std::fprintf(stderr, "%s\n", qPrintable(component.errorString()));
            return false;
        }
        effect->setProperty(
            "crop", QVector4D(float(crop.x()), float(crop.y()), float(crop.width()), float(crop.height())));
        effect->setProperty("source", QVariant::fromValue<QObject *>(still));
        effect->setParent(media->parentItem());
        effect->setParentItem(media->parentItem());
        effect->stackAfter(media);
        effect->setSize(media->size());
        // The picture is only the effect's texture now, and stays still.
        media->setOpacity(0);
        // Writing through QQmlProperty also removes the bindings on scale and x. Otherwise the
        // hidden item would keep moving and its cost would be added to the effect's.
        QQmlProperty(media, QStringLiteral("scale")).write(1);
        QQmlProperty(media, QStringLiteral("x")).write(0);
        return true;
    }
    return false;
}

struct ChildOptions {
    // Empty means the child draws the pictures itself.
    QString picture;
    QString variant = QStringLiteral("shipped");
    int seconds = slideSeconds;
    /// Where to write the look half-way through the motion, when given.
    QString shot;
};

/// One measurement: the figures, printed as lines for the parent.
int measureOne(const ChildOptions &options)
{
#ifndef Q_OS_LINUX
    return 2;
#else
    // Has to run before the harness makes its window, because Qt Quick settles on a scene graph
    // with the first window. The one really in use is printed further down for the parent to
    // check.
    RenderBackend::chooseAndApply();
    // Run alone (while developing), it draws its own picture.
    QTemporaryDir pictures;
    // The given picture wins. Otherwise the pictures are drawn into the temporary folder, which
    // lives until the end of this function, as the slide reads from it.
    const QString picture = !options.picture.isEmpty() ? options.picture
                            : MediaFixtures::generate(pictures.path()).isEmpty()
                                ? QString()
                                : QDir(pictures.path()).filePath(QLatin1StringView(pictureName));
    BoardHarness harness(std::chrono::seconds(60));
    // With no orders and a connected master the board has nothing to call, so it shows the idle
    // slideshow. The single slide keeps the player from moving on to another one.
    harness.setDisplayMode(TvDisplayMode::diaporama);
    harness.setOrders(0, 0);
    harness.setConnected(true);
    harness.setSlides(
        {BoardHarness::pictureSlide(QStringLiteral("bench_ken_burns"), picture, QStringLiteral("cover"),
                                    QStringLiteral("kenBurns"), slideSeconds)});
    if (!harness.show(QSize(1920, 1080)))
        return 2;
    QQuickWindow *window = harness.window();
    // Atomic, and counted through a direct connection, because frameSwapped comes from the render
    // thread when Qt Quick renders in one. Queued, every frame would cost the GUI thread an extra
    // event inside the measurement.
    std::atomic<int> frames{0};
    QObject::connect(
        window, &QQuickWindow::frameSwapped, window, [&frames] { ++frames; }, Qt::DirectConnection);
    if (!QTest::qWaitForWindowExposed(window) ||
        !QTest::qWaitFor([&frames] { return frames.load() > 0; }, 10000))
        return 2;
    // Printed before the variant is applied, so the parent knows the scene graph even when the
    // variant turns out not to apply.
    std::printf("scene-graph %s\n", qPrintable(sceneGraphName(window->rendererInterface()->graphicsApi())));
    QQuickItem *player = harness.find(QStringLiteral("tv_idle_diaporama_player"));
    QQuickItem *media = nullptr;
    const bool shown = QTest::qWaitFor(
        [&] {
            // Looked up again at every poll, since the media item may not exist yet when the
            // window first shows.
            media = harness.find(QStringLiteral("kiosk_diaporama_media"));
            return player && media && media->property("showingPicture").toBool();
        },
        10000);
    QObject *state = player ? player->property("state").value<QObject *>() : nullptr;
    if (!shown || !state) {
        std::fprintf(stderr, "the slide's picture never showed\n");
        return 2;
    }
    QTemporaryDir folder;
    // Not applicable is an answer, not a failure: the child says so and ends with 0, and the
    // parent shows it in the table. The folder above has to outlive the run, since the shade
    // picture is loaded from it.
    if (!applyVariant(options.variant, harness, folder.path())) {
        std::printf("variant-not-applicable\n");
        return 0;
    }
    // The shortened runs of development play the motion faster.
    player->setProperty("timeScale", double(options.seconds) / slideSeconds);
    // A picture the variant reloads is on screen again.
    const bool reloaded = QTest::qWaitFor(
        [media] {
            for (QQuickItem *image : itemsOfType(media, "QQuickImageBase")) {
                // Status 1 is Image.Ready. Images without a source stay at Null and are skipped;
                // one that fails to load never gets to Ready, so the wait runs out and the run is
                // given up.
                if (!image->property("source").toUrl().isEmpty() && image->property("status").toInt() != 1)
                    return false;
            }
            return true;
        },
        10000);
    if (!reloaded) {
        std::fprintf(stderr, "the picture did not load again\n");
        return 2;
    }
    // Every first (glyphs, the picture's upload, the variant's own start) is over after a second of frames.
    {
        // A counter of its own, so that frames drawn before the variant was applied do not count
        // towards the 60. It lives in this block only, so the connection that refers to it has to
        // be cut before the block ends.
        std::atomic<int> warmUpFrames{0};
        const QMetaObject::Connection counting = QObject::connect(
            window, &QQuickWindow::frameSwapped, window, [&warmUpFrames] { ++warmUpFrames; },
            Qt::DirectConnection);
        const bool warm = QTest::qWaitFor([&warmUpFrames] { return warmUpFrames >= 60; }, 10000);
        QObject::disconnect(counting);
        if (!warm) {
            std::fprintf(stderr, "the window drew fewer than 60 frames in 10 s\n");
            return 2;
        }
    }

    ItemWork work(window);
    std::atomic<int> syncs{0};
    std::atomic<int> animationTicks{0};
    QObject::connect(
        window, &QQuickWindow::beforeSynchronizing, window, [&syncs] { ++syncs; }, Qt::DirectConnection);
    QObject::connect(window, &QQuickWindow::afterAnimating, window, [&animationTicks] { ++animationTicks; });
    Counter textChanges;
    int texts = 0;
    // Only the items whose signal was really connected are counted. Printed beside the changes,
    // this number shows whether 0 changes means a quiet text block or one where nothing was
    // watched.
    for (QQuickItem *text : itemsOfType(harness.find(QStringLiteral("kiosk_diaporama_title")), "QQuickText"))
        texts += textChanges.watch(text, "text") ? 1 : 0;
    Counter mediaReloads;
    // Source and status feed the same counter, so one reload gives several hits: Ready to Loading
    // and back to Ready is already two.
    for (QQuickItem *image : itemsOfType(media, "QQuickImageBase")) {
        mediaReloads.watch(image, "source");
        mediaReloads.watch(image, "status");
    }
    Counter slideStarts;
    slideStarts.watch(state, "slideStarts");
    Counter current;
    current.watch(state, "current");

    // These three counters have been running since they were connected, so the play's share is the
    // difference from here. The Counter objects and ItemWork start from zero instead.
    const int framesBefore = frames.load();
    const int syncsBefore = syncs.load();
    const int ticksBefore = animationTicks.load();
    work.setCounting(true);
    QElapsedTimer clock;
    const double cpuBefore = cpuSecondsOfThisProcess();
    clock.start();
    // The call comes after the CPU time and the clock are read, so the cost of starting the slide
    // is part of the figure. State lives on this thread, so the slide has started when the call
    // returns and kenBurnsRunning can be read at once.
    QMetaObject::invokeMethod(state, "goToSlide", Q_ARG(int, 0));
    const bool started = state->property("kenBurnsRunning").toBool();
    // The slide's whole play, its motion to the end.
    QEventLoop loop;
    // Precise, because a coarse timer may be 5 % off, which is a whole second of 20.
    QTimer::singleShot(options.seconds * 1000, Qt::PreciseTimer, &loop, &QEventLoop::quit);
    loop.exec();
    // CPU time and clock are read before anything is printed or evaluated, so that this work stays
    // out of the figures.
    const double cpu = cpuSecondsOfThisProcess() - cpuBefore;
    const double wall = double(clock.nsecsElapsed()) / 1e9;
    work.setCounting(false);
    // A still picture costs next to nothing and would pass as a very good result, so a run without
    // motion gives no figures.
    if (!started) {
        std::fprintf(stderr, "the motion did not start\n");
        return 2;
    }
    // The lines from here on are a small protocol that runChild reads by their first word; a
    // change in their fields or order has to be made there and in printWork too.
    std::printf("cpu %.4f %.4f\n", cpu, wall);
    // The restart itself is one slide start; nothing else may change the slide.
    std::printf("counts %d %d %d %d %d %d %d %d %d %d\n", frames.load() - framesBefore,
                syncs.load() - syncsBefore, animationTicks.load() - ticksBefore,
                ItemWork::available() ? work.polishes : -1, ItemWork::available() ? work.dirtyItems : -1,
                textChanges.hits, texts, mediaReloads.hits, slideStarts.hits, current.hits);
    // The count comes before the label, because labels contain spaces and the parent takes the
    // rest of the line as the label.
    for (const auto &[label, count] : work.polished)
        std::printf("polished %d %s\n", count, qPrintable(label));
    for (const auto &[label, count] : work.dirty)
        std::printf("dirty %d %s\n", count, qPrintable(label));
    if (!options.shot.isEmpty()) {
        // Half-way through the motion, held there: the look to compare between ways of drawing it.
        QMetaObject::invokeMethod(state, "goToSlide", Q_ARG(int, 0));
        // The animation is reached as a child object of the slide's state. It is paused before it
        // is moved, so that it stays at the half-way point; half of the duration is the same look
        // whatever the run's length.
        auto *motion = state->findChild<QVariantAnimation *>();
        if (!motion)
            return 2;
        motion->pause();
        motion->setCurrentTime(motion->duration() / 2);
        // Leaves time for the held position to be drawn before the window is grabbed.
        QTest::qWait(400);
        if (!window->grabWindow().save(options.shot))
            return 2;
    }
    return 0;
#endif
}

/// What one child measured.
struct Column {
    // What the child says it drew with, which need not be what it was asked for; empty when it
    // failed before its first frame.
    QString sceneGraph;
    QString variant;
    double cpuSeconds = 0;
    double wallSeconds = 0;
    // The ten numbers in the order measureOne prints them: frames, synchronisations, animation
    // ticks, polishes, dirty items, text changes, watched texts, media reloads, slide starts,
    // slide changes.
    std::vector<int> counts;
    std::vector<std::pair<int, QString>> polished;
    std::vector<std::pair<int, QString>> dirty;
    bool notApplicable = false;
    QString problem;
};

// Starts this same program again with --measure and reads its figures from standard output. A
// fresh process is needed because a scene graph cannot be changed once chosen, and because the CPU
// time is that of the whole process. A failure comes back in `problem`, not as an exception or an
// empty column.
Column runChild(const QString &sceneGraph, const QString &variant, const QString &picture, int seconds,
                const QString &shot = QString())
{
    Column column;
    column.variant = variant;
    // Its own home, settings and runtime folders, no session bus, no sound server.
    const bench::Sandbox sandbox;
    QProcessEnvironment environment = sandbox.environment();
    // Each scene graph is asked for through a different variable. The sandbox has already removed
    // both from the inherited environment, so only the one set here is in effect.
    if (sceneGraph == u"software")
        environment.insert(QStringLiteral("QT_QUICK_BACKEND"), QStringLiteral("software"));
    else
        environment.insert(QStringLiteral("QSG_RHI_BACKEND"), sceneGraph);
    // The motion on, as on a TV whose desktop says nothing.
    environment.insert(QStringLiteral("KORVA_REDUCE_MOTION"), QStringLiteral("0"));
    QProcess child;
    child.setProcessEnvironment(environment);
    // Errors go straight to the user's terminal and stay out of standard output, which is parsed
    // below.
    child.setProcessChannelMode(QProcess::ForwardedErrorChannel);
    child.start(QCoreApplication::applicationFilePath(),
                {QStringLiteral("--measure"), QStringLiteral("--picture"), picture,
                 QStringLiteral("--variant"), variant, QStringLiteral("--seconds"), QString::number(seconds),
                 QStringLiteral("--shot"), shot});
    // The play itself plus a minute for the start, the loading, the warm-up and the half-way
    // picture: 80 s for a full run of 20 s.
    if (!child.waitForStarted(10000) || !child.waitForFinished((seconds + 60) * 1000)) {
        child.kill();
        child.waitForFinished(1000);
        column.problem = QStringLiteral("did not finish");
        return column;
    }
    if (child.exitStatus() != QProcess::NormalExit || child.exitCode() != 0)
        column.problem = QStringLiteral("failed (status %1)").arg(child.exitCode());
    bool measured = false;
    // Lines with an unknown first word are skipped, so other output of the child does no harm.
    for (const QByteArray &raw : child.readAllStandardOutput().split('\n')) {
        const QString line = QString::fromUtf8(raw).trimmed();
        const QStringList fields = line.split(QLatin1Char(' '), Qt::SkipEmptyParts);
        if (fields.isEmpty())
            continue;
        if (fields[0] == u"scene-graph" && fields.size() == 2) {
            column.sceneGraph = fields[1];
        } else if (fields[0] == u"variant-not-applicable") {
            column.notApplicable = true;
        } else if (fields[0] == u"cpu" && fields.size() == 3) {
            column.cpuSeconds = fields[1].toDouble();
            column.wallSeconds = fields[2].toDouble();
            measured = true;
        } else if (fields[0] == u"counts") {
            for (qsizetype i = 1; i < fields.size(); ++i)
                column.counts.push_back(fields[i].toInt());
        } else if ((fields[0] == u"polished" || fields[0] == u"dirty") && fields.size() >= 3) {
            auto &list = fields[0] == u"polished" ? column.polished : column.dirty;
            // Cutting the original line keeps the spaces of the label: "dirty 12 photo >
            // QQuickImage" gives 12 and "photo > QQuickImage".
            list.emplace_back(fields[1].toInt(), line.section(QLatin1Char(' '), 2));
        }
    }
    // Guarantees that a column without a problem has its CPU line and exactly ten counts, unless
    // it is not applicable. printWork and the table index the counts without checking, so both
    // conditions have to hold before they are used.
    if (column.problem.isEmpty() && !column.notApplicable && (!measured || column.counts.size() != 10))
        column.problem = QStringLiteral("printed no figures");
    return column;
}

/// How far one look is from another: the largest difference of a colour channel, and the pixels where
/// it is over 8 (of 255).
struct LookDifference {
    // Stays at -1 when the two pictures could not be compared, which the table shows as "look ?";
    // 0 means they are identical.
    int largest = -1;
    qint64 pixels = 0;
};

LookDifference difference(const QString &fileA, const QString &fileB)
{
    // One fixed format of 32 bits per pixel lets the lines be read as QRgb, whatever format the
    // files were loaded in.
    const QImage a = QImage(fileA).convertToFormat(QImage::Format_RGB32);
    const QImage b = QImage(fileB).convertToFormat(QImage::Format_RGB32);
    LookDifference result;
    // Also covers a missing second file, since a null image has an empty size.
    if (a.isNull() || a.size() != b.size())
        return result;
    result.largest = 0;
    for (int y = 0; y < a.height(); ++y) {
        const auto *lineA = reinterpret_cast<const QRgb *>(a.constScanLine(y));
        const auto *lineB = reinterpret_cast<const QRgb *>(b.constScanLine(y));
        for (int x = 0; x < a.width(); ++x) {
            // The channel that differs most decides: (100, 50, 20) against (104, 50, 30) gives 4,
            // 0 and 10, so 10, and the pixel counts as different. A difference of exactly 8 does
            // not.
            const int delta = std::max({std::abs(qRed(lineA[x]) - qRed(lineB[x])),
                                        std::abs(qGreen(lineA[x]) - qGreen(lineB[x])),
                                        std::abs(qBlue(lineA[x]) - qBlue(lineB[x]))});
            result.largest = std::max(result.largest, delta);
            result.pixels += delta > 8 ? 1 : 0;
        }
    }
    return result;
}

/// Chromium's page, beside the picture it plays, in `folder`.
QString writeChromiumPage(const QString &folder)
{
    const QDir pages(QStringLiteral(KORVA_IDLE_PAGES_DIR));
    for (const char *name : {"board.css", "slideshow_ken_burns.html"}) {
        const QString target = QDir(folder).filePath(QLatin1StringView(name));
        // QFile::copy refuses to overwrite, so an earlier copy has to go first.
        QFile::remove(target);
        if (!QFile::copy(pages.filePath(QLatin1StringView(name)), target))
            return {};
    }
    return QDir(folder).filePath(QStringLiteral("slideshow_ken_burns.html"));
}

void printWork(const Column &column)
{
    // Needs the ten counts that runChild has checked, so it may only be called for a column
    // without a problem.
    const auto &c = column.counts;
    const double perSecond = column.wallSeconds > 0 ? double(c[0]) / column.wallSeconds : 0;
    std::printf("   frames %d (%.1f/s), synchronisations %d, animation ticks %d, polished items %s, items "
                "brought up to date %s\n",
                c[0], perSecond, c[1], c[2], c[3] < 0 ? "not counted" : qPrintable(QString::number(c[3])),
                c[4] < 0 ? "not counted" : qPrintable(QString::number(c[4])));
    std::printf(
        "   text changes %d (over the text block's %d Text items), media reloads %d (Image source and "
        "status), slide starts %d, slide changes %d\n",
        c[5], c[6], c[7], c[8], c[9]);
    // Takes the list by value, as it sorts it: highest count first, then by label. Only eight are
    // printed; of 11 entries the last three become "3 more".
    const auto list = [](const char *title, std::vector<std::pair<int, QString>> items) {
        if (items.empty())
            return;
        std::sort(items.begin(), items.end(), std::greater<>());
        QStringList parts;
        for (size_t i = 0; i < items.size() && i < 8; ++i)
            parts.append(QStringLiteral("%1 ×%2").arg(items[i].second).arg(items[i].first));
        if (items.size() > 8)
            parts.append(QStringLiteral("%1 more").arg(items.size() - 8));
        std::printf("   %s: %s\n", title, qPrintable(parts.join(u"; ")));
    };
    list("polished", column.polished);
    list("brought up to date", column.dirty);
}

} // namespace

// Runs in two roles. With --measure it is the child, which measures one variant and ends.
// Otherwise it is the parent: it runs the shipped player on each scene graph, then Chromium, one
// after the other so that they do not compete for the processor, and judges the ratio. Exit status
// 0 means the target was met, 1 that it was not, 2 that the benchmark could not run.
int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    // Moves Qt's standard folders to test locations, so that neither role touches the user's own
    // settings or data.
    QStandardPaths::setTestModeEnabled(true);
    const QStringList arguments = QCoreApplication::arguments();
    const auto valueOf = [&arguments](const char *name, const QString &fallback) {
        const qsizetype at = arguments.indexOf(QLatin1StringView(name));
        // The value is the argument after the name. Index 0 is the program's own path, and a name
        // at the very end has no value, so both give the fallback.
        return at > 0 && at + 1 < arguments.size() ? arguments[at + 1] : fallback;
    };
    if (arguments.contains(QStringLiteral("--measure"))) {
        ChildOptions options;
        options.picture = valueOf("--picture", QString());
        options.variant = valueOf("--variant", options.variant);
        options.seconds = std::clamp(valueOf("--seconds", QString()).toInt(), 1, slideSeconds);
        options.shot = valueOf("--shot", QString());
        return measureOne(options);
    }
#ifndef Q_OS_LINUX
    std::printf("bench_slideshow: measures through Linux's /proc only; skipped\n");
    return 0;
#else
    if (QGuiApplication::platformName() == u"offscreen" || QGuiApplication::platformName() == u"minimal") {
        std::printf("bench_slideshow needs a display (scripts/bench runs it under Xvfb)\n");
        return 2;
    }
    int seconds = slideSeconds;
    // Kept between 1 and 20, as the motion is never stretched: 60 gives 20, and text that is not a
    // number reads as 0 and gives 1.
    if (!qEnvironmentVariableIsEmpty("KORVA_BENCH_SECONDS"))
        seconds = std::clamp(qEnvironmentVariableIntValue("KORVA_BENCH_SECONDS"), 1, slideSeconds);
    // The parent asks only to learn which scene graph the application would take; the target
    // applies to that one. The children are then told explicitly which one to use.
    const RenderBackend::Choice picked = RenderBackend::chooseAndApply();
    const QString pickedName = picked.sceneGraph == RenderBackend::SceneGraph::Software
                                   ? QStringLiteral("software")
                                   : QStringLiteral("opengl");
    // The picked one comes first, so it is also the first column of the --compare table.
    QStringList sceneGraphs{pickedName, pickedName == u"software" ? QStringLiteral("opengl")
                                                                  : QStringLiteral("software")};
    if (const QString only = valueOf("--scene-graph", QString()); !only.isEmpty())
        sceneGraphs = {only};
    const bool compare = arguments.contains(QStringLiteral("--compare"));
    // Where --compare leaves each look half-way through the motion, when given.
    const QString shotsDir = valueOf("--shots", QString());

    // The simulator's drawn picture, for both sides.
    QTemporaryDir folder;
    const QString picture = QDir(folder.path()).filePath(QLatin1StringView(pictureName));
    if (MediaFixtures::generate(folder.path()).isEmpty() || !QFile::exists(picture)) {
        std::fprintf(stderr, "bench_slideshow: the pictures could not be written\n");
        return 2;
    }
    const QString page = writeChromiumPage(folder.path());
    const QString chromium = bench::findChromium();

    std::printf(
        "bench_slideshow: a Ken Burns picture slide (%s, 1280x720, cover) at 1920x1080, %d s per side, "
        "display %s\n",
        pictureName, seconds, qPrintable(qEnvironmentVariable("DISPLAY")));
    std::printf("The application picks the %s\n", qPrintable(picked.reason));
    std::fflush(stdout);

    // Holds one column per scene graph in the order of sceneGraphs, failed runs included: the
    // judgement below pairs the two lists by position.
    std::vector<Column> shipped;
    for (const QString &sceneGraph : sceneGraphs) {
        Column column = runChild(sceneGraph, QStringLiteral("shipped"), picture, seconds);
        std::printf("== Korva TV, %s scene graph%s\n", qPrintable(sceneGraph),
                    sceneGraph == pickedName ? " (picked)" : "");
        if (!column.problem.isEmpty())
            std::printf("   not measured: %s\n", qPrintable(column.problem));
        else if (column.sceneGraph != sceneGraph)
            std::printf("   drawn with the %s scene graph instead\n", qPrintable(column.sceneGraph));
        else {
            std::printf("   CPU %.2f s over %.1f s (%.1f %% of a core)\n", column.cpuSeconds,
                        column.wallSeconds, 100 * column.cpuSeconds / column.wallSeconds);
            printWork(column);
        }
        std::fflush(stdout);
        shipped.push_back(column);
    }

    const bench::Measurement browser = page.isEmpty()
                                           ? bench::Measurement{.problem = QStringLiteral("page not written")}
                                           : bench::runChromium(chromium, page, seconds);
    std::printf("== Chromium --kiosk slideshow_ken_burns.html (%s)\n",
                chromium.isEmpty() ? "not found" : qPrintable(bench::chromiumVersion(chromium)));
    if (!browser.problem.isEmpty())
        std::printf("   not measured: %s\n", qPrintable(browser.problem));
    else
        std::printf("   CPU %.2f s over %.1f s (%.1f %% of a core), %lld processes\n", browser.cpuSeconds,
                    browser.elapsedSeconds, browser.cpuPercent, qlonglong(browser.processes));
    std::fflush(stdout);

    // Compares CPU time per second of clock time, since the two sides do not run for exactly the
    // same time. 4 s over 20 s against 8 s over 20 s is 0.2 / 0.4 = 0.5. Without a figure from
    // Chromium the result is 0.
    const auto ratio = [&browser](const Column &column) {
        const double ours = column.wallSeconds > 0 ? column.cpuSeconds / column.wallSeconds : 0;
        const double theirs = browser.elapsedSeconds > 0 ? browser.cpuSeconds / browser.elapsedSeconds : 0;
        return theirs > 0 ? ours / theirs : 0.0;
    };
    // Set only by the picked scene graph's column. If that one was not measured, it stays false
    // and the program ends with 1.
    bool met = false;
    for (const Column &column : shipped) {
        // The distance from the start of the vector is the column's position, which gives the
        // scene graph that was asked for. A run drawn with another one is not judged.
        if (!column.problem.isEmpty() || column.sceneGraph != sceneGraphs[&column - shipped.data()])
            continue;
        const bool counts = column.sceneGraph == pickedName;
        const double r = ratio(column);
        // A ratio of 0 means there is nothing to compare with, so it must not pass as a very low
        // cost.
        const bool held = browser.problem.isEmpty() && r > 0 && r <= cpuTarget;
        if (counts)
            met = held;
        std::printf("Korva TV (%s%s) %.2f s vs Chromium %.2f s CPU: ratio %.2f; target <= %.2f  %s\n",
                    qPrintable(column.sceneGraph), counts ? ", picked" : "", column.cpuSeconds,
                    browser.cpuSeconds, r, cpuTarget, counts ? (held ? "ok" : "MISSED") : "(for comparison)");
    }

    // For information only: nothing in this table changes the exit status.
    if (compare) {
        std::printf("== Ways of drawing the motion (CPU s over %d s, ratio to Chromium, frames per second, "
                    "CPU per frame, "
                    "look half-way through the motion against the shipped one)\n",
                    seconds);
        // value() gives an empty heading when --scene-graph left only one.
        std::printf("   %-70s %62s %62s\n", "", qPrintable(sceneGraphs.value(0)),
                    qPrintable(sceneGraphs.value(1)));
        for (const Variant &variant : variants) {
            std::printf("   %-70s",
                        qPrintable(QStringLiteral("%1: %2").arg(QLatin1StringView(variant.key),
                                                                QLatin1StringView(variant.description))));
            // Each child takes as long as a whole play, so the row's name is shown before its
            // first cell is ready.
            std::fflush(stdout);
            for (const QString &sceneGraph : sceneGraphs) {
                if (variant.openGlOnly && sceneGraph == u"software") {
                    std::printf(" %62s", "-");
                    continue;
                }
                // Named by scene graph and variant, such as opengl-layer.png, because each look is
                // compared with the shipped one on the same scene graph.
                const QString shot =
                    QDir(folder.path())
                        .filePath(
                            QStringLiteral("%1-%2.png").arg(sceneGraph, QLatin1StringView(variant.key)));
                const Column column =
                    runChild(sceneGraph, QLatin1StringView(variant.key), picture, seconds, shot);
                if (!shotsDir.isEmpty())
                    QFile::copy(shot, QDir(shotsDir).filePath(QFileInfo(shot).fileName()));
                const LookDifference look = difference(
                    shot, QDir(folder.path()).filePath(sceneGraph + QStringLiteral("-shipped.png")));
                QString cell;
                // Asked first, because a child that does not apply has no problem set and no
                // counts, and the last branch reads counts[0].
                if (column.notApplicable)
                    cell = QStringLiteral("not applicable");
                else if (!column.problem.isEmpty())
                    cell = column.problem;
                else
                    cell =
                        QStringLiteral("%1 s  %2  %3 fps  %4 ms/frame  %5")
                            .arg(column.cpuSeconds, 0, 'f', 2)
                            .arg(ratio(column), 0, 'f', 2)
                            .arg(column.wallSeconds > 0 ? column.counts[0] / column.wallSeconds : 0, 0, 'f',
                                 0)
                            .arg(column.counts[0] > 0 ? 1000 * column.cpuSeconds / column.counts[0] : 0, 0,
                                 'f', 1)
                            .arg(variant.key == std::string_view("shipped")
                                     ? QStringLiteral("the reference look")
                                 : look.largest < 0 ? QStringLiteral("look ?")
                                 : look.largest <= 8 ? QStringLiteral("same look (max %1)").arg(look.largest)
                                                     : QStringLiteral("look differs: %1 px, max %2")
                                                           .arg(look.pixels)
                                                           .arg(look.largest));
                std::printf(" %62s", qPrintable(cell));
                std::fflush(stdout);
            }
            std::printf("\n");
        }
    }
    return met ? 0 : 1;
#endif
}

#include "bench_slideshow.moc"
