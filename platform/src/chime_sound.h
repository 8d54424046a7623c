#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <QByteArray>
#include <QUrl>

class QSoundEffect;

/// @brief The bundled chime played on the default audio output; the platform's alert sound (AlertSound)
/// where no output can play it. Never fails, never throws, never waits for a load.
///
/// The sound is loaded once, ahead of the first play, so that a play starts within a few milliseconds.
/// On Linux the first one made sets PULSE_LATENCY_MSEC for the process, unless it is set: Qt 6.4's
/// PulseAudio output can stall on the short buffers a low-latency sink hands out (see the constructor).
class ChimeSound {
public:
    /// What the chime depends on outside itself; tests replace it to take a path without the machine's audio.
    struct Environment {
        /// True while the system has an audio output to play on.
        std::function<bool()> hasAudioOutput;
        /// Played instead of the chime when it cannot play.
        std::function<void()> fallback;
        /// The sound to load.
        QUrl source;
    };

    /// The chime bundled into the executable (a 48 kHz WAV in the resources).
    static QUrl bundledSource();
    /// The bundled chime, the system's audio outputs (QMediaDevices) and AlertSound as the fallback.
    static Environment systemEnvironment();

    explicit ChimeSound(Environment environment = systemEnvironment());
    ~ChimeSound();
    ChimeSound(const ChimeSound &) = delete;
    ChimeSound &operator=(const ChimeSound &) = delete;

    /// Starts loading the sound for the default output, unless it is loaded for it already or there is no
    /// output.
    void preload();
    /// Starts the chime now (or the moment a load under way ends); the fallback when there is no audio
    /// output, or when the sound cannot be loaded or started.
    void play();

    /// True when the sound is loaded and can start at once.
    bool isLoaded() const;
    /// How many plays took the fallback.
    int fallbacks() const { return m_fallbacks; }

    /// How long a play waits for a load under way before the fallback stands in.
    std::chrono::milliseconds loadPatience{std::chrono::seconds(2)};

private:
    /// A fresh effect for the default output; the old one, if any, goes.
    void load();
    void onStatusChanged();
    /// Plays the loaded effect now.
    void start();
    /// Plays the effect once its load ends, or the fallback if it fails or takes longer than loadPatience.
    void waitForLoad();
    void playFallback();

    Environment m_environment;
    std::unique_ptr<QSoundEffect> m_effect;
    /// The id of the output m_effect was made for: a new default output is followed at the next play.
    QByteArray m_outputId;
    /// A play asked while the sound was still loading: the fallback is owed if the load fails.
    bool m_playPending = false;
    int m_fallbacks = 0;
};
