/*
 * Drives TvBoardController to check what the call board shows, chimes, says and stores. Tests feed
 * master frames as JSON through a recording client, then read the controller's lists, spotlight
 * and call sequence next to a cue that counts and, for spoken calls, a voice that records.
 * Fixture, client and cue are made anew for each test and shared by the helpers, while controllers
 * are local to a test and so are gone before cleanup() drops the client. Tests about time swap the
 * controller's clock for a variable they move by hand and shorten its intervals, so that minutes
 * pass in milliseconds.
 */
#include <QElapsedTimer>
#include <QJsonArray>
#include <QJsonDocument>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "../../../packages/korva_mesh_client/tests/test_support.h"
#include "tv_board_controller.h"

namespace {

using namespace std::chrono_literals;

/// Counts the chimes instead of playing them.
class CountingCue final : public KorvaSoundCue {
public:
    // Never reset within a test, so each check states the total so far: a first call and one
    // recall make 2.
    int plays = 0;
    void play() override { ++plays; }
};

// Takeaway is the default because the board leaves dine-in orders out, as
// hiddenOrderChangesNothing() shows. All orders share one creation time, so nothing in a test can
// depend on their age.
QJsonObject order(const QString &id, const QString &number, const QString &status,
                  const QString &type = QStringLiteral("takeaway"))
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("order_number"), number},
            {QStringLiteral("order_type"), type},
            {QStringLiteral("status"), status},
            {QStringLiteral("created_at"), QStringLiteral("2026-12-21T12:00:00")}};
}

/// Records the calls it is asked to say.
class RecordingVoice final : public TvCallVoice {
public:
    // Order ids in the sequence they were called. A recalled order appears again, so the list
    // shows repeats as well as order.
    QStringList called;
    void call(const KitchenOrder &order) override { called.append(order.id()); }
};

// Keeps the order of the list, so comparing the result checks the sequence and not just the
// members.
QStringList ids(const QList<KitchenOrder> &orders)
{
    QStringList result;
    for (const KitchenOrder &entry : orders)
        result.append(entry.id());
    return result;
}

QString idOf(const std::optional<KitchenOrder> &entry)
{
    // A text no test uses as an id, so a missing order fails the comparison with a readable
    // message instead of dereferencing an empty optional.
    return entry ? entry->id() : QStringLiteral("<none>");
}

QJsonObject slide(const QString &id, bool active)
{
    return {{QStringLiteral("id"), id}, {QStringLiteral("title"), id}, {QStringLiteral("is_active"), active}};
}

// One pass may queue further work, which the next passes pick up. Tests rely on this when they
// compare the spotlight or the chimes right after bumpReady(). It does not wait for timers that
// are not yet due.
void drainEvents()
{
    for (int i = 0; i < 3; ++i)
        QCoreApplication::processEvents();
}

} // namespace

// The controller gets the client as a plain pointer and the cue as a shared one, so the test can
// go on counting chimes after the controller has been disposed of.
class TestTvBoardController : public QObject {
    Q_OBJECT

    std::unique_ptr<ClientFixture> m_fixture;
    std::unique_ptr<RecordingClient> m_client;
    std::shared_ptr<CountingCue> m_cue;

    // Takes the same way in as a frame from the master: the client parses the envelope, and the
    // queued events are drained so that the controller has reacted on return.
    void send(const QString &event, const QJsonObject &payload)
    {
        const QJsonObject envelope{{QStringLiteral("event"), event}, {QStringLiteral("payload"), payload}};
        m_client->handleWsMessage(QString::fromUtf8(QJsonDocument(envelope).toJson(QJsonDocument::Compact)));
        drainEvents();
    }
    // Replaces the whole list: an order left out is gone. An order that arrives here as ready
    // enters the lists but is not announced, so it causes no chime and no new spotlight sequence.
    void setOrders(const QJsonArray &orders)
    {
        send(QStringLiteral("ORDER_CALLING_UPDATE"), {{QStringLiteral("kitchen_orders"), orders}});
    }
    // This is the frame that makes a call: unlike setOrders(), it makes the client announce the
    // order, and the board chimes and pins it.
    void bumpReady(const QString &id)
    {
        send(QStringLiteral("KITCHEN_ORDER_BUMPED"),
             {{QStringLiteral("order_id"), id}, {QStringLiteral("status"), QStringLiteral("ready")}});
    }
    // The controller reads its settings while it is built, so stored values must be in the
    // preferences before this call. The default of 10 s outlasts the tests, which keeps a live
    // spotlight live unless a test picks a shorter time.
    std::unique_ptr<TvBoardController> makeController(std::chrono::milliseconds spotlight = 10s)
    {
        auto controller =
            std::make_unique<TvBoardController>(m_client.get(), m_fixture->preferences, spotlight);
        // Replaces the controller's own cue before any order is announced, so every chime is
        // counted and none is played.
        controller->soundCue = m_cue;
        return controller;
    }

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }
    void init()
    {
        m_fixture = std::make_unique<ClientFixture>();
        m_client = m_fixture->makeClient();
        m_cue = std::make_shared<CountingCue>();
    }
    void cleanup()
    {
        // The client was made by the fixture, so it goes first.
        m_client.reset();
        m_fixture.reset();
    }

    // ---- display mode codes and stored settings ---------------------------------------------

    void displayModeFromCode_data()
    {
        QTest::addColumn<QString>("code");
        QTest::addColumn<int>("mode");
        QTest::newRow("auto") << QStringLiteral("auto") << int(TvDisplayMode::automatic);
        QTest::newRow("board") << QStringLiteral("board") << int(TvDisplayMode::board);
        // Stored codes are trimmed and compared without regard to case.
        QTest::newRow("board upper case with blanks")
            << QStringLiteral("  BOARD \n") << int(TvDisplayMode::board);
        QTest::newRow("diaporama mixed case") << QStringLiteral("Diaporama") << int(TvDisplayMode::diaporama);
        QTest::newRow("empty") << QString() << int(TvDisplayMode::automatic);
        // An unknown code falls back to automatic instead of failing, so a bad stored value still
        // gives a working board.
        QTest::newRow("unknown") << QStringLiteral("slideshow") << int(TvDisplayMode::automatic);
    }
    void displayModeFromCode()
    {
        QFETCH(QString, code);
        QFETCH(int, mode);
        QCOMPARE(int(tvDisplayModeFromCode(code)), mode);
    }

    void displayModeCodesRoundTrip()
    {
        for (TvDisplayMode mode : {TvDisplayMode::automatic, TvDisplayMode::board, TvDisplayMode::diaporama})
            QCOMPARE(tvDisplayModeFromCode(tvDisplayModeCode(mode)), mode);
        // The stored code is "auto", not the enumerator's name. The round trip alone would not
        // notice a changed code, which would orphan settings already stored.
        QCOMPARE(tvDisplayModeCode(TvDisplayMode::automatic), QStringLiteral("auto"));
    }

    void storedSettingsAtStart_data()
    {
        // The stored values are QVariants so that an invalid one can mean "key absent", which
        // differs from a stored false.
        QTest::addColumn<QVariant>("storedMode");
        QTest::addColumn<QVariant>("storedChime");
        QTest::addColumn<QVariant>("storedBurnIn");
        QTest::addColumn<bool>("failReads");
        QTest::addColumn<int>("mode");
        QTest::addColumn<bool>("chime");
        QTest::addColumn<bool>("burnIn");
        QTest::newRow("nothing stored") << QVariant() << QVariant() << QVariant() << false
                                        << int(TvDisplayMode::automatic) << true << true;
        QTest::newRow("board with blanks, chime off")
            << QVariant(QStringLiteral(" BOARD ")) << QVariant(false) << QVariant() << false
            << int(TvDisplayMode::board) << false << true;
        QTest::newRow("unknown code") << QVariant(QStringLiteral("cinema")) << QVariant(true) << QVariant()
                                      << false << int(TvDisplayMode::automatic) << true << true;
        QTest::newRow("diaporama, no burn-in protection")
            << QVariant(QStringLiteral("diaporama")) << QVariant() << QVariant(false) << false
            << int(TvDisplayMode::diaporama) << true << false;
        // The stored values all differ from the defaults, so the expected defaults can only come
        // from the failed read.
        QTest::newRow("unreadable store keeps the defaults")
            << QVariant(QStringLiteral("board")) << QVariant(false) << QVariant(false) << true
            << int(TvDisplayMode::automatic) << true << true;
    }
    void storedSettingsAtStart()
    {
        QFETCH(QVariant, storedMode);
        QFETCH(QVariant, storedChime);
        QFETCH(QVariant, storedBurnIn);
        QFETCH(bool, failReads);
        QFETCH(int, mode);
        QFETCH(bool, chime);
        QFETCH(bool, burnIn);
        if (storedMode.isValid())
            m_fixture->preferences->setRaw(TvBoardController::displayModeKey(), storedMode);
        if (storedChime.isValid())
            m_fixture->preferences->setRaw(TvBoardController::audioChimeKey(), storedChime);
        if (storedBurnIn.isValid())
            m_fixture->preferences->setRaw(TvBoardController::burnInProtectionKey(), storedBurnIn);
        // Set after the values are stored and before the controller reads them.
        m_fixture->preferences->failReads = failReads;
        auto controller = makeController();
        QCOMPARE(controller->displayModeIndex(), mode);
        QCOMPARE(controller->audioChimeEnabled(), chime);
        QCOMPARE(controller->burnInProtection(), burnIn);
    }

    void settingsRoundTrip()
    {
        {
            // The inner scope destroys this controller before the next one is built, so what the
            // second one shows must come from the store.
            auto controller = makeController();
            QSignalSpy changed(controller.get(), &TvBoardController::changed);
            controller->setDisplayMode(TvDisplayMode::diaporama);
            controller->setAudioChimeEnabled(false);
            // One notification for each setting that really changed.
            QCOMPARE(changed.count(), 2);
            QCOMPARE(m_fixture->preferences->string(TvBoardController::displayModeKey()),
                     QStringLiteral("diaporama"));
            QCOMPARE(m_fixture->preferences->boolean(TvBoardController::audioChimeKey()),
                     std::optional<bool>(false));
        }
        auto reopened = makeController();
        QCOMPARE(reopened->displayMode(), TvDisplayMode::diaporama);
        QVERIFY(!reopened->audioChimeEnabled());
    }

    void unchangedSettingNeitherNotifiesNorWrites()
    {
        auto controller = makeController();
        QSignalSpy changed(controller.get(), &TvBoardController::changed);
        controller->setDisplayMode(TvDisplayMode::automatic);
        controller->setAudioChimeEnabled(true);
        // An index that names no mode is dropped, neither clamped nor turned into automatic with a
        // notification.
        controller->setDisplayModeIndex(7);
        QCOMPARE(changed.count(), 0);
        // Setting a value equal to the default writes nothing, so the key stays absent.
        QVERIFY(m_fixture->preferences->values().isEmpty());
    }

    void failedWriteKeepsTheValueInMemory()
    {
        // The store refuses the write, yet the choice holds for as long as this controller lives.
        m_fixture->preferences->failWrites = true;
        auto controller = makeController();
        controller->setDisplayModeIndex(int(TvDisplayMode::board));
        controller->setAudioChimeEnabled(false);
        QCOMPARE(controller->displayMode(), TvDisplayMode::board);
        QVERIFY(!controller->audioChimeEnabled());
    }

    // ---- lists and spotlight -------------------------------------------------------------------

    void listsFollowTheClient()
    {
        auto controller = makeController();
        QSignalSpy changed(controller.get(), &TvBoardController::changed);
        QVERIFY(!controller->spotlightOrder());
        QVERIFY(controller->secondaryReadyOrders().isEmpty());
        setOrders({order(QStringLiteral("p"), QStringLiteral("1"), QStringLiteral("preparing")),
                   order(QStringLiteral("r"), QStringLiteral("2"), QStringLiteral("ready"))});
        // One frame gives one notification, although it changes both lists and the spotlight.
        QCOMPARE(changed.count(), 1);
        QCOMPARE(ids(controller->preparingOrders()), QStringList{QStringLiteral("p")});
        QCOMPARE(ids(controller->readyOrders()), QStringList{QStringLiteral("r")});
        // Something ready is always in the spotlight, live or not.
        QCOMPARE(idOf(controller->spotlightOrder()), QStringLiteral("r"));
        QVERIFY(!controller->isLiveSpotlightActive());
        // The sequence counts calls. An order shown only because it is in the ready list was not
        // called, so it stays at 0.
        QCOMPARE(controller->spotlightSequence(), 0);
    }

    void readyEventPinsChimesAndSettles()
    {
        setOrders({order(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("preparing")),
                   order(QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("ready"))});
        // Built after the list arrived, so "b" was ready before the controller listened. The call
        // for "a" must still take the spotlight from it.
        auto controller = makeController(60ms);
        bumpReady(QStringLiteral("a"));
        QTRY_COMPARE(controller->spotlightSequence(), 1);
        QVERIFY(controller->isLiveSpotlightActive());
        QCOMPARE(controller->spotlightOrderId(), QStringLiteral("a"));
        // The other ready orders are the ready list without the one in the spotlight, so no order
        // shows twice.
        QCOMPARE(ids(controller->secondaryReadyOrders()), QStringList{QStringLiteral("b")});
        QCOMPARE(m_cue->plays, 1);
        // The one-pass view says the same as the separate reads.
        const TvBoardView view = controller->view();
        QCOMPARE(ids(view.ready), ids(controller->readyOrders()));
        QCOMPARE(ids(view.preparing), ids(controller->preparingOrders()));
        QCOMPARE(idOf(view.spotlight), QStringLiteral("a"));
        QCOMPARE(ids(view.secondaryReady), QStringList{QStringLiteral("b")});
        QVERIFY(view.liveSpotlight);

        // Created after the call, so it counts only the notification sent when the live time runs
        // out.
        QSignalSpy changed(controller.get(), &TvBoardController::changed);
        QTRY_VERIFY(!controller->isLiveSpotlightActive());
        QCOMPARE(changed.count(), 1);
        // Settled: the announced order keeps the spotlight while it stays ready.
        QCOMPARE(controller->spotlightOrderId(), QStringLiteral("a"));
    }

    void secondEventRestartsTheFullDuration()
    {
        setOrders({order(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("preparing")),
                   order(QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("preparing"))});
        auto controller = makeController(400ms);
        // The first wait of 250 ms is past this minimum, so "b" takes the spotlight at once
        // instead of queueing.
        controller->minimumLiveDuration = 100ms;
        bumpReady(QStringLiteral("a"));
        QTRY_COMPARE(controller->spotlightSequence(), 1);
        QTest::qWait(250);
        bumpReady(QStringLiteral("b"));
        QTRY_COMPARE(controller->spotlightSequence(), 2);
        QCOMPARE(controller->pinnedSpotlightOrder()->id(), QStringLiteral("b"));
        // With 400 ms live time, "a" alone would settle at 400 ms. "b" starts a new full period at
        // about 250 ms that ends near 650 ms, so at 500 ms the spotlight is live only if the time
        // was restarted.
        QTest::qWait(250);
        // 500 ms after the first event, 250 ms after the second: still live.
        QVERIFY(controller->isLiveSpotlightActive());
        QCOMPARE(controller->spotlightOrderId(), QStringLiteral("b"));
        QTRY_VERIFY(!controller->isLiveSpotlightActive());
        QCOMPARE(m_cue->plays, 2);
    }

    void readiesAtOnceTakeTheSpotlightInTurn()
    {
        setOrders({order(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("preparing")),
                   order(QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("preparing")),
                   order(QStringLiteral("c"), QStringLiteral("3"), QStringLiteral("preparing"))});
        auto controller = makeController(400ms);
        // With others waiting, a call keeps the spotlight for this minimum and not for the full
        // 400 ms: "a" from 0, "b" from about 120 ms, "c" from about 240 ms, settling near 640 ms.
        controller->minimumLiveDuration = 120ms;
        QList<QPair<QString, qint64>> presented;
        QElapsedTimer elapsed;
        elapsed.start();
        connect(controller.get(), &TvBoardController::changed, this, [&] {
            const QString pinned =
                controller->pinnedSpotlightOrder() ? controller->pinnedSpotlightOrder()->id() : QString();
            // The signal also comes for other changes, so an entry is added only when a different
            // order is pinned.
            if (!pinned.isEmpty() && (presented.isEmpty() || presented.last().first != pinned))
                presented.append({pinned, elapsed.elapsed()});
        });

        // Three tickets bumped in the same moment: three spotlights, three chimes, the newest last.
        bumpReady(QStringLiteral("a"));
        bumpReady(QStringLiteral("b"));
        bumpReady(QStringLiteral("c"));
        // Only the first of the three has been called so far. The others wait in order of arrival
        // and are neither counted nor chimed until their turn.
        QCOMPARE(controller->spotlightSequence(), 1);
        QCOMPARE(m_cue->plays, 1);
        QCOMPARE(ids(controller->waitingSpotlights()),
                 (QStringList{QStringLiteral("b"), QStringLiteral("c")}));
        QTRY_COMPARE(controller->spotlightSequence(), 3);
        QCOMPARE(m_cue->plays, 3);
        QCOMPARE(controller->spotlightOrderId(), QStringLiteral("c"));
        // The queue is empty now, so "c" is not cut short at the minimum.
        QVERIFY(controller->isLiveSpotlightActive());
        QCOMPARE(presented.size(), 3);
        QCOMPARE(presented[1].first, QStringLiteral("b"));
        QCOMPARE(presented[2].first, QStringLiteral("c"));
        // Each stayed live for its minimum (timers may wake a few percent early, never much earlier).
        QVERIFY(presented[1].second - presented[0].second >= 110);
        QVERIFY(presented[2].second - presented[1].second >= 110);
        // The last keeps the whole live duration, then settles.
        QTRY_VERIFY(!controller->isLiveSpotlightActive());
        QCOMPARE(controller->spotlightOrderId(), QStringLiteral("c"));
    }

    void aWaitingTicketThatLeavesIsSkippedAndACollectedOneLetsTheNextIn()
    {
        setOrders({order(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("preparing")),
                   order(QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("preparing")),
                   order(QStringLiteral("c"), QStringLiteral("3"), QStringLiteral("preparing"))});
        auto controller = makeController(10s);
        // Neither the minimum nor the live time can run out during this test, so only the list
        // updates can move the queue.
        controller->minimumLiveDuration = 10s;
        bumpReady(QStringLiteral("a"));
        bumpReady(QStringLiteral("b"));
        bumpReady(QStringLiteral("c"));
        QCOMPARE(controller->spotlightOrderId(), QStringLiteral("a"));

        // b is collected before its turn: it never takes the spotlight.
        setOrders({order(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("ready")),
                   order(QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("served")),
                   order(QStringLiteral("c"), QStringLiteral("3"), QStringLiteral("ready"))});
        // A waiting ticket is dropped as soon as the list no longer shows it ready, not when its
        // turn comes.
        QCOMPARE(ids(controller->waitingSpotlights()), QStringList{QStringLiteral("c")});
        QCOMPARE(controller->spotlightOrderId(), QStringLiteral("a"));

        // a is collected while live: c need not wait for a minimum that no longer runs.
        setOrders({order(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("served")),
                   order(QStringLiteral("c"), QStringLiteral("3"), QStringLiteral("ready"))});
        QCOMPARE(controller->spotlightOrderId(), QStringLiteral("c"));
        QVERIFY(controller->isLiveSpotlightActive());
        // "a" and "c" make two calls. The skipped "b" adds neither to the sequence nor to the
        // chimes.
        QCOMPARE(controller->spotlightSequence(), 2);
        QCOMPARE(m_cue->plays, 2);
        QVERIFY(controller->waitingSpotlights().isEmpty());
    }

    void aTicketReadyAMomentAgoIsMarkedNew()
    {
        // Any fixed moment does, since only the time passed since an order became ready matters
        // here.
        QDateTime now = QDateTime::fromMSecsSinceEpoch(1800000000000);
        setOrders({order(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("preparing")),
                   order(QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("ready"))});
        auto controller = makeController(50ms);
        // Captures by reference, so moving `now` moves the controller's clock. Clock and interval
        // are both set before startClock() puts them to use.
        controller->clock = [&now] { return now; };
        controller->clockInterval = 10ms;
        controller->startClock();
        bumpReady(QStringLiteral("a"));
        QVERIFY(controller->isRecentlyReady(QStringLiteral("a")));
        // Ready before the board heard of it: no mark.
        QVERIFY(!controller->isRecentlyReady(QStringLiteral("b")));

        now = now.addSecs(59);
        // The mark lasts while less than 60 s have passed: 59 s still counts as new, 60 s does
        // not.
        QVERIFY(controller->isRecentlyReady(QStringLiteral("a")));
        // The mark runs out at 60 s, and the board hears of it without waiting for a new minute.
        QSignalSpy changed(controller.get(), &TvBoardController::changed);
        now = now.addSecs(1);
        // The answer is worked out from the clock when asked, so it changes at once. The
        // notification waits for the next 10 ms tick and is therefore polled.
        QVERIFY(!controller->isRecentlyReady(QStringLiteral("a")));
        QTRY_VERIFY(changed.count() >= 1);

        // Recalled and ready again: new again; collected: forgotten.
        setOrders({order(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("preparing")),
                   order(QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("ready"))});
        // The second bump stamps a new ready time; with the first one kept, the order would
        // already be 60 s old and unmarked.
        bumpReady(QStringLiteral("a"));
        QVERIFY(controller->isRecentlyReady(QStringLiteral("a")));
        setOrders({order(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("served")),
                   order(QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("ready"))});
        QVERIFY(!controller->isRecentlyReady(QStringLiteral("a")));
    }

    void hiddenOrderChangesNothing()
    {
        setOrders({order(QStringLiteral("dine"), QStringLiteral("1"), QStringLiteral("preparing"),
                         QStringLiteral("dineIn"))});
        auto controller = makeController();
        bumpReady(QStringLiteral("dine"));
        // Leaves time for a late reaction, since the checks below expect that nothing happened.
        QTest::qWait(20);
        QCOMPARE(controller->spotlightSequence(), 0);
        QVERIFY(!controller->pinnedSpotlightOrder());
        QCOMPARE(m_cue->plays, 0);
    }

    void pinnedOrderLeavingReadyIsForgotten()
    {
        setOrders({order(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("preparing")),
                   order(QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("ready")),
                   order(QStringLiteral("c"), QStringLiteral("3"), QStringLiteral("ready"))});
        auto controller = makeController(50ms);
        bumpReady(QStringLiteral("a"));
        QTRY_COMPARE(controller->spotlightOrderId(), QStringLiteral("a"));
        // The test does not assume how the controller sorts the ready orders. It only requires
        // that the spotlight and the rest split that list between them.
        const QStringList ready = ids(controller->readyOrders());
        QCOMPARE(ready.size(), 3);

        setOrders({order(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("served")),
                   order(QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("ready")),
                   order(QStringLiteral("c"), QStringLiteral("3"), QStringLiteral("ready"))});
        QVERIFY(!controller->pinnedSpotlightOrder());
        QVERIFY(!controller->isLiveSpotlightActive());
        const QStringList remaining = ids(controller->readyOrders());
        // With the pinned order gone, the spotlight falls back to the first ready order, which is
        // shown but not live: nobody has just called it.
        QCOMPARE(controller->spotlightOrderId(), remaining.first());
        QCOMPARE(ids(controller->secondaryReadyOrders()), remaining.mid(1));

        // The cancelled timer notifies nobody.
        QSignalSpy changed(controller.get(), &TvBoardController::changed);
        // Twice the 50 ms live time, so a timer still running for "a" would have fired by now.
        QTest::qWait(100);
        QCOMPARE(changed.count(), 0);
    }

    void halfReadyTicketShowsThePinnedOrderUntilTheNextChange()
    {
        // Two parts of ticket 7: one ready keeps the ticket in preparation.
        setOrders({order(QStringLiteral("k1"), QStringLiteral("7"), QStringLiteral("preparing")),
                   order(QStringLiteral("k2"), QStringLiteral("7"), QStringLiteral("preparing"))});
        auto controller = makeController();
        bumpReady(QStringLiteral("k1"));
        // The call is made for the part that was bumped, even though the ticket as a whole is not
        // ready and stays out of the ready list.
        QTRY_COMPARE(controller->spotlightSequence(), 1);
        QVERIFY(controller->readyOrders().isEmpty());
        QCOMPARE(controller->spotlightOrderId(), QStringLiteral("k1"));
        QVERIFY(controller->isLiveSpotlightActive());
        QVERIFY(controller->secondaryReadyOrders().isEmpty());
        QCOMPARE(m_cue->plays, 1);

        // Any notification from the client makes the controller check its pinned order against the
        // ready list. "k1" is not in it, so both the pin and its live time end.
        m_client->safeNotifyListeners();
        QVERIFY(!controller->spotlightOrder());
        QVERIFY(!controller->isLiveSpotlightActive());
    }

    void chimeDisabledStillSpotlights()
    {
        setOrders({order(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("preparing"))});
        auto controller = makeController();
        controller->setAudioChimeEnabled(false);
        bumpReady(QStringLiteral("a"));
        QTRY_COMPARE(controller->spotlightSequence(), 1);
        QCOMPARE(controller->spotlightOrderId(), QStringLiteral("a"));
        QCOMPARE(m_cue->plays, 0);
        // The test chime ignores the switch, so staff can hear the sound before turning it on.
        controller->testAudioChime();
        QCOMPARE(m_cue->plays, 1);
    }

    // ---- slideshow -----------------------------------------------------------------------------

    void shouldShowDiaporama_data()
    {
        QTest::addColumn<int>("mode");
        QTest::addColumn<QJsonArray>("orders");
        QTest::addColumn<QJsonArray>("slides");
        QTest::addColumn<bool>("expected");
        QTest::addColumn<int>("effectiveSlides");
        const QJsonArray none;
        const QJsonArray ready{order(QStringLiteral("r"), QStringLiteral("1"), QStringLiteral("ready"))};
        const QJsonArray preparing{
            order(QStringLiteral("p"), QStringLiteral("1"), QStringLiteral("preparing"))};
        // Two of the three slides are active, hence the 2 expected in the rows that use this list.
        const QJsonArray own{slide(QStringLiteral("s1"), true), slide(QStringLiteral("s2"), false),
                             slide(QStringLiteral("s3"), true)};
        const QJsonArray inactive{slide(QStringLiteral("s1"), false)};
        const int automatic = int(TvDisplayMode::automatic);
        QTest::newRow("auto, quiet, own slides") << automatic << none << own << true << 2;
        // In automatic mode one order, ready or in preparation, is enough to bring the board back.
        QTest::newRow("auto, an order ready") << automatic << ready << own << false << 2;
        QTest::newRow("auto, an order in preparation") << automatic << preparing << own << false << 2;
        // Slides that are all switched off count as a choice: the effective list is empty and no
        // built-in slide replaces them.
        QTest::newRow("auto, quiet, no active slide") << automatic << none << inactive << false << 0;
        QTest::newRow("board, quiet") << int(TvDisplayMode::board) << none << own << false << 2;
        // The forced mode looks at neither orders nor slides, so it holds even with an order ready
        // and nothing active to show.
        QTest::newRow("diaporama, orders ready")
            << int(TvDisplayMode::diaporama) << ready << inactive << true << 0;
    }
    void shouldShowDiaporama()
    {
        QFETCH(int, mode);
        QFETCH(QJsonArray, orders);
        QFETCH(QJsonArray, slides);
        QFETCH(bool, expected);
        QFETCH(int, effectiveSlides);
        m_client->applySnapshot({{QStringLiteral("kitchen_orders"), orders},
                                 {QStringLiteral("visual_identity"),
                                  QJsonObject{{QStringLiteral("brand_name"), QStringLiteral("Chez Amal")},
                                              {QStringLiteral("promo_banners"), slides}}}});
        auto controller = makeController();
        controller->setDisplayModeIndex(mode);
        QCOMPARE(controller->shouldShowDiaporama(), expected);
        // The view carries its own copy of the decision, which has to agree with the method.
        QCOMPARE(controller->view().showsDiaporama, expected);
        QCOMPARE(controller->effectiveDiaporamaSlides().size(), effectiveSlides);
    }

    void emptyIdentityFallsBackToDefaultSlides()
    {
        // An empty array reads as the built-in slides; one holding no object leaves the identity without
        // slides.
        m_client->applySnapshot({{QStringLiteral("visual_identity"),
                                  QJsonObject{{QStringLiteral("promo_banners"), QJsonArray{1}}}}});
        QVERIFY(m_client->visualIdentity().promoBanners().isEmpty());
        auto controller = makeController();
        QVERIFY(controller->activePromoSlides().isEmpty());
        // Automatic mode decides by the restaurant's own active slides. The built-in ones fill the
        // effective list but do not start the slideshow by themselves.
        QVERIFY(!controller->shouldShowDiaporama());
        QCOMPARE(controller->effectiveDiaporamaSlides().size(),
                 RestaurantVisualIdentity::defaults().activePromoBanners().size());
        QVERIFY(!controller->effectiveDiaporamaSlides().isEmpty());
    }

    // ---- spoken calls and recalls -------------------------------------------------------------------

    void voiceCallsFollowTheChimeWhenOn()
    {
        setOrders({order(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("preparing")),
                   order(QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("preparing"))});
        auto controller = makeController(400ms);
        controller->minimumLiveDuration = 40ms;
        auto voice = std::make_shared<RecordingVoice>();
        controller->callVoice = voice;
        // Spoken calls are off until someone turns them on, even when a voice is present.
        QVERIFY(!controller->voiceCallsEnabled());
        bumpReady(QStringLiteral("a"));
        QCOMPARE(m_cue->plays, 1);
        QVERIFY(voice->called.isEmpty());

        // Turning the voice on does not call "a" after the fact: the recorded list further down
        // holds only "b".
        controller->setVoiceCallsEnabled(true);
        QCOMPARE(m_fixture->preferences->boolean(TvBoardController::voiceCallsKey()),
                 std::optional<bool>(true));
        QTRY_VERIFY(!controller->waitingSpotlights().size());
        bumpReady(QStringLiteral("b"));
        // "a" may still be within its 40 ms minimum when "b" is bumped, so "b" can have to wait
        // and its call is polled for.
        QTRY_COMPARE(voice->called, QStringList{QStringLiteral("b")});
        QCOMPARE(m_cue->plays, 2);
    }

    void uncollectedOrdersAreCalledTwiceMore()
    {
        // With times counted from here and recalls 180 s apart, "a" is ready at 0 and recalled at
        // 180 and 360; "b" is ready at 60 and recalled at 240 and 420.
        QDateTime moment(QDate(2026, 12, 21), QTime(12, 0, 0));
        setOrders({order(QStringLiteral("a"), QStringLiteral("101"), QStringLiteral("preparing")),
                   order(QStringLiteral("b"), QStringLiteral("102"), QStringLiteral("preparing"))});
        auto controller = makeController(400ms);
        controller->minimumLiveDuration = 30ms;
        // A recall holds the spotlight for this shorter time instead of the 400 ms of a first
        // call.
        controller->recallSpotlightDuration = 60ms;
        controller->clock = [&moment] { return moment; };
        controller->clockInterval = 5ms;
        controller->startClock();
        auto voice = std::make_shared<RecordingVoice>();
        controller->callVoice = voice;
        controller->setVoiceCallsEnabled(true);
        QVERIFY(controller->recallEnabled());
        QCOMPARE(controller->recallAfter(), std::chrono::seconds(180));

        bumpReady(QStringLiteral("a"));
        QCOMPARE(m_cue->plays, 1);
        moment = moment.addSecs(60);
        bumpReady(QStringLiteral("b"));
        QTRY_COMPARE(m_cue->plays, 2);
        // The live spotlight must have ended first, so that the recall checked below does not have
        // to queue behind it.
        QTRY_VERIFY(!controller->isLiveSpotlightActive());

        // Just before the recall time nothing happens; at it, "a" is called again, briefly, once.
        moment = moment.addSecs(119);
        QTest::qWait(30);
        QCOMPARE(m_cue->plays, 2);
        moment = moment.addSecs(1);
        QTRY_COMPARE(m_cue->plays, 3);
        QCOMPARE(controller->spotlightOrderId(), QStringLiteral("a"));
        QVERIFY(controller->isRecalled(QStringLiteral("a")));
        QVERIFY(!controller->isRecalled(QStringLiteral("b")));
        QCOMPARE(voice->called.last(), QStringLiteral("a"));
        QTRY_VERIFY(!controller->isLiveSpotlightActive());
        QTest::qWait(30);
        // The clock still reads 180 s and further ticks have passed, so one due time gives one
        // recall and not one for each tick.
        QCOMPARE(m_cue->plays, 3);

        // "b" reaches its recall time; "a" its second one, a minute later: its last call.
        moment = moment.addSecs(60);
        QTRY_COMPARE(m_cue->plays, 4);
        QCOMPARE(controller->spotlightOrderId(), QStringLiteral("b"));
        // Now 360 s: 180 s after the first recall of "a", which uses up its two recalls.
        moment = moment.addSecs(120);
        QTRY_COMPARE(m_cue->plays, 5);
        QCOMPARE(controller->spotlightOrderId(), QStringLiteral("a"));
        // Now 960 s, far beyond the last recall of "b" at 420 s and beyond 540 s, when a third
        // recall of "a" would fall due. Only one more chime may follow.
        moment = moment.addSecs(600);
        QTRY_COMPARE(m_cue->plays, 6); // b's last call
        QTest::qWait(40);
        QCOMPARE(m_cue->plays, 6);
        QCOMPARE(voice->called, (QStringList{QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("a"),
                                             QStringLiteral("b"), QStringLiteral("a"), QStringLiteral("b")}));
    }

    // Three ways for an order to lose its recalls: its status changes, it drops out of the list,
    // or recalls are switched off. The value "off" is not a status but tells the test to use the
    // setting.
    void servedOrdersAreNotRecalled_data()
    {
        QTest::addColumn<QString>("then");
        QTest::newRow("served") << QStringLiteral("served");
        QTest::newRow("removed") << QString();
        QTest::newRow("recall switched off") << QStringLiteral("off");
    }
    void servedOrdersAreNotRecalled()
    {
        QFETCH(QString, then);
        QDateTime moment(QDate(2026, 12, 21), QTime(12, 0, 0));
        // "z" stays in preparation throughout, so the board is never empty and its silence is due
        // to "a" alone.
        setOrders({order(QStringLiteral("a"), QStringLiteral("101"), QStringLiteral("preparing")),
                   order(QStringLiteral("z"), QStringLiteral("109"), QStringLiteral("preparing"))});
        auto controller = makeController(40ms);
        controller->clock = [&moment] { return moment; };
        controller->clockInterval = 5ms;
        controller->startClock();
        bumpReady(QStringLiteral("a"));
        QCOMPARE(m_cue->plays, 1);
        if (then == u"off") {
            // Switched off after "a" became ready, so the setting must also stop a recall that is
            // already pending.
            controller->setRecallEnabled(false);
            QCOMPARE(m_fixture->preferences->boolean(TvBoardController::recallKey()),
                     std::optional<bool>(false));
        } else if (then.isEmpty()) {
            setOrders({order(QStringLiteral("z"), QStringLiteral("109"), QStringLiteral("preparing"))});
        } else {
            send(QStringLiteral("KITCHEN_ORDER_BUMPED"),
                 {{QStringLiteral("order_id"), QStringLiteral("a")}, {QStringLiteral("status"), then}});
        }
        // An hour is past both recall times of 180 s and 360 s, and 50 ms gives the 5 ms clock
        // about ten ticks in which to act on them.
        moment = moment.addSecs(3600);
        QTest::qWait(50);
        QCOMPARE(m_cue->plays, 1);
        QVERIFY(!controller->isRecalled(QStringLiteral("a")));
    }

    void recallTimeFromTheSettings_data()
    {
        QTest::addColumn<QVariant>("stored");
        QTest::addColumn<int>("seconds");
        QTest::newRow("default") << QVariant() << 180;
        QTest::newRow("five minutes") << QVariant(300) << 300;
        // A value below the accepted range is replaced by the default and not raised to the lowest
        // one allowed: 5 gives 180.
        QTest::newRow("too soon keeps the default") << QVariant(5) << 180;
        QTest::newRow("text keeps the default") << QVariant(QStringLiteral("soon")) << 180;
    }
    void recallTimeFromTheSettings()
    {
        QFETCH(QVariant, stored);
        QFETCH(int, seconds);
        if (stored.isValid())
            m_fixture->preferences->setRaw(TvBoardController::recallAfterKey(), stored);
        auto controller = makeController();
        QCOMPARE(controller->recallAfter(), std::chrono::seconds(seconds));
        QVERIFY(!controller->voiceCallsEnabled());
        QVERIFY(controller->recallEnabled());
    }

    // ---- clock -----------------------------------------------------------------------------------

    void clockNotifiesOnlyWhenTheMinuteChanges()
    {
        QDateTime moment(QDate(2026, 12, 21), QTime(10, 15, 5));
        auto controller = makeController();
        controller->clock = [&moment] { return moment; };
        controller->clockInterval = 5ms;
        controller->startClock();
        QTRY_COMPARE(controller->now(), moment);

        QSignalSpy changed(controller.get(), &TvBoardController::changed);
        const QDateTime shown = moment;
        // 10:15:45, still the same minute, so nothing is sent.
        moment = moment.addSecs(40);
        QTest::qWait(40);
        QCOMPARE(changed.count(), 0);
        // now() is the moment last announced, not the running clock, so what is shown changes only
        // together with a notification.
        QCOMPARE(controller->now(), shown);

        moment = moment.addSecs(15); // 10:16:00
        QTRY_COMPARE(changed.count(), 1);
        QCOMPARE(controller->now(), moment);
        // Several more ticks within the same minute must not notify again.
        QTest::qWait(30);
        QCOMPARE(changed.count(), 1);

        // Hour and minute are equal to those last shown, so only a comparison that includes the
        // date notices the change.
        moment = moment.addDays(1); // same time, next day
        QTRY_COMPARE(changed.count(), 2);
    }

    // ---- disposal --------------------------------------------------------------------------------

    void disposeSilencesEverything()
    {
        setOrders({order(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("preparing")),
                   order(QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("preparing"))});
        QDateTime moment(QDate(2026, 12, 21), QTime(10, 15, 5));
        auto controller = makeController(30ms);
        controller->clock = [&moment] { return moment; };
        controller->clockInterval = 5ms;
        controller->startClock();
        bumpReady(QStringLiteral("a"));
        QTRY_COMPARE(controller->spotlightSequence(), 1);

        QSignalSpy changed(controller.get(), &TvBoardController::changed);
        controller->dispose();
        QVERIFY(controller->isDisposed());
        // An hour on, both a new minute and a recall of "a" would be due, so a clock still ticking
        // would show up in the checks below.
        moment = moment.addSecs(3600);
        // After disposal the setters change neither memory nor store, and the test chime stays
        // silent too.
        controller->setDisplayMode(TvDisplayMode::board);
        controller->setAudioChimeEnabled(false);
        controller->testAudioChime();
        bumpReady(QStringLiteral("b"));
        // Longer than the 30 ms live time that was running at disposal, so its timer would have
        // fired by now as well.
        QTest::qWait(80);
        QCOMPARE(changed.count(), 0);
        QCOMPARE(controller->spotlightSequence(), 1);
        QCOMPARE(controller->displayMode(), TvDisplayMode::automatic);
        QCOMPARE(m_cue->plays, 1);
        QVERIFY(m_fixture->preferences->values().isEmpty());

        // A second dispose() must be harmless, as must destroying a controller that has already
        // been disposed of.
        controller->dispose();
        controller.reset();
        // The client outlives its board.
        QVERIFY(!m_client->isDisposed());
        // The client took in the bump of "b" and has both orders ready: the frame did arrive, and
        // only the board ignored it.
        QCOMPARE(m_client->counterReadyOrders().size(), 2);
    }

    void clientGoneFirstLeavesEmptyLists()
    {
        setOrders({order(QStringLiteral("r"), QStringLiteral("1"), QStringLiteral("ready"))});
        auto controller = makeController();
        QCOMPARE(controller->readyOrders().size(), 1);
        // The reverse of the usual order: the controller outlives its client. It must notice that
        // and read as an empty board instead of following a dangling pointer.
        m_client.reset();
        QVERIFY(controller->readyOrders().isEmpty());
        QVERIFY(!controller->spotlightOrder());
        QVERIFY(!controller->shouldShowDiaporama() || controller->displayMode() == TvDisplayMode::diaporama);
    }
};

QTEST_MAIN(TestTvBoardController)
#include "tst_tv_board_controller.moc"
