/*
 * Checks the two counter columns, preparing and ready, that a client works out from its kitchen
 * orders. The table tests load a snapshot and compare the ids in each column, so they check both
 * which orders show and how they are sorted. The random run sends generated frames to one client
 * and, after each frame, compares the kept views with a fresh BoardOrderViews::derive(). It also
 * checks the row lookups and a StepFollower that replays the steps into its own lists. A follower
 * must remember the step count it last saw, because stepsSince() answers relative to that count.
 */
#include <QJsonArray>
#include <QStandardPaths>
#include <QTest>

#include "random_kitchen_traffic.h"
#include "test_support.h"

namespace {

// Takes createdAt as hours and minutes and places it on one fixed day: "10:05" becomes
// "2026-12-21T10:05:00". Orders in a table therefore differ in age only by that argument.
QJsonObject order(const QString &id, const QString &number, const QString &type, const QString &status,
                  const QString &createdAt, bool paid = false, bool showOnTv = false)
{
    return {{QStringLiteral("id"), id},
            {QStringLiteral("order_number"), number},
            {QStringLiteral("order_type"), type},
            {QStringLiteral("status"), status},
            {QStringLiteral("created_at"), QStringLiteral("2026-12-21T") + createdAt + QStringLiteral(":00")},
            {QStringLiteral("is_paid"), paid},
            {QStringLiteral("show_on_tv"), showOnTv}};
}

// Keeps the order of the list, so comparing the result checks sorting as well as membership.
QStringList ids(const QList<KitchenOrder> &orders)
{
    QStringList result;
    for (const KitchenOrder &entry : orders)
        result.append(entry.id());
    return result;
}

/// Everything an entry of a view holds, as text, so that two lists compare field by field.
QString described(const KitchenOrder &order)
{
    // An absent value gets a marker of its own, so a table that is missing and a table with an
    // empty name do not compare equal.
    const auto text = [](const std::optional<QString> &value) {
        return value ? *value : QStringLiteral("<none>");
    };
    // The creation time is written with milliseconds, so two entries less than a second apart
    // still differ.
    QStringList parts{order.id(),
                      order.orderNumber(),
                      order.orderType(),
                      text(order.tableId()),
                      order.createdAt().toString(Qt::ISODateWithMs),
                      kitchenStatusName(order.status()),
                      text(order.tentNumber()),
                      order.station() ? kitchenStationName(*order.station()) : QStringLiteral("<none>"),
                      QString::number(order.isVoidNotice()),
                      QString::number(order.isPaid()),
                      QString::number(order.showOnTv())};
    // Items follow in their stored order, so the same items in another order count as a
    // difference. An item not yet prepared ends in an empty text after its last colon.
    for (const KitchenOrderItem &item : order.items())
        parts.append(item.id() + QLatin1Char(':') + kitchenStatusName(item.status()) + QLatin1Char(':') +
                     kitchenStationName(item.station()) + QLatin1Char(':') +
                     (item.preparedAt() ? item.preparedAt()->toString(Qt::ISODate) : QString()));
    return parts.join(QLatin1Char('|'));
}

// One text for each row. Two views are equal only if they have the same rows, with the same
// fields, in the same places.
QStringList described(const QList<KitchenOrder> &orders)
{
    QStringList result;
    result.reserve(orders.size());
    for (const KitchenOrder &order : orders)
        result.append(described(order));
    return result;
}

/// The client with its order lookup within reach.
class ViewsClient : public RecordingClient {
public:
    using KorvaSatelliteClient::indexOfKitchenOrder;
    using RecordingClient::RecordingClient;
};

/// A screen that follows the views by their steps, and takes them whole only when the steps are gone.
struct StepFollower {
    // Both lists are copies owned by the follower. Only follow() changes them, so any drift from
    // the views comes from the steps it was given.
    QList<KitchenOrder> preparing;
    QList<KitchenOrder> ready;
    // The views' step count when the copies were last brought up to date.
    quint64 count = 0;
    // False until the first call of follow(), which has no earlier count to start from and must
    // copy the views whole.
    bool synced = false;
    // Counts the calls that applied at least one step, not the steps themselves.
    int byStep = 0;
    // Counts the calls that copied both columns, the first one included.
    int whole = 0;

    // Brings the copies up to date with the views. Steps are applied strictly in the order given,
    // because the row in a step refers to the list as the steps before it have left it.
    void follow(const BoardOrderViews &views)
    {
        // Empty in two cases: nothing was copied yet, or the views can no longer tell the steps
        // since that count. Both lead to a full copy.
        const std::optional<QList<BoardOrderViews::Step>> steps =
            synced ? views.stepsSince(count) : std::nullopt;
        // An absent list differs from an empty one. Absent means the way from the old count is
        // lost; empty means that nothing has changed since.
        if (!steps) {
            preparing = views.preparing();
            ready = views.ready();
            ++whole;
        } else {
            for (const BoardOrderViews::Step &step : *steps) {
                // A reference, so the edits below act on the follower's own column and not on a
                // copy.
                QList<KitchenOrder> &rows = step.column == BoardOrderViews::Column::ready ? ready : preparing;
                switch (step.kind) {
                case BoardOrderViews::Step::Kind::inserted:
                    rows.insert(step.row, step.order);
                    break;
                case BoardOrderViews::Step::Kind::removed:
                    rows.removeAt(step.row);
                    break;
                // The target row counts after the removal. With rows a, b, c, a move from 0 to 2
                // first leaves b, c and then inserts at 2, which gives b, c, a.
                case BoardOrderViews::Step::Kind::moved:
                    rows.removeAt(step.row);
                    rows.insert(step.to, step.order);
                    break;
                // The entry keeps its row but is replaced whole, so no field of the old one
                // remains.
                case BoardOrderViews::Step::Kind::changed:
                    rows[step.row] = step.order;
                    break;
                }
            }
            // A frame that leaves the board as it was gives no steps and must not raise the tally,
            // or the share of work done by steps would look larger than it is.
            if (!steps->isEmpty())
                ++byStep;
        }
        // Taken after both paths, so the next call asks only for what comes later. Skipping it
        // after a full copy would replay steps the copy already contains.
        count = views.stepCount();
        synced = true;
    }
};

} // namespace

// Qt Test runs each private slot as a test and feeds a slot from the one with the same name and
// the suffix _data. The tests declare their ClientFixture before the client, so the client is
// destroyed first.
class TestBoardViews : public QObject {
    Q_OBJECT

    std::unique_ptr<RecordingClient> clientWith(ClientFixture &fixture, const QJsonArray &orders)
    {
        // The fixture is only borrowed and has to stay with the caller for as long as the returned
        // client is used.
        auto client = fixture.makeClient();
        client->applySnapshot({{QStringLiteral("kitchen_orders"), orders}});
        return client;
    }

private Q_SLOTS:
    // Runs once before the first test and points QStandardPaths at test locations, away from the
    // real settings and data of the user.
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    // Each row gives the orders of one snapshot and the ids expected in either column, from top to
    // bottom.
    void views_data()
    {
        QTest::addColumn<QJsonArray>("orders");
        QTest::addColumn<QStringList>("preparing");
        QTest::addColumn<QStringList>("ready");
        const QString takeaway = QStringLiteral("takeaway");
        QTest::newRow("empty") << QJsonArray() << QStringList() << QStringList();
        // "dine" and "shown" are both ready dine-in orders; only the show_on_tv flag brings the
        // second one onto the board. The held and the served takeaway orders appear in neither
        // column.
        QTest::newRow("hidden orders")
            << QJsonArray{order(QStringLiteral("dine"), QStringLiteral("1"), QStringLiteral("dineIn"),
                                QStringLiteral("ready"), QStringLiteral("10:00")),
                          order(QStringLiteral("held"), QStringLiteral("2"), takeaway, QStringLiteral("held"),
                                QStringLiteral("10:00")),
                          order(QStringLiteral("served"), QStringLiteral("3"), takeaway,
                                QStringLiteral("served"), QStringLiteral("10:00")),
                          order(QStringLiteral("shown"), QStringLiteral("4"), QStringLiteral("dineIn"),
                                QStringLiteral("ready"), QStringLiteral("10:00"), false, true)}
            << QStringList() << QStringList{QStringLiteral("shown")};
        // The leading # and the blanks and capitals of the type do not count, so a and b merge.
        // The ready ticket is shown by its newest part, b from 10:05, which also puts it above c
        // from 10:01.
        QTest::newRow("#12 and 12 are one ticket, kiosk 12 another")
            << QJsonArray{order(QStringLiteral("a"), QStringLiteral("#12"), takeaway, QStringLiteral("ready"),
                                QStringLiteral("10:00")),
                          order(QStringLiteral("b"), QStringLiteral("12"), QStringLiteral(" Takeaway "),
                                QStringLiteral("ready"), QStringLiteral("10:05")),
                          order(QStringLiteral("c"), QStringLiteral("12"), QStringLiteral("kiosk"),
                                QStringLiteral("ready"), QStringLiteral("10:01"))}
            << QStringList() << QStringList{QStringLiteral("b"), QStringLiteral("c")};
        // Neither "#" nor an empty text leaves a number to merge by. Treating both as the same
        // empty number would join two unrelated orders into one ticket.
        QTest::newRow("numberless orders stand alone")
            << QJsonArray{order(QStringLiteral("x"), QStringLiteral("#"), takeaway,
                                QStringLiteral("preparing"), QStringLiteral("10:00")),
                          order(QStringLiteral("y"), QStringLiteral(""), takeaway,
                                QStringLiteral("preparing"), QStringLiteral("10:01"))}
            << QStringList{QStringLiteral("x"), QStringLiteral("y")} << QStringList();
        // One pending part keeps the whole ticket in preparation. It is shown by "old" from 10:00,
        // although that order is itself ready.
        QTest::newRow("a ticket half ready is in preparation, shown by its oldest part")
            << QJsonArray{order(QStringLiteral("old"), QStringLiteral("7"), takeaway, QStringLiteral("ready"),
                                QStringLiteral("10:00")),
                          order(QStringLiteral("new"), QStringLiteral("7"), takeaway,
                                QStringLiteral("pending"), QStringLiteral("10:05"))}
            << QStringList{QStringLiteral("old")} << QStringList();
        // Preparation runs oldest first: 10:00, 10:05, 10:10 gives p1, p3, p2. Ready runs newest
        // first: 10:10, 10:05, 10:00 gives r2, r3, r1. The snapshot lists them in neither order,
        // so arrival order cannot pass for sorting.
        QTest::newRow("ordering") << QJsonArray{order(QStringLiteral("r1"), QStringLiteral("1"), takeaway,
                                                      QStringLiteral("ready"), QStringLiteral("10:00")),
                                                order(QStringLiteral("r2"), QStringLiteral("2"), takeaway,
                                                      QStringLiteral("ready"), QStringLiteral("10:10")),
                                                order(QStringLiteral("r3"), QStringLiteral("3"), takeaway,
                                                      QStringLiteral("ready"), QStringLiteral("10:05")),
                                                order(QStringLiteral("p1"), QStringLiteral("4"), takeaway,
                                                      QStringLiteral("preparing"), QStringLiteral("10:00")),
                                                order(QStringLiteral("p2"), QStringLiteral("5"), takeaway,
                                                      QStringLiteral("preparing"), QStringLiteral("10:10")),
                                                order(QStringLiteral("p3"), QStringLiteral("6"), takeaway,
                                                      QStringLiteral("pending"), QStringLiteral("10:05"))}
                                  << QStringList{QStringLiteral("p1"), QStringLiteral("p3"),
                                                 QStringLiteral("p2")}
                                  << QStringList{QStringLiteral("r2"), QStringLiteral("r3"),
                                                 QStringLiteral("r1")};
    }
    void views()
    {
        QFETCH(QJsonArray, orders);
        QFETCH(QStringList, preparing);
        QFETCH(QStringList, ready);
        ClientFixture fixture;
        auto client = clientWith(fixture, orders);
        QCOMPARE(ids(client->counterPreparingOrders()), preparing);
        QCOMPARE(ids(client->counterReadyOrders()), ready);
    }

    // Ticket 9 has a paid order from 10:00 and an unpaid one from 10:05. The newer one stands for
    // the ticket but has to show the payment of the older one.
    void mergedFlags()
    {
        ClientFixture fixture;
        const QString takeaway = QStringLiteral("takeaway");
        auto client =
            clientWith(fixture, QJsonArray{order(QStringLiteral("paid"), QStringLiteral("9"), takeaway,
                                                 QStringLiteral("ready"), QStringLiteral("10:00"), true),
                                           order(QStringLiteral("newest"), QStringLiteral("9"), takeaway,
                                                 QStringLiteral("ready"), QStringLiteral("10:05"), false),
                                           order(QStringLiteral("alone"), QStringLiteral("10"), takeaway,
                                                 QStringLiteral("ready"), QStringLiteral("09:00"), true)});
        const QList<KitchenOrder> ready = client->counterReadyOrders();
        // The 10:05 entry leads the one from 09:00, so first() below is the merged ticket and
        // last() the single order.
        QCOMPARE(ids(ready), (QStringList{QStringLiteral("newest"), QStringLiteral("alone")}));
        QVERIFY(ready.first().isPaid());
        QCOMPARE(ready.first().status(), KitchenStatus::ready);
        // The stored order itself is untouched.
        QVERIFY(!client->kitchenOrders()[1].isPaid());
        // A ticket of one order simply keeps its own flag.
        QVERIFY(ready.last().isPaid());
    }

    // ---- the views kept edit by edit against their whole derivation ------------------------------

    void incrementalViewsEqualTheWholeDerivation_data()
    {
        QTest::addColumn<quint32>("seed");
        QTest::addColumn<int>("frames");
        // The seed is part of the row's name, so a failing run tells which traffic to repeat.
        for (const quint32 seed : {1u, 7u, 42u, 2026u, 90210u})
            QTest::addRow("seed %u", seed) << seed << 1500;
    }
    void incrementalViewsEqualTheWholeDerivation()
    {
        QFETCH(quint32, seed);
        QFETCH(int, frames);
        ClientFixture fixture;
        // Built directly and not by clientWith(), which returns the base type without the order
        // lookup. It gets no snapshot, so its orders come from the frames alone.
        ViewsClient client(fixture.services());
        RandomKitchenTraffic traffic(seed);
        StepFollower follower;
        // Sum of the rows shown in both columns over all frames, used at the end to prove that the
        // board was not empty most of the time.
        int onTheBoard = 0;
        for (int i = 0; i < frames; ++i) {
            const QString frame = traffic.next();
            client.handleWsMessage(frame);
            // The time moves now and then, so the lines that turn ready get other times.
            if (i % 7 == 0)
                fixture.clock = fixture.clock.addSecs(13);
            const QList<KitchenOrder> &orders = client.kitchenOrders();
            const BoardOrderViews &views = client.boardViews();
            // The frame is put in last, so a percent sign followed by a digit inside it is not
            // taken for a placeholder. The bytes live until the end of the statement that uses
            // them.
            const auto context = [&] { return QStringLiteral("frame %1: %2").arg(i).arg(frame).toUtf8(); };
            for (const BoardOrderViews::Column column :
                 {BoardOrderViews::Column::preparing, BoardOrderViews::Column::ready}) {
                // The whole derivation from the current orders is the reference; the kept view has
                // to match it after every single frame, not only at the end.
                const QStringList expected = described(BoardOrderViews::derive(orders, column));
                QVERIFY2(described(views.view(column)) == expected, context().constData());
                // The row of each entry, and whether an id shows twice.
                QSet<QString> seen;
                bool repeated = false;
                for (qsizetype row = 0; row < views.view(column).size(); ++row) {
                    const QString &id = views.view(column).at(row).id();
                    repeated = repeated || seen.contains(id);
                    // Only the first row of an id is looked up. For rows x, y, x the lookup of x
                    // has to give 0, row 2 is passed over, and the column has to report repeated
                    // ids.
                    if (!seen.contains(id))
                        QVERIFY2(views.rowOf(column, id) == row, context().constData());
                    seen.insert(id);
                }
                QVERIFY2(views.hasRepeatedIds(column) == repeated, context().constData());
                // An id that is not in the column gives -1, also when the column is empty.
                QCOMPARE(views.rowOf(column, QStringLiteral("nowhere")), qsizetype(-1));
            }
            QCOMPARE(described(client.counterPreparingOrders()), described(views.preparing()));
            QCOMPARE(described(client.counterReadyOrders()), described(views.ready()));

            // Called once for each frame, so it normally has only the steps of that frame to
            // apply. Its lists have to equal the views whichever path it took.
            follower.follow(views);
            QVERIFY2(described(follower.preparing) == described(views.preparing()), context().constData());
            QVERIFY2(described(follower.ready) == described(views.ready()), context().constData());

            // Every order is found where it is (the first of its id).
            for (qsizetype position = 0; position < orders.size(); ++position) {
                const QString &id = orders.at(position).id();
                qsizetype first = 0;
                // Needs no bound: the scan ends at the latest at the position the id was read
                // from.
                while (orders.at(first).id() != id)
                    ++first;
                QVERIFY2(client.indexOfKitchenOrder(id) == first, context().constData());
            }
            QCOMPARE(client.indexOfKitchenOrder(QStringLiteral("nowhere")), qsizetype(-1));
            // If the traffic left the board empty, the comparisons above would pass without
            // testing anything. The sum therefore has to exceed the number of frames, more than
            // one row a frame on average.
            onTheBoard += int(views.preparing().size() + views.ready().size());
        }
        // The traffic did exercise the views, and the steps carried most of the way.
        QVERIFY(onTheBoard > frames);
        // Full copies would hide wrong steps, so they have to stay the exception. With 100 full
        // copies, at least 201 calls must have moved on by steps.
        QVERIFY2(follower.byStep > 2 * follower.whole,
                 qPrintable(QStringLiteral("%1 by step, %2 whole").arg(follower.byStep).arg(follower.whole)));
    }

    void stepsNameTheRowsTheyChange()
    {
        ClientFixture fixture;
        auto client = clientWith(
            fixture, QJsonArray{order(QStringLiteral("a"), QStringLiteral("1"), QStringLiteral("takeaway"),
                                      QStringLiteral("preparing"), QStringLiteral("10:00")),
                                order(QStringLiteral("b"), QStringLiteral("2"), QStringLiteral("takeaway"),
                                      QStringLiteral("preparing"), QStringLiteral("10:01")),
                                order(QStringLiteral("c"), QStringLiteral("3"), QStringLiteral("takeaway"),
                                      QStringLiteral("ready"), QStringLiteral("10:02"))});
        // A reference kept across the messages below, so later calls see the state after each of
        // them.
        const BoardOrderViews &views = client->boardViews();
        const quint64 start = views.stepCount();
        // Asking from the current count gives an empty list and not an absent one.
        QCOMPARE(views.stepsSince(start)->size(), 0);
        // b becomes ready: out of preparing row 1, into ready row 1 (newest first, after c).
        client->handleWsMessage(
            RandomKitchenTraffic::frame(QStringLiteral("KITCHEN_ORDER_BUMPED"),
                                        QJsonObject{{QStringLiteral("order_id"), QStringLiteral("b")},
                                                    {QStringLiteral("status"), QStringLiteral("ready")}}));
        // A list of its own, which the later message cannot change.
        const QList<BoardOrderViews::Step> steps = *views.stepsSince(start);
        // A change of column is a removal from one and an insertion into the other; the kind
        // "moved" does not occur here.
        QCOMPARE(steps.size(), 2);
        QCOMPARE(steps[0].column, BoardOrderViews::Column::preparing);
        QCOMPARE(steps[0].kind, BoardOrderViews::Step::Kind::removed);
        QCOMPARE(steps[0].row, 1);
        QCOMPARE(steps[1].column, BoardOrderViews::Column::ready);
        QCOMPARE(steps[1].kind, BoardOrderViews::Step::Kind::inserted);
        QCOMPARE(steps[1].row, 1);
        // The step carries the order itself, so a follower can insert it without looking it up.
        QCOMPARE(steps[1].order.id(), QStringLiteral("b"));
        // A whole list leaves no steps to follow: the views are taken whole.
        const quint64 beforeWhole = views.stepCount();
        client->handleWsMessage(
            RandomKitchenTraffic::frame(QStringLiteral("ORDER_CALLING_UPDATE"),
                                        QJsonObject{{QStringLiteral("kitchen_orders"), QJsonArray()}}));
        // Both older marks are lost, while the current count is still answered below. The count
        // therefore has to move on with a whole list too, otherwise beforeWhole and the current
        // count would be the same question.
        QVERIFY(!views.stepsSince(beforeWhole));
        QVERIFY(!views.stepsSince(start));
        QCOMPARE(views.stepsSince(views.stepCount())->size(), 0);
        QVERIFY(views.preparing().isEmpty() && views.ready().isEmpty());
    }

    void anOrderServedLeavesTheBoardAndItsTicketShowsTheNextPart()
    {
        ClientFixture fixture;
        const QString takeaway = QStringLiteral("takeaway");
        auto client = clientWith(
            fixture, QJsonArray{order(QStringLiteral("first"), QStringLiteral("7"), takeaway,
                                      QStringLiteral("preparing"), QStringLiteral("10:00")),
                                order(QStringLiteral("second"), QStringLiteral("7"), takeaway,
                                      QStringLiteral("preparing"), QStringLiteral("10:05"), true)});
        QCOMPARE(ids(client->counterPreparingOrders()), QStringList{QStringLiteral("first")});
        // The oldest part carries the paid flag of the other.
        QVERIFY(client->counterPreparingOrders().first().isPaid());
        // Serving one part does not end the ticket. The order drops out of the merge, and the
        // remaining part takes its place on the board.
        client->handleWsMessage(
            RandomKitchenTraffic::frame(QStringLiteral("KITCHEN_ORDER_BUMPED"),
                                        QJsonObject{{QStringLiteral("order_id"), QStringLiteral("first")},
                                                    {QStringLiteral("status"), QStringLiteral("served")}}));
        QCOMPARE(ids(client->counterPreparingOrders()), QStringList{QStringLiteral("second")});
        // The same message type with deleted_order_id takes the order out of the client's list,
        // where a status only changes it.
        client->handleWsMessage(RandomKitchenTraffic::frame(
            QStringLiteral("KITCHEN_ORDER_BUMPED"),
            QJsonObject{{QStringLiteral("deleted_order_id"), QStringLiteral("second")}}));
        QVERIFY(client->counterPreparingOrders().isEmpty());
        // The served order is still stored, merely not shown; only the deleted one is gone.
        QCOMPARE(client->kitchenOrders().size(), 1);
    }
};

// Supplies a main() with a core application and no GUI, so the test runs without a display.
QTEST_GUILESS_MAIN(TestBoardViews)
#include "tst_board_views.moc"
