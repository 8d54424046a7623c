/*
 * Checks, row by row, which locale KorvaSpeechVoice::pickLocale() chooses from the voices on
 * offer: the wanted one, else the same language from another country, else French for Arabic, else
 * none.
 */
#include <QTest>

#include "speech_voice.h"

class TestSpeechVoice : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void voiceFollowsTheBoardsLanguage_data()
    {
        QTest::addColumn<QList<QLocale>>("available");
        QTest::addColumn<QLocale>("wanted");
        QTest::addColumn<QString>("picked");
        const QLocale frFR(QLocale::French, QLocale::France);
        const QLocale frBE(QLocale::French, QLocale::Belgium);
        const QLocale arMA(QLocale::Arabic, QLocale::Morocco);
        const QLocale arEG(QLocale::Arabic, QLocale::Egypt);
        const QLocale enUS(QLocale::English, QLocale::UnitedStates);
        // frBE stands before frFR in the list, so a pick that stopped at the first French voice
        // would give fr_BE and fail here.
        QTest::newRow("the very locale") << QList{enUS, frBE, frFR} << frFR << "fr_FR";
        QTest::newRow("the language elsewhere") << QList{enUS, arEG} << arMA << "ar_EG";
        QTest::newRow("no Arabic: a French voice") << QList{enUS, frBE} << arMA << "fr_BE";
        QTest::newRow("nothing fits: silence") << QList{enUS} << arMA << "";
        QTest::newRow("no voice at all") << QList<QLocale>{} << frFR << "";
    }
    void voiceFollowsTheBoardsLanguage()
    {
        QFETCH(QList<QLocale>, available);
        QFETCH(QLocale, wanted);
        QFETCH(QString, picked);
        const std::optional<QLocale> locale = KorvaSpeechVoice::pickLocale(available, wanted);
        // No pick becomes a null QString, which compares equal to the empty text of the silent
        // rows.
        QCOMPARE(locale ? locale->name() : QString(), picked);
    }
};

QTEST_GUILESS_MAIN(TestSpeechVoice)
#include "tst_speech_voice.moc"
