#pragma once

#include <chrono>
#include <QString>

/// @brief What the macOS install script is generated from.
struct KorvaMacInstallScriptValues {
    qint64 targetPid = 0;
    QString archivePath;
    QString appBundlePath;
    QString appDefaultName;
    QString logFile;
    /// The running bundle's signing team: the new bundle must carry the same one.
    QString teamId;
    /// The script's PATH line; tests put stand-ins of the macOS tools first.
    QString pathLine = defaultPathLine();
    /// Rounds of `waitStep` the script waits for the application to quit before killing it.
    int waitRounds = 75;
    std::chrono::milliseconds waitStep{200};
    /// Pause after the application has gone, before the bundle is touched.
    std::chrono::milliseconds settleDelay{400};

    static QString defaultPathLine();
};

/// The bash script that waits for the application to quit, unpacks the archive (ZIP or disk image),
/// checks the new bundle's signature against the team, swaps it in (asking for administrator rights
/// when needed) and relaunches the application. Every value is single-quoted.
QString korvaMacInstallScript(const KorvaMacInstallScriptValues &values);

/// `text` between single quotes, each inner quote written '\'' so that the shell reads it unchanged.
QString korvaShellSingleQuoted(const QString &text);
