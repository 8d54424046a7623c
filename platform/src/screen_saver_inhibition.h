#pragma once

#include <QDBusConnection>
#include <QString>

#include "bus_inhibitor.h"

/// @brief The desktop's screen saver (org.freedesktop.ScreenSaver on the session bus) asked to hold off.
///
/// Inhibit(application, reason) at /org/freedesktop/ScreenSaver, else at /ScreenSaver (older KDE);
/// the release takes the cookie back with UnInhibit on the path that gave it. A missing bus or
/// service, a refusal or an answer that is not a cookie: one log line, no release.
QCoro::Task<BusInhibitor::Release> inhibitScreenSaver(QDBusConnection bus, QString application,
                                                      QString reason);
