// The chime's choices without the machine's audio: the fallback when there is no output or no sound,
// and the bundled sound itself.
#include <QFile>
#include <QTcpServer>
#include <QtEndian>
#include <QTest>
#include <stdexcept>

#include "chime_sound.h"

namespace {

using namespace std::chrono_literals;

// Filled in by the callbacks of environment() through references, so a Counters must outlive the
// ChimeSound using it; the tests declare it first.
struct Counters {
    int outputQueries = 0;
    int fallbacks = 0;
};

// The initializers follow the field order of Environment: the output query, the fallback, the
// sound's source. The answer to the query is fixed by hasOutput.
ChimeSound::Environment environment(Counters &counters, bool hasOutput,
                                    QUrl source = ChimeSound::bundledSource())
{
    return {
        [&counters, hasOutput] {
            ++counters.outputQueries;
            return hasOutput;
        },
        [&counters] { ++counters.fallbacks; },
        std::move(source),
    };
}

// Reads at a byte offset without a bounds check, so the caller makes sure that two bytes remain
// there. WAV fields are little-endian whatever the host is.
quint16 u16(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint16>(data.constData() + at);
}
quint32 u32(const QByteArray &data, qsizetype at)
{
    return qFromLittleEndian<quint32>(data.constData() + at);
}

} // namespace

class TestChimeSound : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // preload() asks for an output but plays no fallback; each play() asks again and falls back at
    // once. That makes 1 + 2 = 3 queries and 2 fallbacks.
    void noOutputPlaysTheFallback()
    {
        Counters counters;
        ChimeSound chime(environment(counters, false));
        chime.preload();
        QVERIFY(!chime.isLoaded());
        chime.play();
        QCOMPARE(counters.fallbacks, 1);
        chime.play();
        QCOMPARE(counters.fallbacks, 2);
        QCOMPARE(chime.fallbacks(), 2);
        // Asked each time: an output plugged in later is used.
        QCOMPARE(counters.outputQueries, 3);
        QVERIFY(!chime.isLoaded());
    }

    void soundThatCannotLoadPlaysTheFallback()
    {
        Counters counters;
        const QUrl missing = QUrl::fromLocalFile(QStringLiteral("/nonexistent/chime.wav"));
        ChimeSound chime(environment(counters, true, missing));
        chime.play();
        // The load fails on Qt's loader thread; the fallback follows it, once.
        QTRY_COMPARE(counters.fallbacks, 1);
        QVERIFY(!chime.isLoaded());
        // Leaves time for a second, unwanted fallback to show up.
        QTest::qWait(50);
        QCOMPARE(counters.fallbacks, 1);
        // Not tried again for the same output: the fallback at once.
        chime.play();
        QCOMPARE(counters.fallbacks, 2);
    }

    void loadThatNeverEndsPlaysTheFallback()
    {
        // A source that answers nothing: the load stays under way.
        QTcpServer silent;
        // Connections are accepted by the system's backlog, but nothing here ever sends a reply.
        QVERIFY(silent.listen(QHostAddress::LocalHost));
        Counters counters;
        ChimeSound chime(environment(
            counters, true, QUrl(QStringLiteral("http://127.0.0.1:%1/chime.wav").arg(silent.serverPort()))));
        chime.loadPatience = 100ms;
        chime.play();
        // Two plays during one pending load share a single fallback, and none comes before
        // loadPatience has run out.
        chime.play();
        QCOMPARE(counters.fallbacks, 0);
        QTRY_COMPARE(counters.fallbacks, 1);
        QTest::qWait(150);
        QCOMPARE(counters.fallbacks, 1);
    }

    void throwingEnvironmentNeverReachesTheCaller()
    {
        int fallbacks = 0;
        ChimeSound chime({[]() -> bool { throw std::runtime_error("audio system gone"); },
                          [&fallbacks] {
                              ++fallbacks;
                              throw std::runtime_error("no bell either");
                          },
                          ChimeSound::bundledSource()});
        chime.preload();
        // The exception from the output query leads to the fallback, whose own exception is
        // swallowed too. The count of 1 also shows that preload() did not call it.
        chime.play();
        QCOMPARE(fallbacks, 1);
    }

    void emptyEnvironmentIsSilent()
    {
        ChimeSound chime(ChimeSound::Environment{});
        chime.preload();
        chime.play();
        // The fallback is counted even though the environment supplies nothing to run.
        QCOMPARE(chime.fallbacks(), 1);
    }

    void bundledChimeIsAShortCleanWave()
    {
        QFile file(QStringLiteral(":/korva/sounds/order_ready_chime.wav"));
        QVERIFY(file.open(QIODevice::ReadOnly));
        const QByteArray data = file.readAll();
        // 44 bytes is the header with a 16-byte format chunk directly followed by the data chunk.
        // The fixed offsets below hold only for that layout, so a file with extra chunks fails
        // here.
        QVERIFY(data.size() > 44);
        QCOMPARE(data.left(4), QByteArray("RIFF"));
        QCOMPARE(data.mid(8, 8), QByteArray("WAVEfmt "));
        QCOMPARE(u16(data, 20), quint16(1)); // PCM
        const quint16 channels = u16(data, 22);
        QVERIFY(channels == 1 || channels == 2);
        QCOMPARE(u32(data, 24), quint32(48000));
        QCOMPARE(u16(data, 34), quint16(16));
        QCOMPARE(data.mid(36, 4), QByteArray("data"));
        const quint32 bytes = u32(data, 40);
        QCOMPARE(qsizetype(44 + bytes), data.size());
        // Two bytes per sample: 76800 bytes of mono give 76800 / 96000 = 0.8 s.
        const double seconds = double(bytes) / (2.0 * channels * 48000);
        QVERIFY2(seconds >= 0.6 && seconds <= 1.0, qPrintable(QString::number(seconds)));

        // Starts and ends on silence (no click), never clips, and is loud at once (a fast attack).
        const auto sample = [&data](qsizetype index) {
            return qFromLittleEndian<qint16>(data.constData() + 44 + 2 * index);
        };
        const qsizetype count = bytes / 2;
        QVERIFY(std::abs(sample(0)) < 64);
        QVERIFY(std::abs(sample(count - 1)) < 64);
        int peak = 0;
        int peakIn10Ms = 0;
        // The limit of peak / 4 is about what a sine of 1.9 kHz reaches at 48 kHz, since 2π · 1910
        // / 48000 ≈ 0.25.
        int largestStep = 0;
        for (qsizetype i = 0; i < count; ++i) {
            peak = std::max(peak, std::abs(int(sample(i))));
            // 480 frames are 10 ms at 48 kHz; the factor is there because the channels are
            // interleaved.
            if (i < 480 * channels)
                peakIn10Ms = std::max(peakIn10Ms, std::abs(int(sample(i))));
            // Compares with the previous sample of the same channel: in stereo, sample 5 with
            // sample 3. The first frame has no predecessor.
            if (i >= channels)
                largestStep = std::max(largestStep, std::abs(int(sample(i)) - int(sample(i - channels))));
        }
        QVERIFY2(peak < 32000, qPrintable(QString::number(peak)));
        QVERIFY2(peakIn10Ms > peak / 2, qPrintable(QString::number(peakIn10Ms)));
        // A pure tone's largest step between samples: no jump that would be a click.
        QVERIFY2(largestStep < peak / 4, qPrintable(QString::number(largestStep)));
    }
};

// No GUI is needed, but the core application's event loop is: it drives the loads and timeouts
// awaited above.
QTEST_GUILESS_MAIN(TestChimeSound)
#include "tst_chime_sound.moc"
