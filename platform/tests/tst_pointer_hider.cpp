/*
 * Checks that KorvaPointerHider blanks the pointer through the application's override cursor,
 * shows it on mouse input, blanks it again once its delay has passed, and gives it back on
 * dispose() or destruction. The override cursor is state of the whole application, so a hider that
 * left one behind would disturb whatever runs next.
 */
#include <QGuiApplication>
#include <QTest>
#include <QWindow>

#include "pointer_hider.h"

namespace {
bool pointerBlank()
{
    // Null while no override is pushed, which counts as a visible pointer.
    const QCursor *cursor = QGuiApplication::overrideCursor();
    return cursor && cursor->shape() == Qt::BlankCursor;
}
} // namespace

class TestPointerHider : public QObject {
    Q_OBJECT

    QWindow m_window;

private Q_SLOTS:
    void initTestCase()
    {
        m_window.resize(320, 200);
        m_window.show();
        QVERIFY(QTest::qWaitForWindowExposed(&m_window));
    }

    void hiddenUntilTheMouseMovesThenHiddenAgain_data()
    {
        QTest::addColumn<int>("input");
        QTest::newRow("move") << 0;
        QTest::newRow("press") << 1;
    }
    void hiddenUntilTheMouseMovesThenHiddenAgain()
    {
        QFETCH(int, input);
        KorvaPointerHider hider(&m_window, std::chrono::milliseconds(40));
        QVERIFY(hider.pointerHidden());
        QVERIFY(pointerBlank());
        if (input == 0)
            QTest::mouseMove(&m_window, QPoint(50, 60));
        else
            QTest::mouseClick(&m_window, Qt::LeftButton, {}, QPoint(80, 60));
        QVERIFY(!hider.pointerHidden());
        QVERIFY(!pointerBlank());
        // Retries for several seconds, far beyond the 40 ms delay, so a slow machine still passes.
        QTRY_VERIFY(hider.pointerHidden());
        QVERIFY(pointerBlank());
    }

    void disposingGivesThePointerBack()
    {
        {
            KorvaPointerHider hider(&m_window);
            QVERIFY(pointerBlank());
            hider.dispose();
            QVERIFY(!pointerBlank());
            // A second dispose() must change nothing, and the move after it must not start the
            // hiding again.
            hider.dispose();
            QTest::mouseMove(&m_window, QPoint(20, 20));
            QVERIFY(!pointerBlank());
        }
        // Nothing left pushed by the destroyed one either.
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
        {
            KorvaPointerHider hider(&m_window);
            QVERIFY(pointerBlank());
        }
        QCOMPARE(QGuiApplication::overrideCursor(), nullptr);
    }
};

QTEST_MAIN(TestPointerHider)
#include "tst_pointer_hider.moc"
