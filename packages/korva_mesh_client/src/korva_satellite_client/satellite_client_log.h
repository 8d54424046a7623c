#pragma once

#include <QLoggingCategory>
#include <QString>

Q_DECLARE_LOGGING_CATEGORY(lcKorvaSatelliteClient)

/// One debug line, prefixed with the component. Never pass a lease token or a pairing code.
void logSatelliteClient(const QString &line);
