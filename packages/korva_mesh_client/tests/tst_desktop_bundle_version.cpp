// The running bundle: its Info.plist version, where an update goes, and its signing team.
#include <QTest>

#include "korva_bundle_version.h"
#include "korva_codesign_team_id.h"

namespace {

// A null argument leaves its key out, while an empty text would still write it. The tables use
// this to tell a missing key from a useless value.
QString plist(const QString &shortVersion, const QString &build)
{
    QString text = QStringLiteral("<?xml version=\"1.0\"?>\n<plist version=\"1.0\">\n<dict>\n");
    if (!shortVersion.isNull())
        text += QStringLiteral("  <key>CFBundleShortVersionString</key>\n  <string>%1</string>\n")
                    .arg(shortVersion);
    // A tab stands between key and value here and a line break above, so the reader has to accept
    // either.
    if (!build.isNull())
        text += QStringLiteral("  <key>CFBundleVersion</key>\t<string>%1</string>\n").arg(build);
    return text + QStringLiteral("</dict>\n</plist>\n");
}

} // namespace

// Each test hands literal text to a reader, so the results do not depend on how the test program
// itself is installed or signed.
class TestDesktopBundleVersion : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void raisesTheBuiltInVersionFromInfoPlist_data()
    {
        QTest::addColumn<QString>("plistText");
        QTest::addColumn<QString>("version");
        QTest::addColumn<qint64>("build");

        // Every row starts from version 2.1.5 with build 88. A newer version brings its own build
        // along.
        QTest::newRow("newer version takes its build") << plist("2.2.0", "95") << "2.2.0" << qint64(95);
        QTest::newRow("same version, lower build keeps") << plist("2.1.5", "80") << "2.1.5" << qint64(88);
        // Blanks around both values are dropped. For an equal version the higher build wins: 90
        // over 88 here, whereas 80 in the row above loses.
        QTest::newRow("same version, higher build") << plist(" 2.1.5 ", " 90 ") << "2.1.5" << qint64(90);
        // Version comes before build, so build 99 of an older version is not taken.
        QTest::newRow("older version") << plist("2.1.4", "99") << "2.1.5" << qint64(88);
        QTest::newRow("0.0.0 changes nothing") << plist("0.0.0", "99") << "2.1.5" << qint64(88);
        QTest::newRow("newer version, build 0 keeps") << plist("2.2.0", "0") << "2.2.0" << qint64(88);
        // The text is refused as a whole and not read as 95. The version is raised all the same,
        // and build 88 stays.
        QTest::newRow("newer version, build not a number") << plist("2.2.0", "95a") << "2.2.0" << qint64(88);
        QTest::newRow("newer version without build") << plist("2.2.0", QString()) << "2.2.0" << qint64(88);
        // Without a version there is nothing to compare, so even a higher build is ignored.
        QTest::newRow("build without version") << plist(QString(), "99") << "2.1.5" << qint64(88);
        QTest::newRow("not a plist") << QStringLiteral("garbage") << "2.1.5" << qint64(88);
    }
    void raisesTheBuiltInVersionFromInfoPlist()
    {
        QFETCH(QString, plistText);
        QFETCH(QString, version);
        QFETCH(qint64, build);
        QString current = QStringLiteral("2.1.5");
        qint64 currentBuild = 88;
        // raise() changes both variables in place, which is why they are set up as the built-in
        // values first.
        KorvaBundleVersion::fromInfoPlist(plistText).raise(current, currentBuild);
        QCOMPARE(current, version);
        QCOMPARE(currentBuild, build);
    }

    void readsBothKeys()
    {
        const KorvaBundleVersion bundle = KorvaBundleVersion::fromInfoPlist(plist("2.2.0", "95"));
        QCOMPARE(bundle.shortVersion, QStringLiteral("2.2.0"));
        QCOMPARE(bundle.build, std::optional<qint64>(95));
        // A missing build is reported as absent and not as 0.
        QCOMPARE(KorvaBundleVersion::fromInfoPlist(plist(QString(), QString())).build, std::nullopt);
    }

    // An empty "running" stands for no bundle at all. The target then falls back to the
    // Applications folder.
    void installsWhereTheRunningBundleBelongs_data()
    {
        QTest::addColumn<QString>("executable");
        QTest::addColumn<QString>("running");
        QTest::addColumn<QString>("target");

        QTest::newRow("in place") << "/Applications/Korva TV.app/Contents/MacOS/Korva TV"
                                  << "/Applications/Korva TV.app"
                                  << "/Applications/Korva TV.app";
        QTest::newRow("elsewhere") << "/Users/amal/Apps/Korva TV.app/Contents/MacOS/Korva TV"
                                   << "/Users/amal/Apps/Korva TV.app"
                                   << "/Users/amal/Apps/Korva TV.app";
        // macOS may run a freshly downloaded app from a temporary translocated path. That path is
        // the running bundle, but an update placed there would not reach the installed app.
        QTest::newRow("translocated")
            << "/private/var/folders/xy/T/AppTranslocation/1A2B/d/Korva TV.app/Contents/MacOS/Korva TV"
            << "/private/var/folders/xy/T/AppTranslocation/1A2B/d/Korva TV.app"
            << "/Applications/Korva TV.app";
        // A mounted disk image is likewise only the place the app was started from, so the update
        // goes to the Applications folder.
        QTest::newRow("disk image") << "/Volumes/Korva TV/Korva TV.app/Contents/MacOS/Korva TV"
                                    << "/Volumes/Korva TV/Korva TV.app"
                                    << "/Applications/Korva TV.app";
        QTest::newRow("not in a bundle") << "/usr/local/bin/korva_tv"
                                         << ""
                                         << "/Applications/Korva TV.app";
        // A folder ending in .app is not enough; the executable has to lie in Contents/MacOS below
        // it.
        QTest::newRow("app without MacOS") << "/opt/Korva.app/korva_tv"
                                           << ""
                                           << "/Applications/Korva TV.app";
    }
    void installsWhereTheRunningBundleBelongs()
    {
        QFETCH(QString, executable);
        QFETCH(QString, running);
        QFETCH(QString, target);
        QCOMPARE(KorvaBundlePaths::bundleOf(executable),
                 running.isEmpty() ? std::nullopt : std::optional<QString>(running));
        QCOMPARE(KorvaBundlePaths::installTarget(executable, QStringLiteral("Korva TV.app")), target);
    }

    void readsTheTeamFromCodesignsReport_data()
    {
        QTest::addColumn<QString>("report");
        QTest::addColumn<QString>("team");
        // The Authority line already names a team in brackets. The "missing" row uses this text
        // alone and expects none, so only the TeamIdentifier line counts.
        const QString head =
            QStringLiteral("Executable=/Applications/Korva TV.app/Contents/MacOS/Korva TV\n"
                           "Identifier=app.korva.tv\nFormat=app bundle with Mach-O thin (arm64)\n"
                           "Authority=Developer ID Application: Korva (AB12CD34EF)\n");
        QTest::newRow("signed") << head + "TeamIdentifier=AB12CD34EF\nSealed Resources version=2\n"
                                << "AB12CD34EF";
        // codesign writes the words "not set" for an ad hoc signature; they must not be returned
        // as a team.
        QTest::newRow("ad hoc") << head + "Signature=adhoc\nTeamIdentifier=not set\n"
                                << "";
        QTest::newRow("missing") << head << "";
        // The value begins like a team but goes on with a quote and more words. It is refused
        // whole, and no leading part is returned.
        QTest::newRow("not shaped like a team") << head + "TeamIdentifier=AB12\" or anchor apple\n"
                                                << "";
        // Small letters are refused and not turned into capitals.
        QTest::newRow("lower case") << head + "TeamIdentifier=ab12cd34ef\n"
                                    << "";
    }
    void readsTheTeamFromCodesignsReport()
    {
        QFETCH(QString, report);
        QFETCH(QString, team);
        QCOMPARE(KorvaCodesignTeamId::fromReport(report),
                 team.isEmpty() ? std::nullopt : std::optional<QString>(team));
    }
};

// The readers need no window, so a core application is enough.
QTEST_GUILESS_MAIN(TestDesktopBundleVersion)
#include "tst_desktop_bundle_version.moc"
