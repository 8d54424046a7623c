#pragma once

#include <memory>

/// @brief The chime of the call board: something that plays one alert and never fails.
///
/// The board holds one through a shared pointer so that tests can count the chimes instead of hearing them.
class KorvaSoundCue {
public:
    virtual ~KorvaSoundCue();

    /// Plays the chime once; an implementation must not throw.
    virtual void play() = 0;

    /// Plays the platform's standard alert sound (the system alert, not a sound file); any error is swallowed.
    static void alert();
    /// The cue that plays alert().
    static std::shared_ptr<KorvaSoundCue> platform();
};
