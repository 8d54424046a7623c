/*
 * Pins KorvaEasing's curves and the frames that KioskTitleEntranceFrame::at() builds for a
 * progress from 0 to 1. The easings are held against fixed numbers and against Qt's own Bézier
 * curve; the half-way frame expectations are derived from those same numbers, so a changed curve
 * shows up in both groups. The frame tests look at the start, the middle and the end of an
 * entrance, then at the light that sweeps across during the shimmer. A slot with a _data() partner
 * runs once per row and fetches its columns by name and type, so the two must change together.
 */
#include <QEasingCurve>
#include <QTest>

#include "kiosk_title_entrance_frame.h"
#include "korva_easing.h"

using Animation = KioskSlide::TitleAnimation;

namespace {

/// Qt's own cubic Bézier easing, to hold the easings against.
double qtBezier(double x1, double y1, double x2, double y2, double t)
{
    // The spline starts at (0, 0) by itself and has to end at (1, 1), so the two control points
    // are the only free values, as in CSS.
    QEasingCurve curve(QEasingCurve::BezierSpline);
    curve.addCubicBezierSegment(QPointF(x1, y1), QPointF(x2, y2), QPointF(1, 1));
    return curve.valueForProgress(t);
}

bool near(double actual, double expected, double tolerance = 1e-4)
{
    // The tolerance is absolute and inclusive. A NaN makes the comparison false, so a broken
    // calculation fails instead of slipping through.
    return std::abs(actual - expected) <= tolerance;
}

} // namespace

class TestKioskTitleEntranceFrame : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void easingsFollowTheirCurves_data()
    {
        // The number picks the easing in easingsFollowTheirCurves(): 0 is easeOut, 1 is
        // easeOutBack and any other value falls through to easeOutCubic.
        QTest::addColumn<int>("curve");
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("value");
        // Values of CSS's cubic-bezier() for the same control points.
        QTest::newRow("ease-out, start") << 0 << 0.0 << 0.0;
        QTest::newRow("ease-out, half-way") << 0 << 0.5 << 0.684643;
        QTest::newRow("ease-out, end") << 0 << 1.0 << 1.0;
        QTest::newRow("ease-out-back, start") << 1 << 0.0 << 0.0;
        // This value lies above 1 on purpose: clamping the result of the easing, rather than its
        // input, would break this row.
        QTest::newRow("ease-out-back, half-way, past 1") << 1 << 0.5 << 1.067553;
        QTest::newRow("ease-out-back, end") << 1 << 1.0 << 1.0;
        QTest::newRow("ease-out-cubic, start") << 2 << 0.0 << 0.0;
        QTest::newRow("ease-out-cubic, half-way") << 2 << 0.5 << 0.875094;
        QTest::newRow("ease-out-cubic, end") << 2 << 1.0 << 1.0;
        // Progress outside 0 to 1 is held to the nearer end: -0.5 gives 0 and 1.5 gives 1, with no
        // extrapolation of the curve.
        QTest::newRow("before the start holds at 0") << 2 << -0.5 << 0.0;
        QTest::newRow("past the end holds at 1") << 1 << 1.5 << 1.0;
    }
    void easingsFollowTheirCurves()
    {
        QFETCH(int, curve);
        QFETCH(double, t);
        QFETCH(double, value);
        const double actual = curve == 0   ? KorvaEasing::easeOut(t)
                              : curve == 1 ? KorvaEasing::easeOutBack(t)
                                           : KorvaEasing::easeOutCubic(t);
        QVERIFY2(near(actual, value, 1e-5), qPrintable(QString::number(actual, 'f', 6)));
    }

    void easingsAgreeWithQtsBezierEasing()
    {
        // Each row is x1, y1, x2, y2, in the order of the curve numbers above: ease-out,
        // ease-out-back, ease-out-cubic. They go straight into cubicBezier(), so this checks the
        // solver and not the control points that the named easings use.
        const double curves[3][4] = {{0, 0, 0.58, 1}, {0.175, 0.885, 0.32, 1.275}, {0.215, 0.61, 0.355, 1}};
        for (const auto &c : curves) {
            for (int i = 0; i <= 20; ++i) {
                const double t = i / 20.0;
                const double mine = KorvaEasing::cubicBezier(c[0], c[1], c[2], c[3], t);
                // The tolerance is 200 times wider than in easingsFollowTheirCurves(): this is a
                // check of the shape at 21 points, while the fixed values there hold the
                // precision.
                QVERIFY2(near(mine, qtBezier(c[0], c[1], c[2], c[3], t), 2e-3),
                         qPrintable(QStringLiteral("t %1: %2").arg(t).arg(mine)));
            }
        }
    }

    // Finds the peak by sampling 1001 evenly spaced points. The strict comparison keeps the first
    // of equal samples, so the position found is the earliest one at the highest value.
    void easeOutBackOvershootsAndSettles()
    {
        double highest = 0;
        double at = 0;
        for (int i = 0; i <= 1000; ++i) {
            const double value = KorvaEasing::easeOutBack(i / 1000.0);
            if (value > highest) {
                highest = value;
                at = i / 1000.0;
            }
        }
        QVERIFY2(near(highest, 1.08686, 1e-4), qPrintable(QString::number(highest)));
        // The peak has to come about two thirds of the way through, which leaves the last third
        // for settling back to 1.
        QVERIFY(at > 0.6 && at < 0.67);
        QCOMPARE(KorvaEasing::easeOutBack(1), 1.0);
    }

    void everyEntranceStartsHiddenAndEndsAtRest_data()
    {
        QTest::addColumn<Animation>("animation");
        QTest::addColumn<bool>("compact");
        QTest::addColumn<double>("startScale");
        QTest::addColumn<double>("startOffset");
        // Only the two entrances that move have a compact row, since compact shortens the starting
        // offset: 22 becomes 10 for the slide and 18 becomes 8 for the shimmer.
        QTest::newRow("slide up") << Animation::SlideUp << false << 1.0 << 22.0;
        QTest::newRow("slide up, compact") << Animation::SlideUp << true << 1.0 << 10.0;
        QTest::newRow("fade") << Animation::Fade << false << 1.0 << 0.0;
        // The pop is the one entrance that starts smaller than its final size; it stays in place,
        // so its offset is 0.
        QTest::newRow("pop") << Animation::PopImpact << false << 0.88 << 0.0;
        QTest::newRow("shimmer") << Animation::Shimmer << false << 1.0 << 18.0;
        QTest::newRow("shimmer, compact") << Animation::Shimmer << true << 1.0 << 8.0;
    }
    void everyEntranceStartsHiddenAndEndsAtRest()
    {
        QFETCH(Animation, animation);
        QFETCH(bool, compact);
        QFETCH(double, startScale);
        QFETCH(double, startOffset);
        const KioskTitleEntranceFrame start = KioskTitleEntranceFrame::at(animation, 0, compact);
        // QCOMPARE on doubles allows only a relative difference, which is nothing at all next to
        // 0. The comparisons with 0.0 here therefore demand an exact zero.
        QCOMPARE(start.opacity, 0.0);
        QVERIFY(near(start.scale, startScale, 1e-12));
        QCOMPARE(start.offsetY, startOffset);
        QCOMPARE(start.sweepOpacity, 0.0);

        // Exactly at rest: nothing is left of the entrance.
        const KioskTitleEntranceFrame end = KioskTitleEntranceFrame::at(animation, 1, compact);
        QCOMPARE(end.opacity, 1.0);
        QCOMPARE(end.scale, 1.0);
        QCOMPARE(end.offsetY, 0.0);
        QCOMPARE(end.sweepOpacity, 0.0);
        QVERIFY(!end.sweeping());
    }

    void halfWayThroughEachEntrance_data()
    {
        QTest::addColumn<Animation>("animation");
        QTest::addColumn<double>("opacity");
        QTest::addColumn<double>("scale");
        QTest::addColumn<double>("offsetY");
        // slideUp and shimmer: ease-out-cubic(0.5) = 0.875094; fade: ease-out(0.5) = 0.684643;
        // pop: ease-out(0.7) = 0.870423, scale 0.88 + 0.12 × ease-out-back(0.5) = 1.008106.
        QTest::newRow("slide up") << Animation::SlideUp << 0.875094 << 1.0 << (1 - 0.875094) * 22;
        // The fade neither moves nor scales, so its scale and offset are already the resting
        // values half-way.
        QTest::newRow("fade") << Animation::Fade << 0.684643 << 1.0 << 0.0;
        QTest::newRow("pop") << Animation::PopImpact << 0.870423 << 1.008106 << 0.0;
        QTest::newRow("shimmer") << Animation::Shimmer << 0.875094 << 1.0 << (1 - 0.875094) * 18;
    }
    void halfWayThroughEachEntrance()
    {
        QFETCH(Animation, animation);
        QFETCH(double, opacity);
        QFETCH(double, scale);
        QFETCH(double, offsetY);
        const KioskTitleEntranceFrame frame = KioskTitleEntranceFrame::at(animation, 0.5, false);
        QVERIFY2(near(frame.opacity, opacity, 1e-5), qPrintable(QString::number(frame.opacity, 'f', 6)));
        QVERIFY2(near(frame.scale, scale, 1e-5), qPrintable(QString::number(frame.scale, 'f', 6)));
        // The expected offset multiplies a value rounded to six decimals by up to 22, so a
        // rounding error of 0.0000005 can grow to 0.000011. That is more than the 1e-5 used for
        // opacity and scale, hence the wider tolerance.
        QVERIFY2(near(frame.offsetY, offsetY, 1e-4), qPrintable(QString::number(frame.offsetY, 'f', 6)));
        QCOMPARE(frame.sweeping(), animation == Animation::Shimmer);
    }

    void popIsFullyOpaqueBeforeItsEnd()
    {
        // min(1, 1.4 t): opaque from t = 1/1.4 while the scale still settles.
        const KioskTitleEntranceFrame frame = KioskTitleEntranceFrame::at(Animation::PopImpact, 0.75, false);
        // 1.4 × 0.75 is 1.05, which is held to 1 before the easing, while the scale at 0.75 is
        // still above its resting size.
        QCOMPARE(frame.opacity, 1.0);
        QVERIFY(frame.scale > 1);
    }

    void sweepCrossesTheBlockBrightestHalfWay_data()
    {
        QTest::addColumn<double>("t");
        QTest::addColumn<double>("position");
        QTest::addColumn<double>("opacity");
        // The position runs in a straight line from -0.6 to 1.6, that is -0.6 + 2.2 t: 0.25 gives
        // -0.05 and 0.75 gives 1.05. It starts and ends outside 0 to 1, the span of the block.
        QTest::newRow("before the run") << 0.0 << -0.6 << 0.0;
        // The opacity during the run is 0.28 × (1 - 1.6 × |t - 0.5|): at 0.25 that is 0.28 × 0.6.
        // Near the ends it is still about 0.2 of the peak, so it jumps to and from the exact 0 at
        // t = 0 and t = 1 rather than fading out to it.
        QTest::newRow("just started") << 0.001 << -0.5978 << 0.28 * (1 - 1.6 * 0.499);
        QTest::newRow("a quarter") << 0.25 << -0.05 << 0.28 * 0.6;
        QTest::newRow("half-way") << 0.5 << 0.5 << 0.28;
        QTest::newRow("three quarters") << 0.75 << 1.05 << 0.28 * 0.6;
        QTest::newRow("over") << 1.0 << 1.6 << 0.0;
    }
    void sweepCrossesTheBlockBrightestHalfWay()
    {
        QFETCH(double, t);
        QFETCH(double, position);
        QFETCH(double, opacity);
        const KioskTitleEntranceFrame frame = KioskTitleEntranceFrame::at(Animation::Shimmer, t, false);
        QVERIFY2(near(frame.sweepPosition, position, 1e-9), qPrintable(QString::number(frame.sweepPosition)));
        QVERIFY2(near(frame.sweepOpacity, opacity, 1e-9), qPrintable(QString::number(frame.sweepOpacity)));
        QCOMPARE(frame.sweeping(), opacity > 0);
        // Checks the steps between the rows as well: no hundredth strictly inside the run may be
        // brighter than the middle.
        for (int i = 1; i < 100; ++i)
            QVERIFY(KioskTitleEntranceFrame::sweepOpacityAt(i / 100.0) <=
                    KioskTitleEntranceFrame::sweepOpacityAt(0.5));
    }

    void onlyTheShimmerSweeps()
    {
        // The list is written out by hand, so a further entrance without a sweep has to be added
        // here to be covered.
        for (Animation animation : {Animation::SlideUp, Animation::Fade, Animation::PopImpact}) {
            const KioskTitleEntranceFrame frame = KioskTitleEntranceFrame::at(animation, 0.5, false);
            QCOMPARE(frame.sweepOpacity, 0.0);
        }
    }
};

QTEST_APPLESS_MAIN(TestKioskTitleEntranceFrame)
#include "tst_kiosk_title_entrance_frame.moc"
