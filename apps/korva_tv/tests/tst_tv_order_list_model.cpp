/*
 * Checks how a list model of orders moves from one set of orders to the next when setOrders is
 * called repeatedly on the same instance. Small helpers turn short ids into orders and read the
 * resulting ids back from the rows. The tests fill a fresh model, usually attach signal spies,
 * call setOrders again, and compare both the final rows and the signals sent on the way. Attaching
 * a spy after the first fill keeps that fill out of its count.
 */
#include <QAbstractItemModelTester>
#include <QSignalSpy>
#include <QTest>

#include "tv_order_list_model.h"

namespace {

// Without a number the id in upper case stands in, so "a" gets "A". Orders built from the same id
// are therefore equal, and lists made from ids differ only in membership and order.
KitchenOrder order(const QString &id, const QString &number = QString())
{
    return KitchenOrder({.id = id,
                         .orderNumber = number.isEmpty() ? id.toUpper() : number,
                         .orderType = QStringLiteral("takeaway")});
}

QList<KitchenOrder> orders(const QStringList &ids)
{
    QList<KitchenOrder> list;
    for (const QString &id : ids)
        list.append(order(id));
    return list;
}

QStringList idsOf(const TvOrderListModel &model)
{
    QStringList ids;
    for (const TvOrderListModel::Row &row : model.rows())
        ids.append(row.orderId);
    return ids;
}

} // namespace

// Qt Test runs the private slots as tests and feeds each one from the slot of the same name ending
// in _data, once per row of that table.
class TestTvOrderListModel : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void reachesEveryTargetWithoutReset_data()
    {
        QTest::addColumn<QStringList>("before");
        QTest::addColumn<QStringList>("after");
        QTest::addColumn<int>("inserted");
        QTest::addColumn<int>("removed");
        QTest::addColumn<int>("moved");

        // The expected numbers count signals, not rows covered by them: three new rows must arrive
        // as three rowsInserted signals, so one signal for the whole range would fail here.
        QTest::newRow("empty to three") << QStringList{} << QStringList{"a", "b", "c"} << 3 << 0 << 0;
        QTest::newRow("new first") << QStringList{"a", "b"} << QStringList{"n", "a", "b"} << 1 << 0 << 0;
        QTest::newRow("middle leaves") << QStringList{"a", "b", "c"} << QStringList{"a", "c"} << 0 << 1 << 0;
        QTest::newRow("last to first")
            << QStringList{"a", "b", "c"} << QStringList{"c", "a", "b"} << 0 << 0 << 1;
        // Two moves are enough: c to the front gives c, a, b, then b before a gives c, b, a.
        QTest::newRow("reversed") << QStringList{"a", "b", "c"} << QStringList{"c", "b", "a"} << 0 << 0 << 2;
        QTest::newRow("all replaced") << QStringList{"a", "b"} << QStringList{"x", "y"} << 2 << 2 << 0;
        // a and c leave, which makes two removals; of the remaining b, d, one move puts d first,
        // and x is inserted between them.
        QTest::newRow("mixed") << QStringList{"a", "b", "c", "d"} << QStringList{"d", "x", "b"} << 1 << 2
                               << 1;
        QTest::newRow("to empty") << QStringList{"a", "b"} << QStringList{} << 0 << 2 << 0;
        // The rows shown, in their order, are compared in place.
        QTest::newRow("the same") << QStringList{"a", "b", "c"} << QStringList{"a", "b", "c"} << 0 << 0 << 0;
        QTest::newRow("as many, two swapped")
            << QStringList{"a", "b", "c"} << QStringList{"a", "c", "b"} << 0 << 0 << 1;
        // A different id in the same place counts as one row leaving and another arriving, not as
        // a change of the row's data.
        QTest::newRow("as many, one other")
            << QStringList{"a", "b", "c"} << QStringList{"a", "x", "c"} << 1 << 1 << 0;
    }
    void reachesEveryTargetWithoutReset()
    {
        QFETCH(QStringList, before);
        QFETCH(QStringList, after);
        QFETCH(int, inserted);
        QFETCH(int, removed);
        QFETCH(int, moved);

        TvOrderListModel model;
        // Attached while the model is still empty, so the first fill is checked too; in this mode
        // a broken model rule fails the test.
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setOrders(orders(before));
        QSignalSpy resets(&model, &QAbstractItemModel::modelReset);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy moves(&model, &QAbstractItemModel::rowsMoved);

        model.setOrders(orders(after));

        QCOMPARE(idsOf(model), after);
        QCOMPARE(resets.count(), 0);
        QCOMPARE(inserts.count(), inserted);
        QCOMPARE(removes.count(), removed);
        QCOMPARE(moves.count(), moved);
    }

    void aTileKeepsItsRowWhileItsOrderStays()
    {
        TvOrderListModel model;
        model.setOrders(orders({"a", "b"}));
        // A persistent index follows its row through inserts and moves but becomes invalid on a
        // reset. Here n arrives in front, so b goes from row 1 to row 2.
        const QPersistentModelIndex b = model.index(1);
        model.setOrders(orders({"n", "a", "b"}));
        QVERIFY(b.isValid());
        QCOMPARE(b.row(), 2);
        QCOMPARE(b.data(TvOrderListModel::OrderIdRole).toString(), QStringLiteral("b"));
    }

    void changedTextsAreReportedOnTheirRowOnly()
    {
        TvOrderListModel model;
        model.setOrders({order("a", "101"), order("b", "102")});
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        model.setOrders({order("a", "101"), order("b", "202")});
        QCOMPARE(changes.count(), 1);
        QCOMPARE(changes.first().at(0).toModelIndex().row(), 1);
        QCOMPARE(model.data(model.index(1), TvOrderListModel::OrderNumberRole).toString(),
                 QStringLiteral("202"));
        // Taking the same orders once more must add no signal, so the total stays at 1.
        model.setOrders({order("a", "101"), order("b", "202")});
        QCOMPARE(changes.count(), 1);
    }

    void rowsTakenAgainReportOnlyWhatDiffers_data()
    {
        QTest::addColumn<QStringList>("numbers");
        QTest::addColumn<QStringList>("marked");
        QTest::addColumn<QList<int>>("changedRows");
        QTest::newRow("nothing differs") << QStringList{"1", "2", "3"} << QStringList{} << QList<int>{};
        QTest::newRow("a number") << QStringList{"1", "9", "3"} << QStringList{} << QList<int>{1};
        QTest::newRow("a mark") << QStringList{"1", "2", "3"} << QStringList{"c"} << QList<int>{2};
        // Rows 0 and 2 need a signal each. One signal spanning 0 to 2 would be recorded below as
        // row 0 alone and fail.
        QTest::newRow("first and last") << QStringList{"0", "2", "3"} << QStringList{"c"} << QList<int>{0, 2};
    }
    void rowsTakenAgainReportOnlyWhatDiffers()
    {
        QFETCH(QStringList, numbers);
        QFETCH(QStringList, marked);
        QFETCH(QList<int>, changedRows);
        TvOrderListModel model;
        QAbstractItemModelTester tester(&model, QAbstractItemModelTester::FailureReportingMode::QtTest);
        model.setOrders({order("a", "1"), order("b", "2"), order("c", "3")});
        QSignalSpy changes(&model, &QAbstractItemModel::dataChanged);
        QSignalSpy inserts(&model, &QAbstractItemModel::rowsInserted);
        QSignalSpy removes(&model, &QAbstractItemModel::rowsRemoved);
        QSignalSpy counts(&model, &TvOrderListModel::countChanged);
        // The callback sets the mark from the row's orderId, so the id must already be filled in
        // when it runs. A changed mark has to be reported even if the order itself is the same.
        model.setOrders(
            {order("a", numbers[0]), order("b", numbers[1]), order("c", numbers[2])},
            [&marked](TvOrderListModel::Row &row) { row.recentlyReady = marked.contains(row.orderId); });
        QList<int> rows;
        for (const QList<QVariant> &change : std::as_const(changes))
            rows.append(change.at(0).toModelIndex().row());
        QCOMPARE(rows, changedRows);
        // None of the counts can be negative, so a sum of zero means that each is zero.
        QCOMPARE(inserts.count() + removes.count() + counts.count(), 0);
        for (int row = 0; row < 3; ++row) {
            QCOMPARE(model.rows().at(row).orderNumber, numbers[row]);
            QCOMPARE(model.rows().at(row).recentlyReady, marked.contains(model.rows().at(row).orderId));
        }
    }

    void aRepeatedIdKeepsItsFirstPlace()
    {
        TvOrderListModel model;
        model.setOrders(orders({"a", "b", "a"}));
        // The extra parentheses keep the macro from splitting its arguments at the comma inside
        // the braces.
        QCOMPARE(idsOf(model), (QStringList{"a", "b"}));
        // As many orders as rows, but one twice: not the rows shown.
        model.setOrders(orders({"a", "a"}));
        QCOMPARE(idsOf(model), (QStringList{"a"}));
    }

    void countFollowsTheRows()
    {
        TvOrderListModel model;
        QSignalSpy counts(&model, &TvOrderListModel::countChanged);
        model.setOrders(orders({"a", "b"}));
        model.setOrders(orders({"b", "a"}));
        // Going from zero to two rows announces the count once, not once per row, and swapping the
        // two rows adds nothing.
        QCOMPARE(counts.count(), 1);
        QCOMPARE(model.count(), 2);
    }
};

// Runs the tests with a core application only, as the model needs no GUI. The moc include that
// follows is needed because the Q_OBJECT class is defined in a source file.
QTEST_GUILESS_MAIN(TestTvOrderListModel)
#include "tst_tv_order_list_model.moc"
