#pragma once

/// @brief Where the D-Bus session bus is, on Linux and the BSDs.
class SessionBus {
public:
    /// Whether one can be found without starting one: DBUS_SESSION_BUS_ADDRESS, else
    /// $XDG_RUNTIME_DIR/bus. Without either, libdbus would fork dbus-launch to start a bus of its own,
    /// on the calling thread and on every call. Always true elsewhere.
    static bool isFindable();
};
