#pragma once

#include <QString>

/// One debug line of the application shell, prefixed "[KorvaTvApp] ".
void logTvApp(const QString &line);
