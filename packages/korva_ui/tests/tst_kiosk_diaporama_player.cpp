/*
 * Plays KioskDiaporamaPlayer in a shown window and compares what its KioskDiaporamaState reports
 * with the items on screen. player() creates the QML item around a deck, shows it in the shared
 * window and waits for the first slide; the tests then read the state through stateOf() and find
 * items by object name. One engine, one temporary folder and one window serve the whole run, so
 * initTestCase() has to prepare them first. The time scale turns slide durations into milliseconds
 * a test can wait for, while tests that need the show to hold still use scale 1 with slides of
 * several seconds.
 */
#include <functional>
#include <memory>
#include <QFile>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

#include <QtQml/qqmlextensionplugin.h>

#include "item_tree.h"
#include "kiosk_diaporama_state.h"
#include "kiosk_slide.h"
#include "korva_fonts.h"
#include "qml_warning_support.h"

// In a static build the linker may drop a plugin that nothing refers to, and `import Korva.Ui` in
// the player's QML would then fail. This macro supplies the reference.
Q_IMPORT_QML_PLUGIN(Korva_UiPlugin)

namespace {

// The title is derived from the id, and the picture is set only when one is given, so a slide
// without a picture keeps the initial value from Fields. The defaults, kenBurns with cover, are
// the combination for which a still picture zooms.
KioskPromoBanner slide(const QString &id, qint64 seconds = 6, const QString &imagePath = {},
                       const QString &transition = QStringLiteral("kenBurns"),
                       const QString &fit = QStringLiteral("cover"))
{
    KioskPromoBanner::Fields fields;
    fields.id = id;
    fields.title = QStringLiteral("Titre ") + id;
    fields.durationSeconds = seconds;
    if (!imagePath.isEmpty())
        fields.imagePath = imagePath;
    fields.transitionStyle = transition;
    fields.mediaFit = fit;
    return KioskPromoBanner(fields);
}

// Ids follow the position, s0, s1 and so on. Two calls with the same arguments therefore describe
// the same show, which equivalentListLeavesTheShowAlone() builds on.
QList<KioskPromoBanner> slides(int count, qint64 seconds = 6)
{
    QList<KioskPromoBanner> list;
    for (int i = 0; i < count; ++i)
        list.append(slide(QStringLiteral("s%1").arg(i), seconds));
    return list;
}

/// Answers every media path with the file it was told about.
class FixedResolver : public QObject {
    Q_OBJECT
public:
    QString file;
    // Invokable, so it can be called by name through the meta-object; the player receives the
    // resolver as a plain QObject pointer.
    Q_INVOKABLE QString resolveMediaPath(const QString &) const { return file; }
};

} // namespace

class TestKioskDiaporamaPlayer : public QObject {
    Q_OBJECT

    QQmlEngine m_engine;
    // Holds the pictures the tests write and serves as the base folder of the inline player.qml.
    // It is deleted together with the test object.
    QTemporaryDir m_dir;
    // Callback run by noteEntry(). It is set while slidesEnterByTheirTransition() watches a slide
    // enter and captures that test's locals by reference, so it has to be emptied before they go
    // out of scope.
    std::function<void()> m_entry;
    QQuickWindow m_window;

    /// A player filling a window of that size; `time` scales every slide duration.
    std::unique_ptr<QQuickItem> player(const QList<KioskPromoBanner> &list, QSize size = QSize(960, 540),
                                       double time = 0.01, bool reduced = false)
    {
        m_window.resize(size);
        QQmlComponent component(&m_engine);
        component.setData(QByteArrayLiteral("import QtQuick\nimport Korva.Ui\nKioskDiaporamaPlayer {}"),
                          QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("player.qml"))));
        // Creation is split in two so that the properties can be set between beginCreate() and
        // completeCreate(). The unique_ptr owns the item from here on.
        std::unique_ptr<QQuickItem> item(
            qobject_cast<QQuickItem *>(component.beginCreate(m_engine.rootContext())));
        if (!item) {
            qWarning() << component.errors();
            return item;
        }
        // Initial properties replace the declarations' bindings, which completing would evaluate.
        component.setInitialProperties(
            item.get(), {{QStringLiteral("deck"), QVariant::fromValue(KioskSlideDeck(list, {}))},
                         {QStringLiteral("timeScale"), time},
                         {QStringLiteral("reducedMotion"), reduced},
                         {QStringLiteral("paddingLeft"), 48},
                         {QStringLiteral("paddingTop"), 40},
                         {QStringLiteral("paddingRight"), 48},
                         {QStringLiteral("paddingBottom"), 48}});
        // Size and window are in place before completion, so the first layout already works with
        // the final geometry. The parent item is a visual parent; ownership stays with the
        // unique_ptr.
        item->setSize(QSizeF(size));
        item->setParentItem(m_window.contentItem());
        component.completeCreate();
        // The first slide is built when the player is first polished.
        if (!QTest::qWaitFor([&] { return shownSlide(item.get()) != nullptr; }))
            qWarning("The player built no slide");
        // A wait that times out is logged and the item is returned all the same, which leaves the
        // failure to the calling test's own checks.
        return item;
    }
    // The pointer is valid as long as the player lives; disposingStopsEverything() checks that the
    // state is destroyed with it.
    static KioskDiaporamaState *stateOf(QQuickItem *player)
    {
        return player->property("state").value<KioskDiaporamaState *>();
    }
    // Swaps the whole deck on a running player. Whether the show restarts or carries on is decided
    // behind the property, which is what the list tests examine.
    static void setDeck(QQuickItem *player, const QList<KioskPromoBanner> &list)
    {
        player->setProperty("deck", QVariant::fromValue(KioskSlideDeck(list, {})));
    }
    static QQuickItem *named(QQuickItem *root, const QString &name)
    {
        return KorvaItemTree::firstItemNamed(root, name);
    }
    // Null until the first slide is built, which is the condition player() waits for. Comparing
    // two results tells whether the slide item was replaced or left in place.
    static QQuickItem *shownSlide(QQuickItem *player)
    {
        return named(player, QStringLiteral("kiosk_diaporama_switch"))
            ->property("current")
            .value<QQuickItem *>();
    }

public Q_SLOTS:
    // Kept out of the private slots, because QTest would run it there as a test of its own. It is
    // a real slot because the string-based connect in slidesEnterByTheirTransition() looks it up
    // by name.
    void noteEntry()
    {
        if (m_entry)
            m_entry();
    }

private Q_SLOTS:
    // QTest calls init() before and cleanup() after every test function, once per row for the
    // data-driven ones.
    void init() { QmlWarnings::failOnQmlWarnings(); }
    void cleanup() { QmlWarnings::failOnQmlWarnings(); }

    // Runs once before the tests. The import path points at the resources from which Korva.Ui is
    // loaded, and the window has to be exposed because slides are built during polishing, which
    // belongs to rendering a frame.
    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        KorvaFonts::registerBundledFonts();
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    // An empty deck falls back to three built-in slides. Waiting for 1, 2 and then 0 shows both
    // the order and the wrap from the last slide to the first.
    void emptyListPlaysTheBuiltInSlides()
    {
        auto shown = player({});
        KioskDiaporamaState *state = stateOf(shown.get());
        QCOMPARE(state->count(), 3);
        QVERIFY(named(shown.get(), QStringLiteral("kiosk_diaporama_dot_2")));
        QTRY_COMPARE(state->currentIndex(), 1);
        QTRY_COMPARE(state->currentIndex(), 2);
        QTRY_COMPARE(state->currentIndex(), 0);
        // Read as the first slide comes back, not after the start: a slow start may already have left it.
        QCOMPARE(state->current().visualKey, QStringLiteral("promo_signature_menu_0_"));
        QVERIFY(state->advancePending());
        // The built-in slides bring their own durations, so the expected interval is computed from
        // the current one: a slide of 6000 ms would give 60 ms.
        QCOMPARE(state->advanceIntervalMs(), qRound(state->current().durationMs * 0.01));
    }

    // With nothing to advance to, the dots are hidden and no timer is pending, yet the picture's
    // zoom still plays.
    void oneSlideStaysWithoutDotsOrTimer()
    {
        const QString picture = m_dir.filePath(QStringLiteral("one.png"));
        QImage(64, 36, QImage::Format_RGB32).save(picture);
        auto shown = player({slide(QStringLiteral("only"), 6, picture)}, QSize(960, 540), 0.01);
        KioskDiaporamaState *state = stateOf(shown.get());
        QVERIFY(!named(shown.get(), QStringLiteral("kiosk_diaporama_dots"))->isVisible());
        QVERIFY(!state->advancePending());
        // The picture zooms once over its 60 ms and rests at the end.
        QVERIFY(state->kenBurnsRunning());
        QTRY_VERIFY(!state->kenBurnsRunning());
        QCOMPARE(state->kenBurnsProgress(), 1.0);
        QVERIFY(qFuzzyCompare(state->kenBurnsScale(), 1.08));
        QQuickItem *media = named(shown.get(), QStringLiteral("kiosk_diaporama_media"));
        QTRY_VERIFY(qFuzzyCompare(media->scale(), 1.08));
        // The zoom ends with an offset as well: at full progress x is half of 18, that is 9.
        QCOMPARE(media->x(), 0.5 * 18);
        QCOMPARE(state->currentIndex(), 0);
    }

    void twoSlidesAlternateAndTheCurrentDotRestarts()
    {
        auto shown = player(slides(2, 6), QSize(960, 540), 0.05);
        KioskDiaporamaState *state = stateOf(shown.get());
        // 6 s is 6000 ms, and 6000 × 0.05 gives 300 ms.
        QCOMPARE(state->advanceIntervalMs(), 300);
        QTRY_COMPARE(state->currentIndex(), 1);
        // Waiting for the return to slide 0 means its 300 ms have just begun, which leaves time to
        // click before the timer moves on.
        QTRY_COMPARE(state->currentIndex(), 0);

        // Pressing the dot of the slide shown starts it again: same slide, a fresh start and timer.
        const int starts = state->slideStarts();
        QQuickItem *dot = named(shown.get(), QStringLiteral("kiosk_diaporama_dot_0"));
        QVERIFY(dot);
        // The click is sent to the window, so the dot's centre has to be converted from item to
        // scene coordinates.
        const QPointF centre = dot->mapToScene(QPointF(dot->width() / 2, dot->height() / 2));
        QTest::mouseClick(&m_window, Qt::LeftButton, {}, centre.toPoint());
        // The index is 0 before and after the click, so the count of starts is what reveals the
        // restart.
        QCOMPARE(state->slideStarts(), starts + 1);
        QCOMPARE(state->currentIndex(), 0);
        QCOMPARE(state->advanceIntervalMs(), 300);

        // A remote's OK on a focused dot jumps to its slide.
        QQuickItem *second = named(shown.get(), QStringLiteral("kiosk_diaporama_dot_1"));
        // Key events go to the item with active focus, so the dot needs it before the key is sent
        // to the window.
        second->forceActiveFocus();
        QTest::keyClick(&m_window, Qt::Key_Space);
        QCOMPARE(state->currentIndex(), 1);
        // Labels count from one: the dot at index 1 reads "Diapositive 2".
        QCOMPARE(second->property("text").toString(), QStringLiteral("Diapositive 2"));
    }

    // At scale 0.01 an interval of 30 ms stands for 3 s and 200 ms for 20 s. One second is thus
    // raised to the lower bound and a minute cut to the upper one.
    void durationsAreClamped_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<int>("interval");
        QTest::newRow("one second") << qint64(1) << 30;
        QTest::newRow("a minute") << qint64(60) << 200;
    }
    void durationsAreClamped()
    {
        QFETCH(qint64, seconds);
        QFETCH(int, interval);
        auto shown = player(slides(2, seconds), QSize(960, 540), 0.01);
        // Both slides last equally long, so the interval is the same even if the show has already
        // advanced.
        QCOMPARE(stateOf(shown.get())->advanceIntervalMs(), interval);
    }

    // The zoom runs for a still picture that covers its box. Each other row breaks one of these
    // conditions, and the resolver row does so where the slide's own path gives no hint.
    void noKenBurnsForMovingOrContainedPictures_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("fit");
        QTest::addColumn<bool>("viaResolver");
        QTest::addColumn<bool>("kenBurns");
        QTest::newRow("still picture") << "still.png"
                                       << "cover" << false << true;
        QTest::newRow("animated GIF") << "loop.gif"
                                      << "cover" << false << false;
        QTest::newRow("contained picture") << "still.png"
                                           << "contain" << false << false;
        QTest::newRow("resolved to a moving WebP") << "clip.webp"
                                                   << "cover" << true << false;
    }
    void noKenBurnsForMovingOrContainedPictures()
    {
        QFETCH(QString, name);
        QFETCH(QString, fit);
        QFETCH(bool, viaResolver);
        QFETCH(bool, kenBurns);
        const QString file = m_dir.filePath(name);
        QFile out(file);
        QVERIFY(out.open(QIODevice::WriteOnly));
        if (name.endsWith(u".webp")) {
            // A VP8X chunk (its 10 bytes, the animation flag set) and then the ANIM chunk's tag.
            static const char animated[] = "RIFF\x1a\0\0\0WEBPVP8X\x0a\0\0\0\x02\0\0\0\0\0\0\0\0\0ANIM";
            // The array contains zero bytes, so its length has to come from sizeof, less the
            // terminating zero of the literal.
            out.write(animated, sizeof(animated) - 1);
        } else {
            // The GIF row gets PNG data too, so it counts as moving because of its name and not
            // because of its frames.
            QImage(64, 36, QImage::Format_RGB32).save(&out, "PNG");
        }
        out.close();
        // Declared before the player and therefore destroyed after it, even when a failed check
        // returns early.
        FixedResolver resolver;
        resolver.file = file;
        // Through the resolver the slide names a media file the master knows; the name says nothing.
        auto shown =
            player({slide(QStringLiteral("m"), 6, viaResolver ? QStringLiteral("media/brand/promo") : file,
                          QStringLiteral("kenBurns"), fit)},
                   QSize(960, 540), 1);
        if (viaResolver)
            shown->setProperty("resolver", QVariant::fromValue<QObject *>(&resolver));
        KioskDiaporamaState *state = stateOf(shown.get());
        // The resolver is set after the first slide has started. Going to slide 0 starts it again,
        // so the checks below read a decision made with the resolver in place.
        state->goToSlide(0);
        QCOMPARE(state->current().kenBurns, kenBurns);
        QCOMPARE(state->kenBurnsRunning(), kenBurns);
        if (fit == u"contain") {
            QQuickItem *dim = named(shownSlide(shown.get()), QStringLiteral("kiosk_diaporama_poster_dim"));
            QVERIFY(dim);
            QVERIFY(dim->isVisible());
        }
        shown.reset();
    }

    // Slides of 20 s at full speed will not advance by themselves here, so each change of index
    // comes from the test.
    void replacedListKeepsAValidPosition()
    {
        auto shown = player(slides(6, 20), QSize(960, 540), 1);
        KioskDiaporamaState *state = stateOf(shown.get());
        state->goToSlide(4);
        QCOMPARE(state->currentIndex(), 4);
        const int starts = state->slideStarts();
        // Position 4 does not exist among three slides, so the show goes back to 0, and that
        // counts as a new start.
        setDeck(shown.get(), slides(3, 20));
        QCOMPARE(state->currentIndex(), 0);
        QCOMPARE(state->slideStarts(), starts + 1);
        QVERIFY(state->advancePending());

        // An index past the end wraps around: 34 modulo 3 is 1.
        state->goToSlide(4 + 3 * 10);
        QCOMPARE(state->currentIndex(), 1);
        setDeck(shown.get(), slides(6, 20));
        state->goToSlide(4);
        // Five slides still contain position 4, so it is kept although the durations changed from
        // 20 s to 7 s.
        setDeck(shown.get(), slides(5, 7));
        QCOMPARE(state->currentIndex(), 4);
        // The key joins the slide's id and its index, here s4 and 4.
        QCOMPARE(state->current().animationKey, QStringLiteral("s4_4"));
    }

    // A deck that differs in a title alone must not restart the show, otherwise editing a text
    // would make the screen jump.
    void equivalentListLeavesTheShowAlone()
    {
        auto shown = player(slides(3, 20), QSize(960, 540), 1);
        KioskDiaporamaState *state = stateOf(shown.get());
        // Kept to compare pointers later: the same item proves that the slide was not rebuilt.
        QQuickItem *before = shownSlide(shown.get());
        const int starts = state->slideStarts();
        QList<KioskPromoBanner> retitled = slides(3, 20);
        KioskPromoBanner::Fields fields = retitled[1].fields();
        fields.title = QStringLiteral("Autre");
        retitled[1] = KioskPromoBanner(fields);
        setDeck(shown.get(), retitled);
        QCOMPARE(state->slideStarts(), starts);
        QVERIFY(state->advancePending());
        QCOMPARE(shownSlide(shown.get()), before);

        auto empty = player({}, QSize(960, 540), 1);
        KioskDiaporamaState *emptyState = stateOf(empty.get());
        const int emptyStarts = emptyState->slideStarts();
        // The same holds for the built-in slides: neither a second empty deck nor an empty one
        // with a default RestaurantVisualIdentity starts them again.
        setDeck(empty.get(), {});
        empty->setProperty("deck", QVariant::fromValue(KioskSlideDeck({}, RestaurantVisualIdentity())));
        QCOMPARE(emptyState->slideStarts(), emptyStarts);
    }

    void lowPlayerTakesTheCompactLayout()
    {
        auto shown = player(slides(3), QSize(640, 280), 1);
        const QVariant layout = shown->property("layout");
        QQuickItem *title = named(shown.get(), QStringLiteral("kiosk_diaporama_title"));
        QVERIFY(title);
        QVERIFY(title->property("compact").toBool());
        QCOMPARE(title->width(), 320.0);
        QQuickItem *dot = named(shown.get(), QStringLiteral("kiosk_diaporama_dot_0"));
        // The dot stays 44 high for pressing, although the pill drawn inside it measures 4.
        QCOMPARE(dot->height(), 44.0);
        // The selected dot: 18 long and 4 high in the compact layout.
        QQuickItem *pill = dot->property("contentItem").value<QQuickItem *>()->childItems().first();
        QCOMPARE(pill->height(), 4.0);
        // The width is waited for because the pill grows to it by animation; with reduced motion
        // it is there at once.
        QTRY_COMPARE(pill->width(), 18.0);
        // Insets clamped for a low player: the bottom at most 0.24 × 280.
        const QRectF box =
            title->parentItem()->mapRectToItem(shown.get(), title->parentItem()->boundingRect());
        QCOMPARE(box.bottom(), 280.0 - 36);
        // player() asks for paddings of 48 left, 40 top and 48 bottom; in this low player they
        // come out as 28, 20 and 36.
        QCOMPARE(box.left(), 28.0);
        QCOMPARE(box.top(), 20.0);
    }

    // The first slide would normally zoom and the second would slide in from the side. With
    // reduced motion both have to be at their final values straight away.
    void reducedMotionRemovesEveryAnimation()
    {
        const QString picture = m_dir.filePath(QStringLiteral("calm.png"));
        QImage(64, 36, QImage::Format_RGB32).save(picture);
        auto shown = player({slide(QStringLiteral("a"), 6, picture),
                             slide(QStringLiteral("b"), 6, {}, QStringLiteral("slide"))},
                            QSize(960, 540), 1, true);
        KioskDiaporamaState *state = stateOf(shown.get());
        QVERIFY(!state->kenBurnsRunning());
        QCOMPARE(state->kenBurnsScale(), 1.0);
        QQuickItem *title = named(shown.get(), QStringLiteral("kiosk_diaporama_title"));
        QCOMPARE(title->property("progress").toDouble(), 1.0);
        QQuickItem *switcher = named(shown.get(), QStringLiteral("kiosk_diaporama_switch"));
        state->goToSlide(1);
        // The new slide may still appear a moment later, so its arrival is waited for. The checks
        // after it do not wait, because an animation would show up there.
        QTRY_COMPARE(shownSlide(shown.get())->property("slide").value<KioskSlide>().animationKey,
                     QStringLiteral("b_1"));
        QVERIFY(!switcher->property("transitioning").toBool());
        QCOMPARE(shownSlide(shown.get())->x(), 0.0);
        QCOMPARE(shownSlide(shown.get())->opacity(), 1.0);
        QCOMPARE(title->property("progress").toDouble(), 1.0);
        QQuickItem *pill = named(shown.get(), QStringLiteral("kiosk_diaporama_dot_1"))
                               ->property("contentItem")
                               .value<QQuickItem *>()
                               ->childItems()
                               .first();
        QCOMPARE(pill->width(), 30.0);
    }

    // The values are those of the incoming slide at its first moment: shifted by 96, enlarged to
    // 1.06, or merely transparent, which all three rows share.
    void slidesEnterByTheirTransition_data()
    {
        QTest::addColumn<QString>("transition");
        QTest::addColumn<double>("startX");
        QTest::addColumn<double>("startScale");
        QTest::newRow("slide") << "slide" << 96.0 << 1.0;
        QTest::newRow("zoomFade") << "zoomFade" << 0.0 << 1.06;
        QTest::newRow("fade") << "fade" << 0.0 << 1.0;
    }
    void slidesEnterByTheirTransition()
    {
        QFETCH(QString, transition);
        QFETCH(double, startX);
        QFETCH(double, startScale);
        // The transition is given to the second slide, since the slide coming in decides how the
        // change looks.
        auto shown = player({slide(QStringLiteral("a"), 20), slide(QStringLiteral("b"), 20, {}, transition)},
                            QSize(960, 540), 1);
        KioskDiaporamaState *state = stateOf(shown.get());
        QQuickItem *outgoing = shownSlide(shown.get());
        QQuickItem *switcher = named(shown.get(), QStringLiteral("kiosk_diaporama_switch"));
        // Where the incoming slide starts, seen at the moment it enters.
        QPointF start(-1, -1);
        // Minus one is no possible result, so the comparisons fail if the callback never runs.
        double startOpacity = -1;
        connect(switcher, SIGNAL(currentChanged()), this, SLOT(noteEntry()));
        m_entry = [&] {
            QQuickItem *entered = shownSlide(shown.get());
            // The point is used as a pair: its x holds the position and its y holds the scale.
            // Both are read inside the signal because a polling wait would notice the slide after
            // the animation had moved it.
            start = QPointF(entered->x(), entered->scale());
            startOpacity = entered->opacity();
        };
        state->goToSlide(1);
        QTRY_VERIFY(shownSlide(shown.get()) != outgoing);
        m_entry = nullptr;
        disconnect(switcher, SIGNAL(currentChanged()), this, SLOT(noteEntry()));
        QQuickItem *incoming = shownSlide(shown.get());
        QCOMPARE(start.x(), startX);
        QCOMPARE(start.y(), startScale);
        QCOMPARE(startOpacity, 0.0);
        QVERIFY(switcher->property("transitioning").toBool());
        // The slide leaving goes the way the new one came from.
        QTRY_VERIFY(outgoing->opacity() < 0.9);
        // Checked for the sliding row alone, as the two others start at 0; the scale check below
        // likewise concerns zoomFade.
        if (startX > 0)
            QVERIFY(outgoing->x() > 0);
        if (startScale > 1)
            QVERIFY(outgoing->scale() > 1);
        QTRY_VERIFY(!switcher->property("transitioning").toBool());
        QCOMPARE(incoming->x(), 0.0);
        QCOMPARE(incoming->scale(), 1.0);
        QCOMPARE(incoming->opacity(), 1.0);
    }

    // Disposing twice must do no harm, and a disposed state ignores goToSlide(), so the index
    // stays at 0.
    void disposingStopsEverything()
    {
        auto shown = player(slides(2), QSize(960, 540), 1);
        KioskDiaporamaState *state = stateOf(shown.get());
        QVERIFY(state->advancePending());
        state->dispose();
        state->dispose();
        QVERIFY(!state->advancePending());
        QVERIFY(!state->kenBurnsRunning());
        state->goToSlide(1);
        QCOMPARE(state->currentIndex(), 0);
        // The guarded pointer turns null when the object is destroyed, which shows that the state
        // goes with its player.
        QPointer<KioskDiaporamaState> guard(state);
        shown.reset();
        QVERIFY(guard.isNull());
    }

    // While hidden, the player has no pending timer and drops a jump instead of remembering it.
    // Showing it again sets the timer going.
    void offScreenNothingRuns()
    {
        auto shown = player(slides(2), QSize(960, 540), 1);
        KioskDiaporamaState *state = stateOf(shown.get());
        shown->setVisible(false);
        QVERIFY(!state->advancePending());
        state->goToSlide(1);
        QCOMPARE(state->currentIndex(), 0);
        shown->setVisible(true);
        QVERIFY(state->advancePending());
    }
};

// Creates a GUI application, which the window needs. The moc file is included below because the
// Q_OBJECT classes are defined in this source file.
QTEST_MAIN(TestKioskDiaporamaPlayer)
#include "tst_kiosk_diaporama_player.moc"
