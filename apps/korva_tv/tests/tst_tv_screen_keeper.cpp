#include <QElapsedTimer>
#include <QPointer>
#include <QTest>

#include "display_sleep_guard.h"
#include "tv_screen_keeper.h"

namespace {

using namespace std::chrono_literals;

/// The pairing grace shrunk: a "minute" of the real ten lasts `minute` here.
constexpr std::chrono::milliseconds minute = 40ms;

/// A guard over no bus at all: it only remembers what it was asked.
struct Kept {
    QPointer<KorvaDisplaySleepGuard> guard = new KorvaDisplaySleepGuard(KorvaDisplaySleepGuard::Buses{});
    TvScreenKeeper keeper{guard};

    Kept()
    {
        guard->setParent(&keeper);
        keeper.pairingGrace = 10 * minute;
    }
};

} // namespace

/// When the TV's screen is kept on: the board always, the pairing screen for its grace.
class TestTvScreenKeeper : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void theRealGraceIsTenMinutes()
    {
        QCOMPARE(TvScreenKeeper::defaultPairingGrace, std::chrono::minutes(10));
        TvScreenKeeper keeper(nullptr);
        QCOMPARE(keeper.pairingGrace, std::chrono::minutes(10));
        // Without a guard there is nothing to keep on, and nothing breaks.
        keeper.setBoardShown(false);
        keeper.setBoardShown(true);
        keeper.dispose();
    }

    void nothingAskedBeforeAScreenShows()
    {
        Kept kept;
        QVERIFY(!kept.guard->isInhibited());
        QVERIFY(!kept.keeper.keepsScreenOn());
    }

    void boardPairingAndBack()
    {
        Kept kept;
        KorvaDisplaySleepGuard &guard = *kept.guard;
        kept.keeper.setBoardShown(true);
        QVERIFY(guard.isInhibited());
        QVERIFY(kept.keeper.keepsScreenOn());

        // The board for longer than the pairing grace: still on.
        QTest::qWait(int((12 * minute).count()));
        QVERIFY(guard.isInhibited());

        kept.keeper.setBoardShown(false);
        QElapsedTimer sincePairing;
        sincePairing.start();
        QVERIFY(guard.isInhibited());
        // Five "minutes" on the pairing screen: still on (unless this machine lost that much time).
        QTest::qWait(int((5 * minute).count()));
        QVERIFY(guard.isInhibited() || sincePairing.elapsed() >= (10 * minute).count());
        // Past the grace, let go; never before it.
        QTRY_VERIFY(!guard.isInhibited());
        QVERIFY(sincePairing.elapsed() >= (10 * minute).count());
        QVERIFY(!kept.keeper.keepsScreenOn());
        QVERIFY(!guard.isDisposed());

        kept.keeper.setBoardShown(true);
        QVERIFY(guard.isInhibited());
        kept.keeper.dispose();
        QVERIFY(!guard.isInhibited());
        QVERIFY(guard.isDisposed());
        QVERIFY(!kept.keeper.keepsScreenOn());
        kept.keeper.dispose();
        kept.keeper.setBoardShown(false);
        kept.keeper.setBoardShown(true);
        QVERIFY(!guard.isInhibited());
    }

    void theBoardBackWithinTheGraceStopsTheCountdown()
    {
        Kept kept;
        kept.keeper.setBoardShown(false);
        QVERIFY(kept.guard->isInhibited());
        kept.keeper.setBoardShown(true);
        QTest::qWait(int((15 * minute).count()));
        QVERIFY(kept.guard->isInhibited());
    }

    void theSameScreenAgainKeepsItsCountdown()
    {
        Kept kept;
        kept.keeper.setBoardShown(false);
        QElapsedTimer sincePairing;
        sincePairing.start();
        QTest::qWait(int((6 * minute).count()));
        // Told again that pairing shows: the grace still counts from when it first showed.
        kept.keeper.setBoardShown(false);
        QTRY_VERIFY(!kept.guard->isInhibited());
        QVERIFY(sincePairing.elapsed() < (16 * minute).count());
    }

    void startingOnThePairingScreenKeepsTheScreenOnForTheGrace()
    {
        Kept kept;
        kept.keeper.setBoardShown(false);
        QVERIFY(kept.guard->isInhibited());
        QTRY_VERIFY(!kept.guard->isInhibited());
    }

    void disposedWhilePairing()
    {
        Kept kept;
        kept.keeper.setBoardShown(false);
        kept.keeper.dispose();
        QVERIFY(!kept.guard->isInhibited());
        QVERIFY(kept.guard->isDisposed());
    }

    void destroyedWithItsGuard()
    {
        auto *guard = new KorvaDisplaySleepGuard(KorvaDisplaySleepGuard::Buses{});
        QPointer<KorvaDisplaySleepGuard> watched(guard);
        {
            TvScreenKeeper keeper(guard);
            keeper.setBoardShown(true);
            QVERIFY(guard->isInhibited());
        }
        QVERIFY(watched);
        QVERIFY(!guard->isInhibited());
        QVERIFY(guard->isDisposed());
        delete guard;
    }
};

QTEST_GUILESS_MAIN(TestTvScreenKeeper)
#include "tst_tv_screen_keeper.moc"
