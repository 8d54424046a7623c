// What the updater reads from the manifest, how it orders versions and names its archive.
#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>

#include "korva_desktop_update_info.h"
#include "korva_desktop_updater.h"

namespace {

// The form in which a digest is expected back: small letters, no blanks. The manifests below also
// write it as AB12CD.
const QString digest = QStringLiteral("ab12cd");

/// JSON written with single quotes, easier to read in the tables.
QByteArray manifest(const char *singleQuoted)
{
    // Replaces every single quote, so a manifest in the tables cannot contain an apostrophe in its
    // texts.
    return QByteArray(singleQuoted).replace('\'', '"');
}

} // namespace

// Covers version comparison, the manifest and the archive name. The manifest tests read the
// section of the tv application only.
class TestDesktopUpdateInfo : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // The third column is the sign of the comparison: 1 if a is newer, -1 if b is newer, 0 if they
    // are equal.
    void comparesVersionsOnTheirFirstThreeNumbers_data()
    {
        QTest::addColumn<QString>("a");
        QTest::addColumn<QString>("b");
        QTest::addColumn<int>("order");
        QTest::newRow("same") << "2.1.5"
                              << "2.1.5" << 0;
        // As text, 2.1.10 would sort before 2.1.9, because 1 comes before 9.
        QTest::newRow("numeric, not textual") << "2.1.10"
                                              << "2.1.9" << 1;
        QTest::newRow("missing component is 0") << "2.1"
                                                << "2.1.0" << 0;
        QTest::newRow("build metadata ignored") << "2.1.5+90"
                                                << "2.1.5" << 0;
        QTest::newRow("pre-release ignored") << "3.0.0-rc1"
                                             << "2.9.9" << 1;
        // A pre-release suffix is cut off and not ranked, so a beta does not count as older than
        // its release.
        QTest::newRow("beta equals release") << "1.2.0-beta"
                                             << "1.2.0" << 0;
        // The part "v2" is not a number and counts as 0, so 0.2.0 is compared with 2.1.0 and
        // loses.
        QTest::newRow("leading letter makes 0") << "v2.2.0"
                                                << "2.1.0" << -1;
        QTest::newRow("fourth component never looked at") << "2.1.5.9"
                                                          << "2.1.5" << 0;
        QTest::newRow("older") << "2.1.4"
                               << "2.1.5" << -1;
        QTest::newRow("major first") << "10.0.0"
                                     << "9.99.99" << 1;
        QTest::newRow("blanks around") << " 2.2.0 "
                                       << "2.1.9" << 1;
    }
    void comparesVersionsOnTheirFirstThreeNumbers()
    {
        QFETCH(QString, a);
        QFETCH(QString, b);
        QFETCH(int, order);
        QCOMPARE(KorvaDesktopUpdater::compareSemver(a, b), order);
        // Swapping the arguments has to flip the sign, which tests each row in both directions.
        QCOMPARE(KorvaDesktopUpdater::compareSemver(b, a), -order);
    }

    // Rows that leave a key out also pin its default: version 1.0.0, build 1, the French title, an
    // empty changelog, not mandatory.
    void readsTheManifest_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::addColumn<QString>("version");
        QTest::addColumn<qint64>("build");
        QTest::addColumn<QString>("title");
        QTest::addColumn<QStringList>("changelog");
        QTest::addColumn<QString>("url"); // "" for none
        QTest::addColumn<QString>("sha256");
        QTest::addColumn<bool>("mandatory");

        const QString title = QStringLiteral("Mise à jour Korva TV disponible");
        // Version, title and digest lose their outer blanks, and the digest turns to small
        // letters. Changelog entries keep theirs: blank ones are dropped, the number 7 becomes a
        // text. Of the two URLs, url wins over zipUrl.
        QTest::newRow("object form, url first")
            << manifest("{'version':' 2.2.0 ','buildNumber':91,'title':' Nouveautés ', 'changelog':['  Plus "
                        "rapide', ' ', '', 7],'mandatory':true, "
                        "'suite':{'tv':{'macos':{'url':'https://x.test/a.zip','zipUrl':'https://x.test/"
                        "b.zip', 'sha256':'  AB12CD \\n'}}}}")
            << "2.2.0" << qint64(91) << "Nouveautés" << QStringList{"  Plus rapide", "7"}
            << "https://x.test/a.zip" << digest << true;
        // A null url counts as missing, and with no zipUrl present the choice falls on dmgUrl.
        QTest::newRow("object form, first non-null of url, zipUrl, dmgUrl")
            << manifest("{'version':'2.2.0','suite':{'tv':{'macos':{'url':null,'dmgUrl':'https://x.test/"
                        "c.dmg'}}}}")
            << "2.2.0" << qint64(1) << title << QStringList{} << "https://x.test/c.dmg"
            << "" << false;
        // The first URL that is not null is the choice, and only then is its scheme checked. The
        // ftp address is refused, and the good zipUrl after it is not tried.
        QTest::newRow("object form, a bad first URL is not passed over")
            << manifest(
                   "{'suite':{'tv':{'macos':{'url':'ftp://x.test/a.zip','zipUrl':'https://x.test/b.zip'}}}}")
            << "1.0.0" << qint64(1) << title << QStringList{} << ""
            << "" << false;
        // In the text form the address has no object around it, so its digest sits next to it in
        // the section. A build number written as text is read as well.
        QTest::newRow("text form with macos_sha256 at section level")
            << manifest("{'version':'2.2.0','build_number':'91', 'suite':{'tv':{'macos':' "
                        "https://x.test/a.zip ','macos_sha256':'AB12CD'}}}")
            << "2.2.0" << qint64(91) << title << QStringList{} << "https://x.test/a.zip" << digest << false;
        QTest::newRow("text form: macosSha256 before macos_sha256")
            << manifest("{'suite':{'tv':{'macos':'https://x.test/"
                        "a.zip','macosSha256':'ab12cd','macos_sha256':'ffff'}}}")
            << "1.0.0" << qint64(1) << title << QStringList{} << "https://x.test/a.zip" << digest << false;
        // Unlike the object form, a refused text address does let the reader go on to macosDmg.
        QTest::newRow("ftp macos ignored, macosDmg used")
            << manifest("{'suite':{'tv':{'macos':'ftp://x.test/a.zip','macosDmg':'https://x.test/a.dmg'}}}")
            << "1.0.0" << qint64(1) << title << QStringList{} << "https://x.test/a.dmg"
            << "" << false;
        QTest::newRow("scheme in capitals is not http")
            << manifest("{'suite':{'tv':{'macos':'HTTPS://x.test/a.zip'}}}") << "1.0.0" << qint64(1) << title
            << QStringList{} << ""
            << "" << false;
        // Plain http is accepted only together with a digest to check the download against.
        QTest::newRow("plain http with a digest")
            << manifest("{'suite':{'tv':{'macos':{'url':'http://x.test/a.zip','sha256':'ab12cd'}}}}")
            << "1.0.0" << qint64(1) << title << QStringList{} << "http://x.test/a.zip" << digest << false;
        // A digest of blanks counts as none, so the address is dropped.
        QTest::newRow("plain http without a digest is no URL")
            << manifest("{'suite':{'tv':{'macos':{'url':'http://x.test/a.zip','sha256':'  '}}}}") << "1.0.0"
            << qint64(1) << title << QStringList{} << ""
            << "" << false;
        QTest::newRow("plain http without a digest, then macosDmg")
            << manifest("{'suite':{'tv':{'macos':'http://x.test/a.zip','macosDmg':'https://x.test/a.dmg'}}}")
            << "1.0.0" << qint64(1) << title << QStringList{} << "https://x.test/a.dmg"
            << "" << false;
        // The version is reported even when there is nothing to download for the Mac. An absent
        // URL therefore does not mean that the manifest is old.
        QTest::newRow("windows only")
            << manifest("{'version':'9.0.0','suite':{'tv':{'windows':'https://x.test/a.exe'}}}") << "9.0.0"
            << qint64(1) << title << QStringList{} << ""
            << "" << false;
        QTest::newRow("another application's section")
            << manifest("{'suite':{'pos':{'macos':'https://x.test/a.zip'}}}") << "1.0.0" << qint64(1) << title
            << QStringList{} << ""
            << "" << false;
        QTest::newRow("build as text x")
            << manifest("{'buildNumber':'x'}") << "1.0.0" << qint64(1) << title << QStringList{} << ""
            << "" << false;
        QTest::newRow("buildNumber before build_number")
            << manifest("{'buildNumber':92,'build_number':93}") << "1.0.0" << qint64(92) << title
            << QStringList{} << ""
            << "" << false;
        // Only the JSON value true makes an update mandatory; neither the text 'true' here nor the
        // number 1 below does. A null changelog reads as empty.
        QTest::newRow("null version, blank title, mandatory as text")
            << manifest("{'version':null,'title':'   ','mandatory':'true','changelog':null}") << "1.0.0"
            << qint64(1) << title << QStringList{} << ""
            << "" << false;
        QTest::newRow("mandatory 1 is not true")
            << manifest("{'mandatory':1}") << "1.0.0" << qint64(1) << title << QStringList{} << ""
            << "" << false;
        QTest::newRow("empty manifest")
            << QByteArray("{}") << "1.0.0" << qint64(1) << title << QStringList{} << ""
            << "" << false;
    }
    void readsTheManifest()
    {
        QFETCH(QByteArray, manifest);
        QFETCH(QString, version);
        QFETCH(qint64, build);
        QFETCH(QString, title);
        QFETCH(QStringList, changelog);
        QFETCH(QString, url);
        QFETCH(QString, sha256);
        QFETCH(bool, mandatory);

        // The fetched bytes hide the helper function of the same name inside this test.
        const QJsonObject object = QJsonDocument::fromJson(manifest).object();
        // Text that is not valid JSON parses to an empty object. Without this check, a slip in the
        // table would be tested as an empty manifest.
        QVERIFY(!object.isEmpty() || manifest == "{}");
        const KorvaDesktopUpdateInfo info =
            KorvaDesktopUpdateInfo::fromManifest(object, KorvaDesktopAppId::tv);
        QCOMPARE(info.version, version);
        QCOMPARE(info.buildNumber, build);
        QCOMPARE(info.title, title);
        QCOMPARE(info.changelog, changelog);
        // The table cannot hold an absent value, so an empty text stands for one, here and for the
        // digest.
        QCOMPARE(info.downloadUrl, url.isEmpty() ? std::nullopt : std::optional<QString>(url));
        QCOMPARE(info.sha256, sha256.isEmpty() ? std::nullopt : std::optional<QString>(sha256));
        QCOMPARE(info.mandatory, mandatory);
        // The key joins version and build, as in "2.2.0+91", so a new build of the same version
        // gets another key.
        QCOMPARE(info.bannerKey(), version + QLatin1Char('+') + QString::number(build));
    }

    // A missing section or changelog is accepted and gives defaults, but one of the wrong type has
    // to throw.
    void refusesWronglyTypedSections_data()
    {
        QTest::addColumn<QByteArray>("manifest");
        QTest::newRow("suite a list") << manifest("{'suite':[]}");
        QTest::newRow("suite a text") << manifest("{'suite':'tv'}");
        QTest::newRow("section a text") << manifest("{'suite':{'tv':'https://x.test/a.zip'}}");
        QTest::newRow("section a list") << manifest("{'suite':{'tv':[]}}");
        QTest::newRow("changelog a text") << manifest("{'changelog':'Plus rapide'}");
        QTest::newRow("changelog an object") << manifest("{'changelog':{}}");
    }
    void refusesWronglyTypedSections()
    {
        QFETCH(QByteArray, manifest);
        // A manifest that failed to parse would arrive here as an empty object, which is accepted,
        // so a slip in the table makes the test fail instead of passing unnoticed.
        QVERIFY_THROWS_EXCEPTION(KorvaDesktopManifestError,
                                 KorvaDesktopUpdateInfo::fromManifest(
                                     QJsonDocument::fromJson(manifest).object(), KorvaDesktopAppId::tv));
    }

    // The name is a prefix with the application's key, the given time, and the last segment of the
    // address, or update.zip where that segment cannot serve as a file name.
    void namesTheArchiveAfterTheUrlsLastSegment_data()
    {
        QTest::addColumn<QString>("url");
        QTest::addColumn<QString>("name");
        QTest::newRow("plain") << "https://x.test/files/app-2.2.0.zip"
                               << "korva_tv_update_1767000000000_app-2.2.0.zip";
        // The query is cut off and %20 becomes a blank, which is allowed in the name.
        QTest::newRow("decoded") << "https://x.test/Korva%20TV%202.2.dmg?x=1"
                                 << "korva_tv_update_1767000000000_Korva TV 2.2.dmg";
        QTest::newRow("no path") << "https://x.test"
                                 << "korva_tv_update_1767000000000_update.zip";
        QTest::newRow("ends with a slash") << "https://x.test/files/"
                                           << "korva_tv_update_1767000000000_update.zip";
        // The segment is judged after decoding. It turns into "a/../../etc", which would lead out
        // of the download folder, so the fallback name is used.
        QTest::newRow("encoded slash") << "https://x.test/a%2F..%2F..%2Fetc"
                                       << "korva_tv_update_1767000000000_update.zip";
        // Decodes to two dots, the parent folder, and not to a file name.
        QTest::newRow("encoded dots") << "https://x.test/%2E%2E"
                                      << "korva_tv_update_1767000000000_update.zip";
        // %0A decodes to a line feed, which is refused in a name, as is the backslash in the next
        // row.
        QTest::newRow("control character") << "https://x.test/a%0Ab.zip"
                                           << "korva_tv_update_1767000000000_update.zip";
        QTest::newRow("backslash") << "https://x.test/a%5Cb.zip"
                                   << "korva_tv_update_1767000000000_update.zip";
    }
    void namesTheArchiveAfterTheUrlsLastSegment()
    {
        QFETCH(QString, url);
        QFETCH(QString, name);
        // The time is passed in and not read from a clock, so the whole name can be compared.
        QCOMPARE(KorvaDesktopUpdater::archiveFileName(KorvaDesktopAppId::tv, 1767000000000, url), name);
    }

    void knowsTheApplication()
    {
        // Pins the number behind the enumerator, so putting a new application in front of it fails
        // here.
        QCOMPARE(int(KorvaDesktopAppId::tv), 3);
        QCOMPARE(korvaDesktopAppKey(KorvaDesktopAppId::tv), QStringLiteral("tv"));
        QCOMPARE(korvaDesktopAppDisplayName(KorvaDesktopAppId::tv), QStringLiteral("Korva TV"));
        QCOMPARE(korvaDesktopAppBundleName(KorvaDesktopAppId::tv), QStringLiteral("Korva TV.app"));
    }
};

// Nothing here opens a window, so a core application is enough.
QTEST_GUILESS_MAIN(TestDesktopUpdateInfo)
#include "tst_desktop_update_info.moc"
