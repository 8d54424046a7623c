/*
 * Checks the scroll offset that reveals a focused item, as plain arithmetic without a window.
 */
#include <QTest>

#include "focus_reveal.h"

class TestFocusReveal : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void scrollsAsLittleAsNeeded_data()
    {
        QTest::addColumn<double>("contentY");
        QTest::addColumn<double>("itemTop");
        QTest::addColumn<double>("itemHeight");
        QTest::addColumn<double>("expected");
        // A 300 high viewport over 1000 of content, margin 16.
        QTest::newRow("already shown") << 0.0 << 100.0 << 50.0 << 0.0;
        // The item's bottom plus margin meets the viewport's: 400 + 50 + 16 - 300 = 166.
        QTest::newRow("below the fold") << 0.0 << 400.0 << 50.0 << 166.0;
        // The top edge decides here: 420 - 16 = 404.
        QTest::newRow("above the fold") << 500.0 << 420.0 << 50.0 << 404.0;
        QTest::newRow("near the top stops at 0") << 200.0 << 10.0 << 50.0 << 0.0;
        // 960 + 40 + 16 - 300 = 716 would overshoot, so the end at 1000 - 300 = 700 wins.
        QTest::newRow("near the end stops at the end") << 0.0 << 960.0 << 40.0 << 700.0;
        // Two margins of 16 do not fit around 290; the 10 spare pixels are halved: 400 - 5 = 395.
        QTest::newRow("item almost as tall as the view") << 0.0 << 400.0 << 290.0 << 395.0;
    }
    void scrollsAsLittleAsNeeded()
    {
        QFETCH(double, contentY);
        QFETCH(double, itemTop);
        QFETCH(double, itemHeight);
        QFETCH(double, expected);
        QCOMPARE(KorvaFocusReveal::revealedContentY(contentY, 300, 1000, itemTop, itemHeight, 16), expected);
    }

    void shortContentNeverScrolls()
    {
        QCOMPARE(KorvaFocusReveal::revealedContentY(0, 300, 200, 150, 40, 16), 0.0);
    }
};

QTEST_GUILESS_MAIN(TestFocusReveal)
#include "tst_focus_reveal.moc"
