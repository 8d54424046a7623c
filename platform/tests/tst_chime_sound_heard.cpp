// The chime as the system plays it: on the private sound server of with_sound_server.sh, whose null
// sink's monitor is recorded. The recorder asks for a 10 ms latency, so the sink runs as short as it
// does next to a low-latency client or under PipeWire.
#include <QAudioDevice>
#include <QMediaDevices>
#include <QTest>

#include "chime_sound.h"
#include "sound_recording.h"

namespace {

using namespace std::chrono_literals;

/// Louder than anything but the chime: the null sink is digital silence otherwise.
constexpr double threshold = -40.0;

double toMs(qsizetype samples)
{
    return double(samples) * 1000.0 / SoundRecording::rate;
}

std::chrono::milliseconds recorded(const SoundRecording &recording)
{
    return std::chrono::milliseconds(recording.length() * 1000 / SoundRecording::rate);
}

} // namespace

class TestChimeSoundHeard : public QObject {
    Q_OBJECT

    /// A running recording, half a second in: parec's start-up is behind it.
    bool startRecording(SoundRecording &recording)
    {
        if (!recording.start() || !recording.waitForLength(500ms, 20s)) {
            QTest::qFail(qPrintable(recording.error()), __FILE__, __LINE__);
            return false;
        }
        return true;
    }
    /// Keeps recording for `more`.
    bool recordFor(SoundRecording &recording, std::chrono::milliseconds more)
    {
        if (!recording.waitForLength(recorded(recording) + more, 20s)) {
            QTest::qFail(qPrintable(recording.error()), __FILE__, __LINE__);
            return false;
        }
        return true;
    }

private Q_SLOTS:
    void initTestCase()
    {
        if (const QString reason = SoundRecording::unavailableReason(); !reason.isEmpty())
            QSKIP(qPrintable(reason));
        QVERIFY2(SoundRecording::privateServerRunning(),
                 "run through CTest: with_sound_server.sh starts the private sound server this test records");
        QVERIFY2(!QMediaDevices::audioOutputs().isEmpty(), "the private sound server shows no output");
        QCOMPARE(QMediaDevices::defaultAudioOutput().description(), QStringLiteral("Korva-null"));
    }

    // First, while nothing is loaded: a play before the load ends is played when it ends.
    void playBeforeTheLoadIsHeard()
    {
        SoundRecording recording;
        if (!startRecording(recording))
            return;
        ChimeSound chime;
        const auto played = SoundRecording::Clock::now();
        chime.play();
        if (!recordFor(recording, 1500ms))
            return;
        recording.stop();
        const qsizetype at = recording.positionAt(played);
        QVERIFY2(recording.firstSoundFrom(at, threshold) >= 0, "no sound reached the output");
        QVERIFY(toMs(recording.soundLengthFrom(at, threshold)) > 500);
        QCOMPARE(chime.fallbacks(), 0);
    }

    // A busy service: chime after chime, each one heard at once and whole.
    void everyChimeIsHeardAtOnce()
    {
        ChimeSound chime;
        chime.preload();
        QTRY_VERIFY_WITH_TIMEOUT(chime.isLoaded(), 20000);
        SoundRecording recording;
        if (!startRecording(recording))
            return;
        std::vector<SoundRecording::Clock::time_point> plays;
        for (int i = 0; i < 8; ++i) {
            plays.push_back(SoundRecording::Clock::now());
            chime.play();
            // Past the end of this chime (0.9 s).
            if (!recordFor(recording, 1100ms))
                return;
        }
        recording.stop();

        QStringList heard;
        for (size_t i = 0; i < plays.size(); ++i) {
            const qsizetype at = recording.positionAt(plays[i]);
            const bool last = i + 1 == plays.size();
            const qsizetype end = last ? recording.length() : recording.positionAt(plays[i + 1]);
            const auto says = [i](const char *what) {
                return QStringLiteral("chime %1: %2").arg(i + 1).arg(QLatin1StringView(what));
            };
            const qsizetype before = at - SoundRecording::rate / 10;
            QVERIFY2(recording.peak(before, at) < 32, qPrintable(says("sound before it")));
            const qsizetype onset = recording.firstSoundFrom(at, threshold);
            QVERIFY2(onset >= 0 && onset < end, qPrintable(says("no sound reached the output")));
            const double delayMs = toMs(onset - at);
            const double soundMs =
                toMs(recording.soundLengthFrom(at, threshold) - recording.soundLengthFrom(end, threshold));
            heard.append(QStringLiteral("%1 ms (%2 ms long)").arg(delayMs).arg(soundMs));
            QVERIFY2(delayMs <= 300, qPrintable(says("heard late") + QStringLiteral(", %1 ms").arg(delayMs)));
            // The whole chime, not a click: it rings for most of its 0.9 s.
            QVERIFY2(soundMs > 500, qPrintable(says("too short") + QStringLiteral(", %1 ms").arg(soundMs)));
        }
        qInfo("heard after the play: %s", qPrintable(heard.join(QStringLiteral(", "))));
        QCOMPARE(chime.fallbacks(), 0);
    }

    // Two orders ready at once: the second chime starts over and rings out.
    void secondPlayWhilePlayingRingsOut()
    {
        ChimeSound chime;
        chime.preload();
        QTRY_VERIFY_WITH_TIMEOUT(chime.isLoaded(), 20000);
        SoundRecording recording;
        if (!startRecording(recording))
            return;
        chime.play();
        if (!recordFor(recording, 300ms))
            return;
        const auto second = SoundRecording::Clock::now();
        chime.play();
        if (!recordFor(recording, 1500ms))
            return;
        recording.stop();
        const double soundMs = toMs(recording.soundLengthFrom(recording.positionAt(second), threshold));
        QVERIFY2(soundMs > 650,
                 qPrintable(QStringLiteral("%1 ms of sound after the second play").arg(soundMs)));
        QCOMPARE(chime.fallbacks(), 0);
    }
};

QTEST_GUILESS_MAIN(TestChimeSoundHeard)
#include "tst_chime_sound_heard.moc"
