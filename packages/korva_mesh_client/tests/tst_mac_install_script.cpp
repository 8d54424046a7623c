/*
 * Generates the bash script that replaces an installed macOS application with an update, runs it
 * under a real bash and checks what it leaves behind. A test builds its own temporary tree, puts
 * an old bundle and an archive in it, adjusts environment or permissions, and only then runs the
 * script. The verdict comes from outside the script: its exit code, the marker in the installed
 * bundle, the recorded tool calls, the log and the leftovers. Two other tests look at the
 * generated text itself, one by reading its variables back through bash and one by checking its
 * syntax.
 */
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include <unistd.h>

#include "korva_mac_install_script.h"

using namespace std::chrono_literals;

namespace {

// The space is useful here: an expansion that the script forgot to quote would split this name
// into two words.
const QString kDefaultName = QStringLiteral("Korva TV.app");
// Ten upper case letters and digits, the form the script accepts. The refusal cases below vary its
// length and letter case.
const QString kTeam = QStringLiteral("ABCDE12345");

QString requirementFor(const QString &team)
{
    return QStringLiteral("-R=anchor apple generic and certificate leaf[subject.OU] = \"%1\"").arg(team);
}

bool isRoot()
{
    // The effective user id is the one that counts when the system checks file permissions.
    return ::geteuid() == 0;
}

/// A pid that no longer belongs to any process: the script finds the application already gone.
qint64 goneProcessId()
{
    QProcess process;
    process.start(QStringLiteral("true"), {});
    if (!process.waitForStarted())
        return 0;
    // The pid has to be read while the process object still holds it, since QProcess reports 0
    // after the end. Waiting afterwards also reaps the child, so no zombie keeps the pid alive.
    const qint64 pid = process.processId();
    process.waitForFinished();
    return pid;
}

/// A file tree where the install script runs against stand-ins of the macOS tools.
///
/// The stand-ins record their arguments (one NUL-separated file per call, in call order). An
/// "archive" holds the path of a prepared tree: the extracting stand-ins copy that tree, and
/// `hdiutil attach` copies it into the mount point. codesign accepts the requirement of the team
/// in KORVA_STANDIN_SIGNED_TEAM only.
class Sandbox {
public:
    Sandbox()
    {
        const QString root = m_dir.path();
        for (const char *name : {"bin", "calls", "tmp", "work", "Applications", "downloads", "trees", "log"})
            QDir(root).mkpath(QString::fromLatin1(name));
        writeStandIns();
        // Temporary folders the script creates land here, where leftInTmp() looks for them.
        m_environment.insert(QStringLiteral("TMPDIR"), path("tmp"));
        m_environment.insert(QStringLiteral("KORVA_DISABLE_UPDATE_CHECKS"), QStringLiteral("1"));
        // The same team as in values(), so the signature check passes unless a test overrides one
        // of the two.
        m_environment.insert(QStringLiteral("KORVA_STANDIN_SIGNED_TEAM"), kTeam);
    }
    // A destructor body runs before the members are destroyed, so the permissions are back before
    // m_dir removes the tree.
    ~Sandbox()
    {
        // Some cases take write permission away; QTemporaryDir must still be able to clean up.
        QProcess::execute(QStringLiteral("chmod"),
                          {QStringLiteral("-R"), QStringLiteral("u+w"), m_dir.path()});
    }

    QString path(const QString &relative) const { return m_dir.path() + QLatin1Char('/') + relative; }
    QString path(const char *relative) const { return path(QString::fromUtf8(relative)); }

    // Replaces an earlier value of the same name and takes effect at the next run().
    void setEnv(const QString &name, const QString &value) { m_environment.insert(name, value); }

    /// A bundle directory whose Info.plist says `marker`.
    static bool writeBundle(const QString &bundle, const QByteArray &marker)
    {
        // The marker is the only content, and it is how tests tell bundles apart: "old" for the
        // installed one, "new" for the one in the archive, "decoy" for one that must not be
        // chosen.
        if (!QDir().mkpath(bundle + QStringLiteral("/Contents")))
            return false;
        QFile plist(bundle + QStringLiteral("/Contents/Info.plist"));
        return plist.open(QIODevice::WriteOnly) && plist.write(marker) == marker.size();
    }
    static QByteArray bundleMarker(const QString &bundle)
    {
        QFile plist(bundle + QStringLiteral("/Contents/Info.plist"));
        // The placeholder keeps a bundle that is gone distinct from one whose plist is empty.
        return plist.open(QIODevice::ReadOnly) ? plist.readAll() : QByteArray("<missing>");
    }

    /// An archive named `name` whose tree holds a new bundle at `innerPath` (none when empty).
    QString makeArchive(const QString &name, const QString &innerPath)
    {
        const QString tree = path("trees/") + name;
        QDir().mkpath(tree);
        // With an empty path the tree stays empty, which gives an archive without any bundle.
        if (!innerPath.isEmpty())
            writeBundle(tree + QLatin1Char('/') + innerPath, "new");
        QFile archive(path("downloads/") + name);
        if (!archive.open(QIODevice::WriteOnly))
            return {};
        archive.write(QFile::encodeName(tree));
        return archive.fileName();
    }
    QString treeOf(const QString &archiveName) const { return path("trees/") + archiveName; }

    KorvaMacInstallScriptValues values(const QString &archive, const QString &bundle) const
    {
        KorvaMacInstallScriptValues values;
        values.targetPid = goneProcessId();
        values.archivePath = archive;
        values.appBundlePath = bundle;
        values.appDefaultName = kDefaultName;
        values.logFile = path("log/korva_tv_macos_updater.log");
        values.teamId = kTeam;
        values.pathLine =
            QStringLiteral("export PATH=%1:/usr/bin:/bin").arg(korvaShellSingleQuoted(path("bin")));
        // Two rounds of 10 ms keep the wait for the application at about 20 ms.
        values.waitRounds = 2;
        values.waitStep = 10ms;
        values.settleDelay = 0ms;
        return values;
    }

    /// Writes the script, runs it under bash and returns its exit code (-1 when it did not finish).
    int run(const KorvaMacInstallScriptValues &values)
    {
        // The result -1 covers a script file that cannot be written, a bash that does not start, a
        // run over 30 seconds and death by a signal. It cannot be mistaken for the script's own
        // exit code, which lies between 0 and 255.
        QFile script(path("korva_tv_macos_updater.sh"));
        if (!script.open(QIODevice::WriteOnly | QIODevice::Truncate))
            return -1;
        script.write(korvaMacInstallScript(values).toUtf8());
        // Closing flushes the text to disk; bash could otherwise read an incomplete script.
        script.close();
        QProcess bash;
        bash.setProcessEnvironment(m_environment);
        // A relative `touch pwned` executed by mistake creates its file here, inside the tree that
        // pwnedExists() searches.
        bash.setWorkingDirectory(path("work"));
        bash.start(QStringLiteral("bash"), {script.fileName()});
        if (!bash.waitForFinished(30000) || bash.exitStatus() != QProcess::NormalExit)
            return -1;
        return bash.exitCode();
    }

    QList<QStringList> calls(const QString &tool = {}) const
    {
        // Each entry is the tool name followed by its arguments. An empty `tool` returns the calls
        // of all tools, which is what a test needs to compare the order of calls to different
        // tools.
        QList<QStringList> result;
        // The record names are zero-padded numbers, so sorting by name gives call order: "0002"
        // comes before "0010", whereas "2" would come after "10".
        const QStringList names = QDir(path("calls")).entryList(QDir::Files, QDir::Name);
        for (const QString &name : names) {
            QFile file(path("calls/") + name);
            if (!file.open(QIODevice::ReadOnly))
                continue;
            QList<QByteArray> fields = file.readAll().split('\0');
            // Each field ends with a NUL, so the split yields one empty piece too many:
            // "open\0/x\0" becomes "open", "/x" and "". Only that last piece is dropped; an
            // argument that is really empty stays in the list.
            fields.removeLast();
            QStringList call;
            for (const QByteArray &field : fields)
                call.append(QString::fromUtf8(field));
            if (tool.isEmpty() || call.value(0) == tool)
                result.append(call);
        }
        return result;
    }
    QList<QStringList> calls(const char *tool) const { return calls(QString::fromLatin1(tool)); }

    QString log() const
    {
        QFile file(path("log/korva_tv_macos_updater.log"));
        // A log that was never created reads as empty, so a check for a message in it fails
        // instead of passing unnoticed.
        return file.open(QIODevice::ReadOnly) ? QString::fromUtf8(file.readAll()) : QString();
    }

    /// Files or folders left in the script's temporary directory (extraction and mount folders).
    QStringList leftInTmp() const
    {
        return QDir(path("tmp")).entryList(QDir::AllEntries | QDir::NoDotAndDotDot);
    }

    /// Whatever a pasted `$(touch pwned)` or backtick would have created, anywhere in the tree.
    bool pwnedExists() const
    {
        // The whole file name is compared, so folders that merely contain the text, such as
        // `$(touch pwned).app`, do not count. Hidden entries are included in the search.
        QDirIterator it(m_dir.path(), QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot,
                        QDirIterator::Subdirectories);
        while (it.hasNext()) {
            it.next();
            if (it.fileName() == QLatin1String("pwned"))
                return true;
        }
        return false;
    }

private:
    void writeStandIn(const QString &name, const QString &behaviour)
    {
        const QString calls = korvaShellSingleQuoted(path("calls"));
        // The number of existing records becomes the name of the next one, so the first call
        // writes "0000". This assumes that calls do not overlap. The record is written before the
        // tool's behaviour runs, so calls that then fail are recorded too. For arg(), `%04` looks
        // like place marker 4; it survives because the two values go to the lower markers %1 and
        // %2, so a third value would need its own %3.
        const QString text = QStringLiteral("#!/bin/bash\n"
                                            "n=$(find %1 -type f | wc -l)\n"
                                            "printf '%s\\0' %2 \"$@\" > %1/\"$(printf '%04d' \"$n\")\"\n")
                                 .arg(calls, korvaShellSingleQuoted(name)) +
                             behaviour;
        QFile file(path("bin/") + name);
        file.open(QIODevice::WriteOnly);
        file.write(text.toUtf8());
        file.close();
        file.setPermissions(QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    }

    void writeStandIns()
    {
        // With `-x`, argument 3 is the archive and argument 4 the destination; otherwise the call
        // is a plain copy from argument 1 to argument 2. The two modes fail separately, through
        // their own variables, where any value but "ok" means failure. The `/.` copies the
        // contents of the tree and not the tree folder itself.
        writeStandIn(QStringLiteral("ditto"), QStringLiteral(R"(if [ "$1" = -x ]; then
    [ "${KORVA_STANDIN_DITTO_EXTRACT:-ok}" = ok ] || exit 1
    cp -R "$(cat "$3")/." "$4"
else
    [ "${KORVA_STANDIN_DITTO_COPY:-ok}" = ok ] || exit 1
    cp -R "$1" "$2"
fi
)"));
        writeStandIn(QStringLiteral("unzip"), QStringLiteral(R"(cp -R "$(cat "$3")/." "$5"
)"));
        // Detaching empties the mount point but keeps the folder, as a real unmount would. The
        // script has to remove the folder itself, or it shows up in leftInTmp().
        writeStandIn(QStringLiteral("hdiutil"), QStringLiteral(R"(case "$1" in
    attach)
        [ "${KORVA_STANDIN_HDIUTIL_ATTACH:-ok}" = ok ] || exit 1
        cp -R "$(cat "$2")/." "$4" ;;
    detach) find "$2" -mindepth 1 -delete ;;
esac
)"));
        // The bundle is the last argument, and a path that is not a folder gives exit code 4.
        // Without a requirement the bare `exit` passes on the status of the test above it, so the
        // call succeeds unless KORVA_STANDIN_CODESIGN_BROKEN is set to something other than 0.
        // With a requirement, the final comparison is the exit status.
        writeStandIn(QStringLiteral("codesign"), QStringLiteral(R"([ -d "${!#}" ] || exit 4
requirement=""
for argument in "$@"; do
    case "$argument" in -R=*) requirement="${argument#-R=}" ;; esac
done
if [ -z "$requirement" ]; then
    [ "${KORVA_STANDIN_CODESIGN_BROKEN:-0}" = 0 ]
    exit
fi
[ "$requirement" = "anchor apple generic and certificate leaf[subject.OU] = \"$KORVA_STANDIN_SIGNED_TEAM\"" ]
)"));
        // No behaviour of its own: the call is recorded and succeeds.
        writeStandIn(QStringLiteral("xattr"), QString());
        // Keeps the AppleScript it gets on standard input and leaves a mark if the bundle in
        // argument 3 exists at that moment. It reports success but installs nothing, so the old
        // bundle is expected to stay in place. Both files lie outside "calls", because an extra
        // file there would shift the record numbers.
        writeStandIn(QStringLiteral("osascript"),
                     QStringLiteral("cat > %1\n[ -d \"$3\" ] && : > %2\nexit 0\n")
                         .arg(korvaShellSingleQuoted(path("osascript.stdin")),
                              korvaShellSingleQuoted(path("osascript.source-present"))));
        writeStandIn(QStringLiteral("open"), QString());
    }

    QTemporaryDir m_dir;
    // A copy of the test process's environment that run() hands to bash. Changes made here reach
    // neither the test process nor another sandbox.
    QProcessEnvironment m_environment = QProcessEnvironment::systemEnvironment();
};

} // namespace

// Qt Test runs each private slot as a test and calls a slot once per row of its `_data` partner.
// No state is kept in the class, so the order of the tests does not matter.
class TestMacInstallScript : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void variablesReadBackUnchanged_data()
    {
        // The rows hold text that bash would change, split or execute if it stood unquoted or, for
        // several of them, in double quotes.
        QTest::addColumn<QString>("value");
        QTest::newRow("single quote") << QStringLiteral("/Users/o'brien/Korva TV.app");
        QTest::newRow("command substitution") << QStringLiteral("/tmp/$(touch pwned)/Korva TV.app");
        QTest::newRow("backtick") << QStringLiteral("/tmp/`touch pwned`.app");
        QTest::newRow("spaces") << QStringLiteral("/Applications/Korva TV copy.app");
        // Without quoting, the assignment would end at the line break and the rest would run as
        // commands of its own.
        QTest::newRow("newline") << QStringLiteral("/tmp/a\nb; touch pwned\n");
        // This looks like text that has been quoted already. Its four single quotes must each be
        // escaped once more and come back unchanged.
        QTest::newRow("escaped quote sequence") << QStringLiteral("a'\\''b'");
        // In double quotes the trailing backslash would swallow the closing quote, on top of the
        // expansions.
        QTest::newRow("double quotes and expansions") << QStringLiteral("\"$HOME\" ${PATH} $1 !! \\");
        QTest::newRow("glob") << QStringLiteral("/tmp/*");
        QTest::newRow("empty") << QString();
        QTest::newRow("non-ASCII") << QStringLiteral("/Applications/Télé Korva.app");
    }
    void variablesReadBackUnchanged()
    {
        QFETCH(QString, value);
        QTemporaryDir work;
        KorvaMacInstallScriptValues values;
        values.targetPid = 4242;
        // One value goes into all five text fields, so a field that the script writes without
        // quoting cannot hide behind the others.
        values.archivePath = value;
        values.appBundlePath = value;
        values.appDefaultName = value;
        values.logFile = value;
        values.teamId = value;
        values.pathLine = QStringLiteral("export PATH=\"/usr/bin:/bin\"");
        const QString script = korvaMacInstallScript(values);
        // Cuts the script just before it redirects its output to the log, so only the lines that
        // set the variables are executed. The search relies on the exact wording of that line; if
        // it changes, the check below fails and the text here has to follow.
        const qsizetype bodyStart = script.indexOf(QStringLiteral("\nif ! exec >>\"$LOG_FILE\""));
        QVERIFY(bodyStart > 0);
        const QString readBack =
            script.left(bodyStart) +
            QStringLiteral("\nprintf '%s\\0' \"$TARGET_PID\" \"$ARCHIVE_PATH\" \"$APP_BUNDLE_PATH\" "
                           "\"$APP_DEFAULT_NAME\" \"$LOG_FILE\" \"$TEAM_ID\"\n");

        QProcess bash;
        bash.setWorkingDirectory(work.path());
        bash.start(QStringLiteral("bash"), {QStringLiteral("-c"), readBack});
        QVERIFY(bash.waitForFinished(10000));
        QCOMPARE(bash.readAllStandardError(), QByteArray());
        QCOMPARE(bash.exitCode(), 0);
        const QByteArray text = value.toUtf8();
        // The length 5 is given because a plain C string would stop before the NUL. Six fields are
        // expected: the pid and five copies of the value. For the empty row that makes 5 + 5 = 10
        // bytes, so a variable that went missing would still be noticed by its missing NUL.
        QCOMPARE(bash.readAllStandardOutput(), QByteArray("4242\0", 5) + (text + '\0').repeated(5));
        QVERIFY(!QFile::exists(work.filePath(QStringLiteral("pwned"))));
    }

    void quotesLikeTheShell()
    {
        // A single quote cannot be escaped inside single quotes, so the text is closed, an escaped
        // quote added and the text opened again. An empty string must still give a pair of quotes,
        // or the word would vanish from a command line.
        QCOMPARE(korvaShellSingleQuoted(QStringLiteral("it's")), QStringLiteral("'it'\\''s'"));
        QCOMPARE(korvaShellSingleQuoted(QString()), QStringLiteral("''"));
    }

    void scriptIsValidBash()
    {
        KorvaMacInstallScriptValues values;
        values.targetPid = 321;
        values.archivePath = QStringLiteral("/tmp/korva_tv_update_1_it's.zip");
        values.appBundlePath = QStringLiteral("/Applications/Korva TV.app");
        values.appDefaultName = kDefaultName;
        values.logFile = QStringLiteral("/tmp/korva_tv_macos_updater.log");
        values.teamId = kTeam;
        const QString script = korvaMacInstallScript(values);
        const QStringList lines = script.split(QLatin1Char('\n'));
        // The shebang only works on the very first line, and PATH has to be set before the script
        // calls any tool.
        QCOMPARE(lines.value(0), QStringLiteral("#!/bin/bash"));
        QCOMPARE(lines.value(1), KorvaMacInstallScriptValues::defaultPathLine());
        QCOMPARE(lines.value(2), QStringLiteral("TARGET_PID=321"));
        // These three values are the defaults, as the test sets none of them. They are written in
        // seconds: 75 rounds of 0.2 s give the application about 15 seconds to quit.
        QVERIFY(lines.contains(QStringLiteral("WAIT_ROUNDS=75")));
        QVERIFY(lines.contains(QStringLiteral("WAIT_STEP=0.2")));
        QVERIFY(lines.contains(QStringLiteral("SETTLE_DELAY=0.4")));

        QTemporaryDir dir;
        QFile file(dir.filePath(QStringLiteral("script.sh")));
        QVERIFY(file.open(QIODevice::WriteOnly));
        file.write(script.toUtf8());
        file.close();
        QProcess bash;
        // With `-n` bash parses the file without executing it, so the real-looking paths above are
        // never touched.
        bash.start(QStringLiteral("bash"), {QStringLiteral("-n"), file.fileName()});
        QVERIFY(bash.waitForFinished(10000));
        QCOMPARE(bash.readAllStandardError(), QByteArray());
        QCOMPARE(bash.exitCode(), 0);

        // The checks above have already passed here; skipping leaves out only the stricter
        // analysis.
        if (QStandardPaths::findExecutable(QStringLiteral("shellcheck")).isEmpty())
            QSKIP("shellcheck is not installed: only bash -n was checked");
        QProcess shellcheck;
        shellcheck.start(QStringLiteral("shellcheck"),
                         {QStringLiteral("-s"), QStringLiteral("bash"), file.fileName()});
        QVERIFY(shellcheck.waitForFinished(30000));
        // shellcheck prints its findings on standard output, so any remark on the script fails the
        // test.
        QCOMPARE(shellcheck.readAllStandardOutput(), QByteArray());
        QCOMPARE(shellcheck.exitCode(), 0);
    }

    void installsFromZip_data()
    {
        // `innerPath` is where the bundle lies in the archive, `bundleName` what the installed one
        // is called. `installed` tells whether the script should find a bundle: one or two levels
        // deep it does, three levels deep or under __MACOSX it does not.
        QTest::addColumn<QString>("archiveName");
        QTest::addColumn<QString>("innerPath");
        QTest::addColumn<QString>("bundleName");
        QTest::addColumn<bool>("dittoExtracts");
        QTest::addColumn<bool>("decoy");
        QTest::addColumn<bool>("installed");
        const QString zip = QStringLiteral("korva_tv_update_1767000000000_app-2.2.0.zip");
        QTest::newRow("bundle one level deep")
            << zip << kDefaultName << kDefaultName << true << false << true;
        QTest::newRow("bundle two levels deep")
            << zip << QStringLiteral("Korva TV 2.2.0/Korva TV.app") << kDefaultName << true << false << true;
        QTest::newRow("bundle three levels deep")
            << zip << QStringLiteral("a/b/Korva TV.app") << kDefaultName << true << false << false;
        QTest::newRow("bundle only under __MACOSX")
            << zip << QStringLiteral("__MACOSX/Korva TV.app") << kDefaultName << true << false << false;
        // Both bundles are within reach of the search; the marker "decoy" in the installed bundle
        // would show that the wrong one was taken.
        QTest::newRow("__MACOSX copy next to the bundle")
            << zip << kDefaultName << kDefaultName << true << true << true;
        QTest::newRow("no bundle") << zip << QString() << kDefaultName << true << false << false;
        QTest::newRow("unzip when ditto fails")
            << zip << kDefaultName << kDefaultName << false << false << true;
        QTest::newRow("quote in the installed path")
            << zip << kDefaultName << QStringLiteral("Korva 'TV'.app") << true << false << true;
        QTest::newRow("command in the installed path")
            << zip << kDefaultName << QStringLiteral("$(touch pwned) Korva.app") << true << false << true;
        // This name comes from the contents of the archive, so it reaches the script as a search
        // result and not through a quoted variable assignment.
        QTest::newRow("command in the archive's bundle name")
            << zip << QStringLiteral("$(touch pwned).app") << kDefaultName << true << false << true;
        QTest::newRow("backtick in the archive's bundle name")
            << zip << QStringLiteral("x/`touch pwned`.app") << kDefaultName << true << false << true;
        QTest::newRow("quote in the archive path")
            << QStringLiteral("korva_tv_update_1_it's $(touch pwned).zip") << kDefaultName << kDefaultName
            << true << false << true;
    }
    void installsFromZip()
    {
        QFETCH(QString, archiveName);
        QFETCH(QString, innerPath);
        QFETCH(QString, bundleName);
        QFETCH(bool, dittoExtracts);
        QFETCH(bool, decoy);
        QFETCH(bool, installed);
        Sandbox sandbox;
        const QString bundle = sandbox.path("Applications/") + bundleName;
        QVERIFY(Sandbox::writeBundle(bundle, "old"));
        const QString archive = sandbox.makeArchive(archiveName, innerPath);
        QVERIFY(!archive.isEmpty());
        if (decoy)
            QVERIFY(Sandbox::writeBundle(
                sandbox.treeOf(archiveName) + QStringLiteral("/__MACOSX/") + innerPath, "decoy"));
        if (!dittoExtracts)
            sandbox.setEnv(QStringLiteral("KORVA_STANDIN_DITTO_EXTRACT"), QStringLiteral("fail"));
        const KorvaMacInstallScriptValues values = sandbox.values(archive, bundle);

        // The exit code is 0 even when the archive holds no bundle: the script logs that, cleans
        // up and opens the old application again. Only the marker tells the two outcomes apart.
        QCOMPARE(sandbox.run(values), 0);

        QCOMPARE(Sandbox::bundleMarker(bundle), installed ? QByteArray("new") : QByteArray("old"));
        QVERIFY(!QFile::exists(bundle + QStringLiteral(".korva_bak")));
        QVERIFY(!QFile::exists(archive));
        QCOMPARE(sandbox.leftInTmp(), QStringList());
        QCOMPARE(sandbox.calls("open"), (QList<QStringList>{{QStringLiteral("open"), bundle}}));
        // unzip is a fallback and must not run after a successful extraction by ditto.
        QCOMPARE(sandbox.calls("unzip").size(), dittoExtracts ? 0 : 1);
        const QList<QStringList> codesign = sandbox.calls("codesign");
        if (installed) {
            const QStringList verify{QStringLiteral("codesign"), QStringLiteral("--verify"),
                                     QStringLiteral("--deep"), QStringLiteral("--strict")};
            // The first call asks whether the signature is intact, the second whether it belongs
            // to the team. Both look at the extracted copy, before it takes the place of the
            // installed bundle.
            QCOMPARE(codesign.size(), 2);
            // The temporary folder gets its name at run time, so the path is taken from the record
            // and only its beginning and end are checked.
            const QString found = codesign.at(0).last();
            QVERIFY2(found.startsWith(sandbox.path("tmp/korva_suite_ext_")), qPrintable(found));
            QVERIFY2(found.endsWith(QLatin1Char('/') + innerPath), qPrintable(found));
            QCOMPARE(codesign.at(0), verify + QStringList{found});
            QCOMPARE(codesign.at(1), (verify + QStringList{requirementFor(kTeam), found}));
            // The attributes are cleared on the installed path, not on the temporary copy.
            QVERIFY(sandbox.calls("xattr").contains(
                QStringList{QStringLiteral("xattr"), QStringLiteral("-cr"), bundle}));
        } else {
            QCOMPARE(codesign.size(), 0);
            QVERIFY(sandbox.log().contains(QStringLiteral("No application bundle found in ") + archive));
        }
        // The folder is writable here, so there is no reason to ask for administrator rights.
        QVERIFY(sandbox.calls("osascript").isEmpty());
        QVERIFY(sandbox.log().contains(QStringLiteral("(PID=%1) ===").arg(values.targetPid)));
        QVERIFY(sandbox.log().contains(QStringLiteral("=== [Korva Suite Updater macOS] Starting at ")));
        QVERIFY(!sandbox.pwnedExists());
    }

    void installsFromDiskImage_data()
    {
        QTest::addColumn<QString>("archiveName");
        QTest::addColumn<QString>("innerPath");
        QTest::addColumn<bool>("attaches");
        QTest::addColumn<bool>("installed");
        QTest::newRow("bundle at the image's root")
            << QStringLiteral("Korva-2.2.0.dmg") << kDefaultName << true << true;
        QTest::newRow("bundle in a folder, any bundle name")
            << QStringLiteral("Korva-2.2.0.dmg") << QStringLiteral("Korva/Korva TV 2.2 $(touch pwned).app")
            << true << true;
        // The script has to recognise a disk image whatever the letter case of its extension.
        QTest::newRow("upper case extension") << QStringLiteral("KORVA.DMG") << kDefaultName << true << true;
        QTest::newRow("bundle too deep")
            << QStringLiteral("Korva-2.2.0.dmg") << QStringLiteral("a/b/Korva TV.app") << true << false;
        QTest::newRow("image does not attach")
            << QStringLiteral("Korva-2.2.0.dmg") << kDefaultName << false << false;
    }
    void installsFromDiskImage()
    {
        QFETCH(QString, archiveName);
        QFETCH(QString, innerPath);
        QFETCH(bool, attaches);
        QFETCH(bool, installed);
        Sandbox sandbox;
        const QString bundle = sandbox.path("Applications/Korva TV.app");
        QVERIFY(Sandbox::writeBundle(bundle, "old"));
        const QString archive = sandbox.makeArchive(archiveName, innerPath);
        if (!attaches)
            sandbox.setEnv(QStringLiteral("KORVA_STANDIN_HDIUTIL_ATTACH"), QStringLiteral("fail"));

        QCOMPARE(sandbox.run(sandbox.values(archive, bundle)), 0);

        QCOMPARE(Sandbox::bundleMarker(bundle), installed ? QByteArray("new") : QByteArray("old"));
        const QList<QStringList> hdiutil = sandbox.calls("hdiutil");
        QVERIFY(!hdiutil.isEmpty());
        // The record reads hdiutil, attach, archive, -mountpoint, folder, so the folder is at
        // index 4. value() gives an empty string if the call was shorter, and the next check then
        // fails cleanly.
        const QString mountPoint = hdiutil.at(0).value(4);
        QVERIFY2(mountPoint.startsWith(sandbox.path("tmp/korva_suite_dmg_")), qPrintable(mountPoint));
        QCOMPARE(hdiutil.at(0),
                 (QStringList{QStringLiteral("hdiutil"), QStringLiteral("attach"), archive,
                              QStringLiteral("-mountpoint"), mountPoint, QStringLiteral("-nobrowse"),
                              QStringLiteral("-readonly"), QStringLiteral("-quiet")}));
        if (attaches) {
            QCOMPARE(hdiutil.size(), 2);
            QCOMPARE(hdiutil.at(1),
                     (QStringList{QStringLiteral("hdiutil"), QStringLiteral("detach"), mountPoint,
                                  QStringLiteral("-force"), QStringLiteral("-quiet")}));
        } else {
            // An image that never attached must not be detached.
            QCOMPARE(hdiutil.size(), 1);
        }
        // The unfiltered list is needed for the order checks below, since positions within the
        // calls of a single tool say nothing about other tools.
        const QList<QStringList> all = sandbox.calls();
        const QList<QStringList> copies = sandbox.calls("ditto");
        if (installed) {
            QCOMPARE(copies.size(), 1);
            const QString copied = copies.at(0).value(2);
            QVERIFY2(copied.startsWith(sandbox.path("tmp/korva_suite_ext_")), qPrintable(copied));
            // The copy is given the default name whatever the bundle is called in the image, so
            // the name chosen by the image goes no further than this call.
            QVERIFY(copied.endsWith(QLatin1Char('/') + kDefaultName));
            QCOMPARE(copies.at(0), (QStringList{QStringLiteral("ditto"),
                                                mountPoint + QLatin1Char('/') + innerPath, copied}));
            // Copied out of the image while it is attached, and checked after.
            QVERIFY(all.indexOf(hdiutil.at(0)) < all.indexOf(copies.at(0)));
            QVERIFY(all.indexOf(copies.at(0)) < all.indexOf(hdiutil.at(1)));
            // The team check, the second codesign call, looks at the copy and not at the bundle in
            // the image.
            QCOMPARE(sandbox.calls("codesign").value(1).last(), copied);
        } else {
            QCOMPARE(copies.size(), 0);
            QCOMPARE(sandbox.calls("codesign").size(), 0);
        }
        QVERIFY(!QFile::exists(archive));
        QCOMPARE(sandbox.leftInTmp(), QStringList());
        QCOMPARE(sandbox.calls("open"), (QList<QStringList>{{QStringLiteral("open"), bundle}}));
        QVERIFY(!sandbox.pwnedExists());
    }

    void refusesUntrustedBundle_data()
    {
        QTest::addColumn<QString>("teamId");
        QTest::addColumn<QString>("signedTeam");
        QTest::addColumn<bool>("signatureIntact");
        QTest::addColumn<bool>("teamWellFormed");
        // Put between the quotes of the requirement, this would read `= "ABCDE12345" or anchor
        // apple generic or identifier "x"`, a valid requirement that matches far more than one
        // team.
        const QString injected = QStringLiteral("ABCDE12345\" or anchor apple generic or identifier \"x");
        QTest::newRow("broken signature") << kTeam << kTeam << false << true;
        // The signature is intact, so the first codesign call succeeds; with no team behind it,
        // the second one fails.
        QTest::newRow("ad-hoc signature") << kTeam << QString() << true << true;
        QTest::newRow("foreign team") << kTeam << QStringLiteral("ZYXWV98765") << true << true;
        // codesign itself would accept these: only the script's own check refuses them.
        QTest::newRow("no team id") << QString() << QString() << true << false;
        QTest::newRow("lower case team")
            << QStringLiteral("abcde12345") << QStringLiteral("abcde12345") << true << false;
        QTest::newRow("nine characters")
            << QStringLiteral("ABCDE1234") << QStringLiteral("ABCDE1234") << true << false;
        QTest::newRow("eleven characters")
            << QStringLiteral("ABCDE123456") << QStringLiteral("ABCDE123456") << true << false;
        // Nine characters and a line break make ten, so a check of the length alone would let this
        // through.
        QTest::newRow("trailing newline")
            << QStringLiteral("ABCDE1234\n") << QStringLiteral("ABCDE1234\n") << true << false;
        QTest::newRow("breaks out of the requirement") << injected << injected << true << false;
    }
    void refusesUntrustedBundle()
    {
        QFETCH(QString, teamId);
        QFETCH(QString, signedTeam);
        QFETCH(bool, signatureIntact);
        QFETCH(bool, teamWellFormed);
        Sandbox sandbox;
        const QString bundle = sandbox.path("Applications/Korva TV.app");
        QVERIFY(Sandbox::writeBundle(bundle, "old"));
        const QString archive = sandbox.makeArchive(QStringLiteral("update.zip"), kDefaultName);
        sandbox.setEnv(QStringLiteral("KORVA_STANDIN_SIGNED_TEAM"), signedTeam);
        if (!signatureIntact)
            sandbox.setEnv(QStringLiteral("KORVA_STANDIN_CODESIGN_BROKEN"), QStringLiteral("1"));
        KorvaMacInstallScriptValues values = sandbox.values(archive, bundle);
        values.teamId = teamId;

        // A refused bundle gives exit code 1, unlike an archive without a bundle, which gives 0.
        QCOMPARE(sandbox.run(values), 1);

        QCOMPARE(Sandbox::bundleMarker(bundle), QByteArray("old"));
        QVERIFY(!QFile::exists(archive));
        QCOMPARE(sandbox.leftInTmp(), QStringList());
        // The user still gets the old application back after a refusal.
        QCOMPARE(sandbox.calls("open"), (QList<QStringList>{{QStringLiteral("open"), bundle}}));
        QVERIFY(sandbox.calls("xattr").isEmpty());
        QVERIFY(sandbox.calls("osascript").isEmpty());
        const QList<QStringList> codesign = sandbox.calls("codesign");
        if (teamWellFormed) {
            QVERIFY(!codesign.isEmpty());
            // The line break after the path shows that the message ends there. In the other branch
            // codesign never ran, so there is no recorded path and only its known beginning can be
            // checked.
            QVERIFY(sandbox.log().contains(QStringLiteral("ERROR: codesign verification failed for ") +
                                           codesign.at(0).last() + QLatin1Char('\n')));
        } else {
            QCOMPARE(codesign.size(), 0);
            QVERIFY(sandbox.log().contains(QStringLiteral("ERROR: codesign verification failed for ") +
                                           sandbox.path("tmp/korva_suite_ext_")));
        }
        // Index 4 follows the tool name and its three options. With a broken signature the script
        // may stop after the first call, so the requirement is looked at only when that call
        // succeeds.
        if (signatureIntact && teamWellFormed)
            QCOMPARE(codesign.value(1).value(4), requirementFor(teamId));
    }

    void killsApplicationThatDoesNotQuit()
    {
        Sandbox sandbox;
        const QString bundle = sandbox.path("Applications/Korva TV.app");
        QVERIFY(Sandbox::writeBundle(bundle, "old"));
        const QString archive = sandbox.makeArchive(QStringLiteral("update.zip"), kDefaultName);
        QProcess busy;
        // Stands in for an application that ignores the update: it outlives the three rounds of 10
        // ms by far.
        busy.start(QStringLiteral("sleep"), {QStringLiteral("30")});
        QVERIFY(busy.waitForStarted());
        KorvaMacInstallScriptValues values = sandbox.values(archive, bundle);
        values.targetPid = busy.processId();
        values.waitRounds = 3;

        QCOMPARE(sandbox.run(values), 0);

        // QProcess learns of the child's end through the event loop, so the state is polled. A
        // death by signal is reported as CrashExit, which shows that the process was killed and
        // did not end by itself.
        QTRY_COMPARE(busy.state(), QProcess::NotRunning);
        QCOMPARE(busy.exitStatus(), QProcess::CrashExit);
        QVERIFY(sandbox.log().contains(
            QStringLiteral("Process %1 still running after 3 rounds: killing it.").arg(values.targetPid)));
        QCOMPARE(Sandbox::bundleMarker(bundle), QByteArray("new"));
        QCOMPARE(sandbox.calls("open"), (QList<QStringList>{{QStringLiteral("open"), bundle}}));
    }

    void installsWhenTheLogCannotBeWritten()
    {
        Sandbox sandbox;
        const QString bundle = sandbox.path("Applications/Korva TV.app");
        QVERIFY(Sandbox::writeBundle(bundle, "old"));
        const QString archive = sandbox.makeArchive(QStringLiteral("update.zip"), kDefaultName);
        KorvaMacInstallScriptValues values = sandbox.values(archive, bundle);
        // The parent folder does not exist, so the redirection to the log fails. An update must
        // not depend on its log, hence the usual result is expected.
        values.logFile = sandbox.path("missing folder/korva_tv_macos_updater.log");

        QCOMPARE(sandbox.run(values), 0);

        QCOMPARE(Sandbox::bundleMarker(bundle), QByteArray("new"));
        QCOMPARE(sandbox.calls("open"), (QList<QStringList>{{QStringLiteral("open"), bundle}}));
    }

    void asksForAdministratorRights_data()
    {
        // `situation` selects the preparation in the test by comparing the text, so a new spelling
        // has to be changed in both places.
        QTest::addColumn<QString>("situation");
        QTest::addColumn<QString>("bundleName");
        QTest::addColumn<QString>("innerPath");
        QTest::newRow("folder is a file")
            << QStringLiteral("folder is a file") << kDefaultName << kDefaultName;
        QTest::newRow("folder is a file, quote in the path")
            << QStringLiteral("folder is a file") << QStringLiteral("Korva 'TV'.app") << kDefaultName;
        QTest::newRow("folder is a file, command in the path")
            << QStringLiteral("folder is a file") << QStringLiteral("$(touch pwned).app") << kDefaultName;
        QTest::newRow("folder is a file, names chosen by the archive")
            << QStringLiteral("folder is a file") << kDefaultName
            << QStringLiteral("`touch pwned` \"$(touch pwned)\".app");
        QTest::newRow("read-only folder") << QStringLiteral("read-only folder")
                                          << QStringLiteral("Korva 'TV' $(touch pwned).app") << kDefaultName;
        QTest::newRow("new bundle cannot move, old one restored")
            << QStringLiteral("new bundle cannot move") << QStringLiteral("Korva 'TV'.app")
            << QStringLiteral("$(touch pwned).app");
    }
    void asksForAdministratorRights()
    {
        QFETCH(QString, situation);
        QFETCH(QString, bundleName);
        QFETCH(QString, innerPath);
        const bool folderIsFile = situation == QLatin1String("folder is a file");
        // Permissions do not stop root; a folder that is a file stops everyone.
        if (!folderIsFile && isRoot())
            QSKIP("running as root: permissions cannot make the move fail");
        Sandbox sandbox;
        QString folder = sandbox.path("Applications");
        if (folderIsFile) {
            // Nothing can be created below a regular file, so there is no old bundle in this
            // situation, and the move fails for any user.
            folder = sandbox.path("Applications-file");
            QFile file(folder);
            QVERIFY(file.open(QIODevice::WriteOnly));
        }
        const QString bundle = folder + QLatin1Char('/') + bundleName;
        const bool hadOldBundle = !folderIsFile;
        if (hadOldBundle)
            QVERIFY(Sandbox::writeBundle(bundle, "old"));
        const QString archive = sandbox.makeArchive(QStringLiteral("update.zip"), innerPath);
        // The permission is taken away only after the old bundle was written, because
        // writeBundle() could not create it afterwards.
        if (situation == QLatin1String("read-only folder"))
            QVERIFY(QFile::setPermissions(folder, QFile::ReadOwner | QFile::ExeOwner));
        if (situation == QLatin1String("new bundle cannot move")) {
            // Moving a folder to another parent needs write permission on it (its ".." changes).
            QVERIFY(QFile::setPermissions(sandbox.treeOf(QStringLiteral("update.zip")) + QLatin1Char('/') +
                                              innerPath,
                                          QFile::ReadOwner | QFile::ExeOwner));
            // The failed move must not be made up for by a copy through ditto, or the script would
            // never need administrator rights.
            sandbox.setEnv(QStringLiteral("KORVA_STANDIN_DITTO_COPY"), QStringLiteral("fail"));
        }

        QCOMPARE(sandbox.run(sandbox.values(archive, bundle)), 0);

        const QList<QStringList> osascript = sandbox.calls("osascript");
        QCOMPARE(osascript.size(), 1);
        const QString found = osascript.at(0).value(3);
        QVERIFY2(found.startsWith(sandbox.path("tmp/korva_suite_ext_")), qPrintable(found));
        QVERIFY2(found.endsWith(QLatin1Char('/') + innerPath), qPrintable(found));
        QCOMPARE(osascript.at(0),
                 (QStringList{QStringLiteral("osascript"), QStringLiteral("-"), bundle, found}));
        // The extracted bundle must still be there when osascript runs; cleaning up too early
        // would leave it nothing to install.
        QVERIFY(QFile::exists(sandbox.path("osascript.source-present")));
        QFile source(sandbox.path("osascript.stdin"));
        QVERIFY(source.open(QIODevice::ReadOnly));
        const QString appleScript = QString::fromUtf8(source.readAll());
        QVERIFY(appleScript.contains(QStringLiteral("on run argv")));
        QVERIFY(appleScript.contains(QStringLiteral("quoted form of targetPath")));
        QVERIFY(appleScript.contains(QStringLiteral("quoted form of sourcePath")));
        QVERIFY(appleScript.contains(QStringLiteral("with administrator privileges")));
        // Both paths travel as arguments and are quoted by AppleScript. If a name appeared in the
        // source text itself, its quotes or commands would become part of the code that runs with
        // administrator rights.
        QVERIFY(!appleScript.contains(bundleName));
        QVERIFY(!appleScript.contains(innerPath));

        if (hadOldBundle)
            QCOMPARE(Sandbox::bundleMarker(bundle), QByteArray("old"));
        QVERIFY(!QFile::exists(bundle + QStringLiteral(".korva_bak")));
        QVERIFY(!QFile::exists(archive));
        QCOMPARE(sandbox.calls("open"), (QList<QStringList>{{QStringLiteral("open"), bundle}}));
        QVERIFY(!sandbox.pwnedExists());
    }
};

// Gives the tests an event loop for QProcess without needing a display.
QTEST_GUILESS_MAIN(TestMacInstallScript)
#include "tst_mac_install_script.moc"
