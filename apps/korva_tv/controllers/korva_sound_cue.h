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
    /// True when play() starts at once; a cue that loads its sound ahead says false until it is loaded.
    virtual bool isLoaded() const { return true; }

    /// Plays the platform's standard alert sound (the system alert, not a sound file); any error is
    /// swallowed.
    static void alert();
    /// The cue that plays the bundled chime on the default audio output, and alert() where there is no
    /// output. Its sound loads on the next turn of the event loop if the cue is still held then.
    static std::shared_ptr<KorvaSoundCue> platform();
};
