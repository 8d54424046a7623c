/*
 * Checks the rules that turn promotional banners into slides and fit them to the screen, by value
 * and without drawing anything. Several tests run the same chain: Fields holding the values under
 * test become a banner, KioskSlide::of derives a slide from it, and the slide's fields are
 * compared. Beside the banner, of() takes the visual identity, the slide's index and whether its
 * picture is animated. The rest ask KioskSlideDeck whether a replaced deck may play on,
 * KioskDiaporamaLayout for sizes and insets, and KioskDiaporamaState for the motion's easing
 * curve.
 */
#include <cmath>
#include <limits>
#include <QTest>

#include "kiosk_diaporama_layout.h"
#include "kiosk_diaporama_state.h"
#include "kiosk_slide.h"

namespace {

// fields is a copy of the caller's, so setting the id and moving from it leaves the caller's value
// as it was. An id already in fields is overwritten.
KioskPromoBanner banner(const QString &id, KioskPromoBanner::Fields fields = {})
{
    fields.id = id;
    return KioskPromoBanner(std::move(fields));
}

constexpr double unbounded = std::numeric_limits<double>::infinity();

} // namespace

class TestKioskSlideshowRules : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void emptyDeckPlaysTheBuiltInSlides()
    {
        const KioskSlideDeck deck;
        QCOMPARE(deck.count(), 3);
        // The visual key joins id, index and image path with underscores; this built-in slide has
        // no picture, so its key ends in a bare underscore. The animation key leaves the path out,
        // so another picture under the same id and index changes the first key but not the second.
        const KioskSlide first = KioskSlide::of(deck.effectiveSlides().first(), deck.identity, 0, false);
        QCOMPARE(first.visualKey, QStringLiteral("promo_signature_menu_0_"));
        QCOMPARE(first.animationKey, QStringLiteral("promo_signature_menu_0"));
    }

    // A show goes on when the number of slides is unchanged and the first slide keeps its id,
    // duration, fit and transition. A new title on the first slide does not interrupt it, nor does
    // another banner in second place. The fields copied from a each differ from it in one value,
    // so a failing row points at the field responsible.
    void replacementContinuesTheShow_data()
    {
        QTest::addColumn<QList<KioskPromoBanner>>("before");
        QTest::addColumn<QList<KioskPromoBanner>>("after");
        QTest::addColumn<bool>("continues");
        const KioskPromoBanner a = banner(QStringLiteral("a"));
        const KioskPromoBanner b = banner(QStringLiteral("b"));
        KioskPromoBanner::Fields retitled = a.fields();
        retitled.title = QStringLiteral("Nouveau titre");
        KioskPromoBanner::Fields longer = a.fields();
        longer.durationSeconds = 9;
        KioskPromoBanner::Fields contained = a.fields();
        contained.mediaFit = QStringLiteral("contain");
        KioskPromoBanner::Fields sliding = a.fields();
        sliding.transitionStyle = QStringLiteral("slide");
        QTest::newRow("both empty") << QList<KioskPromoBanner>{} << QList<KioskPromoBanner>{} << true;
        QTest::newRow("same first, other second") << QList{a, b} << QList{a, a} << true;
        QTest::newRow("first retitled") << QList{a, b} << QList{KioskPromoBanner(retitled), b} << true;
        QTest::newRow("another first") << QList{a, b} << QList{b, a} << false;
        QTest::newRow("first longer") << QList{a, b} << QList{KioskPromoBanner(longer), b} << false;
        QTest::newRow("first contained") << QList{a, b} << QList{KioskPromoBanner(contained), b} << false;
        QTest::newRow("first slides in") << QList{a, b} << QList{KioskPromoBanner(sliding), b} << false;
        QTest::newRow("one more slide") << QList{a, b} << QList{a, b, b} << false;
        QTest::newRow("slides to none") << QList{a} << QList<KioskPromoBanner>{} << false;
    }
    void replacementContinuesTheShow()
    {
        QFETCH(QList<KioskPromoBanner>, before);
        QFETCH(QList<KioskPromoBanner>, after);
        QFETCH(bool, continues);
        QCOMPARE(KioskSlideDeck(after, {}).continuesFrom(KioskSlideDeck(before, {})), continues);
    }

    // An unknown name falls back to ZoomFade. kenBurns enters as a plain fade, because its motion
    // is a separate flag on the slide, checked in the next test. A scale of 1 and a shift of 0
    // mean that the slide does not move in.
    void transitionAndEntranceByName_data()
    {
        QTest::addColumn<QString>("style");
        QTest::addColumn<KioskSlide::Transition>("transition");
        QTest::addColumn<double>("enterScale");
        QTest::addColumn<double>("enterShift");
        QTest::newRow("fade") << "fade" << KioskSlide::Transition::Fade << 1.0 << 0.0;
        QTest::newRow("kenBurns") << "kenBurns" << KioskSlide::Transition::Fade << 1.0 << 0.0;
        QTest::newRow("slide") << "slide" << KioskSlide::Transition::Slide << 1.0 << 0.1;
        QTest::newRow("zoomFade") << "zoomFade" << KioskSlide::Transition::ZoomFade << 1.06 << 0.0;
        QTest::newRow("unknown") << "spin" << KioskSlide::Transition::ZoomFade << 1.06 << 0.0;
    }
    void transitionAndEntranceByName()
    {
        QFETCH(QString, style);
        QFETCH(KioskSlide::Transition, transition);
        QFETCH(double, enterScale);
        QFETCH(double, enterShift);
        KioskPromoBanner::Fields fields;
        fields.transitionStyle = style;
        const KioskSlide slide = KioskSlide::of(banner(QStringLiteral("s"), fields), {}, 0, false);
        QCOMPARE(slide.transition, transition);
        QCOMPARE(slide.enterScale(), enterScale);
        QCOMPARE(slide.enterShift(), enterShift);
    }

    // Ken Burns motion needs four things at once: the kenBurns transition, a picture, one that is
    // not animated, and a fit other than contain. The poster is dimmed behind the picture for
    // contain and fitWidth, two fits that can leave part of it uncovered. An unknown fit counts as
    // cover.
    void mediaDecidesFitMotionAndPoster_data()
    {
        QTest::addColumn<QString>("imagePath");
        QTest::addColumn<QString>("fit");
        QTest::addColumn<QString>("transition");
        QTest::addColumn<bool>("animated");
        QTest::addColumn<QString>("shownFit");
        QTest::addColumn<bool>("kenBurns");
        QTest::addColumn<bool>("dimmedPoster");
        QTest::newRow("cover picture") << "a.jpg"
                                       << "cover"
                                       << "kenBurns" << false << "cover" << true << false;
        QTest::newRow("unknown fit covers") << "a.jpg"
                                            << "stretch"
                                            << "kenBurns" << false << "cover" << true << false;
        QTest::newRow("fill") << "a.jpg"
                              << "fill"
                              << "kenBurns" << false << "fill" << true << false;
        QTest::newRow("contain") << "a.jpg"
                                 << "contain"
                                 << "kenBurns" << false << "contain" << false << true;
        QTest::newRow("fit width") << "a.jpg"
                                   << "fitWidth"
                                   << "kenBurns" << false << "fitWidth" << true << true;
        QTest::newRow("animated") << "a.gif"
                                  << "cover"
                                  << "kenBurns" << true << "cover" << false << false;
        QTest::newRow("fading") << "a.jpg"
                                << "cover"
                                << "fade" << false << "cover" << false << false;
        // A path of blanks counts as no picture, yet the visual key keeps the blanks as given.
        QTest::newRow("no picture") << "  "
                                    << "cover"
                                    << "kenBurns" << false << "cover" << false << false;
    }
    void mediaDecidesFitMotionAndPoster()
    {
        QFETCH(QString, imagePath);
        QFETCH(QString, fit);
        QFETCH(QString, transition);
        QFETCH(bool, animated);
        QFETCH(QString, shownFit);
        QFETCH(bool, kenBurns);
        QFETCH(bool, dimmedPoster);
        KioskPromoBanner::Fields fields;
        fields.imagePath = imagePath;
        fields.mediaFit = fit;
        fields.transitionStyle = transition;
        const KioskSlide slide = KioskSlide::of(banner(QStringLiteral("s"), fields), {}, 2, animated);
        QCOMPARE(slide.mediaFit, shownFit);
        QCOMPARE(slide.kenBurns, kenBurns);
        QCOMPARE(slide.dimsPosterBehindMedia && slide.hasMedia, dimmedPoster);
        QCOMPARE(slide.visualKey, QStringLiteral("s_2_") + imagePath);
    }

    void mediaAlignmentByName_data()
    {
        QTest::addColumn<QString>("alignment");
        QTest::addColumn<int>("flags");
        QTest::newRow("top") << "top" << int(Qt::AlignTop | Qt::AlignHCenter);
        QTest::newRow("bottom") << "bottom" << int(Qt::AlignBottom | Qt::AlignHCenter);
        // A horizontal name such as left is not understood and gives the centre.
        QTest::newRow("anything else") << "left" << int(Qt::AlignCenter);
    }
    void mediaAlignmentByName()
    {
        QFETCH(QString, alignment);
        QFETCH(int, flags);
        QCOMPARE(KioskSlide::mediaAlignmentOf(alignment), flags);
    }

    // Seconds become milliseconds held between 3000 and 20000: 1 s is raised to 3 s and 60 s is
    // cut to 20 s.
    void durationIsClamped_data()
    {
        QTest::addColumn<qint64>("seconds");
        QTest::addColumn<int>("milliseconds");
        QTest::newRow("one") << qint64(1) << 3000;
        QTest::newRow("six") << qint64(6) << 6000;
        QTest::newRow("sixty") << qint64(60) << 20000;
    }
    void durationIsClamped()
    {
        QFETCH(qint64, seconds);
        QFETCH(int, milliseconds);
        KioskPromoBanner::Fields fields;
        fields.durationSeconds = seconds;
        QCOMPARE(KioskSlide::of(banner(QStringLiteral("s"), fields), {}, 0, false).durationMs, milliseconds);
    }

    // The default row fits factors of 0.65, 0.45 and 1.5: 0.48 × 0.65 = 0.312, 0.48 × 0.45 = 0.216
    // and 0.48 × 1.5 = 0.72. The other rows sit on limits. No darkness still leaves 0.12, 0.08 and
    // 0.32. At 1.0 the middle, 0.3825, is 0.45 × 0.85, as for a darkness stopped at 0.85, while
    // top and bottom are held at 0.55 and 0.88, below what the factors give.
    void overlayFollowsTheDarkness_data()
    {
        QTest::addColumn<double>("darkness");
        QTest::addColumn<double>("top");
        QTest::addColumn<double>("middle");
        QTest::addColumn<double>("bottom");
        QTest::newRow("none") << 0.0 << 0.12 << 0.08 << 0.32;
        QTest::newRow("default") << 0.48 << 0.312 << 0.216 << 0.72;
        QTest::newRow("beyond the most") << 1.0 << 0.55 << 0.3825 << 0.88;
    }
    void overlayFollowsTheDarkness()
    {
        QFETCH(double, darkness);
        QFETCH(double, top);
        QFETCH(double, middle);
        QFETCH(double, bottom);
        KioskPromoBanner::Fields fields;
        fields.overlayDarkness = darkness;
        const KioskSlide slide = KioskSlide::of(banner(QStringLiteral("s"), fields), {}, 0, false);
        QVERIFY(qFuzzyCompare(slide.overlayTopOpacity, top));
        QVERIFY(qFuzzyCompare(slide.overlayMiddleOpacity, middle));
        QVERIFY(qFuzzyCompare(slide.overlayBottomOpacity, bottom));
    }

    void posterGlyphAndChips()
    {
        KioskPromoBanner::Fields dessert;
        dessert.linkedCategory.emplace(QStringLiteral("Desserts"));
        dessert.badgeText = QStringLiteral("🔥🔥");
        const KioskSlide withCategory = KioskSlide::of(banner(QStringLiteral("d"), dessert), {}, 0, false);
        QCOMPARE(withCategory.posterGlyph,
                 RestaurantVisualIdentity().iconForCategory(QStringLiteral("Desserts")).name);
        // Rules out the fallback: without this line the check above would also pass if Desserts
        // merely gave the brand's emblem.
        QVERIFY(withCategory.posterGlyph != RestaurantVisualIdentity().brandEmblemIcon().name);
        // A badge made only of emoji gives no chip.
        QVERIFY(withCategory.badgeText.isEmpty());
        QVERIFY(!withCategory.hasChips());

        // The emoji is dropped together with the blank after it, and the rest is put in capitals,
        // accent included. An icon named none gives an empty one, a subtitle of blanks counts as
        // no subtitle, and without a category the glyph is the brand's emblem.
        KioskPromoBanner::Fields plain;
        plain.badgeText = QStringLiteral("🔥 nouveauté");
        plain.priceText = QStringLiteral("59,00 DH");
        plain.badgeIcon = QStringLiteral("none");
        plain.subtitle = QStringLiteral("   ");
        const KioskSlide slide = KioskSlide::of(banner(QStringLiteral("p"), plain), {}, 0, false);
        QCOMPARE(slide.posterGlyph, RestaurantVisualIdentity().brandEmblemIcon().name);
        QCOMPARE(slide.badgeText, QStringLiteral("NOUVEAUTÉ"));
        QVERIFY(slide.badgeIcon.isEmpty());
        QVERIFY(slide.hasChips());
        QVERIFY(!slide.hasSubtitle());
        QCOMPARE(slide.gradientMiddle, KioskSlide::mix(slide.gradientStart, slide.gradientEnd, 0.55));
    }

    // Compact comes from a request or from the space: 640 × 280 and 459 × 700 are compact by size,
    // while unbounded space is not. The drift does not simply follow compact: the two rows made
    // compact by their size keep 18, and the requested one gets 6.
    void layoutForTheSpace_data()
    {
        QTest::addColumn<double>("width");
        QTest::addColumn<double>("height");
        QTest::addColumn<bool>("requested");
        QTest::addColumn<int>("slides");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<double>("textWidth");
        QTest::addColumn<double>("dotHeight");
        QTest::addColumn<double>("drift");
        QTest::newRow("wide stage") << 1872.0 << 860.0 << false << 3 << false << 720.0 << 6.0 << 18.0;
        QTest::newRow("280 high") << 640.0 << 280.0 << false << 3 << true << 320.0 << 4.0 << 18.0;
        QTest::newRow("narrow") << 459.0 << 700.0 << false << 3 << true << 320.0 << 4.0 << 18.0;
        QTest::newRow("requested, unbounded")
            << unbounded << unbounded << true << 3 << true << 320.0 << 4.0 << 6.0;
        QTest::newRow("unbounded") << unbounded << unbounded << false << 3 << false << 720.0 << 6.0 << 18.0;
    }
    void layoutForTheSpace()
    {
        QFETCH(double, width);
        QFETCH(double, height);
        QFETCH(bool, requested);
        QFETCH(int, slides);
        QFETCH(bool, compact);
        QFETCH(double, textWidth);
        QFETCH(double, dotHeight);
        QFETCH(double, drift);
        const KioskDiaporamaLayout layout =
            KioskDiaporamaLayout::forSpace(width, height, requested, QMarginsF(48, 40, 48, 48), slides);
        QCOMPARE(layout.compact, compact);
        QCOMPARE(layout.textMaxWidth, textWidth);
        QCOMPARE(layout.dotHeight, dotHeight);
        QCOMPARE(layout.selectedDotWidth, compact ? 18.0 : 30.0);
        QCOMPARE(layout.dotWidth, compact ? 6.0 : 9.0);
        QCOMPARE(layout.dotSideSpace, compact ? 5.0 : 7.0);
        QCOMPARE(layout.dotLift, compact ? 8.0 : 12.0);
        QCOMPARE(layout.kenBurnsDrift, drift);
        QVERIFY(layout.showsDots);
        // A single slide has nothing to page through, so the same space must then hide the dots.
        QVERIFY(!KioskDiaporamaLayout::forSpace(width, height, requested, {}, 1).showsDots);
    }

    // QMarginsF lists left, top, right, bottom. At 300 high the padding is kept; in the rows of
    // 280 and below it is squeezed into limits. Large padding comes down to 28 at the sides and 20
    // on top, or 14 on top at a height of 100, and padding of 2 grows to 10 and 6. The bottom also
    // makes room for the dots: at 280 it is 36 with them and 20 without.
    void textInsetsOfALowPlayer_data()
    {
        QTest::addColumn<double>("height");
        QTest::addColumn<QMarginsF>("padding");
        QTest::addColumn<bool>("dots");
        QTest::addColumn<QMarginsF>("insets");
        const QMarginsF large(48, 40, 48, 48);
        QTest::newRow("tall keeps the padding") << 300.0 << large << true << large;
        QTest::newRow("280 with dots") << 280.0 << large << true << QMarginsF(28, 20, 28, 36);
        QTest::newRow("280 without dots") << 280.0 << large << false << QMarginsF(28, 20, 28, 20);
        QTest::newRow("100 with dots") << 100.0 << large << true << QMarginsF(28, 14, 28, 24);
        QTest::newRow("small padding grows")
            << 280.0 << QMarginsF(2, 2, 2, 2) << true << QMarginsF(10, 6, 10, 22);
        QTest::newRow("tiny without dots")
            << 40.0 << QMarginsF(2, 2, 2, 2) << false << QMarginsF(10, 6, 10, 8);
    }
    void textInsetsOfALowPlayer()
    {
        QFETCH(double, height);
        QFETCH(QMarginsF, padding);
        QFETCH(bool, dots);
        QFETCH(QMarginsF, insets);
        QCOMPARE(KioskDiaporamaLayout::textInsetsFor(height, padding, dots), insets);
    }

    void kenBurnsEasesInAndOut()
    {
        QCOMPARE(KioskDiaporamaState::kenBurnsEase(0), 0.0);
        QCOMPARE(KioskDiaporamaState::kenBurnsEase(1), 1.0);
        QVERIFY(std::abs(KioskDiaporamaState::kenBurnsEase(0.5) - 0.5) < 0.01);
        // Slow at both ends.
        QVERIFY(KioskDiaporamaState::kenBurnsEase(0.1) < 0.05);
        QVERIFY(KioskDiaporamaState::kenBurnsEase(0.9) > 0.95);
        // Steps through the curve in hundredths: a value below the one before would make the
        // picture move back for a moment. Starting from 0 matches the value at 0 checked above.
        double previous = 0;
        for (int step = 1; step <= 100; ++step) {
            const double value = KioskDiaporamaState::kenBurnsEase(step / 100.0);
            QVERIFY(value >= previous);
            previous = value;
        }
    }
};

// QTEST_GUILESS_MAIN creates just a QCoreApplication, so these tests run without a display.
QTEST_GUILESS_MAIN(TestKioskSlideshowRules)
#include "tst_kiosk_slideshow_rules.moc"
