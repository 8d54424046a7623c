/*
 * Builds the text of the bash script that replaces an application bundle once its process has
 * ended; nothing here writes a file or starts a process. korvaMacInstallScript() puts a head of
 * variable assignments before a fixed body, which reads the values through those variables. The
 * order inside the body matters: wait for the process, unpack into a temporary directory, check
 * the signature, move the installed bundle aside, and only then move the new one in. That way a
 * failed move can still put the backup back.
 */
#include "korva_mac_install_script.h"

#include <QStringList>

namespace {

/// Seconds as `sleep` takes them: "0.2", "0.01", "3".
QString sleepSeconds(std::chrono::milliseconds duration)
{
    // A negative duration counts as 0, which ends up as "0": "0.000" loses its zeros, then its
    // point.
    const qint64 milliseconds = qMax<qint64>(0, duration.count());
    // The remainder is padded to three digits, so 10 ms becomes "0.010" and not "0.10", which
    // would be ten times longer. 400 ms becomes "0.400", then "0.4".
    QString text = QString::number(milliseconds / 1000) + QLatin1Char('.') +
                   QStringLiteral("%1").arg(milliseconds % 1000, 3, 10, QLatin1Char('0'));
    // The point is present at this stage and stops the trimming, so zeros of the whole part
    // survive: 10000 ms goes from "10.000" to "10.", and the next step leaves "10".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return text;
}

// Everything after the variables is fixed: no value is ever pasted into it. The tools are called
// through PATH (the first line puts /usr/bin first) so that tests can put stand-ins ahead of them.
// macOS runs this with bash 3.2: no ${x,,}, no mapfile.
constexpr char kScriptBody[] = R"KORVA(
if ! exec >>"$LOG_FILE" 2>&1; then
    exec >/dev/null 2>&1
fi
echo "=== [Korva Suite Updater macOS] Starting at $(date) (PID=$TARGET_PID) ==="

relaunch_app() {
    open "$APP_BUNDLE_PATH" || open -n "$APP_BUNDLE_PATH"
}

path_taken() {
    [ -e "$1" ] || [ -L "$1" ]
}

# Sets FOUND to the first bundle at most two levels below $1 that is not inside a __MACOSX folder
# (empty when there is none). NUL-separated so that any name survives.
find_app() {
    FOUND=""
    IFS= read -r -d '' FOUND < <(find "$1" -maxdepth 2 -type d -name '*.app' -not -path '*/__MACOSX/*' -prune -print0 -quit 2>/dev/null)
}

# The Team ID is checked before it reaches the requirement text, so it can only ever be a team.
TEAM_ID_PATTERN='^[ABCDEFGHIJKLMNOPQRSTUVWXYZ0123456789]{10}$'
signature_ok() {
    if ! [[ "$TEAM_ID" =~ $TEAM_ID_PATTERN ]]; then
        echo "No valid Team ID to check the new bundle against."
        return 1
    fi
    codesign --verify --deep --strict "$1" &&
        codesign --verify --deep --strict -R="anchor apple generic and certificate leaf[subject.OU] = \"$TEAM_ID\"" "$1"
}

# A pid of 0 or 1 would signal our own process group or launchd: never wait on those.
if [ "$TARGET_PID" -gt 1 ]; then
    ROUND=0
    while kill -0 "$TARGET_PID" 2>/dev/null; do
        if [ "$ROUND" -ge "$WAIT_ROUNDS" ]; then
            echo "Process $TARGET_PID still running after $ROUND rounds: killing it."
            kill -9 "$TARGET_PID" 2>/dev/null
            break
        fi
        sleep "$WAIT_STEP"
        ROUND=$((ROUND + 1))
    done
fi
sleep "$SETTLE_DELAY"

if [ -f "$ARCHIVE_PATH" ]; then
    FOUND_APP=""
    EXTRACT_DIR="$(mktemp -d "${TMPDIR:-/tmp}/korva_suite_ext_XXXXXX")" || EXTRACT_DIR=""
    if [ -n "$EXTRACT_DIR" ]; then
        case "$ARCHIVE_PATH" in
            *.[dD][mM][gG])
                MNT="$(mktemp -d "${TMPDIR:-/tmp}/korva_suite_dmg_XXXXXX")" || MNT=""
                if [ -n "$MNT" ]; then
                    if hdiutil attach "$ARCHIVE_PATH" -mountpoint "$MNT" -nobrowse -readonly -quiet; then
                        find_app "$MNT"
                        if [ -n "$FOUND" ] && ditto "$FOUND" "$EXTRACT_DIR/$APP_DEFAULT_NAME"; then
                            FOUND_APP="$EXTRACT_DIR/$APP_DEFAULT_NAME"
                        fi
                        hdiutil detach "$MNT" -force -quiet || true
                    fi
                    # rmdir, not rm -rf: an image that failed to detach keeps its contents.
                    rmdir "$MNT" || true
                fi
                ;;
            *)
                ditto -x -k "$ARCHIVE_PATH" "$EXTRACT_DIR" || unzip -q -o "$ARCHIVE_PATH" -d "$EXTRACT_DIR" || true
                find_app "$EXTRACT_DIR"
                FOUND_APP="$FOUND"
                ;;
        esac
    fi

    if [ -n "$FOUND_APP" ]; then
        # An ad-hoc, foreign or missing signature fails like a broken one.
        if ! signature_ok "$FOUND_APP"; then
            echo "ERROR: codesign verification failed for $FOUND_APP"
            rm -rf "$EXTRACT_DIR"
            rm -f "$ARCHIVE_PATH"
            relaunch_app
            exit 1
        fi
        xattr -cr "$FOUND_APP" || true

        BACKUP_PATH="$APP_BUNDLE_PATH.korva_bak"
        rm -rf "$BACKUP_PATH"
        if path_taken "$APP_BUNDLE_PATH"; then
            mv "$APP_BUNDLE_PATH" "$BACKUP_PATH"
        fi
        INSTALLED=0
        if ! path_taken "$APP_BUNDLE_PATH"; then
            if mv "$FOUND_APP" "$APP_BUNDLE_PATH"; then
                INSTALLED=1
            elif ditto "$FOUND_APP" "$APP_BUNDLE_PATH"; then
                INSTALLED=1
            else
                # The path was free before the copy: whatever is there now is a partial copy.
                rm -rf "$APP_BUNDLE_PATH"
            fi
        fi
        if [ "$INSTALLED" -eq 1 ]; then
            xattr -cr "$APP_BUNDLE_PATH" || true
            rm -rf "$BACKUP_PATH"
        else
            if ! path_taken "$APP_BUNDLE_PATH" && path_taken "$BACKUP_PATH"; then
                mv "$BACKUP_PATH" "$APP_BUNDLE_PATH"
            fi
            echo "Replacing $APP_BUNDLE_PATH needs administrator rights."
            # The paths travel as arguments and reach the shell through quoted form of: a bundle
            # name chosen by the archive stays a name.
            osascript - "$APP_BUNDLE_PATH" "$FOUND_APP" <<'APPLESCRIPT' || true
on run argv
	set targetPath to item 1 of argv
	set sourcePath to item 2 of argv
	do shell script "/bin/rm -rf " & quoted form of targetPath & " && /usr/bin/ditto " & quoted form of sourcePath & " " & quoted form of targetPath & " && /usr/bin/xattr -cr " & quoted form of targetPath with administrator privileges
end run
APPLESCRIPT
        fi
    else
        echo "No application bundle found in $ARCHIVE_PATH"
    fi

    if [ -n "$EXTRACT_DIR" ]; then
        rm -rf "$EXTRACT_DIR"
    fi
    rm -f "$ARCHIVE_PATH"
fi

relaunch_app
exit 0
)KORVA";

} // namespace

// The line replaces the inherited PATH instead of extending it, so the tools found do not depend
// on how the application was started. The system directories come before /opt/homebrew/bin and
// /usr/local/bin, so a tool of the same name installed there is not picked up. `export` passes the
// setting on to the commands the script runs.
QString KorvaMacInstallScriptValues::defaultPathLine()
{
    return QStringLiteral("export PATH=\"/usr/bin:/bin:/usr/sbin:/sbin:/opt/homebrew/bin:/usr/local/bin\"");
}

// Between single quotes the shell expands nothing, so spaces, $ and backquotes in a path stay
// literal. An empty text gives '', which is still a valid assignment.
QString korvaShellSingleQuoted(const QString &text)
{
    QString quoted = text;
    // A single quote cannot be escaped inside single quotes, so each one closes the string, adds
    // an escaped quote and opens the string again: l'app becomes 'l'\''app'.
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

// pathLine is inserted as it stands, as a line of shell code, and comes right after the
// interpreter line so that it governs each tool the body calls. The other texts go through
// korvaShellSingleQuoted(), while the numbers are written bare.
QString korvaMacInstallScript(const KorvaMacInstallScriptValues &values)
{
    // Negative numbers are raised to 0. A pid of 0 makes the body skip the wait, since it waits
    // only on pids above 1. With 0 rounds, a process still alive at the first test is killed at
    // once.
    const QStringList lines{
        QStringLiteral("#!/bin/bash"),
        values.pathLine,
        QStringLiteral("TARGET_PID=") + QString::number(qMax<qint64>(0, values.targetPid)),
        QStringLiteral("ARCHIVE_PATH=") + korvaShellSingleQuoted(values.archivePath),
        QStringLiteral("APP_BUNDLE_PATH=") + korvaShellSingleQuoted(values.appBundlePath),
        QStringLiteral("APP_DEFAULT_NAME=") + korvaShellSingleQuoted(values.appDefaultName),
        QStringLiteral("LOG_FILE=") + korvaShellSingleQuoted(values.logFile),
        QStringLiteral("TEAM_ID=") + korvaShellSingleQuoted(values.teamId),
        QStringLiteral("WAIT_ROUNDS=") + QString::number(qMax(0, values.waitRounds)),
        QStringLiteral("WAIT_STEP=") + sleepSeconds(values.waitStep),
        QStringLiteral("SETTLE_DELAY=") + sleepSeconds(values.settleDelay),
    };
    // The added newline ends the SETTLE_DELAY assignment before the body starts. An archive
    // without a bundle, or one whose signature is refused, still leads to relaunch_app, so the
    // user gets the installed application back. When the swap fails, the backup is moved back
    // before administrator rights are requested, so declining the prompt leaves the old bundle in
    // place.
    return lines.join(QLatin1Char('\n')) + QLatin1Char('\n') + QString::fromUtf8(kScriptBody);
}
