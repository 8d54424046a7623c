/*
 * Checks, row by row, which intent a key and its modifier flags produce. Qt Test pairs intents()
 * with intents_data() by the _data suffix and runs it once per row. Keys, modifiers and intents
 * all travel as plain int, so the enums need no metatype registration.
 */
#include <QTest>

#include "tv_board_keys.h"

class TestTvBoardKeys : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void intents_data()
    {
        QTest::addColumn<int>("key");
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<int>("intent");

        const int none = Qt::NoModifier;
        QTest::newRow("Menu") << int(Qt::Key_Menu) << none << int(TvBoardKeys::OpenSettings);
        QTest::newRow("M") << int(Qt::Key_M) << none << int(TvBoardKeys::OpenSettings);
        // Shift must leave M working, while Ctrl on the same key must yield NoIntent.
        QTest::newRow("Shift+M") << int(Qt::Key_M) << int(Qt::ShiftModifier)
                                 << int(TvBoardKeys::OpenSettings);
        QTest::newRow("Ctrl+M") << int(Qt::Key_M) << int(Qt::ControlModifier) << int(TvBoardKeys::NoIntent);
        QTest::newRow("F10") << int(Qt::Key_F10) << none << int(TvBoardKeys::OpenSettings);
        QTest::newRow("Alt+F10") << int(Qt::Key_F10) << int(Qt::AltModifier) << int(TvBoardKeys::NoIntent);
        QTest::newRow("R") << int(Qt::Key_R) << none << int(TvBoardKeys::Refresh);
        QTest::newRow("Ctrl+R") << int(Qt::Key_R) << int(Qt::ControlModifier) << int(TvBoardKeys::NoIntent);
        QTest::newRow("Return") << int(Qt::Key_Return) << none << int(TvBoardKeys::OpenSettings);
        QTest::newRow("Select") << int(Qt::Key_Select) << none << int(TvBoardKeys::OpenSettings);
        QTest::newRow("main Enter") << int(Qt::Key_Enter) << none << int(TvBoardKeys::OpenSettings);
        // Same key code as the row above; only KeypadModifier tells them apart, so a lookup by key
        // alone would fail here.
        QTest::newRow("keypad Enter")
            << int(Qt::Key_Enter) << int(Qt::KeypadModifier) << int(TvBoardKeys::NoIntent);
        QTest::newRow("Space") << int(Qt::Key_Space) << none << int(TvBoardKeys::NoIntent);
        QTest::newRow("arrow") << int(Qt::Key_Down) << none << int(TvBoardKeys::NoIntent);
        QTest::newRow("Escape") << int(Qt::Key_Escape) << none << int(TvBoardKeys::NoIntent);
    }
    void intents()
    {
        // Each name and type must match a column added in intents_data(), or the fetch aborts the
        // test.
        QFETCH(int, key);
        QFETCH(int, modifiers);
        QFETCH(int, intent);
        QCOMPARE(int(TvBoardKeys::intentFor(key, modifiers)), intent);
    }
};

// Runs under QCoreApplication, so no display is needed.
QTEST_GUILESS_MAIN(TestTvBoardKeys)
#include "tst_tv_board_keys.moc"
