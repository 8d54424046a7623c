#include "korva_sound_cue.h"

#include <QCoreApplication>
#include <QTimer>

#include "alert_sound.h"
#include "chime_sound.h"

namespace {

class PlatformSoundCue final : public KorvaSoundCue {
public:
    void play() override { m_chime.play(); }
    bool isLoaded() const override { return m_chime.isLoaded(); }
    void preload() { m_chime.preload(); }

private:
    /// The bundled chime, and alert() where there is no audio output.
    ChimeSound m_chime;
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
    auto cue = std::make_shared<PlatformSoundCue>();
    // Loaded ahead of the first order-ready so that it starts at once, but not while the board is being
    // built (the audio system's first use takes a moment), and never for a cue replaced straight away,
    // as the board's tests do with theirs.
    if (QCoreApplication::instance()) {
        QTimer::singleShot(0, QCoreApplication::instance(), [weak = std::weak_ptr<PlatformSoundCue>(cue)] {
            if (const auto held = weak.lock())
                held->preload();
        });
    }
    return cue;
}
