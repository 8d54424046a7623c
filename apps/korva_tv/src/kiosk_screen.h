#pragma once

#include <optional>
#include <QString>

class PreferenceStore;
class QQuickWindow;
class QScreen;

/// @brief Where and how the window opens on a TV: the screen it fills and the kiosk set-up.
class KioskScreen {
public:
    KioskScreen() = delete;

    static QString kioskKey() { return QStringLiteral("korva_tv_kiosk"); }

    /// Asked on the command line or stored in the settings (off when unreadable).
    static bool kioskRequested(bool commandLine, const PreferenceStore *preferences);
    /// The position in the system's list of the screen numbered from 1; none for a number beyond it
    /// (the primary screen then), or without a number.
    static std::optional<int> indexFor(std::optional<int> number, int screenCount);
    /// The screen to open on; a number beyond the screens present falls back to the primary one, logged.
    static QScreen *choose(std::optional<int> number);
    /// Full screen on its screen, above other windows, the pointer hidden until the mouse moves.
    static void applyKiosk(QQuickWindow *window);
};
