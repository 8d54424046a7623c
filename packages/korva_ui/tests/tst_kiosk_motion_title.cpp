/*
 * Creates the QML types KioskMotionTitle and EditorialGradientPoster in one engine, parents them
 * to one exposed window and reads back their properties, their named children and a grabbed frame.
 * Slides are built in C++ by promo(), slideOf() and slideValue() and handed over as QVariant. An
 * entrance is followed through two readings, replayCount and progress. Plain QCOMPARE checks what
 * must hold within the same call, while the QTRY macros and settle() let the event loop turn for
 * what comes later. Engine, directory and window are shared by the test functions; each block
 * belongs to the function that made it and goes when that function returns.
 */
#include <cmath>
#include <memory>
#include <QPointer>
#include <QQmlComponent>
#include <QQmlEngine>
#include <QQuickItem>
#include <QQuickWindow>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QVariantAnimation>

#include <QtQml/qqmlextensionplugin.h>

#include "editorial_poster_backdrop.h"
#include "kiosk_slide.h"
#include "korva_fonts.h"
#include "qml_warning_support.h"

// A statically linked QML plugin has to be referenced from the executable, or the linker may drop
// it and the import of Korva.Ui would fail at run time.
Q_IMPORT_QML_PLUGIN(Korva_UiPlugin)

namespace {

// The base slide has every text, both icon names and the slideUp entrance. Tests copy it and
// change one or two fields, so a difference in the result comes from those fields.
KioskPromoBanner::Fields promo()
{
    KioskPromoBanner::Fields fields;
    fields.id = QStringLiteral("smash");
    fields.title = QStringLiteral("DOUBLE SMASH CHEDDAR");
    fields.subtitle = QStringLiteral("Deux steaks, cheddar fondu et notre sauce maison");
    fields.badgeText = QStringLiteral("Nouveau");
    fields.priceText = QStringLiteral("89 MAD");
    fields.badgeIcon = QStringLiteral("sparkles");
    fields.priceIcon = QStringLiteral("offer");
    fields.titleAnimation = QStringLiteral("slideUp");
    fields.gradientStartHex = QStringLiteral("#DC2626");
    fields.gradientEndHex = QStringLiteral("#7F1D1D");
    return fields;
}

// The arguments after the fields are the same for each slide made here, so two slides differ only
// by their fields.
KioskSlide slideOf(const KioskPromoBanner::Fields &fields)
{
    return KioskSlide::of(KioskPromoBanner(fields), RestaurantVisualIdentity(), 0, false);
}

// setProperty() takes a QVariant, so the value type is wrapped before it can reach a QML property.
QVariant slideValue(const KioskPromoBanner::Fields &fields)
{
    return QVariant::fromValue(slideOf(fields));
}

// QFont::pixelSize() is -1 for a font sized in points, so comparing it also shows that the QML
// sets a size in pixels.
int fontPixels(QQuickItem *text)
{
    return text->property("font").value<QFont>().pixelSize();
}

} // namespace

class TestKioskMotionTitle : public QObject {
    Q_OBJECT

    QQmlEngine m_engine;
    // Nothing is written here. The directory only gives the inline components a file URL as their
    // base, which also appears in their error messages.
    QTemporaryDir m_dir;
    QQuickWindow m_window;

    /// A text block with that slide and key from its first binding on, shown in the window.
    std::unique_ptr<QQuickItem> title(const KioskPromoBanner::Fields &fields, const QString &key,
                                      const QString &settings = QString())
    {
        QQmlComponent component(&m_engine);
        // The settings land inside the braces of the object, after the width, so a test passes
        // plain QML bindings separated by semicolons.
        component.setData(
            QStringLiteral("import QtQuick\nimport Korva.Ui\nKioskMotionTitle { width: 400; %1 }")
                .arg(settings)
                .toUtf8(),
            QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("title.qml"))));
        // Creation is split in two so that values can be set while the object exists but is not
        // complete yet.
        std::unique_ptr<QQuickItem> item(
            qobject_cast<QQuickItem *>(component.beginCreate(m_engine.rootContext())));
        // The pointer is null when the QML does not compile or its root is no QQuickItem. The
        // errors are printed, and a caller's QVERIFY then fails.
        if (!item) {
            qWarning() << component.errors();
            return item;
        }
        // Both values are in place before completeCreate(). With a plain create() the block would
        // complete on its default slide and key first, and these two assignments would arrive as
        // later changes, which the replay counts are sensitive to.
        item->setProperty("slide", slideValue(fields));
        item->setProperty("animationKey", key);
        component.completeCreate();
        // This sets the visual parent only; the unique_ptr stays the owner. On destruction the
        // item takes itself out of the window's content item.
        item->setParentItem(m_window.contentItem());
        return item;
    }
    // Creates an item in one step from a whole object declaration, unlike title(), which takes
    // only the settings. Properties set afterwards therefore arrive as changes on a completed
    // item.
    std::unique_ptr<QQuickItem> make(const QString &body)
    {
        QQmlComponent component(&m_engine);
        component.setData(QStringLiteral("import QtQuick\nimport Korva.Ui\n").append(body).toUtf8(),
                          QUrl::fromLocalFile(m_dir.filePath(QStringLiteral("test.qml"))));
        std::unique_ptr<QQuickItem> item(qobject_cast<QQuickItem *>(component.create()));
        if (!item) {
            qWarning() << component.errors();
            return item;
        }
        item->setParentItem(m_window.contentItem());
        return item;
    }
    // The search runs through the QObject tree at any depth, so hidden items are found too. The
    // object names in the QML are part of what these tests rely on, and a name that is not there
    // gives null.
    static QQuickItem *child(QObject *root, const char *objectName)
    {
        return root->findChild<QQuickItem *>(QLatin1StringView(objectName));
    }
    // A property that does not exist yields an invalid QVariant, which reads as 0 here and in
    // progress(), the same as an entrance that has not begun.
    static int replays(QQuickItem *item) { return item->property("replayCount").toInt(); }
    static double progress(QQuickItem *item) { return item->property("progress").toDouble(); }
    /// Delivers what was queued: a replay begins on the next turn of the event loop.
    static void settle()
    {
        // Tests call this before checking that something did not happen. Without it such a check
        // would pass merely because the queued replay had no chance to start.
        QCoreApplication::sendPostedEvents();
        QCoreApplication::processEvents();
    }

private Q_SLOTS:
    // A QML warning (a binding loop, a script error) fails the test function it shows in.
    void init() { QmlWarnings::failOnQmlWarnings(); }
    void cleanup() { QmlWarnings::failOnQmlWarnings(); }

    void initTestCase()
    {
        QVERIFY(m_dir.isValid());
        // The fonts come before any block is built: with a missing family Qt substitutes another
        // font, and line counts and heights would change with it.
        KorvaFonts::registerBundledFonts();
        // The engine looks for the module's qmldir under this resource path when a component says
        // import Korva.Ui.
        m_engine.addImportPath(QStringLiteral("qrc:/qt/qml"));
        // The window is larger than the blocks placed in it and has to be exposed, since later
        // tests depend on frames being made: one listens to afterAnimating, another grabs the
        // picture.
        m_window.resize(800, 600);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    void entranceRunsOnceShownAndReplaysForANewKey()
    {
        auto block = title(promo(), QStringLiteral("smash_0"),
                           QStringLiteral("entranceDuration: 80; reducedMotion: false"));
        QVERIFY(block);
        // Waits for the count first, because the run starts from the event loop and not inside
        // title().
        QTRY_COMPARE(replays(block.get()), 1);
        QTRY_COMPARE(progress(block.get()), 1.0);

        block->setProperty("animationKey", QStringLiteral("smash_1"));
        // Hidden at once, before the run begins: the new slide never shows its final look first.
        QCOMPARE(progress(block.get()), 0.0);
        QCOMPARE(child(block.get(), "kiosk_motion_title_motion")->opacity(), 0.0);
        QTRY_COMPARE(replays(block.get()), 2);
        QTRY_COMPARE(progress(block.get()), 1.0);
        // Checked again after the run has ended: one new key adds exactly one replay, from 1 to 2.
        QCOMPARE(replays(block.get()), 2);
    }

    void entranceWaitsUntilTheBlockIsShown()
    {
        auto block = title(promo(), QStringLiteral("smash_0"),
                           QStringLiteral("entranceDuration: 60; reducedMotion: false; visible: false"));
        QVERIFY(block);
        // Gives a wrongly queued entrance its chance to run, so that the zeros below mean the
        // hidden block is really waiting.
        settle();
        QCOMPARE(replays(block.get()), 0);
        QCOMPARE(progress(block.get()), 0.0);
        block->setVisible(true);
        QTRY_COMPARE(replays(block.get()), 1);
        QTRY_COMPARE(progress(block.get()), 1.0);
    }

    // The key stays smash_0 throughout; the changed titleAnimation of the slide is enough to start
    // a second run.
    void aNewTitleAnimationReplays()
    {
        auto block = title(promo(), QStringLiteral("smash_0"),
                           QStringLiteral("entranceDuration: 60; reducedMotion: false"));
        QTRY_COMPARE(progress(block.get()), 1.0);
        QCOMPARE(replays(block.get()), 1);
        KioskPromoBanner::Fields popping = promo();
        popping.titleAnimation = QStringLiteral("popImpact");
        block->setProperty("slide", slideValue(popping));
        // Read before the event loop turns: the reset happens inside setProperty(), just as it
        // does for a new key.
        QCOMPARE(progress(block.get()), 0.0);
        QTRY_COMPARE(replays(block.get()), 2);
        QTRY_COMPARE(progress(block.get()), 1.0);
    }

    // The counterpart of the test above: the slide value changes but key and titleAnimation do
    // not, so the texts must follow at once while the finished entrance stays finished.
    void newTextsOnTheSameSlideRedrawWithoutReplay()
    {
        auto block = title(promo(), QStringLiteral("smash_0"),
                           QStringLiteral("entranceDuration: 60; reducedMotion: false"));
        QTRY_COMPARE(progress(block.get()), 1.0);
        KioskPromoBanner::Fields edited = promo();
        edited.subtitle = QStringLiteral("Avec frites maison");
        edited.priceText = QStringLiteral("79 MAD");
        block->setProperty("slide", slideValue(edited));
        QCOMPARE(child(block.get(), "kiosk_motion_title_subtitle")->property("text").toString(),
                 QStringLiteral("Avec frites maison"));
        // A replay would only begin on a later turn, so the count is read after the queue has been
        // emptied.
        settle();
        QCOMPARE(replays(block.get()), 1);
        QCOMPARE(progress(block.get()), 1.0);
        QCOMPARE(child(block.get(), "kiosk_motion_title_motion")->opacity(), 1.0);
    }

    // Either change alone asks for a replay. Made in the same turn of the event loop they must
    // merge into one run, so the count goes from 1 to 2 and not to 3.
    void aKeyAndAnAnimationChangedTogetherReplayOnce()
    {
        auto block = title(promo(), QStringLiteral("smash_0"),
                           QStringLiteral("entranceDuration: 60; reducedMotion: false"));
        QTRY_COMPARE(progress(block.get()), 1.0);
        KioskPromoBanner::Fields next = promo();
        next.titleAnimation = QStringLiteral("fade");
        block->setProperty("slide", slideValue(next));
        block->setProperty("animationKey", QStringLiteral("smash_1"));
        // This does not pass on the old value: a change of animation or key drops progress to 0 at
        // once, so reaching 1.0 means that the new run has ended.
        QTRY_COMPARE(progress(block.get()), 1.0);
        settle();
        QCOMPARE(replays(block.get()), 2);
    }

    // Each row gives the vertical offset and the scale at progress 0. Only popImpact starts
    // scaled, at 0.88, and only the sliding entrances start lower. A name the block does not know,
    // here bounce, gets the 22 pixels of slideUp.
    void entranceStartsFromItsFirstFrame_data()
    {
        QTest::addColumn<QString>("animation");
        QTest::addColumn<double>("y");
        QTest::addColumn<double>("scale");
        QTest::newRow("slide up") << QStringLiteral("slideUp") << 22.0 << 1.0;
        QTest::newRow("shimmer") << QStringLiteral("shimmer") << 18.0 << 1.0;
        QTest::newRow("pop") << QStringLiteral("popImpact") << 0.0 << 0.88;
        QTest::newRow("fade") << QStringLiteral("fade") << 0.0 << 1.0;
        QTest::newRow("anything else slides up") << QStringLiteral("bounce") << 22.0 << 1.0;
    }
    void entranceStartsFromItsFirstFrame()
    {
        QFETCH(QString, animation);
        QFETCH(double, y);
        QFETCH(double, scale);
        KioskPromoBanner::Fields fields = promo();
        fields.titleAnimation = animation;
        // Long enough not to move between the checks; the run is never waited for.
        auto block = title(fields, QStringLiteral("smash_0"),
                           QStringLiteral("entranceDuration: 60000; reducedMotion: false"));
        QQuickItem *motion = child(block.get(), "kiosk_motion_title_motion");
        // No event loop has turned since title(), so these checks see the state before the first
        // frame.
        QCOMPARE(progress(block.get()), 0.0);
        QCOMPARE(motion->opacity(), 0.0);
        QCOMPARE(motion->y(), y);
        // Leaves room for rounding in the scale; QCOMPARE on doubles allows only about one part in
        // 10^12.
        QVERIFY(std::abs(motion->scale() - scale) < 1e-9);
        // Shows that the run does start, so the values above are the beginning of an entrance and
        // not a block standing still.
        QTRY_VERIFY(progress(block.get()) > 0);
    }

    // With reduced motion a replay is still counted for the first showing and for the new key, but
    // progress stays at 1.0 throughout. The count thus tells how often an entrance was asked for,
    // not how often something moved.
    void reducedMotionShowsTheFinalLookAtOnce()
    {
        KioskPromoBanner::Fields fields = promo();
        fields.titleAnimation = QStringLiteral("shimmer");
        auto block = title(fields, QStringLiteral("smash_0"),
                           QStringLiteral("entranceDuration: 400; reducedMotion: true"));
        QQuickItem *motion = child(block.get(), "kiosk_motion_title_motion");
        QQuickItem *sweep = child(block.get(), "kiosk_motion_title_sweep");
        // The signal is named by string because the sweep is known here only as a QQuickItem; the
        // spy looks it up in the meta object at run time.
        QSignalSpy sweeps(sweep, SIGNAL(showingChanged()));
        QCOMPARE(progress(block.get()), 1.0);
        QCOMPARE(motion->opacity(), 1.0);
        QCOMPARE(motion->y(), 0.0);
        QCOMPARE(motion->scale(), 1.0);
        QTRY_COMPARE(replays(block.get()), 1);

        block->setProperty("animationKey", QStringLiteral("smash_1"));
        // Read in the same call as the key change: here there must be no drop to 0, unlike with
        // motion allowed.
        QCOMPARE(progress(block.get()), 1.0);
        QTRY_COMPARE(replays(block.get()), 2);
        settle();
        QCOMPARE(progress(block.get()), 1.0);
        QVERIFY(!sweep->property("active").toBool());
        QVERIFY(!sweep->property("showing").toBool());
        QCOMPARE(sweeps.count(), 0);
    }

    // The run lasts a minute, so it is certainly under way when the setting changes. Progress has
    // to reach 1.0 inside setProperty(), without waiting for a frame.
    void reducedMotionDuringARunJumpsToItsEnd()
    {
        auto block = title(promo(), QStringLiteral("smash_0"),
                           QStringLiteral("entranceDuration: 60000; reducedMotion: false"));
        QTRY_VERIFY(progress(block.get()) > 0);
        QVERIFY(progress(block.get()) < 1);
        block->setProperty("reducedMotion", true);
        QCOMPARE(progress(block.get()), 1.0);
        QQuickItem *motion = child(block.get(), "kiosk_motion_title_motion");
        QCOMPARE(motion->opacity(), 1.0);
        QCOMPARE(motion->y(), 0.0);
        // Lets a still running animation tick once more; progress would fall below 1 again if the
        // run had not been stopped. Jumping to the end is not a replay, so the count stays 1.
        settle();
        QCOMPARE(progress(block.get()), 1.0);
        QCOMPARE(replays(block.get()), 1);
    }

    void shimmerSweepsOnlyDuringItsRun()
    {
        KioskPromoBanner::Fields fields = promo();
        fields.titleAnimation = QStringLiteral("shimmer");
        auto block = title(fields, QStringLiteral("smash_0"),
                           QStringLiteral("entranceDuration: 400; reducedMotion: false"));
        QQuickItem *sweep = child(block.get(), "kiosk_motion_title_sweep");
        bool swept = false;
        connect(sweep, &QQuickItem::visibleChanged, this, [] {});
        QSignalSpy sweeps(sweep, SIGNAL(showingChanged()));
        // The sweep shows for part of the run only, so looking at the end would miss it.
        // afterAnimating comes on the GUI thread for each frame and lets the lambda sample the
        // property there.
        QMetaObject::Connection watch = connect(&m_window, &QQuickWindow::afterAnimating, this, [&] {
            swept = swept || sweep->property("showing").toBool();
        });
        QTRY_COMPARE(progress(block.get()), 1.0);
        // The lambda refers to local variables while its context object outlives this function, so
        // the connection is cut before they go.
        disconnect(watch);
        QVERIFY(swept);
        // Across the content's own extent, not the width the block may take.
        QVERIFY(sweep->width() > 0 && sweep->width() < block->width());
        QVERIFY(!sweep->property("showing").toBool());
        QVERIFY(!sweep->property("active").toBool());
        // At least one change to showing and one back.
        QVERIFY(sweeps.count() >= 2);
    }

    void noSweepForTheOtherEntrances()
    {
        auto block = title(promo(), QStringLiteral("smash_0"),
                           QStringLiteral("entranceDuration: 200; reducedMotion: false"));
        QQuickItem *sweep = child(block.get(), "kiosk_motion_title_sweep");
        // Watches active rather than showing, which is set off before the run begins: for slideUp
        // the sweep may not even be made ready.
        QSignalSpy sweeps(sweep, SIGNAL(activeChanged()));
        QTRY_COMPARE(progress(block.get()), 1.0);
        QCOMPARE(sweeps.count(), 0);
    }

    // A run outliving its block would go on writing to a destroyed item. QPointer turns null when
    // its object is destroyed, which makes the end of the animation visible here.
    void theAnimationGoesWithTheBlock()
    {
        auto block = title(promo(), QStringLiteral("smash_0"),
                           QStringLiteral("entranceDuration: 60000; reducedMotion: false"));
        QTRY_VERIFY(progress(block.get()) > 0);
        QPointer<QVariantAnimation> run = block->findChild<QVariantAnimation *>();
        QVERIFY(run);
        QCOMPARE(run->state(), QAbstractAnimation::Running);
        // The null check follows directly, with no event loop in between, so the animation has to
        // be destroyed together with the block and not by a deferred delete.
        block.reset();
        QVERIFY(run.isNull());
    }

    void noChipRowWithoutABadgeOrAPrice()
    {
        KioskPromoBanner::Fields fields = promo();
        fields.badgeText.clear();
        fields.priceText.clear();
        // Reduced motion gives the final look right after creation, so this test and the following
        // ones on texts and sizes need no waiting.
        auto block = title(fields, QStringLiteral("smash_0"), QStringLiteral("reducedMotion: true"));
        QVERIFY(!child(block.get(), "kiosk_motion_title_chips")->isVisible());
        QQuickItem *heading = child(block.get(), "kiosk_motion_title_title");
        // The title moves up to the top: neither the row nor the gap below it may take space when
        // both texts are empty.
        QCOMPARE(heading->y(), 0.0);
        QVERIFY(heading->isVisible());
    }

    void badgeChipWithoutAGlyphWhenItNamesNone()
    {
        KioskPromoBanner::Fields fields = promo();
        fields.badgeIcon = QStringLiteral("none");
        auto block = title(fields, QStringLiteral("smash_0"), QStringLiteral("reducedMotion: true"));
        QQuickItem *badge = child(block.get(), "kiosk_motion_title_badge");
        QVERIFY(badge->isVisible());
        // Both chips name their parts glyph and label, so the search starts from the chip and not
        // from the block.
        QVERIFY(!child(badge, "glyph")->isVisible());
        QQuickItem *label = child(badge, "label");
        // The chip shows the text in capitals, while the slide was given Nouveau.
        QCOMPARE(label->property("text").toString(), QStringLiteral("NOUVEAU"));
        QCOMPARE(label->property("color").value<QColor>(), QColor(Qt::white));
        QQuickItem *price = child(block.get(), "kiosk_motion_title_price");
        QVERIFY(price->isVisible());
        QQuickItem *priceGlyph = child(price, "glyph");
        QVERIFY(priceGlyph->isVisible());
        // The icon key offer reaches the chip as the text local_offer: the glyph is an item with a
        // text, not an image.
        QCOMPARE(priceGlyph->property("text").toString(), QStringLiteral("local_offer"));
        const KioskSlide slide = slideOf(fields);
        QCOMPARE(child(price, "label")->property("color").value<QColor>(), slide.secondaryInk);
        QCOMPARE(child(price, "label")->property("font").value<QFont>().family(),
                 QStringLiteral("Korva Inter"));
    }

    // The layout's numbers must arrive in the QML items. As the height falls from unbounded to 60,
    // the subtitle goes first, then the chip row, while the title stays and only gets smaller and
    // shorter. The sizes of hidden texts are checked as well, so they keep a value: 10 pixels for
    // the subtitle at 80 and 60.
    void sizesReachTheTexts_data()
    {
        QTest::addColumn<double>("available");
        QTest::addColumn<int>("titlePixels");
        QTest::addColumn<int>("titleLines");
        QTest::addColumn<bool>("subtitle");
        QTest::addColumn<int>("subtitlePixels");
        QTest::addColumn<bool>("chips");
        QTest::addColumn<int>("badgePixels");
        QTest::newRow("unbounded") << qInf() << 32 << 4 << true << 16 << true << 12;
        QTest::newRow("100") << 100.0 << 14 << 4 << true << 10 << true << 8;
        QTest::newRow("80") << 80.0 << 13 << 2 << false << 10 << true << 8;
        QTest::newRow("60") << 60.0 << 13 << 2 << false << 10 << false << 8;
    }
    void sizesReachTheTexts()
    {
        QFETCH(double, available);
        QFETCH(int, titlePixels);
        QFETCH(int, titleLines);
        QFETCH(bool, subtitle);
        QFETCH(int, subtitlePixels);
        QFETCH(bool, chips);
        QFETCH(int, badgePixels);
        auto block = title(promo(), QStringLiteral("smash_0"), QStringLiteral("reducedMotion: true"));
        // Set on a finished block, so the sizes have to follow a change and not just the first
        // value.
        block->setProperty("availableHeight", available);
        QQuickItem *heading = child(block.get(), "kiosk_motion_title_title");
        QQuickItem *sub = child(block.get(), "kiosk_motion_title_subtitle");
        QCOMPARE(fontPixels(heading), titlePixels);
        QCOMPARE(heading->property("maximumLineCount").toInt(), titleLines);
        QVERIFY(heading->isVisible());
        QCOMPARE(sub->isVisible(), subtitle);
        QCOMPARE(fontPixels(sub), subtitlePixels);
        QCOMPARE(child(block.get(), "kiosk_motion_title_chips")->isVisible(), chips);
        QCOMPARE(fontPixels(child(child(block.get(), "kiosk_motion_title_badge"), "label")), badgePixels);
        if (std::isfinite(available))
            QVERIFY2(block->height() <= available, qPrintable(QString::number(block->height())));
        // The height follows the content's implicit height and does not stretch to the height
        // available.
        QCOMPARE(block->height(), block->implicitHeight());
    }

    void longTextsShrinkToTheHeightGiven()
    {
        KioskPromoBanner::Fields fields = promo();
        fields.title =
            QStringLiteral("GLACE ARTISANALE À LA VANILLE DE MADAGASCAR, CARAMEL BEURRE SALÉ, ÉCLATS DE "
                           "NOISETTES TORRÉFIÉES ET COPEAUX DE CHOCOLAT NOIR");
        fields.subtitle =
            QStringLiteral("Trois boules au choix, sauce chaude offerte tout l'après-midi pour toute "
                           "commande passée sur la borne avant dix-sept heures, du lundi au vendredi");
        auto block = title(fields, QStringLiteral("smash_0"), QStringLiteral("reducedMotion: true"));
        QVERIFY(block);
        // Narrower than the 400 from title(), so the long texts wrap onto more lines.
        block->setWidth(240);
        QQuickItem *heading = child(block.get(), "kiosk_motion_title_title");
        QQuickItem *sub = child(block.get(), "kiosk_motion_title_subtitle");
        // The natural height and line count are kept as the reference for the bounded pass and for
        // the return to no bound.
        const double unboundedHeight = block->height();
        const int unboundedLines = heading->property("lineCount").toInt();

        block->setProperty("availableHeight", 100.0);
        QVERIFY2(block->height() <= 100, qPrintable(QString::number(block->height())));
        QVERIFY(block->height() < unboundedHeight);
        QVERIFY(heading->property("lineCount").toInt() >= 1);
        // The title gives way by being cut short, while the subtitle stays with at most two lines.
        QVERIFY(heading->property("truncated").toBool());
        QVERIFY(sub->isVisible());
        QVERIFY(sub->property("lineCount").toInt() <= 2);
        // The shown lines end within the block.
        QVERIFY(sub->y() + sub->property("contentHeight").toDouble() <= block->height() + 0.5);

        // Taking the bound away must bring back exactly the first height and line count, so
        // nothing from the bounded pass may linger.
        block->setProperty("availableHeight", qInf());
        QCOMPARE(block->height(), unboundedHeight);
        QCOMPARE(heading->property("lineCount").toInt(), unboundedLines);
    }

    // The expected x is the poster's width plus the overhang minus the glyph's size. At full size
    // that is 600 + 26 - 280 = 346, so the right edge lies at 626, 26 past the poster; in compact
    // form it is 504, with the right edge at 614. A negative y puts the glyph above the top edge.
    void posterGlyphSticksOutPastTheTopRightCorner_data()
    {
        QTest::addColumn<bool>("compact");
        QTest::addColumn<double>("size");
        QTest::addColumn<double>("x");
        QTest::addColumn<double>("y");
        QTest::newRow("full") << false << 280.0 << 600 + 26 - 280.0 << -18.0;
        QTest::newRow("compact") << true << 110.0 << 600 + 14 - 110.0 << -10.0;
    }
    void posterGlyphSticksOutPastTheTopRightCorner()
    {
        QFETCH(bool, compact);
        QFETCH(double, size);
        QFETCH(double, x);
        QFETCH(double, y);
        auto poster = make(QStringLiteral("EditorialGradientPoster { width: 600; height: 300 }"));
        QVERIFY(poster);
        poster->setProperty("compact", compact);
        KioskPromoBanner::Fields fields = promo();
        // This category gives the slide a glyph. The isEmpty() check further down makes sure of
        // it, since two empty texts would compare equal as well.
        fields.linkedCategory = QStringLiteral("Pizza");
        const KioskSlide slide = slideOf(fields);
        poster->setProperty("slide", QVariant::fromValue(slide));
        QQuickItem *glyph = child(poster.get(), "editorial_poster_glyph");
        QCOMPARE(glyph->x(), x);
        QCOMPARE(glyph->y(), y);
        QCOMPARE(glyph->width(), size);
        QCOMPARE(glyph->height(), size);
        QCOMPARE(fontPixels(glyph), int(size));
        QCOMPARE(glyph->property("text").toString(), slide.posterGlyph);
        QVERIFY(!slide.posterGlyph.isEmpty());
        // rgb() leaves the alpha out, so the white and the opacity are checked apart. The
        // tolerance covers an alpha kept in 8 bits: 0.08 becomes 20/255, about 0.0784.
        const QColor colour = glyph->property("color").value<QColor>();
        QCOMPARE(colour.rgb(), QColor(Qt::white).rgb());
        QVERIFY(std::abs(colour.alphaF() - 0.08) < 0.005);
    }

    void posterDrawsItsPictureOnScreen()
    {
        auto poster = make(QStringLiteral("EditorialGradientPoster { width: 400; height: 300 }"));
        const KioskSlide slide = slideOf(promo());
        poster->setProperty("slide", QVariant::fromValue(slide));
        // Painted again in C++ with the same size and colours, as the reference for what the scene
        // shows.
        const QImage expected = EditorialPosterBackdrop::render(QSize(400, 300), slide.gradientStart,
                                                                slide.gradientMiddle, slide.gradientEnd);
        // The poster sits at the window's origin, so a pixel of the frame is compared with the
        // same pixel of the picture, which assumes a device pixel ratio of 1. The other tests'
        // blocks are gone by now and cover nothing. Each channel may differ by 2 for rounding on
        // the way through the scene.
        const QImage frame = m_window.grabWindow().convertToFormat(QImage::Format_RGB32);
        QVERIFY(!frame.isNull());
        // Away from the glyph: the picture as painted, corner to corner.
        for (const QPoint &p : {QPoint(0, 0), QPoint(399, 299), QPoint(0, 299), QPoint(200, 150)}) {
            const QRgb shown = frame.pixel(p);
            const QRgb painted = expected.pixel(p);
            QVERIFY2(std::abs(qRed(shown) - qRed(painted)) <= 2 &&
                         std::abs(qGreen(shown) - qGreen(painted)) <= 2 &&
                         std::abs(qBlue(shown) - qBlue(painted)) <= 2,
                     qPrintable(QStringLiteral("(%1, %2)").arg(p.x()).arg(p.y())));
        }
        // Ties the top left corner to the slide's own start colour; the loop alone would also pass
        // if the reference picture were painted with wrong colours.
        QCOMPARE(QColor(frame.pixel(0, 0)).red(), slide.gradientStart.red());
    }
};

// Creates the application object that the window and the fonts need, then runs the slots. The moc
// file is included because the Q_OBJECT class is declared in a source file.
QTEST_MAIN(TestKioskMotionTitle)
#include "tst_kiosk_motion_title.moc"
