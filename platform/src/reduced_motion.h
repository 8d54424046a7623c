#pragma once

#include <chrono>
#include <functional>
#include <optional>
#include <QString>

/// @brief Whether the platform asks for reduced motion.
///
/// KORVA_REDUCE_MOTION ("1"/"true" or "0"/"false") overrides the desktop: macOS's accessibility
/// setting, GNOME's enable-animations. GNOME's is read with gsettings, a process of its own: prefetch()
/// asks it in the background early at start, and the first screen finds the answer waiting instead
/// of waiting for the process.
class ReducedMotion {
public:
    /// The desktop's answer; none when it says nothing. Runs off the calling thread.
    using DesktopQuery = std::function<std::optional<bool>()>;
    /// How long systemPrefersReducedMotion() waits for an answer still coming.
    static constexpr std::chrono::milliseconds defaultAnswerWait{250};

    /// Starts asking the desktop in the background, once; nothing to ask under KORVA_REDUCE_MOTION
    /// or on macOS.
    static void prefetch();
    /// KORVA_REDUCE_MOTION, else the desktop's answer (asked now unless prefetched), waited for at most
    /// the answer wait: a desktop silent by then, or saying nothing, keeps the animations.
    static bool systemPrefersReducedMotion();

    /// Replaces how the desktop is asked and how long its answer is waited for, and forgets any
    /// answer (tests).
    static void setDesktopQuery(DesktopQuery query, std::chrono::milliseconds answerWait = defaultAnswerWait);

    /// The override given by an environment value; none when it says nothing.
    static std::optional<bool> fromOverride(const QString &value);
    /// GNOME's "enable-animations" as gsettings prints it; none when unreadable.
    static std::optional<bool> fromGnomeEnableAnimations(const QString &gsettingsOutput);
};
