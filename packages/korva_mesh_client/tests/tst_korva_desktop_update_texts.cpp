/*
 * Compares static text and layout functions with literal expected values, so a changed wording or
 * size shows up as a failed row. Each slot ending in _data fills a table, and Qt Test then runs
 * the slot of the same name once for each row. Nothing is shared between the slots.
 */
#include <QTest>

#include "korva_desktop_update_layout.h"
#include "korva_desktop_update_texts.h"

/// What the update pill and dialog say, and how large the dialog is.
class TestKorvaDesktopUpdateTexts : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void downloadProgress_data()
    {
        QTest::addColumn<double>("progress");
        QTest::addColumn<QString>("expected");
        QTest::newRow("0.456: up") << 0.456 << QStringLiteral("Téléchargement : 46%");
        QTest::newRow("0.005: a half goes up") << 0.005 << QStringLiteral("Téléchargement : 1%");
        QTest::newRow("0.004: down") << 0.004 << QStringLiteral("Téléchargement : 0%");
        // A half must go up: 0.125 gives 12.5 and so 13, where rounding to the nearest even number
        // would give 12.
        QTest::newRow("0.125: a half goes up") << 0.125 << QStringLiteral("Téléchargement : 13%");
        QTest::newRow("0") << 0.0 << QStringLiteral("Téléchargement : 0%");
        QTest::newRow("1") << 1.0 << QStringLiteral("Téléchargement : 100%");
    }
    void downloadProgress()
    {
        QFETCH(double, progress);
        QFETCH(QString, expected);
        QCOMPARE(KorvaDesktopUpdateTexts::downloadProgress(progress), expected);
    }

    void theVersionLines()
    {
        QCOMPARE(KorvaDesktopUpdateTexts::pillLabel(QStringLiteral("2.2.0")), QStringLiteral("MàJ v2.2.0"));
        QCOMPARE(KorvaDesktopUpdateTexts::headerTitle(QStringLiteral("2.2.0")),
                 QStringLiteral("Korva TV v2.2.0"));
        QCOMPARE(KorvaDesktopUpdateTexts::currentVersionLine(QStringLiteral("2.1.4"), 80),
                 QStringLiteral("Version actuelle : v2.1.4 (Build 80)"));
        QCOMPARE(KorvaDesktopUpdateTexts::installLabel(false), QStringLiteral("Installer & Redémarrer"));
        QCOMPARE(KorvaDesktopUpdateTexts::installLabel(true), QStringLiteral("Installation…"));
    }

    void dialogWidth_data()
    {
        QTest::addColumn<double>("window");
        QTest::addColumn<double>("width");
        QTest::newRow("1920: 460") << 1920.0 << 460.0;
        // The margins take 32 in all: 492 - 32 is exactly 460, 400 - 32 is 368, and 20 - 32 would
        // be negative, so the width is held at 0.
        QTest::newRow("492: 460 with its margins") << 492.0 << 460.0;
        QTest::newRow("400: the margins kept") << 400.0 << 368.0;
        QTest::newRow("20: nothing") << 20.0 << 0.0;
    }
    void dialogWidth()
    {
        QFETCH(double, window);
        QFETCH(double, width);
        QCOMPARE(KorvaDesktopUpdateLayout::dialogWidth(window), width);
    }
};

// No application object is created, so the functions tested here must not need one.
QTEST_APPLESS_MAIN(TestKorvaDesktopUpdateTexts)
#include "tst_korva_desktop_update_texts.moc"
