/*
 * Runs a stepped cycle on real timers of a few milliseconds and checks the order of its steps, its
 * progress, its stop and its rest. The cycle tests set the steps and times first, then start it
 * and wait in the event loop, since a step can come only while events are processed. Steps are
 * recorded through stepChanged, with the value read back inside the slot. The hold and timing
 * tests call static functions and need no waiting.
 */
#include <QSignalSpy>
#include <QTest>

#include "korva_pairing_layout.h"
#include "korva_stepped_cycle.h"

/// The stepped cycle behind the pairing screen's endless motions, and the timings they use.
class TestKorvaSteppedCycle : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void holds_data()
    {
        QTest::addColumn<int>("step");
        QTest::addColumn<int>("hold");
        QTest::newRow("the first") << 0 << 50;
        QTest::newRow("one in the middle") << 2 << 50;
        // Of four steps the last has index 3, so the 400 ms rest is added to its own 50 ms: 450.
        QTest::newRow("the last: with the rest") << 3 << 450;
    }
    void holds()
    {
        QFETCH(int, step);
        QFETCH(int, hold);
        QCOMPARE(KorvaSteppedCycle::holdMs(step, 4, 50, 400), hold);
    }

    void stepsRoundAndRound()
    {
        KorvaSteppedCycle cycle;
        cycle.setSteps(3);
        cycle.setStepMs(5);
        QList<int> seen;
        connect(&cycle, &KorvaSteppedCycle::stepChanged, this, [&] { seen.append(cycle.step()); });
        QCOMPARE(cycle.step(), 0);
        cycle.setRunning(true);
        QVERIFY(cycle.isRunning());
        // More than five steps may have come by the time this is checked, so just the first five
        // are compared below.
        QTRY_VERIFY(seen.size() >= 5);
        QCOMPARE(seen.mid(0, 5), QList<int>({1, 2, 0, 1, 2}));
    }

    void progressGoesFromTheFirstToTheLast()
    {
        KorvaSteppedCycle cycle;
        cycle.setSteps(5);
        cycle.setStepMs(5);
        QList<double> seen;
        connect(&cycle, &KorvaSteppedCycle::stepChanged, this, [&] { seen.append(cycle.progress()); });
        QCOMPARE(cycle.progress(), 0.0);
        cycle.setRunning(true);
        QTRY_VERIFY(seen.size() >= 5);
        // Progress is the step over the last index: with 5 steps, step 1 gives 1 / 4 = 0.25 and
        // step 4 gives 1.0, then the wrap gives 0.0.
        QCOMPARE(seen.mid(0, 5), QList<double>({0.25, 0.5, 0.75, 1.0, 0.0}));
    }

    void stoppedItIsBackAtTheFirstAndStill()
    {
        KorvaSteppedCycle cycle;
        cycle.setSteps(4);
        cycle.setStepMs(5);
        cycle.setRunning(true);
        // The cycle has to be away from the first step, or stopping would have no move to report.
        QTRY_VERIFY(cycle.step() >= 2);
        QSignalSpy stepped(&cycle, &KorvaSteppedCycle::stepChanged);
        cycle.setRunning(false);
        QCOMPARE(cycle.step(), 0);
        QCOMPARE(stepped.size(), 1);
        // Six step times long: a timer still running would add further signals to the single one
        // for the jump back.
        QTest::qWait(30);
        QCOMPARE(stepped.size(), 1);
        QCOMPARE(cycle.step(), 0);
    }

    void theLastStepHoldsTheRest()
    {
        KorvaSteppedCycle cycle;
        cycle.setSteps(2);
        cycle.setStepMs(5);
        // With a minute of rest the 30 ms wait ends inside the last hold; at 5 ms a step the cycle
        // would have moved on.
        cycle.setRestMs(60'000);
        cycle.setRunning(true);
        QTRY_COMPARE(cycle.step(), 1);
        QTest::qWait(30);
        QCOMPARE(cycle.step(), 1);
    }

    void aSingleStepNeverMoves()
    {
        KorvaSteppedCycle cycle;
        cycle.setSteps(0);
        // Zero is raised to one step, whose last index is 0, so progress has to be 0.0 without a
        // division by it.
        QCOMPARE(cycle.steps(), 1);
        cycle.setStepMs(1);
        QSignalSpy stepped(&cycle, &KorvaSteppedCycle::stepChanged);
        cycle.setRunning(true);
        QTest::qWait(20);
        QCOMPARE(stepped.size(), 0);
        QCOMPARE(cycle.progress(), 0.0);
        // More steps while running: it moves from there on.
        cycle.setSteps(3);
        QTRY_VERIFY(stepped.size() >= 1);
    }

    void theScreensTimings()
    {
        // The dot: 20 frames a second while its ring grows, then still until the next pulse.
        QCOMPARE(KorvaPairingLayout::pulseStepMs(), 50);
        // At 50 ms a step this makes 24 steps, and leaves 400 ms of the 1600 ms pulse for standing
        // still.
        QCOMPARE(KorvaPairingLayout::pulseSteps() * KorvaPairingLayout::pulseStepMs(), 1200);
        QCOMPARE(KorvaPairingLayout::pulseDurationMs(), 1600);
        // The spinner: a turn in under a second, at most 20 frames a second.
        QVERIFY(KorvaPairingLayout::spinnerStepMs() >= 50);
        QVERIFY(KorvaPairingLayout::spinnerSteps() * KorvaPairingLayout::spinnerStepMs() <= 1000);
        QCOMPARE(KorvaPairingLayout::spinnerAngle(0), 0.0);
        // With equal turns this is 22.5 degrees a step, so the full 360 below takes 16 steps.
        QCOMPARE(KorvaPairingLayout::spinnerAngle(4), 90.0);
        QCOMPARE(KorvaPairingLayout::spinnerAngle(KorvaPairingLayout::spinnerSteps()), 360.0);
        QCOMPARE(KorvaPairingLayout::cursorBlinkMs(), 530);
    }
};

QTEST_GUILESS_MAIN(TestKorvaSteppedCycle)
#include "tst_korva_stepped_cycle.moc"
