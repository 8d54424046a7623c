// A call said aloud for real: speech-dispatcher and espeak-ng speak it into the private sound server of
// with_sound_server.sh, whose null sink's monitor the test records.
#include <QElapsedTimer>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QTest>

#include "korva_locale.h"
#include "models/restaurant/kitchen_order_model.h"
#include "sound_recording.h"
#include "speech_voice.h"
#include "tv_call_announcer.h"

using namespace std::chrono_literals;

class TestSpokenCallHeard : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void callIsHeardOnTheAudioOutput_data()
    {
        QTest::addColumn<bool>("arabic");
        QTest::newRow("fr-FR") << false;
        QTest::newRow("ar-MA") << true;
    }
    void callIsHeardOnTheAudioOutput()
    {
        QFETCH(bool, arabic);
        if (const QString reason = SoundRecording::unavailableReason(); !reason.isEmpty())
            QSKIP(qPrintable(reason));
        QVERIFY2(SoundRecording::privateServerRunning(), "run through with_sound_server.sh");
        QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("speech-dispatcher")).isEmpty(),
                 "speech-dispatcher is not installed (scripts/setup installs it)");
        SoundRecording recording;
        QVERIFY2(recording.start(), qPrintable(recording.error()));
        // Silence first, so that what follows is the call's.
        QVERIFY2(recording.waitForLength(300ms, 10s), qPrintable(recording.error()));
        const qsizetype before = recording.length();
        QCOMPARE(recording.soundLengthFrom(0, -50), 0);

        auto *voice = new KorvaSpeechVoice;
        TvCallAnnouncer announcer(voice);
        announcer.leadIn = 10ms;
        announcer.setLocale(arabic ? KorvaLocaleNotifier::arabic() : KorvaLocaleNotifier::french());
        QSignalSpy spoken(voice, &KorvaSpeaker::finished);
        announcer.call(
            KitchenOrder::fromMap({{QStringLiteral("id"), QStringLiteral("ko-106")},
                                   {QStringLiteral("order_number"), QStringLiteral("106")},
                                   {QStringLiteral("order_type"), QStringLiteral("counter")},
                                   {QStringLiteral("status"), QStringLiteral("ready")},
                                   {QStringLiteral("created_at"), QStringLiteral("2026-12-21T12:00:00")}}));
        // The voice starts speech-dispatcher the first time: allow for it.
        QVERIFY2(spoken.wait(30000), "the call never ended");
        QVERIFY2(recording.waitForLength(
                     std::chrono::milliseconds((recording.length() + 24000) * 1000 / 48000), 10s),
                 qPrintable(recording.error()));
        recording.stop();
        // A spoken sentence: well over half a second of sound above -40 dBFS.
        const qsizetype loud = recording.soundLengthFrom(before, -40);
        QVERIFY2(loud > SoundRecording::rate / 2, qPrintable(QStringLiteral("%1 loud samples").arg(loud)));
    }
};

QTEST_GUILESS_MAIN(TestSpokenCallHeard)
#include "tst_spoken_call_heard.moc"
