/*
 * Checks how ReducedMotion settles on an answer: its two text parsers, the KORVA_REDUCE_MOTION
 * variable, which goes first, and a desktop query run on another thread. setDesktopQuery()
 * replaces that query for the whole process, so a test that depends on it sets its own before
 * calling prefetch() or systemPrefersReducedMotion(). Without an answer from the desktop, motion
 * is not reduced.
 */
#include <atomic>
#include <future>
#include <QTest>
#include <thread>

#include "reduced_motion.h"

class TestReducedMotion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void readings_data()
    {
        QTest::addColumn<QString>("override");
        QTest::addColumn<int>("expectedOverride"); // -1 none, 0 false, 1 true
        QTest::addColumn<QString>("gnome");
        QTest::addColumn<int>("expectedGnome");
        // The GNOME value tells whether animations are enabled, so it is turned round: "false"
        // there means reduced motion, 1, while the override "1" is taken as it stands.
        QTest::newRow("on") << QStringLiteral("1") << 1 << QStringLiteral("false\n") << 1;
        // Spaces around the value and upper case do not matter, nor does the line end in the GNOME
        // text.
        QTest::newRow("off") << QStringLiteral(" FALSE ") << 0 << QStringLiteral("true\n") << 0;
        QTest::newRow("silent") << QString() << -1 << QStringLiteral("No such schema") << -1;
        QTest::newRow("garbage") << QStringLiteral("maybe") << -1 << QString() << -1;
    }
    void readings()
    {
        QFETCH(QString, override);
        QFETCH(int, expectedOverride);
        QFETCH(QString, gnome);
        QFETCH(int, expectedGnome);
        const auto toInt = [](std::optional<bool> value) { return value ? int(*value) : -1; };
        QCOMPARE(toInt(ReducedMotion::fromOverride(override)), expectedOverride);
        QCOMPARE(toInt(ReducedMotion::fromGnomeEnableAnimations(gnome)), expectedGnome);
    }

    void environmentOverrideWins()
    {
        std::atomic<int> asked{0};
        // Answers the opposite of the first override, so the true read below cannot come from
        // here.
        ReducedMotion::setDesktopQuery([&asked]() -> std::optional<bool> {
            ++asked;
            return false;
        });
        qputenv("KORVA_REDUCE_MOTION", "1");
        ReducedMotion::prefetch();
        QVERIFY(ReducedMotion::systemPrefersReducedMotion());
        qputenv("KORVA_REDUCE_MOTION", "0");
        QVERIFY(!ReducedMotion::systemPrefersReducedMotion());
        // Unset so that the tests after this one reach their desktop query.
        qunsetenv("KORVA_REDUCE_MOTION");
#ifndef Q_OS_MACOS
        // Overridden, the desktop is not even asked.
        QCOMPARE(asked.load(), 0);
#endif
    }

#ifndef Q_OS_MACOS
    void theDesktopIsAskedOnceInTheBackground_data()
    {
        QTest::addColumn<int>("answer"); // -1 says nothing
        QTest::addColumn<bool>("reduced");
        QTest::newRow("animations off") << 1 << true;
        QTest::newRow("animations on") << 0 << false;
        QTest::newRow("nothing said") << -1 << false;
    }
    void theDesktopIsAskedOnceInTheBackground()
    {
        QFETCH(int, answer);
        QFETCH(bool, reduced);
        // Both are written on the query's thread and read on this one, hence the atomics.
        std::atomic<int> asked{0};
        std::atomic<bool> onAnotherThread{false};
        const std::thread::id caller = std::this_thread::get_id();
        ReducedMotion::setDesktopQuery([&, answer]() -> std::optional<bool> {
            ++asked;
            onAnotherThread = std::this_thread::get_id() != caller;
            return answer < 0 ? std::nullopt : std::optional<bool>(answer == 1);
        });
        // Two prefetches and two readings must share a single run of the query, so the counter
        // ends at 1.
        ReducedMotion::prefetch();
        ReducedMotion::prefetch();
        QCOMPARE(ReducedMotion::systemPrefersReducedMotion(), reduced);
        QCOMPARE(ReducedMotion::systemPrefersReducedMotion(), reduced);
        QCOMPARE(asked.load(), 1);
        QVERIFY(onAnotherThread.load());
    }

    void aSilentDesktopIsNotWaitedFor()
    {
        std::promise<void> release;
        std::shared_future<void> released = release.get_future().share();
        // Would say "reduce", but only once released; the screens do not wait for it.
        ReducedMotion::setDesktopQuery(
            [released]() -> std::optional<bool> {
                // Waits on its own copy of the future, so the shared state lasts as long as the
                // query needs it.
                released.wait();
                return true;
            },
            std::chrono::milliseconds(0));
        ReducedMotion::prefetch();
        // With a waiting time of zero and the query still blocked, the reading falls back to
        // false.
        QVERIFY(!ReducedMotion::systemPrefersReducedMotion());
        // Lets the blocked query finish; its thread would otherwise wait on.
        release.set_value();
        // Given time to answer, the same desktop is heard.
        ReducedMotion::setDesktopQuery([]() -> std::optional<bool> { return true; },
                                       std::chrono::seconds(60));
        // No prefetch() came before, so the reading alone must bring the answer. The 60 seconds
        // are an upper limit, not a delay.
        QVERIFY(ReducedMotion::systemPrefersReducedMotion());
    }
#endif
};

QTEST_GUILESS_MAIN(TestReducedMotion)
#include "tst_reduced_motion.moc"
