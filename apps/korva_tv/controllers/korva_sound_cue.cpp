#include "korva_sound_cue.h"

#include "alert_sound.h"

namespace {

class PlatformSoundCue final : public KorvaSoundCue {
public:
    void play() override { KorvaSoundCue::alert(); }
};

} // namespace

KorvaSoundCue::~KorvaSoundCue() = default;

void KorvaSoundCue::alert()
{
    // A chime that cannot play is not worth disturbing the board for.
    try {
        AlertSound::play();
    } catch (...) {
    }
}

std::shared_ptr<KorvaSoundCue> KorvaSoundCue::platform()
{
    return std::make_shared<PlatformSoundCue>();
}
