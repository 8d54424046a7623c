// The hand-over to the install script: the running bundle's team, the script written owner-only in
// place of whatever lay at its path, the detached start, then the exit.
#include <QFileInfo>
#include <QTest>

#include <sys/stat.h>

#include "desktop_updater_fixture.h"
#include "korva_mac_install_script.h"

namespace {

// Has the shape that the updater accepts, ten capitals and digits; the refusal rows rely on this
// value being valid.
const QString team = QStringLiteral("AB12CD34EF");
// Given to the updater and to the expected script alike, so the byte comparison shows that the
// line is passed on unchanged.
const QString pathLine = QStringLiteral("export PATH=\"/stand-ins:/usr/bin:/bin\"");

struct StartCall {
    QString program;
    QStringList arguments;
    QString workingDirectory;
};

/// The platform's side of the restart, played and recorded by the test.
struct RestartFixture : UpdaterFixture {
    // This and startSucceeds are read when the callbacks run, so a test may change them even after
    // downloaded().
    std::optional<QString> teamId = team;
    bool startSucceeds = true;
    // Copied into the services by downloaded(), so another path has to be set before that call.
    QString executablePath;
    QStringList teamReads;
    QList<StartCall> starts;
    QList<int> exits;
    // Declared last and so destroyed first: its callbacks point into the fixture and write to the
    // lists above.
    std::unique_ptr<KorvaDesktopUpdater> updater;

    // Version 2.1.5, build 88, is older than the 2.2.0, build 91, that downloaded() serves, so the
    // check has an update to find.
    RestartFixture() { executablePath = bundleExecutable(QStringLiteral("2.1.5"), 88); }

    // The path is fixed, which lets a test put a link or a directory there before the script is
    // written.
    QString scriptPath() const { return temporaryDirectory() + QStringLiteral("/korva_tv_macos_updater.sh"); }

    /// An updater holding a downloaded archive, ready to restart.
    void downloaded()
    {
        KorvaDesktopUpdater::Services platform = services();
        platform.environment.insert(QString::fromLatin1(KorvaDesktopUpdater::disableChecksVariable),
                                    QStringLiteral("1"));
        platform.executablePath = executablePath;
        platform.scriptPathLine = pathLine;
        // Records the bundle asked about, so a test can tell both which path was read and whether
        // any was. The callbacks hold this fixture's address, so it must not be copied or moved.
        platform.readTeamId = [this](const QString &bundle) {
            teamReads.append(bundle);
            return teamId;
        };
        platform.startDetached = [this](const QString &program, const QStringList &arguments,
                                        const QString &workingDirectory) {
            starts.append({program, arguments, workingDirectory});
            return startSucceeds;
        };
        // Only records the code. Unlike a real exit it returns, so the coroutine runs on and its
        // result can be awaited.
        platform.exitApplication = [this](int code) { exits.append(code); };
        updater = std::make_unique<KorvaDesktopUpdater>(platform, timing);
        QCoro::waitFor(updater->start());

        server.answers.insert("/a.zip", {.body = "PK archive"});
        const QByteArray url = server.url("/a.zip").toLatin1();
        // A plain http URL needs a digest: this one is checked for real.
        server.answers.insert(
            manifestPath,
            CannedAnswer::json(manifestJson(
                "2.2.0", 91,
                "'macos':{'url':'" + url + "','sha256':'" +
                    QCryptographicHash::hash("PK archive", QCryptographicHash::Sha256).toHex() + "'}")));
        // The order matters: the check reads the manifest and supplies the update that the
        // download then fetches. Neither result is tested here, so a test that depends on the
        // archive should check downloadedPath() first.
        QCoro::waitFor(updater->checkForUpdates());
        QCoro::waitFor(updater->downloadUpdate());
    }

    // Builds the values by hand and not from what the updater used, except for the archive path,
    // which is read back from it. The target is a parameter because it can differ from the bundle
    // that is running.
    KorvaMacInstallScriptValues expectedValues(const QString &installTarget) const
    {
        KorvaMacInstallScriptValues values;
        values.targetPid = 4242;
        values.archivePath = updater->downloadedPath().value_or(QString());
        values.appBundlePath = installTarget;
        values.appDefaultName = QStringLiteral("Korva TV.app");
        values.logFile = temporaryDirectory() + QStringLiteral("/korva_tv_macos_updater.log");
        values.teamId = team;
        values.pathLine = pathLine;
        return values;
    }
};

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

} // namespace

// A restart goes through the archive, the running bundle's team, the script, the detached start, a
// pause and the exit. The fixture records the team reads, starts and exits, so each failure test
// can show where the sequence stopped and that nothing later took place.
class TestDesktopUpdaterRestart : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Empty running and target cells stand for the fixture's own bundle, whose temporary path is
    // unknown until the fixture exists.
    void writesTheScriptOverAnEarlierLinkAndStartsIt_data()
    {
        QTest::addColumn<QString>("executable"); // "" for the fixture's own bundle
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("target");
        QTest::newRow("in its bundle") << QString() << QString() << QString();
        // macOS may run a quarantined app from a randomised read-only location. The team is still
        // read from that running copy, but the script must install into /Applications.
        QTest::newRow("translocated")
            << "/private/var/folders/T/AppTranslocation/1A/d/Korva TV.app/Contents/MacOS/Korva TV"
            << "/private/var/folders/T/AppTranslocation/1A/d/Korva TV.app"
            << "/Applications/Korva TV.app";
        // Replacing the app on the mounted image would not install it, so the target is
        // /Applications here too.
        QTest::newRow("disk image") << "/Volumes/Korva TV/Korva TV.app/Contents/MacOS/Korva TV"
                                    << "/Volumes/Korva TV/Korva TV.app"
                                    << "/Applications/Korva TV.app";
    }
    void writesTheScriptOverAnEarlierLinkAndStartsIt()
    {
        QFETCH(QString, executable);
        QFETCH(QString, running);
        QFETCH(QString, target);
        RestartFixture fixture;
        const QString ownBundle = fixture.root.path() + QStringLiteral("/Korva TV.app");
        if (!executable.isEmpty())
            fixture.executablePath = executable;
        fixture.downloaded();
        QVERIFY(fixture.updater->downloadedPath());
        // Someone left a link where the script goes, pointing at a file of theirs.
        const QString victim = fixture.root.filePath(QStringLiteral("victim.txt"));
        QFile victimFile(victim);
        QVERIFY(victimFile.open(QIODevice::WriteOnly));
        victimFile.write("keep");
        victimFile.close();
        // Must succeed, or the checks on the link's target below would prove nothing.
        QVERIFY(QFile::link(victim, fixture.scriptPath()));

        // Not awaited on purpose. The task runs at once as far as the pause before the exit, so
        // the start can be checked before any event is processed.
        QCoro::Task<bool> restart = fixture.updater->restartToUpdate();

        QCOMPARE(fixture.teamReads, QStringList{running.isEmpty() ? ownBundle : running});
        QCOMPARE(fixture.starts.size(), 1);
        QCOMPARE(fixture.starts.first().program, QStringLiteral("/bin/sh"));
        // After -c and its command, korva_upd becomes $0 and the script's path $1. Passing the
        // path as an argument keeps the shell from interpreting blanks or quotes in it. nohup and
        // & let the script live on after the application has gone.
        QCOMPARE(
            fixture.starts.first().arguments,
            (QStringList{QStringLiteral("-c"), QStringLiteral("nohup /bin/bash \"$1\" >/dev/null 2>&1 &"),
                         QStringLiteral("korva_upd"), fixture.scriptPath()}));
        QCOMPARE(fixture.starts.first().workingDirectory, fixture.temporaryDirectory());
        QVERIFY(fixture.exits.isEmpty()); // not before the pause
        QTRY_COMPARE(fixture.exits, QList<int>{0});
        QVERIFY(QCoro::waitFor(restart));

        const QFileInfo script(fixture.scriptPath());
        // Asked separately because isFile() follows links and would also be true for a link to a
        // file.
        QVERIFY(!script.isSymLink());
        QVERIFY(script.isFile());
        struct stat status {};
        // lstat does not follow links, so the mode is that of the entry at the path itself. The
        // 07777 mask takes in the setuid, setgid and sticky bits, which must be clear.
        QCOMPARE(::lstat(QFile::encodeName(fixture.scriptPath()).constData(), &status), 0);
        QCOMPARE(status.st_mode & 07777, mode_t(0700));
        // Writing through the link would have replaced this text with the script.
        QCOMPARE(readAll(victim), QByteArray("keep"));
        QCOMPARE(
            readAll(fixture.scriptPath()),
            korvaMacInstallScript(fixture.expectedValues(target.isEmpty() ? ownBundle : target)).toUtf8());
        // Only the archive and the script: no half-written file beside them.
        QStringList files = fixture.temporaryFiles();
        // Sorted so that the listing order does not matter; the script's name comes before the
        // archive's.
        files.sort();
        QCOMPARE(files, (QStringList{QStringLiteral("korva_tv_macos_updater.sh"),
                                     QFileInfo(*fixture.updater->downloadedPath()).fileName()}));
    }

    void installsNothingWithoutTheRunningTeam_data()
    {
        QTest::addColumn<QString>("executable"); // "" for the fixture's own bundle
        QTest::addColumn<QString>("teamId");     // null: none
        QTest::addColumn<int>("reads");
        // A null cell becomes nullopt, while the empty row below passes a present but empty
        // string. Both must be refused.
        QTest::newRow("unsigned or ad hoc") << QString() << QString() << 1;
        // The quote and the words after it could change the meaning of the script's text, so a
        // value of the wrong shape must be refused before any script is written.
        QTest::newRow("not shaped like a team") << QString() << "AB12\" or anchor apple" << 1;
        QTest::newRow("empty") << QString() << "" << 1;
        // The team is valid here, but without an enclosing bundle there is nothing to ask about,
        // hence no read at all.
        QTest::newRow("not in a bundle") << "/usr/local/bin/korva_tv" << team << 0;
    }
    void installsNothingWithoutTheRunningTeam()
    {
        QFETCH(QString, executable);
        QFETCH(QString, teamId);
        QFETCH(int, reads);
        RestartFixture fixture;
        if (!executable.isEmpty())
            fixture.executablePath = executable;
        fixture.teamId = teamId.isNull() ? std::nullopt : std::optional<QString>(teamId);
        fixture.downloaded();
        QVERIFY(fixture.updater->downloadedPath());

        QVERIFY(!QCoro::waitFor(fixture.updater->restartToUpdate()));
        QCOMPARE(fixture.teamReads.size(), reads);
        // The four causes share one message, so the number of reads is what tells the last row
        // from the others.
        QCOMPARE(fixture.updater->statusMessageText(),
                 QStringLiteral(
                     "Installation impossible : la signature de l'application en cours est introuvable."));
        QVERIFY(!QFileInfo::exists(fixture.scriptPath()));
        QVERIFY(fixture.starts.isEmpty());
        QVERIFY(fixture.exits.isEmpty());
    }

    void aFailedStartKeepsTheApplicationRunning()
    {
        RestartFixture fixture;
        fixture.startSucceeds = false;
        fixture.downloaded();

        QVERIFY(!QCoro::waitFor(fixture.updater->restartToUpdate()));
        QCOMPARE(fixture.starts.size(), 1);
        QVERIFY(fixture.updater->statusMessageText().startsWith(
            QStringLiteral("Échec du lancement de l'installation : ")));
        QVERIFY(fixture.exits.isEmpty());

        // It may be tried again.
        fixture.startSucceeds = true;
        // The same updater and archive are used, so a failed start must leave both fit for another
        // attempt. The single exit code recorded below belongs to this second try.
        QVERIFY(QCoro::waitFor(fixture.updater->restartToUpdate()));
        QCOMPARE(fixture.exits, QList<int>{0});
    }

    void aScriptThatCannotBeWrittenIsReported()
    {
        RestartFixture fixture;
        fixture.downloaded();
        // A directory in the way: the script cannot take its place.
        QVERIFY(QDir().mkpath(fixture.scriptPath()));

        QVERIFY(!QCoro::waitFor(fixture.updater->restartToUpdate()));
        // Compared by its beginning, since further detail may follow the fixed text.
        QVERIFY2(fixture.updater->statusMessageText().startsWith(QStringLiteral(
                     "Échec du lancement de l'installation : remplacement du script impossible")),
                 qPrintable(fixture.updater->statusMessageText()));
        QVERIFY(fixture.starts.isEmpty());
        QVERIFY(fixture.exits.isEmpty());
        // Shows that a script prepared elsewhere in the directory is removed again when it cannot
        // be moved into place.
        QCOMPARE(fixture.temporaryFiles(),
                 QStringList{QFileInfo(*fixture.updater->downloadedPath()).fileName()});
    }

    void doesNothingWithoutADownloadedArchive()
    {
        RestartFixture fixture;
        fixture.downloaded();
        // The updater finished its download, but the file is now gone. The restart must look at
        // the disk and stop before it even reads the team.
        QVERIFY(QFile::remove(*fixture.updater->downloadedPath()));

        QVERIFY(!QCoro::waitFor(fixture.updater->restartToUpdate()));
        QVERIFY(fixture.teamReads.isEmpty());
        QVERIFY(fixture.starts.isEmpty());
        QVERIFY(!QFileInfo::exists(fixture.scriptPath()));
    }

    void disposedWhileWaitingItDoesNotLeave()
    {
        RestartFixture fixture;
        // Set before downloaded(), which hands the timing to the updater. The delay leaves room to
        // dispose between the start and the exit.
        fixture.timing.exitDelay = 50ms;
        fixture.downloaded();
        QCoro::Task<bool> restart = fixture.updater->restartToUpdate();
        QCOMPARE(fixture.starts.size(), 1);
        fixture.updater->dispose();
        // Still true, because the script had already been started; the disposal only cancels the
        // exit.
        QVERIFY(QCoro::waitFor(restart));
        QVERIFY(fixture.exits.isEmpty());
    }
};

QTEST_GUILESS_MAIN(TestDesktopUpdaterRestart)
#include "tst_desktop_updater_restart.moc"
