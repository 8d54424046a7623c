// The updater's checks against a loopback update server: when they run, what they find, what they keep.
#include <QSignalSpy>
#include <QTest>

#include "desktop_updater_fixture.h"

namespace {

// Gives version and build as one text, such as 2.2.0+91, and an empty text when there is no
// update, so both cases compare the same way.
QString keyOf(const std::optional<KorvaDesktopUpdateInfo> &update)
{
    return update ? update->bannerKey() : QString();
}

} // namespace

// The installed application reads as version 2.1.5, build 88, and the manifests served by the
// tests are newer or older than that.
class TestDesktopUpdaterCheck : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void startArmsTheChecksUnlessTurnedOff_data()
    {
        QTest::addColumn<QString>("variable"); // KORVA_DISABLE_UPDATE_CHECKS, null for unset
        QTest::addColumn<int>("preference");   // -1 absent, 0 false, 1 true, 2 unreadable
        QTest::addColumn<bool>("installs");    // the platform installs the manifest's builds
        QTest::addColumn<bool>("armed");
        // The variable wins over the preference, which asks for checks in this row.
        QTest::newRow("automation variable") << "1" << 1 << true << false;
        QTest::newRow("preference false") << QString() << 0 << true << false;
        QTest::newRow("preference true") << QString() << 1 << true << true;
        QTest::newRow("preference absent") << QString() << -1 << true << true;
        // A preference that cannot be read counts like an absent one: the checks stay on.
        QTest::newRow("preference unreadable") << QString() << 2 << true << true;
        QTest::newRow("variable 0") << "0" << -1 << true << true;
        QTest::newRow("platform without bundles") << QString() << 1 << false << false;
    }
    void startArmsTheChecksUnlessTurnedOff()
    {
        QFETCH(QString, variable);
        QFETCH(int, preference);
        QFETCH(bool, installs);
        QFETCH(bool, armed);
        UpdaterFixture fixture;
        // Null stands for an unset variable, which is why this tests isNull and not isEmpty.
        if (!variable.isNull())
            fixture.environment.insert(QString::fromLatin1(KorvaDesktopUpdater::disableChecksVariable),
                                       variable);
        // For -1 and 2 nothing is stored. The unreadable row makes the reads themselves fail
        // instead.
        if (preference == 0 || preference == 1)
            fixture.preferences->setBoolean(QString::fromLatin1(KorvaDesktopUpdater::autoCheckPreference),
                                            preference == 1);
        fixture.preferences->failReads = preference == 2;
        // The manifest is on offer in every row, so a row without requests shows that none was
        // sent, not that the server had nothing to give.
        fixture.server.answers.insert(manifestPath, CannedAnswer::json(manifestJson("2.2.0", 91)));
        KorvaDesktopUpdater::Services services = fixture.services();
        services.installsUpdates = installs;
        KorvaDesktopUpdater updater(services, fixture.timing);

        QCoro::waitFor(updater.start());
        QVERIFY(updater.isStarted());
        // The bundle's version is read whether or not checks follow.
        QCOMPARE(updater.currentVersion(), QStringLiteral("2.1.5"));
        QCOMPARE(updater.currentBuildNumber(), qint64(88));
        QCOMPARE(updater.automaticChecksArmed(), armed);
        if (!armed) {
            // Shows that start itself fetched nothing. The armed flag compared above speaks for
            // the timers.
            QCOMPARE(fixture.server.requests.size(), 0);
            return;
        }
        // The first check, then the periodic ones.
        QTRY_VERIFY(fixture.server.count(manifestPath) >= 3);
        QCOMPARE(keyOf(updater.availableUpdate()), QStringLiteral("2.2.0+91"));
    }

    // Once disposed, an updater cannot be started any more: start returns, but neither the started
    // flag nor the checks are set.
    void startRunsOnce()
    {
        UpdaterFixture fixture;
        KorvaDesktopUpdater updater(fixture.services(), fixture.timing);
        updater.dispose();
        QCoro::waitFor(updater.start());
        QVERIFY(!updater.isStarted());
        QVERIFY(!updater.automaticChecksArmed());
    }

    // While a download runs, the periodic timer must not send checks, and they must resume when it
    // ends, even if it failed.
    void periodicChecksWaitForTheDownload()
    {
        UpdaterFixture fixture;
        fixture.timing.initialCheckDelay = 10ms;
        fixture.timing.checkInterval = 10ms;
        fixture.server.answers.insert(manifestPath, CannedAnswer::json(manifestJson("2.2.0", 91)));
        // The server sends 2048 of the 4096 bytes and keeps the rest until release(), which holds
        // the download open for as long as the test needs.
        fixture.server.answers.insert(
            "/a.zip", {.body = QByteArray(4096, 'z'), .delivery = CannedAnswer::Delivery::held});
        // Replaces the body inserted above with one that names the package on this server. The
        // address is plain http, which is offered only along with a digest, and this digest is one
        // that no file can match.
        fixture.server.answers[manifestPath].body = manifestJson(
            "2.2.0", 91, "'macos':{'url':'" + fixture.server.url("/a.zip").toLatin1() + "','sha256':'00'}");
        KorvaDesktopUpdater updater(fixture.services(), fixture.timing);
        QCoro::waitFor(updater.start());
        QTRY_VERIFY(updater.hasUpdate());

        // A QCoro task starts running when it is called. Keeping it without waiting leaves the
        // download in progress while the test goes on.
        QCoro::Task<bool> download = updater.downloadUpdate();
        QTRY_COMPARE(fixture.server.count("/a.zip"), 1);
        QVERIFY(updater.isDownloading());
        // Taken once the download is known to be running, so earlier checks do not disturb the
        // comparison.
        const int checksBefore = fixture.server.count(manifestPath);
        QTest::qWait(100); // ten periods of the shrunk timer
        QCOMPARE(fixture.server.count(manifestPath), checksBefore);
        fixture.server.release();
        QVERIFY(!QCoro::waitFor(download)); // the digest does not match
        // The failed download must not leave the checks suspended.
        QTRY_VERIFY(fixture.server.count(manifestPath) > checksBefore);
    }

    // Versions are compared first and builds only decide between equal versions: against 2.1.5+88,
    // 2.1.5+89 is newer but 2.1.4+99 is not. A valid manifest without a suitable build clears the
    // earlier result, while an answer that cannot be used keeps it.
    void offersOnlyANewerBuild_data()
    {
        QTest::addColumn<int>("status");
        QTest::addColumn<QByteArray>("contentType");
        QTest::addColumn<QByteArray>("body");
        QTest::addColumn<QString>("found"); // "keep": the previous result stays; "" none

        const QByteArray json = "application/json";
        QTest::newRow("newer version") << 200 << json << manifestJson("2.2.0", 91) << "2.2.0+91";
        QTest::newRow("same version, higher build") << 200 << json << manifestJson("2.1.5", 89) << "2.1.5+89";
        QTest::newRow("same version and build") << 200 << json << manifestJson("2.1.5", 88) << "";
        QTest::newRow("older version, higher build") << 200 << json << manifestJson("2.1.4", 99) << "";
        // Version 9.0.0 would be newer, but the manifest names no macOS package, so there is
        // nothing to offer. This is a valid answer, hence none and not "keep".
        QTest::newRow("windows only")
            << 200 << json << manifestJson("9.0.0", 1, "'windows':'https://x.test/a.exe'") << "";
        QTest::newRow("plain http without digest")
            << 200 << json << manifestJson("9.0.0", 1, "'macos':'http://x.test/a.zip'") << "";
        // The body is a good manifest for a newer version, so the row fails if the updater reads
        // it in spite of the status. The rows for 500 and the redirect work the same way.
        QTest::newRow("404") << 404 << json << manifestJson("9.0.0", 1) << "keep";
        QTest::newRow("500") << 500 << json << manifestJson("9.0.0", 1) << "keep";
        QTest::newRow("HTML page") << 200 << QByteArray("text/html")
                                   << QByteArray("<html><body>Oops</body></html>") << "keep";
        QTest::newRow("malformed JSON") << 200 << json << QByteArray("{\"version\":") << "keep";
        QTest::newRow("JSON list") << 200 << json << QByteArray("[1,2]") << "keep";
        QTest::newRow("wrongly typed suite")
            << 200 << json << QByteArray("{\"version\":\"9.0.0\",\"suite\":[]}") << "keep";
        QTest::newRow("redirect") << 302 << json << manifestJson("9.0.0", 1) << "keep";
    }
    void offersOnlyANewerBuild()
    {
        QFETCH(int, status);
        QFETCH(QByteArray, contentType);
        QFETCH(QByteArray, body);
        QFETCH(QString, found);
        UpdaterFixture fixture;
        auto updater = fixture.makeStarted();
        // Gives every row an earlier result, 2.3.0+100, that the second answer can replace, clear
        // or leave alone.
        QCOMPARE(keyOf(fixture.check(*updater, CannedAnswer::json(manifestJson("2.3.0", 100)))),
                 QStringLiteral("2.3.0+100"));
        const QString previousStatus = updater->statusMessageText();
        QCOMPARE(previousStatus, QStringLiteral("Mise à jour v2.3.0 disponible."));
        QSignalSpy changed(updater.get(), &KorvaDesktopUpdater::changed);

        const std::optional<KorvaDesktopUpdateInfo> result =
            fixture.check(*updater, {.status = status, .contentType = contentType, .body = body});

        // Turns the row's "keep" into the key of the first check, so the same comparisons serve
        // all rows.
        const QString expected = found == QLatin1String("keep") ? QStringLiteral("2.3.0+100") : found;
        QCOMPARE(keyOf(result), expected);
        QCOMPARE(keyOf(updater->availableUpdate()), expected);
        QCOMPARE(updater->hasUpdate(), !expected.isEmpty());
        QCOMPARE(updater->shouldShowBanner(), !expected.isEmpty());
        if (found == QLatin1String("keep") || found.isEmpty())
            QCOMPARE(updater->statusMessageText(), previousStatus);
        else
            QCOMPARE(updater->statusMessageText(), QStringLiteral("Mise à jour v") +
                                                       found.section(QLatin1Char('+'), 0, 0) +
                                                       QStringLiteral(" disponible."));
        QVERIFY(!updater->isChecking());
        QVERIFY(changed.size() >= 2); // checking, then done
        // One request for each of the two checks: a failed answer is not retried at once, nor is
        // the redirect followed.
        QCOMPARE(fixture.server.count(manifestPath), 2);
    }

    void sharesTheRunningCheck()
    {
        UpdaterFixture fixture;
        auto updater = fixture.makeStarted();
        // The held answer keeps the first check open until release(), so the second call is
        // certain to meet it.
        fixture.server.answers.insert(manifestPath, {.contentType = "application/json",
                                                     .body = manifestJson("2.2.0", 91),
                                                     .delivery = CannedAnswer::Delivery::held});
        QCoro::Task<std::optional<KorvaDesktopUpdateInfo>> first = updater->checkForUpdates();
        QTRY_COMPARE(fixture.server.count(manifestPath), 1);
        QVERIFY(updater->isChecking());

        // The second caller gets what is known now, at once, and sends nothing.
        QCOMPARE(QCoro::waitFor(updater->checkForUpdates()), std::nullopt);
        // The early return of the second call must not reset the flag, which still belongs to the
        // first check.
        QVERIFY(updater->isChecking());

        fixture.server.release();
        QCOMPARE(keyOf(QCoro::waitFor(first)), QStringLiteral("2.2.0+91"));
        QVERIFY(!updater->isChecking());
        QCOMPARE(fixture.server.count(manifestPath), 1);
    }

    void givesUpOnASilentServerAndKeepsTheResult()
    {
        UpdaterFixture fixture;
        // Set before makeStarted, because the updater is made from the fixture's timing. The first
        // check is answered at once and is not affected.
        fixture.timing.checkTimeout = 150ms;
        auto updater = fixture.makeStarted();
        fixture.check(*updater, CannedAnswer::json(manifestJson("2.2.0", 91)));
        QVERIFY(updater->hasUpdate());

        // The server reads the request and never writes, so only the updater's own time-out can
        // end this check.
        const auto result = fixture.check(*updater, {.delivery = CannedAnswer::Delivery::silent});
        QCOMPARE(keyOf(result), QStringLiteral("2.2.0+91"));
        QCOMPARE(keyOf(updater->availableUpdate()), QStringLiteral("2.2.0+91"));
        QVERIFY(!updater->isChecking());
    }

    void sendsNoCredentialsNorCookies()
    {
        UpdaterFixture fixture;
        // Puts a user name and password into the manifest address. Qt's network classes would
        // otherwise use them to answer a Basic challenge.
        fixture.environment.insert(
            QString::fromLatin1(KorvaDesktopUpdater::manifestUrlVariable),
            fixture.server.url(manifestPath)
                .replace(QLatin1String("http://"), QLatin1String("http://amal:secret@")));
        auto updater = fixture.makeStarted();
        // A challenge would be answered with the URL's credentials, were they kept.
        fixture.check(*updater, {.status = 401,
                                 .contentType = "text/plain",
                                 .extraHeaders = "WWW-Authenticate: Basic realm=\"korva\"\r\n"});
        // Answering the challenge would have taken a second request.
        QCOMPARE(fixture.server.count(manifestPath), 1);
        QVERIFY(!updater->hasUpdate());

        // Two checks are needed for the cookie: the first answer sets it, and only a later request
        // could send it back.
        CannedAnswer withCookie = CannedAnswer::json(manifestJson("2.2.0", 91));
        withCookie.extraHeaders = "Set-Cookie: session=abc; Path=/\r\n";
        fixture.check(*updater, withCookie);
        fixture.check(*updater, withCookie);
        QCOMPARE(keyOf(updater->availableUpdate()), QStringLiteral("2.2.0+91"));
        QCOMPARE(fixture.server.count(manifestPath), 3);
        // Looks through the headers of all three requests, whose names the server stores in lower
        // case.
        QVERIFY(!fixture.server.anyCarried("authorization"));
        QVERIFY(!fixture.server.anyCarried("cookie"));
    }

    // The address is trimmed but not completed with a scheme. A check then ends without a result
    // and without staying in the checking state.
    void aManifestUrlWithoutSchemeIsNotFetched()
    {
        UpdaterFixture fixture;
        fixture.environment.insert(QString::fromLatin1(KorvaDesktopUpdater::manifestUrlVariable),
                                   QStringLiteral("  updates.korva.test/korva/pos/version.json "));
        auto updater = fixture.makeStarted();
        QCOMPARE(updater->manifestUrl(), QStringLiteral("updates.korva.test/korva/pos/version.json"));
        QCOMPARE(QCoro::waitFor(updater->checkForUpdates()), std::nullopt);
        QVERIFY(!updater->isChecking());
    }

    // A variable holding only spaces counts as unset, and the default address applies. The updater
    // is neither started nor asked to check, so the test does not depend on that address being
    // reachable.
    void theManifestUrlIsASetting()
    {
        UpdaterFixture fixture;
        fixture.environment.insert(QString::fromLatin1(KorvaDesktopUpdater::manifestUrlVariable),
                                   QStringLiteral("   "));
        KorvaDesktopUpdater updater(fixture.services(), fixture.timing);
        QCOMPARE(updater.manifestUrl(), QString::fromLatin1(KorvaDesktopUpdater::defaultManifestUrl));
        QVERIFY(updater.manifestUrl().startsWith(QLatin1String("https://")));
        QVERIFY(updater.manifestUrl().endsWith(QLatin1String("/korva/pos/version.json")));
    }

    // Dismissing stores the key of the build on offer, and the banner is hidden only while the
    // offered key equals it. The update itself remains available.
    void aDismissedBannerStaysHiddenForThatBuildOnly()
    {
        UpdaterFixture fixture;
        auto updater = fixture.makeStarted();
        fixture.check(*updater, CannedAnswer::json(manifestJson("2.2.0", 91)));
        QVERIFY(updater->shouldShowBanner());
        QSignalSpy changed(updater.get(), &KorvaDesktopUpdater::changed);
        updater->dismissBanner();
        QCOMPARE(changed.size(), 1);
        QCOMPARE(updater->dismissedKey(), std::optional<QString>(QStringLiteral("2.2.0+91")));
        QVERIFY(!updater->shouldShowBanner());
        QVERIFY(updater->hasUpdate());

        // Finding the same build again must not bring the banner back.
        fixture.check(*updater, CannedAnswer::json(manifestJson("2.2.0", 91)));
        QVERIFY(!updater->shouldShowBanner());
        // Only the build number has grown, but that makes the key 2.2.0+92, which no longer equals
        // the dismissed 2.2.0+91.
        fixture.check(*updater, CannedAnswer::json(manifestJson("2.2.0", 92)));
        QVERIFY(updater->shouldShowBanner());
    }

    void aMandatoryBannerCannotBeDismissed()
    {
        UpdaterFixture fixture;
        auto updater = fixture.makeStarted();
        fixture.check(*updater, CannedAnswer::json(manifestJson("2.2.0", 91, "'macos':'https://x.test/a.zip'",
                                                                ",'mandatory':true")));
        QVERIFY(updater->availableUpdate()->mandatory);
        // For a mandatory update the call has no effect: no key is stored, so the banner stays.
        updater->dismissBanner();
        QCOMPARE(updater->dismissedKey(), std::nullopt);
        QVERIFY(updater->shouldShowBanner());
    }

    void disposeEndsTheRunningCheckAndTheTimers()
    {
        UpdaterFixture fixture;
        // An hour puts the first automatic check out of reach, so the only request counted below
        // is the one this test sends.
        fixture.timing.initialCheckDelay = 1h;
        fixture.preferences->setBoolean(QString::fromLatin1(KorvaDesktopUpdater::autoCheckPreference), true);
        KorvaDesktopUpdater updater(fixture.services(), fixture.timing);
        QCoro::waitFor(updater.start());
        QVERIFY(updater.automaticChecksArmed());
        fixture.server.answers.insert(manifestPath, {.delivery = CannedAnswer::Delivery::silent});
        QCoro::Task<std::optional<KorvaDesktopUpdateInfo>> running = updater.checkForUpdates();
        QTRY_COMPARE(fixture.server.count(manifestPath), 1);
        // Made after the check has begun, so its opening signal is not counted. From here on the
        // updater has to stay silent.
        QSignalSpy changed(&updater, &KorvaDesktopUpdater::changed);

        updater.dispose();
        // The second call shows that disposing twice is allowed.
        updater.dispose();
        // The interrupted check finishes through the event loop, so its end is polled. It must
        // yield no update instead of hanging until the time-out.
        QTRY_VERIFY(running.isReady());
        QCOMPARE(QCoro::waitFor(running), std::nullopt);
        QVERIFY(updater.isDisposed());
        QVERIFY(!updater.automaticChecksArmed());
        // After dispose a new check returns at once without sending anything. The request count at
        // the end is still 1.
        QCOMPARE(QCoro::waitFor(updater.checkForUpdates()), std::nullopt);
        updater.dismissBanner();
        QCOMPARE(changed.size(), 0);
        QCOMPARE(fixture.server.count(manifestPath), 1);
    }
};

QTEST_GUILESS_MAIN(TestDesktopUpdaterCheck)
#include "tst_desktop_updater_check.moc"
