/*
 * Feeds FocusGeometry rectangles and numbers from data tables, with no window or items involved.
 * One table has it pick the next focus target as seen from a fixed rectangle, and expects an index
 * in the candidate list or -1 for none. The other asks at which scroll offset an area is entered
 * when the focus moves in a given direction. Y grows downwards, so "up" means smaller y.
 */
#include <QTest>

#include "focus_geometry.h"

Q_DECLARE_METATYPE(FocusDirection)

class TestFocusGeometry : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void nearest_data()
    {
        // A 3x3 grid of 100x50 tiles with 20 px gaps, plus a wide footer; "from" is the centre tile.
        QTest::addColumn<QList<QRectF>>("candidates");
        QTest::addColumn<FocusDirection>("direction");
        QTest::addColumn<qsizetype>("expected");

        QList<QRectF> grid;
        // Steps of 120 and 70 are tile plus gap, so row 1, column 1 starts at (120, 70), just
        // where nearest() puts "from".
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                grid.append(QRectF(column * 120, row * 70, 100, 50));
        grid.removeAt(4); // the centre tile itself
        // Indices: 0 1 2 / 3 . 4 / 5 6 7

        QTest::newRow("right in the same row") << grid << FocusDirection::right << qsizetype(4);
        QTest::newRow("left in the same row") << grid << FocusDirection::left << qsizetype(3);
        QTest::newRow("up in the same column") << grid << FocusDirection::up << qsizetype(1);
        QTest::newRow("down in the same column") << grid << FocusDirection::down << qsizetype(6);

        // "from" covers y 70 to 120. The first candidate is only 30 px away but starts at y 130;
        // the second is 380 px away at the same height and wins.
        QTest::newRow("band beats a nearer diagonal")
            << QList<QRectF>{QRectF(250, 130, 40, 30), QRectF(600, 70, 100, 50)} << FocusDirection::right
            << qsizetype(1);
        QTest::newRow("nothing that way")
            << QList<QRectF>{QRectF(0, 0, 50, 50)} << FocusDirection::right << qsizetype(-1);
        QTest::newRow("overlapping tile is not past the edge")
            << QList<QRectF>{QRectF(150, 70, 100, 50)} << FocusDirection::right << qsizetype(-1);
        QTest::newRow("wide footer below")
            << QList<QRectF>{QRectF(0, 300, 400, 60)} << FocusDirection::down << qsizetype(0);

        // Sideways moves stay in the row: a header button with nothing beside it keeps the focus, however
        // near the controls of the rows below.
        QTest::newRow("left: nothing in the row, the rows below are not it")
            << QList<QRectF>{QRectF(0, 140, 110, 52), QRectF(0, 250, 300, 54)} << FocusDirection::left
            << qsizetype(-1);
        QTest::newRow("right: nothing in the row, the row above is not it")
            << QList<QRectF>{QRectF(240, 0, 400, 54)} << FocusDirection::right << qsizetype(-1);
        // The second shares just y 110 to 120 with "from", but its gap is 20 px against 180, and
        // distance decides before alignment.
        QTest::newRow("right: the nearest in the row, even barely in it")
            << QList<QRectF>{QRectF(400, 70, 100, 50), QRectF(240, 110, 50, 50)} << FocusDirection::right
            << qsizetype(1);
        // Both gaps are 20 px, so alignment decides: the centres are 40 and 10 px from that of
        // "from", the overlaps 10 and 40 px.
        QTest::newRow("left: the better aligned of two as near")
            << QList<QRectF>{QRectF(0, 30, 100, 50), QRectF(0, 80, 100, 50)} << FocusDirection::left
            << qsizetype(1);

        // Up and down go to the nearest row, never past it because a farther row has the same column.
        QTest::newRow("down: the next row, not a farther one in the column")
            << QList<QRectF>{QRectF(120, 300, 100, 50), QRectF(0, 150, 100, 40)} << FocusDirection::down
            << qsizetype(1);
        QTest::newRow("up: the next row, not a farther one in the column")
            << QList<QRectF>{QRectF(120, -200, 100, 50), QRectF(240, 0, 100, 40)} << FocusDirection::up
            << qsizetype(1);
        QTest::newRow("down: in the next row, the one in the column")
            << QList<QRectF>{QRectF(-300, 150, 400, 60), QRectF(110, 150, 120, 60)} << FocusDirection::down
            << qsizetype(1);
        // Both overlap x 120 to 220 and start at the same y. Their centres lie at 65 and 240,
        // which is 105 and 70 px from 170.
        QTest::newRow("down: in the column, the centre nearest across")
            << QList<QRectF>{QRectF(0, 150, 130, 40), QRectF(140, 150, 200, 40)} << FocusDirection::down
            << qsizetype(1);
        // The second lies within the first's y 150 to 240, so they form one row, and being in the
        // column it wins. The third, better aligned, starts at 260 and is a row further.
        QTest::newRow("down: a row of uneven heights is one row")
            << QList<QRectF>{QRectF(-200, 150, 300, 90), QRectF(140, 200, 60, 40), QRectF(120, 260, 100, 50)}
            << FocusDirection::down << qsizetype(1);
        // Edges and centres disagree here: the gaps across are 80 and 70 px, but the centres are
        // 155 and 245 px away. The edges count.
        QTest::newRow("down: nothing in the column, the nearest edge across")
            << QList<QRectF>{QRectF(300, 150, 50, 40), QRectF(-200, 150, 250, 40)} << FocusDirection::down
            << qsizetype(1);
    }
    void nearest()
    {
        QFETCH(QList<QRectF>, candidates);
        QFETCH(FocusDirection, direction);
        QFETCH(qsizetype, expected);
        const QRectF from(120, 70, 100, 50);
        QCOMPARE(FocusGeometry::nearestInDirection(from, candidates, direction), expected);
    }

    void scrollingAreaEnteredAtItsNearEnd_data()
    {
        QTest::addColumn<FocusDirection>("direction");
        QTest::addColumn<qreal>("origin");
        QTest::addColumn<qreal>("content");
        QTest::addColumn<qreal>("viewport");
        QTest::addColumn<qreal>("expected");
        QTest::newRow("down: its start")
            << FocusDirection::down << qreal(0) << qreal(900) << qreal(300) << qreal(0);
        QTest::newRow("right: its start")
            << FocusDirection::right << qreal(-20) << qreal(900) << qreal(300) << qreal(-20);
        // The end is origin + content - viewport: 0 + 900 - 300 = 600 here, and 10 + 900 - 300 =
        // 610 in the next row.
        QTest::newRow("up: its end") << FocusDirection::up << qreal(0) << qreal(900) << qreal(300)
                                     << qreal(600);
        QTest::newRow("left: its end")
            << FocusDirection::left << qreal(10) << qreal(900) << qreal(300) << qreal(610);
        // The same sum would give -100, before the start, so content shorter than the viewport
        // stays at its origin.
        QTest::newRow("up, all in view: its start")
            << FocusDirection::up << qreal(0) << qreal(200) << qreal(300) << qreal(0);
    }
    void scrollingAreaEnteredAtItsNearEnd()
    {
        QFETCH(FocusDirection, direction);
        QFETCH(qreal, origin);
        QFETCH(qreal, content);
        QFETCH(qreal, viewport);
        QFETCH(qreal, expected);
        QCOMPARE(FocusGeometry::entryScrollPosition(direction, origin, content, viewport), expected);
    }
};

QTEST_GUILESS_MAIN(TestFocusGeometry)
#include "tst_focus_geometry.moc"
