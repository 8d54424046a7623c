#pragma once

#include <QDBusConnection>
#include <QString>

#include "bus_inhibitor.h"

/// @brief logind (org.freedesktop.login1 on the system bus) asked to hold off its idle action.
///
/// Manager.Inhibit("idle", who, why, "block") answers a file descriptor: the inhibition lasts while
/// it is open, and the release closes it. A missing bus or service, a refusal or an answer that is
/// not a descriptor: one log line, no release.
QCoro::Task<BusInhibitor::Release> inhibitLoginIdle(QDBusConnection bus, QString who, QString why);
