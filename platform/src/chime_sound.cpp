#include "chime_sound.h"

#include <QAudioDevice>
#include <QMediaDevices>
#include <QSoundEffect>
#include <QTimer>

#include "alert_sound.h"

QUrl ChimeSound::bundledSource()
{
    return QUrl(QStringLiteral("qrc:/korva/sounds/order_ready_chime.wav"));
}

ChimeSound::Environment ChimeSound::systemEnvironment()
{
    return {
        [] { return !QMediaDevices::audioOutputs().isEmpty(); },
        [] { AlertSound::play(); },
        bundledSource(),
    };
}

ChimeSound::ChimeSound(Environment environment)
    : m_environment(std::move(environment))
{
#if defined(Q_OS_LINUX)
    // Qt 6.4's PulseAudio output feeds a stream one 20 ms period at a time and only while a whole period
    // fits: on a sink running at a low latency (another client asking for it, PipeWire's small quanta)
    // the server picks a buffer that holds less than two periods, the stream never reaches its start
    // threshold, and the chime stays silent. A 100 ms buffer always fits whole periods; libpulse reads
    // this when each stream connects. Set once, before any stream, and never over the user's own value.
    static const bool latencySet = [] {
        if (!qEnvironmentVariableIsSet("PULSE_LATENCY_MSEC"))
            qputenv("PULSE_LATENCY_MSEC", "100");
        return true;
    }();
    Q_UNUSED(latencySet);
#endif
}

ChimeSound::~ChimeSound() = default;

void ChimeSound::preload()
{
    try {
        if (m_effect && m_outputId == QMediaDevices::defaultAudioOutput().id())
            return;
        if (m_environment.hasAudioOutput && m_environment.hasAudioOutput())
            load();
    } catch (...) {
        // Not loaded now: the first play tries again.
    }
}

void ChimeSound::play()
{
    try {
        if (!m_environment.hasAudioOutput || !m_environment.hasAudioOutput()) {
            playFallback();
            return;
        }
        // A new default output (a TV switched on after the board started, or the first output at all
        // after a load that found none) gets a fresh effect; the decoded sound is cached, so this costs
        // little. A sound that failed to load for the same output is not tried again.
        if (!m_effect || m_outputId != QMediaDevices::defaultAudioOutput().id())
            load();
        switch (m_effect->status()) {
        case QSoundEffect::Ready:
            start();
            return;
        case QSoundEffect::Loading:
            waitForLoad();
            return;
        case QSoundEffect::Null:
        case QSoundEffect::Error:
            break;
        }
        playFallback();
    } catch (...) {
        playFallback();
    }
}

bool ChimeSound::isLoaded() const
{
    return m_effect && m_effect->status() == QSoundEffect::Ready;
}

void ChimeSound::load()
{
    // A play waiting for the old effect waits for this one instead.
    const bool pending = m_playPending;
    m_playPending = false;
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    auto effect = std::make_unique<QSoundEffect>(output);
    // The decoding runs on Qt's loader thread; the status comes back on this one.
    QObject::connect(effect.get(), &QSoundEffect::statusChanged, effect.get(), [this] {
        try {
            onStatusChanged();
        } catch (...) {
            // Never into Qt's event loop.
        }
    });
    // Made before the old one goes, so that the decoded sound stays in Qt's cache and this one is ready
    // at once.
    std::swap(m_effect, effect);
    m_outputId = output.id();
    m_effect->setSource(m_environment.source);
    if (pending) {
        if (m_effect->status() == QSoundEffect::Ready)
            start();
        else if (m_effect->status() == QSoundEffect::Loading)
            waitForLoad();
        else
            playFallback();
    }
}

void ChimeSound::onStatusChanged()
{
    if (!m_playPending)
        return;
    switch (m_effect->status()) {
    case QSoundEffect::Ready:
        m_playPending = false;
        start();
        break;
    case QSoundEffect::Null:
    case QSoundEffect::Error:
        m_playPending = false;
        playFallback();
        break;
    case QSoundEffect::Loading:
        break;
    }
}

void ChimeSound::start()
{
    m_playPending = false;
    m_effect->play();
    // An output that refuses the stream stops the effect at once.
    if (!m_effect->isPlaying())
        playFallback();
}

void ChimeSound::waitForLoad()
{
    if (m_playPending)
        return;
    m_playPending = true;
    // A load that never ends must not swallow the chime: past this, the fallback stands in for it.
    QTimer::singleShot(loadPatience, m_effect.get(), [this] {
        if (!m_playPending)
            return;
        m_playPending = false;
        playFallback();
    });
}

void ChimeSound::playFallback()
{
    ++m_fallbacks;
    try {
        if (m_environment.fallback)
            m_environment.fallback();
    } catch (...) {
        // Nothing else is left to play.
    }
}
