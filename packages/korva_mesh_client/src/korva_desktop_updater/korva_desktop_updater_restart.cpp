/*
 * Hands the downloaded archive to a detached install script, then quits the application so that
 * its bundle can be swapped. restartToUpdate() needs the m_downloadedPath left by a finished
 * download; it gathers the script's values, has writeInstallScript() put the text on disk, starts
 * it through /bin/sh and exits after a pause. A failure before the launch sets a status message
 * and leaves the application running.
 */
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <QFile>
#include <QTemporaryFile>

#include <qcoro/qcorotimer.h>

#include "korva_bundle_version.h"
#include "korva_codesign_team_id.h"
#include "korva_desktop_updater.h"
#include "korva_mac_install_script.h"

namespace {

QString launchFailure(const QString &reason)
{
    return QStringLiteral("Échec du lancement de l'installation : ") + reason;
}

} // namespace

QCoro::Task<bool> KorvaDesktopUpdater::restartToUpdate()
{
    // m_restarting is set only after a successful launch, so a failed attempt can be repeated
    // while a second script cannot be started beside the first.
    if (m_disposed || m_restarting || !m_downloadedPath || !QFile::exists(*m_downloadedPath))
        co_return false;

    const QString bundleName = korvaDesktopAppBundleName(m_appId);
    const QString key = korvaDesktopAppKey(m_appId);
    const QString temporary = m_services.temporaryDirectory;

    // The new bundle must come from the same team as the one running now, whatever the install target.
    std::optional<QString> teamId;
    // With no enclosing bundle or no reader, teamId stays empty and the test below refuses the
    // installation.
    if (const std::optional<QString> running = KorvaBundlePaths::bundleOf(m_services.executablePath);
        running && m_services.readTeamId)
        teamId = m_services.readTeamId(*running);
    // The team goes into the script's signature requirement: nothing but a Team ID may get there.
    if (!teamId || !KorvaCodesignTeamId::isTeamId(*teamId)) {
        setStatusMessage(QStringLiteral(
            "Installation impossible : la signature de l'application en cours est introuvable."));
        co_return false;
    }

    KorvaMacInstallScriptValues values;
    values.targetPid = m_services.processId();
    values.archivePath = *m_downloadedPath;
    values.appBundlePath = KorvaBundlePaths::installTarget(m_services.executablePath, bundleName);
    values.appDefaultName = bundleName;
    values.logFile = temporary + QStringLiteral("/korva_") + key + QStringLiteral("_macos_updater.log");
    values.teamId = *teamId;
    if (!m_services.scriptPathLine.isEmpty())
        values.pathLine = m_services.scriptPathLine;

    const QString scriptPath =
        temporary + QStringLiteral("/korva_") + key + QStringLiteral("_macos_updater.sh");
    if (const std::optional<QString> failure =
            writeInstallScript(scriptPath, korvaMacInstallScript(values))) {
        setStatusMessage(launchFailure(*failure));
        co_return false;
    }
    // sh takes "korva_upd" as $0 and the path as $1, so the path is never parsed as shell code.
    // nohup and the trailing & let the script outlive both sh and the application.
    const QStringList arguments{QStringLiteral("-c"),
                                QStringLiteral("nohup /bin/bash \"$1\" >/dev/null 2>&1 &"),
                                QStringLiteral("korva_upd"), scriptPath};
    if (!m_services.startDetached ||
        !m_services.startDetached(QStringLiteral("/bin/sh"), arguments, temporary)) {
        setStatusMessage(launchFailure(QStringLiteral("/bin/sh n'a pas pu être démarré.")));
        co_return false;
    }

    m_restarting = true;
    QPointer<KorvaDesktopUpdater> self(this);
    QCoro::Task<> pause = QCoro::sleepFor(m_timing.exitDelay);
    co_await pause;
    // Disposed meanwhile, the application is leaving anyway; the script waits for it.
    if (!self || m_disposed)
        co_return true;
    // The script polls this process's pid and kills it if it stays: with the default values, after
    // 75 rounds of 200 ms, about 15 seconds.
    if (m_services.exitApplication)
        m_services.exitApplication(0);
    co_return true;
}

// Returns nothing on success, otherwise the reason in French. The text goes to a temporary file
// beside the target, which keeps the rename on one file system, so scriptPath never holds a
// half-written script.
std::optional<QString> KorvaDesktopUpdater::writeInstallScript(const QString &scriptPath,
                                                               const QString &text) const
{
    QTemporaryFile file(scriptPath + QStringLiteral(".XXXXXX"));
    // The file must survive this object, so each failure path below removes it by hand.
    file.setAutoRemove(false);
    if (!file.open())
        return QStringLiteral("écriture du script impossible (") + file.errorString() + QLatin1Char(')');
    const QString writtenPath = file.fileName();
    const QByteArray bytes = text.toUtf8();
    const bool written = file.write(bytes) == bytes.size() && file.flush();
    const bool restricted = written && file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                                                           QFileDevice::ExeOwner);
    // Read before close(), which clears the error text.
    const QString error = file.errorString();
    file.close();
    if (!written || !restricted) {
        QFile::remove(writtenPath);
        return (written ? QStringLiteral("droits du script impossibles à fixer (")
                        : QStringLiteral("écriture du script impossible (")) +
               error + QLatin1Char(')');
    }
    // rename() replaces whatever is at the path, a link included, without following it; a file copied
    // or opened there would go wherever a planted link points.
    if (std::rename(QFile::encodeName(writtenPath).constData(), QFile::encodeName(scriptPath).constData()) !=
        0) {
        // errno is read before QFile::remove(), which could overwrite it.
        const QString reason = QString::fromLocal8Bit(std::strerror(errno));
        QFile::remove(writtenPath);
        return QStringLiteral("remplacement du script impossible (") + reason + QLatin1Char(')');
    }
    return std::nullopt;
}
