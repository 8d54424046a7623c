/*
 * Checks the exact text TvSpokenCall::sentence returns for a ready order, in French and Arabic. Qt
 * Test runs the one test function once for each row of its data table, so a new case needs only a
 * new row.
 */
#include <QTest>

#include "korva_locale.h"
#include "tv_spoken_call.h"

class TestTvSpokenCall : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt pairs this with the test through the _data suffix, so rename both together.
    void sentenceForTheBoardsLanguage_data()
    {
        QTest::addColumn<QString>("number");
        QTest::addColumn<QString>("orderType");
        QTest::addColumn<bool>("arabic");
        QTest::addColumn<QString>("sentence");
        QTest::newRow("fr, counter") << "106"
                                     << "counter" << false
                                     << "Commande 106, votre commande est prête au comptoir.";
        QTest::newRow("fr, takeaway collects at the counter")
            << "106"
            << "takeaway" << false << "Commande 106, votre commande est prête au comptoir.";
        QTest::newRow("fr, kiosk") << "231"
                                   << "kiosk" << false
                                   << "Commande 231, votre commande est prête à la borne.";
        // Padding, capitals and the underscore in the order type must not matter: this still
        // selects the drive wording.
        QTest::newRow("fr, drive") << "412"
                                   << " Drive_Thru " << false
                                   << "Commande 412, votre commande est prête au drive.";
        // Digits stay in one run, with no locale grouping such as 1 000 234.
        QTest::newRow("fr, long number")
            << "1000234"
            << "counter" << false << "Commande 1000234, votre commande est prête au comptoir.";
        QTest::newRow("fr, letters and digits apart")
            << "A12"
            << "kiosk" << false << "Commande A 12, votre commande est prête à la borne.";
        // Outer spaces and the hyphen go, but the leading zero stays: " B-07 " becomes "B 07".
        QTest::newRow("fr, separators dropped")
            << " B-07 "
            << "counter" << false << "Commande B 07, votre commande est prête au comptoir.";
        QTest::newRow("ar, counter") << "106"
                                     << "counter" << true << "الطلب رقم 106، طلبكم جاهز عند الشباك.";
        QTest::newRow("ar, kiosk") << "231"
                                   << "kiosk" << true << "الطلب رقم 231، طلبكم جاهز عند جهاز الطلب.";
        QTest::newRow("ar, drive") << "412"
                                   << "drive" << true << "الطلب رقم 412، طلبكم جاهز عند نافذة السيارات.";
        QTest::newRow("ar, long number with letters")
            << "C1500"
            << "takeaway" << true << "الطلب رقم C 1500، طلبكم جاهز عند الشباك.";
        // With no letter or digit left, the result is empty, not a sentence lacking its number.
        QTest::newRow("nothing to say") << " -- "
                                        << "counter" << false << "";
    }
    void sentenceForTheBoardsLanguage()
    {
        // Each QFETCH name and type must match a column declared above, or the test aborts at run
        // time.
        QFETCH(QString, number);
        QFETCH(QString, orderType);
        QFETCH(bool, arabic);
        QFETCH(QString, sentence);
        const QLocale locale = arabic ? KorvaLocaleNotifier::arabic() : KorvaLocaleNotifier::french();
        QCOMPARE(TvSpokenCall::sentence(number, orderType, locale), sentence);
    }
};

QTEST_GUILESS_MAIN(TestTvSpokenCall)
#include "tst_tv_spoken_call.moc"
