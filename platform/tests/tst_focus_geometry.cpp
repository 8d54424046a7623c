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
        for (int row = 0; row < 3; ++row)
            for (int column = 0; column < 3; ++column)
                grid.append(QRectF(column * 120, row * 70, 100, 50));
        grid.removeAt(4); // the centre tile itself
        // Indices: 0 1 2 / 3 . 4 / 5 6 7

        QTest::newRow("right in the same row") << grid << FocusDirection::right << qsizetype(4);
        QTest::newRow("left in the same row") << grid << FocusDirection::left << qsizetype(3);
        QTest::newRow("up in the same column") << grid << FocusDirection::up << qsizetype(1);
        QTest::newRow("down in the same column") << grid << FocusDirection::down << qsizetype(6);

        QTest::newRow("band beats a nearer diagonal")
            << QList<QRectF>{QRectF(250, 130, 40, 30), QRectF(600, 70, 100, 50)} << FocusDirection::right
            << qsizetype(1);
        QTest::newRow("nearest centre when nothing shares the band")
            << QList<QRectF>{QRectF(400, 400, 50, 50), QRectF(250, 0, 50, 20)} << FocusDirection::right
            << qsizetype(1);
        QTest::newRow("nothing that way") << QList<QRectF>{QRectF(0, 0, 50, 50)} << FocusDirection::right
                                          << qsizetype(-1);
        QTest::newRow("overlapping tile is not past the edge")
            << QList<QRectF>{QRectF(150, 70, 100, 50)} << FocusDirection::right << qsizetype(-1);
        QTest::newRow("wide footer below") << QList<QRectF>{QRectF(0, 300, 400, 60)} << FocusDirection::down
                                           << qsizetype(0);
    }
    void nearest()
    {
        QFETCH(QList<QRectF>, candidates);
        QFETCH(FocusDirection, direction);
        QFETCH(qsizetype, expected);
        const QRectF from(120, 70, 100, 50);
        QCOMPARE(FocusGeometry::nearestInDirection(from, candidates, direction), expected);
    }
};

QTEST_GUILESS_MAIN(TestFocusGeometry)
#include "tst_focus_geometry.moc"
