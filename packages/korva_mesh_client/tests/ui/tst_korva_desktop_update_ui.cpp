/*
 * Drives the update pill and the update dialog in a shown window with simulated clicks and keys,
 * then reads the result back from the QML items by object name. Each test builds its own
 * UpdateHostWindow, shows it and publishes an update on ui.updater, from which the pill and then
 * the dialog follow. The updater's script (steps, hold, the success flags) is set before the
 * install button is used. With hold set, held() and release() bracket a download stopped midway,
 * so that its state can be read. Results that need the event loop are awaited with the QTRY
 * macros.
 */
#include <QColor>
#include <QQuickStyle>
#include <QStandardPaths>
#include <QTest>

#include "desktop_update_window.h"
#include "korva_fonts.h"
#include "qml_warning_support.h"

namespace {

// Opaque on purpose: comparing two QColor values compares the alpha too, so a translucent red of
// the same hue would not match.
const QColor kErrorRed(0xDC, 0x26, 0x26);

} // namespace

/// The update pill and the update dialog as the mouse and the remote meet them, over an updater whose
/// download and restart the test scripts.
class TestKorvaDesktopUpdateUi : public QObject {
    Q_OBJECT

private Q_SLOTS:
    // Qt Test calls init() ahead of each test function and of each data row, so the setting is
    // renewed for every row and not made once for the class.
    void init() { QmlWarnings::failOnQmlWarnings(); }
    // By the time Qt Test calls cleanup(), the test body has returned and its UpdateHostWindow is
    // already destroyed.
    void cleanup() { QmlWarnings::failOnQmlWarnings(); }

    // Runs once, ahead of the tests. Everything here concerns the whole process and has to be in
    // place before the first window loads any QML, which is why no window is made here.
    void initTestCase()
    {
        // No test in this class sets the variable again, so the value holds for the whole run.
        qputenv("KORVA_REDUCE_MOTION", "1");
        // Moves the writable QStandardPaths locations to test directories, so that the run does
        // not read or overwrite the settings of the account it runs under.
        QStandardPaths::setTestModeEnabled(true);
        QQuickStyle::setStyle(QStringLiteral("Material"));
        KorvaFonts::registerBundledFonts();
    }

    // Takes one window through four situations in turn: nothing published, an update without an
    // archive, a complete update, and the update withdrawn. The complete one proves that the
    // hidden pill before it was due to the missing archive.
    void noUpdateNoPill()
    {
        UpdateHostWindow ui;
        QVERIFY(ui.show());
        QVERIFY(!ui.shown(ui.pill));
        // An update without a macOS archive offers nothing either.
        KorvaDesktopUpdateInfo noArchive;
        // The same version and build number are published again below through the other overload,
        // and there the pill appears. Those two values alone therefore do not decide whether an
        // update is offered.
        noArchive.version = QStringLiteral("2.2.0");
        noArchive.buildNumber = 91;
        ui.updater.publish(noArchive);
        // Checked once, without waiting: a QTRY_VERIFY for a hidden pill would pass at its first
        // try and prove no more.
        QVERIFY(!ui.shown(ui.pill));
        ui.updater.publish(QStringLiteral("2.2.0"), 91);
        QTRY_VERIFY(ui.shown(ui.pill));
        ui.updater.withdraw();
        QTRY_VERIFY(!ui.shown(ui.pill));
    }

    // Covers the pill's place, its text and the memory of a dismissal. The window width is fixed
    // because the expected right edge is computed from it: 1280 less a margin of 12 gives 1268.
    void anOptionalPillSitsTopRightAndIsDismissedForItsBuild()
    {
        UpdateHostWindow ui;
        QVERIFY(ui.show(QSize(1280, 720)));
        ui.updater.publish(QStringLiteral("2.2.0"), 91);
        QTRY_VERIFY(ui.shown(ui.pill));
        QCOMPARE(ui.read(ui.pill, "text").toString(), QStringLiteral("MàJ v2.2.0"));
        QVERIFY(ui.shown(ui.dismiss));
        QQuickItem *banner = ui.item(QStringLiteral("korva_desktop_update_banner"));
        // Mapped to scene coordinates, so that the margins are measured from the window's edges
        // however deeply the banner is nested.
        const QRectF placed = banner->mapRectToScene(banner->boundingRect());
        QCOMPARE(placed.top(), 8.0);
        QCOMPARE(placed.right(), 1280.0 - 12);
        // The close glyph lies inside the pill, at its end.
        QQuickItem *dismiss = ui.item(ui.dismiss);
        const QRectF glyph = dismiss->mapRectToScene(dismiss->boundingRect());
        QVERIFY(placed.contains(glyph));
        QVERIFY(glyph.center().x() > placed.center().x());

        ui.click(ui.dismiss);
        QTRY_VERIFY(!ui.shown(ui.pill));
        // The close glyph lies over the pill, and a click on the pill opens the dialog. The dialog
        // staying shut shows that the click was taken by the glyph alone.
        QVERIFY(!ui.dialogOpen());
        // A later check finding the same build keeps it hidden; a new build shows it again.
        ui.updater.publish(QStringLiteral("2.2.0"), 91);
        QVERIFY(!ui.shown(ui.pill));
        // Only the build number differs from the dismissed update, 92 instead of 91, with the
        // version text unchanged. A dismissal keyed on the version would keep the pill hidden
        // here.
        ui.updater.publish(QStringLiteral("2.2.0"), 92);
        QTRY_VERIFY(ui.shown(ui.pill));
    }

    // The mirrored counterpart of the test above: the margin of 12 is now measured from the left
    // edge, the glyph changes sides within the pill, and the dialog's buttons swap places.
    void rightToLeftThePillSitsTopLeft()
    {
        UpdateHostWindow ui;
        QVERIFY(ui.show(QSize(1280, 720), true));
        ui.updater.publish(QStringLiteral("2.2.0"), 91);
        QTRY_VERIFY(ui.shown(ui.pill));
        QQuickItem *banner = ui.item(QStringLiteral("korva_desktop_update_banner"));
        const QRectF placed = banner->mapRectToScene(banner->boundingRect());
        QCOMPARE(placed.top(), 8.0);
        QCOMPARE(placed.left(), 12.0);
        // The close glyph at the pill's end, which is its left.
        QQuickItem *dismiss = ui.item(ui.dismiss);
        QVERIFY(dismiss->mapRectToScene(dismiss->boundingRect()).center().x() < placed.center().x());
        // The label clear of the glyph.
        QQuickItem *pill = ui.item(ui.pill);
        // contentItem is the part of a Qt Quick control that holds its content, here the label.
        // Its left edge has to start where the glyph ends, or the two would overlap once mirrored.
        QQuickItem *label = pill->property("contentItem").value<QQuickItem *>();
        QVERIFY(label->mapRectToScene(label->boundingRect()).left() >=
                dismiss->mapRectToScene(dismiss->boundingRect()).right());

        QVERIFY(ui.openDialog());
        // The button rectangles below are read once and compared without a retry, so the dialog's
        // layout has to be finished first.
        ui.settle();
        QQuickItem *install = ui.item(ui.installButton);
        QQuickItem *later = ui.item(ui.later);
        const QRectF installRect = install->mapRectToScene(install->boundingRect());
        const QRectF laterRect = later->mapRectToScene(later->boundingRect());
        // The install button is the last one in reading order, which is the leftmost one here.
        // Both rectangles are printed on failure, since the bare condition would not tell which of
        // them moved.
        QVERIFY2(installRect.right() <= laterRect.left(),
                 qPrintable(QDebug::toString(installRect) + QDebug::toString(laterRect)));
    }

    // The third argument of publish() makes the update mandatory. The pill then has no close glyph
    // and the dialog no "Plus tard", and the remaining ways out (Escape, Back, a tap outside) must
    // do nothing.
    void aMandatoryUpdateCannotBeSetAside()
    {
        UpdateHostWindow ui;
        QVERIFY(ui.show());
        ui.updater.publish(QStringLiteral("3.0.0"), 120, true);
        QTRY_VERIFY(ui.shown(ui.pill));
        QVERIFY(!ui.shown(ui.dismiss));
        QVERIFY(ui.openDialog());
        QVERIFY(!ui.shown(ui.later));
        QVERIFY(ui.shown(ui.installButton));

        ui.press(Qt::Key_Escape);
        ui.press(Qt::Key_Back);
        // The same point closes an optional dialog in dismissibleDialogCloses(), which shows that
        // it does lie outside the panel. If the dialog's size or the window's changes, both places
        // need another point.
        ui.clickAt(QPoint(5, 700));
        QVERIFY(ui.dialogOpen());
        // The refused keys and the tap must not take the focus away either, or the remote would
        // have no button to act on.
        QCOMPARE(ui.focused(), ui.installButton);
    }

    void anOptionalDialogShowsTheUpdate()
    {
        UpdateHostWindow ui;
        QVERIFY(ui.show());
        ui.updater.publish(QStringLiteral("2.2.0"), 91);
        QVERIFY(ui.openDialog());
        QCOMPARE(ui.read(QStringLiteral("korva_desktop_update_version"), "text").toString(),
                 QStringLiteral("Korva TV v2.2.0"));
        // Built from the updater's own values and not from literals, so the expected text follows
        // the version and build that it reports.
        QCOMPARE(ui.read(QStringLiteral("korva_desktop_update_current_version"), "text").toString(),
                 QStringLiteral("Version actuelle : v") + ui.updater.currentVersion() +
                     QStringLiteral(" (Build ") + QString::number(ui.updater.currentBuildNumber()) +
                     QLatin1Char(')'));
        // No entries are passed to publish() in this test, so the count rests on the list that the
        // updater's helper fills in by itself.
        QCOMPARE(ui.read(QStringLiteral("korva_desktop_update_changelog"), "count").toInt(), 2);
        QVERIFY(ui.shown(ui.later));
        QVERIFY(!ui.shown(ui.progress));
        QVERIFY(!ui.shown(ui.status));
        QVERIFY(ui.item(ui.installButton)->height() >= 44);
        QCOMPARE(ui.read(ui.installButton, "label").toString(), QStringLiteral("Installer & Redémarrer"));
        // At most 460 wide, and the buttons at its end, the install button last.
        QQuickItem *frame = ui.item(QStringLiteral("korva_desktop_update_dialog"));
        QVERIFY(frame->width() <= 460);
        QQuickItem *install = ui.item(ui.installButton);
        QQuickItem *later = ui.item(ui.later);
        const QRectF panel = frame->mapRectToScene(frame->boundingRect());
        const QRectF installRect = install->mapRectToScene(install->boundingRect());
        // Leaves up to 30 between the button and the panel's edge for padding. With a panel ending
        // at 870, the button has to end beyond 840.
        QVERIFY(installRect.right() > panel.right() - 30);
        QVERIFY(later->mapRectToScene(later->boundingRect()).right() <= installRect.left());
    }

    // Twenty entries need more room than the list may take. Its height has to stop at 180 while
    // its content goes on, and the list must then accept scrolling, or the last entries could not
    // be reached.
    void aLongChangelogScrollsWithin180()
    {
        UpdateHostWindow ui;
        QVERIFY(ui.show(QSize(1920, 1080)));
        QStringList entries;
        for (int i = 1; i <= 20; ++i)
            entries.append(QStringLiteral("Amélioration numéro %1 du tableau d'appel").arg(i));
        ui.updater.publish(QStringLiteral("2.2.0"), 91, false, entries);
        QVERIFY(ui.openDialog());
        QQuickItem *list = ui.item(QStringLiteral("korva_desktop_update_changelog"));
        // Awaited, because a list reaches its height only as its entries are laid out.
        QTRY_COMPARE(list->height(), 180.0);
        QVERIFY(list->property("contentHeight").toDouble() > 180);
        QVERIFY(list->property("interactive").toBool());
    }

    // One row for each way to close an optional dialog. The body picks the action by the string,
    // and whatever it does not match falls to the click on "Plus tard", so a new row needs a
    // branch of its own.
    void dismissibleDialogCloses_data()
    {
        QTest::addColumn<QString>("how");
        QTest::newRow("Escape") << QStringLiteral("escape");
        QTest::newRow("Back") << QStringLiteral("back");
        QTest::newRow("a tap outside") << QStringLiteral("outside");
        QTest::newRow("Plus tard") << QStringLiteral("later");
    }
    void dismissibleDialogCloses()
    {
        QFETCH(QString, how);
        UpdateHostWindow ui;
        QVERIFY(ui.show());
        ui.updater.publish(QStringLiteral("2.2.0"), 91);
        QVERIFY(ui.openDialog());
        if (how == QLatin1String("escape"))
            ui.press(Qt::Key_Escape);
        else if (how == QLatin1String("back"))
            ui.press(Qt::Key_Back);
        else if (how == QLatin1String("outside"))
            ui.clickAt(QPoint(5, 700));
        else
            ui.click(ui.later);
        QTRY_VERIFY(!ui.dialogOpen());
        // Closing must not have started the install sequence on its way out.
        QCOMPARE(ui.updater.downloads, 0);
        // The pill stays: closing is no dismissal.
        QVERIFY(ui.shown(ui.pill));
    }

    // Freezes the download after its second step to read the running state, then releases it and
    // follows the sequence to the restart.
    void theDownloadShowsItsProgress()
    {
        UpdateHostWindow ui;
        QVERIFY(ui.show());
        ui.updater.publish(QStringLiteral("2.2.0"), 91);
        // 0.456 tells rounding from truncation: 45.6 percent is shown as 46%, where cutting off
        // the decimals would give 45%. The bar itself keeps the unrounded 0.456.
        ui.updater.steps = {0.1, 0.456};
        ui.updater.hold = true;
        QVERIFY(ui.openDialog());
        ui.click(ui.installButton);
        QTRY_VERIFY(ui.updater.held());
        QCOMPARE(ui.read(ui.status, "text").toString(), QStringLiteral("Téléchargement : 46%"));
        QVERIFY(ui.shown(ui.progress));
        QCOMPARE(ui.read(ui.progress, "value").toDouble(), 0.456);
        QCOMPARE(ui.read(ui.progress, "indeterminate").toBool(), false);
        QCOMPARE(ui.read(ui.status, "color").value<QColor>(), QColor(0x94, 0xA3, 0xB8));
        // While it runs: "Installation…", no "Plus tard", the install button out of use.
        QCOMPARE(ui.read(ui.installButton, "label").toString(), QStringLiteral("Installation…"));
        QCOMPARE(ui.read(ui.installButton, "enabled").toBool(), false);
        QVERIFY(!ui.shown(ui.later));

        ui.updater.release();
        QTRY_COMPARE(ui.updater.restarts, 1);
        QCOMPARE(ui.read(ui.status, "text").toString(),
                 QStringLiteral("Installation & redémarrage automatique…"));
        // The bar is expected to be full at the restart although the steps set above end at 0.456.
        QCOMPARE(ui.read(ui.progress, "value").toDouble(), 1.0);
        QCOMPARE(ui.updater.downloads, 1);
    }

    // No steps are set, so no fraction is reported before the hold. The bar then has to stay
    // indeterminate and the text has to go without a percentage.
    void aDownloadOfUnknownLengthStaysIndeterminate()
    {
        UpdateHostWindow ui;
        QVERIFY(ui.show());
        ui.updater.publish(QStringLiteral("2.2.0"), 91);
        ui.updater.hold = true;
        QVERIFY(ui.openDialog());
        // Return works without a click because the dialog opens with the focus on the install
        // button.
        ui.press(Qt::Key_Return);
        QTRY_VERIFY(ui.updater.held());
        QVERIFY(ui.shown(ui.progress));
        QCOMPARE(ui.read(ui.progress, "indeterminate").toBool(), true);
        QCOMPARE(ui.read(ui.status, "text").toString(), QStringLiteral("Téléchargement de la mise à jour…"));
        ui.updater.release();
        QTRY_COMPARE(ui.updater.restarts, 1);
    }

    // downloadFails chooses the stage that fails: the download when true, the restart when false.
    // An empty reason stands for an updater that gives none, and the dialog then has to show a
    // text of its own.
    void aFailureShowsInRedAndAllowsARetry_data()
    {
        QTest::addColumn<bool>("downloadFails");
        QTest::addColumn<QString>("reason");
        QTest::addColumn<QString>("shown");
        const QString mismatch = QStringLiteral("Échec de vérification d'intégrité (SHA-256 invalide).");
        QTest::newRow("digest mismatch") << true << mismatch << mismatch;
        QTest::newRow("download without a reason")
            << true << QString() << QStringLiteral("Échec du téléchargement de la mise à jour.");
        const QString script = QStringLiteral("Impossible d'écrire le script d'installation.");
        QTest::newRow("install script not written") << false << script << script;
    }
    void aFailureShowsInRedAndAllowsARetry()
    {
        QFETCH(bool, downloadFails);
        QFETCH(QString, reason);
        QFETCH(QString, shown);
        UpdateHostWindow ui;
        QVERIFY(ui.show());
        ui.updater.publish(QStringLiteral("2.2.0"), 91);
        // Turns the empty string of the data row into nullopt, so that the updater reports no
        // reason at all instead of an empty one.
        const std::optional<QString> message =
            reason.isEmpty() ? std::nullopt : std::optional<QString>(reason);
        // Exactly one stage fails in each row, as the two flags are opposites. The message is
        // given to both, and the failing stage is the one that brings it out.
        ui.updater.downloadSucceeds = !downloadFails;
        ui.updater.failure = message;
        ui.updater.restartSucceeds = downloadFails;
        ui.updater.restartFailure = message;
        QVERIFY(ui.openDialog());
        ui.click(ui.installButton);

        QTRY_COMPARE(ui.read(ui.status, "text").toString(), shown);
        QCOMPARE(ui.read(ui.status, "color").value<QColor>(), kErrorRed);
        QCOMPARE(ui.read(ui.installButton, "enabled").toBool(), true);
        QCOMPARE(ui.read(ui.installButton, "label").toString(), QStringLiteral("Installer & Redémarrer"));
        QVERIFY(ui.shown(ui.later));
        QVERIFY(!ui.shown(ui.progress));
        // The counter counts attempts, including failed ones: a failed download never gets to the
        // restart (0), while a script that cannot be written fails within it (1). The retry below
        // adds one to either.
        QCOMPARE(ui.updater.restarts, downloadFails ? 0 : 1);
        // The focus comes back to the button it was on, for a retry with OK.
        QTRY_COMPARE(ui.focused(), ui.installButton);
        ui.updater.downloadSucceeds = true;
        ui.updater.restartSucceeds = true;
        ui.press(Qt::Key_Return);
        QTRY_COMPARE(ui.updater.restarts, downloadFails ? 1 : 2);
        // The retry has to clear the red along with the old message.
        QCOMPARE(ui.read(ui.status, "color").value<QColor>(), QColor(0x94, 0xA3, 0xB8));
    }

    // Closing the dialog lets the download run to its end but must cancel what would follow. The
    // restart would otherwise hit a user who had just turned away from the update.
    void closingDuringTheDownloadRestartsNothing()
    {
        UpdateHostWindow ui;
        QVERIFY(ui.show());
        ui.updater.publish(QStringLiteral("2.2.0"), 91);
        ui.updater.steps = {0.2};
        // Reported after the dialog has closed. The state has to stay at the 0.2 it had then,
        // shown as 20%.
        ui.updater.stepsAfterRelease = {0.8, 1.0};
        ui.updater.hold = true;
        QVERIFY(ui.openDialog());
        ui.click(ui.installButton);
        QTRY_VERIFY(ui.updater.held());
        ui.press(Qt::Key_Escape);
        QTRY_VERIFY(!ui.dialogOpen());

        ui.updater.release();
        // Awaits the end of the download first, since the check for no restart would mean nothing
        // while it was still running.
        QTRY_COMPARE(ui.updater.finishedDownloads, 1);
        // The sequence stopped right after the download: no pause before a restart, and the progress
        // reported while closed went unseen.
        QCOMPARE(ui.state->statusText(), QStringLiteral("Téléchargement : 20%"));
        QCOMPARE(ui.state->progress(), 0.2);
        QCOMPARE(ui.updater.restarts, 0);

        // Opened again, the dialog starts afresh.
        QVERIFY(ui.openDialog());
        QVERIFY(!ui.shown(ui.status));
        QCOMPARE(ui.read(ui.installButton, "enabled").toBool(), true);
    }

    // Walks the whole path with keys: from the screen to the pill, into the dialog, between its
    // buttons, out again and finally through the install. Each step starts from the focus the one
    // before it left, so the order of the presses cannot be changed.
    void theRemoteReachesEverything()
    {
        UpdateHostWindow ui;
        QVERIFY(ui.show());
        ui.updater.publish(QStringLiteral("2.2.0"), 91);
        QTRY_VERIFY(ui.shown(ui.pill));
        QTRY_COMPARE(ui.focused(), QStringLiteral("screen_btn"));
        // Tab walks from the screen to the pill and its close glyph; the arrows go along the top row.
        ui.press(Qt::Key_Tab);
        QCOMPARE(ui.focused(), ui.pill);
        ui.press(Qt::Key_Tab);
        QCOMPARE(ui.focused(), ui.dismiss);
        ui.press(Qt::Key_Left);
        QCOMPARE(ui.focused(), ui.pill);
        ui.press(Qt::Key_Left);
        QCOMPARE(ui.focused(), QStringLiteral("screen_btn"));
        ui.press(Qt::Key_Right);
        QCOMPARE(ui.focused(), ui.pill);

        // OK opens the dialog, which takes the focus; the arrows go between its two buttons.
        ui.press(Qt::Key_Return);
        QTRY_VERIFY(ui.dialogOpen());
        QTRY_COMPARE(ui.focused(), ui.installButton);
        ui.press(Qt::Key_Left);
        QCOMPARE(ui.focused(), ui.later);
        ui.press(Qt::Key_Right);
        QCOMPARE(ui.focused(), ui.installButton);
        // There is no button above, and the focus must not slip out of the open dialog to the pill
        // behind it.
        ui.press(Qt::Key_Up);
        QCOMPARE(ui.focused(), ui.installButton);
        // OK on "Plus tard" closes; Escape closes too.
        ui.press(Qt::Key_Left);
        ui.press(Qt::Key_Return);
        QTRY_VERIFY(!ui.dialogOpen());
        QCOMPARE(ui.updater.downloads, 0);

        ui.click(ui.pill);
        QTRY_VERIFY(ui.dialogOpen());
        // The dialog was last left from "Plus tard". Opened again, it has to start on the install
        // button and not where the focus was.
        QTRY_COMPARE(ui.focused(), ui.installButton);
        ui.press(Qt::Key_Escape);
        QTRY_VERIFY(!ui.dialogOpen());

        // OK on the install button starts the sequence.
        ui.click(ui.pill);
        QTRY_COMPARE(ui.focused(), ui.installButton);
        // Enter, the key of the numeric pad, is a different key code from the Return used above.
        // Both have to work as OK.
        ui.press(Qt::Key_Enter);
        QTRY_COMPARE(ui.updater.restarts, 1);
    }

    // The focused glyph disappears with the pill. Unless the focus is handed back to the screen's
    // button, the next key press would reach nothing.
    void dismissingByRemoteGivesTheFocusBack()
    {
        UpdateHostWindow ui;
        QVERIFY(ui.show());
        ui.updater.publish(QStringLiteral("2.2.0"), 91);
        QTRY_COMPARE(ui.focused(), QStringLiteral("screen_btn"));
        ui.press(Qt::Key_Tab);
        ui.press(Qt::Key_Tab);
        QCOMPARE(ui.focused(), ui.dismiss);
        ui.press(Qt::Key_Return);
        QTRY_VERIFY(!ui.shown(ui.pill));
        QCOMPARE(ui.focused(), QStringLiteral("screen_btn"));
    }

    void theFocusShows()
    {
        UpdateHostWindow ui;
        QVERIFY(ui.show());
        ui.updater.publish(QStringLiteral("2.2.0"), 91);
        QTRY_VERIFY(ui.shown(ui.pill));
        QQuickItem *pill = ui.item(ui.pill);
        // Reads the background afresh at each call, so the same lambda serves before and after the
        // focus change.
        auto border = [pill] {
            return pill->property("background").value<QQuickItem *>()->property("borderWidth");
        };
        QCOMPARE(border().toDouble(), 1.0);
        // The Tab reason matters: Qt Quick Controls sets visualFocus for focus gained by the
        // keyboard, and the overload without a reason does not count as such.
        pill->forceActiveFocus(Qt::TabFocusReason);
        QCOMPARE(border().toDouble(), 2.0);
    }
};

// The class is defined in a .cpp with Q_OBJECT, so its generated moc code has to be included here,
// after the definition.
QTEST_MAIN(TestKorvaDesktopUpdateUi)
#include "tst_korva_desktop_update_ui.moc"
