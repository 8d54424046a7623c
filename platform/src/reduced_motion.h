#pragma once

#include <optional>

#include <QString>

/// @brief Whether the platform asks for reduced motion.
///
/// KORVA_REDUCE_MOTION ("1"/"true" or "0"/"false") overrides the desktop: macOS's accessibility
/// setting, GNOME's enable-animations.
class ReducedMotion {
public:
    static bool systemPrefersReducedMotion();

    /// The override given by an environment value; none when it says nothing.
    static std::optional<bool> fromOverride(const QString &value);
    /// GNOME's "enable-animations" as gsettings prints it; none when unreadable.
    static std::optional<bool> fromGnomeEnableAnimations(const QString &gsettingsOutput);
};
