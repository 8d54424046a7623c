/*
 * Runs the guard on real timers shortened to tens of milliseconds and reads back its step, offset
 * and dimming. The orbit is first checked as a pure function of the step number; the other tests
 * start from a quick guard, let time pass and change one input: spotlight, board revision, reduced
 * motion or the enabled switch. Where a value is compared without waiting, the guard has to react
 * inside the setter call itself.
 */
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QTest>

#include "tv_burn_in_guard.h"

using namespace std::chrono_literals;

class TestTvBurnInGuard : public QObject {
    Q_OBJECT

    /// A guard whose orbit steps every 20 ms and that dims after 60 ms of quiet.
    static std::unique_ptr<TvBurnInGuard> quickGuard()
    {
        auto guard = std::make_unique<TvBurnInGuard>();
        guard->setOrbitInterval(20ms);
        guard->setDimAfter(60ms);
        return guard;
    }

private Q_SLOTS:
    void orbitStaysWithinFourPixels()
    {
        QSet<QPoint> seen;
        for (int step = 0; step < TvBurnInGuard::orbitLength(); ++step) {
            const QPoint at = TvBurnInGuard::orbitOffset(step);
            // The squared distance avoids a root: 16 is four pixels squared, so (3, 2) gives 13
            // and passes while (3, 3) gives 18 and fails.
            QVERIFY2(at.x() * at.x() + at.y() * at.y() <= 16,
                     qPrintable(QStringLiteral("step %1").arg(step)));
            const QPoint next = TvBurnInGuard::orbitOffset(step + 1);
            // Small steps: a pixel or two each way, never a jump across the orbit.
            QVERIFY(qAbs(next.x() - at.x()) <= 3 && qAbs(next.y() - at.y()) <= 3);
            seen.insert(at);
        }
        // As many distinct points as steps means no position is visited twice in a round, so no
        // pixel rests longer than its share.
        QCOMPARE(seen.size(), TvBurnInGuard::orbitLength());
        QCOMPARE(TvBurnInGuard::orbitOffset(0), QPoint(0, 0));
        QCOMPARE(TvBurnInGuard::orbitOffset(TvBurnInGuard::orbitLength()), QPoint(0, 0));
        // Negative steps wrap too: -1 is the last position of the round, not an index before the
        // first.
        QCOMPARE(TvBurnInGuard::orbitOffset(-1),
                 TvBurnInGuard::orbitOffset(TvBurnInGuard::orbitLength() - 1));
        QCOMPARE(TvBurnInGuard::defaultOrbitInterval, std::chrono::milliseconds(3min));
        QCOMPARE(TvBurnInGuard::defaultDimAfter, std::chrono::milliseconds(30min));
    }

    void stepsWaitForTheSpotlightToEnd()
    {
        auto guard = quickGuard();
        QTRY_VERIFY(guard->step() >= 2);
        guard->setSpotlightActive(true);
        const int during = guard->step();
        const QPoint held(guard->offsetX(), guard->offsetY());
        QSignalSpy moves(guard.get(), &TvBurnInGuard::offsetChanged);
        // 80 ms spans four orbit intervals of 20 ms, so several steps fall due while the spotlight
        // holds the board.
        QTest::qWait(80);
        QCOMPARE(guard->step(), during);
        QCOMPARE(QPoint(guard->offsetX(), guard->offsetY()), held);
        QCOMPARE(moves.count(), 0);
        // The step that fell due meanwhile comes as soon as the spotlight ends, once.
        guard->setSpotlightActive(false);
        // Checked with no wait, so the step is made within setSpotlightActive(false); during + 1
        // also shows that the missed intervals are not added up.
        QCOMPARE(guard->step(), during + 1);
        QCOMPARE(moves.count(), 1);
    }

    void quietTimeDimsUntilTheNextChange()
    {
        auto guard = quickGuard();
        QVERIFY(!guard->dimmed());
        QCOMPARE(guard->staticOpacity(), 1.0);
        QTRY_VERIFY(guard->dimmed());
        QCOMPARE(guard->staticOpacity(), 0.9);
        guard->setBoardRevision(1);
        QVERIFY(!guard->dimmed());
        // Each change starts the quiet time afresh: the bands dim a full quiet time after the last one.
        QTest::qWait(30);
        guard->setBoardRevision(2);
        QElapsedTimer sinceLastChange;
        sinceLastChange.start();
        QTRY_VERIFY(guard->dimmed());
        // Had the second change not restarted the delay, the bands would dim about 30 ms after it.
        // The bound is 50 rather than 60 because timers may fire a little early.
        QVERIFY2(sinceLastChange.elapsed() >= 50, qPrintable(QString::number(sinceLastChange.elapsed())));
    }

    void reducedMotionKeepsOnlyTheOrbit()
    {
        auto guard = quickGuard();
        guard->setReducedMotion(true);
        // Four steps of 20 ms take about 80 ms, longer than the 60 ms dim delay, so an undimmed
        // guard here is due to reduced motion and not to a short wait.
        QTRY_VERIFY(guard->step() >= 4);
        QVERIFY(!guard->dimmed());
        guard->setReducedMotion(false);
        QTRY_VERIFY(guard->dimmed());
        guard->setReducedMotion(true);
        QVERIFY(!guard->dimmed());
    }

    void switchedOffTheBoardStaysPut()
    {
        auto guard = quickGuard();
        QTRY_VERIFY(guard->dimmed());
        // The orbit starts at (0, 0), so the test needs a real shift first; otherwise the zero
        // offsets below would prove nothing.
        QTRY_VERIFY(guard->offsetX() != 0 || guard->offsetY() != 0);
        guard->setEnabled(false);
        QCOMPARE(guard->offsetX(), 0);
        QCOMPARE(guard->offsetY(), 0);
        QVERIFY(!guard->dimmed());
        const int step = guard->step();
        // Long enough for five orbit steps and one dim delay, had either timer kept running.
        QTest::qWait(100);
        QCOMPARE(guard->step(), step);
        QVERIFY(!guard->dimmed());
    }
};

QTEST_GUILESS_MAIN(TestTvBurnInGuard)
#include "tst_tv_burn_in_guard.moc"
