#pragma once

#include <QString>

/// @brief The desktop applications that share the update manifest; this one is the TV board.
enum class KorvaDesktopAppId {
    tv = 3,
};

/// The application's section in the manifest, also part of its temporary file names ("tv").
QString korvaDesktopAppKey(KorvaDesktopAppId app);
/// The name shown in texts ("Korva TV").
QString korvaDesktopAppDisplayName(KorvaDesktopAppId app);
/// The file name of its macOS bundle ("Korva TV.app").
QString korvaDesktopAppBundleName(KorvaDesktopAppId app);
