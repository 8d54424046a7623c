#pragma once

#include <QString>

/// One debug line of the display sleep guard (category korva.display_sleep), prefixed
/// "[KorvaDisplaySleepGuard] ".
void logDisplaySleep(const QString &line);
