#pragma once

// What reached the private sound server of with_sound_server.sh: its null sink's monitor, recorded
// continuously with parec, and where sound starts in it, on the recording's own clock.

#include <chrono>
#include <cmath>
#include <limits>
#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QProcess>
#include <QProcessEnvironment>
#include <QStandardPaths>
#include <QString>
#include <vector>

/// @brief A continuous recording of the null sink, mono 48 kHz 16-bit, with the moment each piece arrived.
///
/// A moment of the test (the monotonic clock) is placed on the recording through the pieces that arrived
/// soonest after they were captured: the recording's position is its own sample count, so neither the
/// start-up of parec nor a slow read later moves it. The placement errs by at most the monitor's block
/// (parec asks for 10 ms).
class SoundRecording {
public:
    static constexpr int rate = 48000;
    /// 5 ms analysis windows.
    static constexpr qsizetype window = rate / 200;
    using Clock = std::chrono::steady_clock;

    /// Why no recording can be made here; empty when the private sound server is up.
    static QString unavailableReason()
    {
        if (qEnvironmentVariableIsSet("KORVA_TEST_SOUND_SERVER_MISSING"))
            return qEnvironmentVariable("KORVA_TEST_SOUND_SERVER_MISSING");
        return {};
    }
    /// Set only by with_sound_server.sh: without it a test would play on the machine's own speakers.
    static bool privateServerRunning() { return qEnvironmentVariableIsSet("KORVA_TEST_SOUND_SERVER"); }

    ~SoundRecording() { stop(); }

    /// Starts parec on the null sink's monitor; false (with error()) when it cannot start.
    bool start()
    {
        const QString parec = QStandardPaths::findExecutable(QStringLiteral("parec"));
        if (parec.isEmpty()) {
            m_error = QStringLiteral("parec is not installed (pulseaudio-utils)");
            return false;
        }
        QObject::connect(&m_process, &QProcess::readyReadStandardOutput, &m_process, [this] { read(); });
        m_process.setProgram(parec);
        m_process.setArguments({QStringLiteral("--device=korva_null.monitor"), QStringLiteral("--raw"),
                                QStringLiteral("--format=s16le"), QStringLiteral("--rate=%1").arg(rate),
                                QStringLiteral("--channels=1"), QStringLiteral("--latency-msec=10"),
                                QStringLiteral("--client-name=korva-test-recorder")});
        m_process.setProcessChannelMode(QProcess::ForwardedErrorChannel);
        // The recorder keeps its own 10 ms, whatever latency the chime set for the process's streams.
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        environment.remove(QStringLiteral("PULSE_LATENCY_MSEC"));
        m_process.setProcessEnvironment(environment);
        m_process.start();
        if (!m_process.waitForStarted(10000)) {
            m_error = m_process.errorString();
            return false;
        }
        return true;
    }

    /// Spins the event loop until `length` of sound has been recorded in all; false after `timeout`.
    bool waitForLength(std::chrono::milliseconds length, std::chrono::milliseconds timeout)
    {
        const auto wanted = qsizetype(length.count() * rate / 1000);
        const QDeadlineTimer deadline(timeout);
        while (qsizetype(m_samples.size()) < wanted) {
            if (deadline.hasExpired() || m_process.state() != QProcess::Running) {
                m_error = QStringLiteral("recorded %1 ms of %2 ms (%3)")
                              .arg(m_samples.size() * 1000 / rate)
                              .arg(length.count())
                              .arg(m_process.state() == QProcess::Running ? QStringLiteral("too slow")
                                                                          : QStringLiteral("parec ended"));
                return false;
            }
            QCoreApplication::processEvents(QEventLoop::AllEvents, 5);
        }
        return true;
    }
    qsizetype length() const { return qsizetype(m_samples.size()); }

    void stop()
    {
        if (m_process.state() == QProcess::NotRunning)
            return;
        read();
        m_process.terminate();
        if (!m_process.waitForFinished(5000))
            m_process.kill();
        m_process.waitForFinished(5000);
    }

    /// The position in the recording (in samples) of a moment of the monotonic clock; best read after stop(),
    /// since every piece that arrives can still sharpen the placement.
    qsizetype positionAt(Clock::time_point moment) const
    {
        const auto sinceStart = std::chrono::duration<double>(moment - m_start).count();
        return qsizetype(std::llround(sinceStart * rate));
    }

    /// RMS of the window that starts at `from`, in dBFS (-inf for digital silence).
    double windowLevel(qsizetype from) const
    {
        double sum = 0;
        const qsizetype end = std::min(from + window, length());
        for (qsizetype i = std::max<qsizetype>(from, 0); i < end; ++i)
            sum += double(m_samples[size_t(i)]) * m_samples[size_t(i)];
        if (end <= from || sum == 0)
            return -std::numeric_limits<double>::infinity();
        return 10.0 * std::log10(sum / double(end - from)) - 20.0 * std::log10(32768.0);
    }
    /// The first window at or after `from` louder than `thresholdDb`; -1 when there is none.
    qsizetype firstSoundFrom(qsizetype from, double thresholdDb) const
    {
        for (qsizetype at = std::max<qsizetype>(from, 0); at + window <= length(); at += window) {
            if (windowLevel(at) > thresholdDb)
                return at;
        }
        return -1;
    }
    /// How many samples from `from` on lie in windows louder than `thresholdDb`.
    qsizetype soundLengthFrom(qsizetype from, double thresholdDb) const
    {
        qsizetype loud = 0;
        for (qsizetype at = std::max<qsizetype>(from, 0); at + window <= length(); at += window) {
            if (windowLevel(at) > thresholdDb)
                loud += window;
        }
        return loud;
    }
    /// The largest magnitude in [from, to), 0..32768.
    int peak(qsizetype from, qsizetype to) const
    {
        int result = 0;
        for (qsizetype i = std::max<qsizetype>(from, 0); i < std::min(to, length()); ++i)
            result = std::max(result, std::abs(int(m_samples[size_t(i)])));
        return result;
    }

    QString error() const { return m_error; }

private:
    void read()
    {
        const auto arrived = Clock::now();
        m_pending += m_process.readAllStandardOutput();
        const qsizetype whole = m_pending.size() / 2;
        if (whole == 0)
            return;
        const auto *bytes = reinterpret_cast<const uchar *>(m_pending.constData());
        for (qsizetype i = 0; i < whole; ++i)
            m_samples.push_back(qint16(quint16(bytes[2 * i]) | quint16(bytes[2 * i + 1]) << 8));
        m_pending.remove(0, whole * 2);
        // This piece's last sample was captured at the latest when it arrived: the earliest start that
        // any piece allows is the one nearest the truth.
        const auto captured = std::chrono::duration_cast<Clock::duration>(
            std::chrono::duration<double>(double(m_samples.size()) / rate));
        const Clock::time_point start = arrived - captured;
        if (!m_started || start < m_start)
            m_start = start;
        m_started = true;
    }

    QProcess m_process;
    QByteArray m_pending;
    std::vector<qint16> m_samples;
    Clock::time_point m_start;
    bool m_started = false;
    QString m_error;
};
