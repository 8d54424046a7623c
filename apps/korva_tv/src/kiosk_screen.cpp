/*
 * Settles whether the window opens as a kiosk and on which screen, then applies that set-up; no
 * state is kept between the calls.
 */
#include "kiosk_screen.h"

#include <QGuiApplication>
#include <QQuickWindow>
#include <QScreen>

#include "pointer_hider.h"
#include "preference_store.h"
#include "tv_app_log.h"

bool KioskScreen::kioskRequested(bool commandLine, const PreferenceStore *preferences)
{
    // The command line wins, so the store is not even read.
    if (commandLine)
        return true;
    try {
        // A missing store or an absent key counts as off.
        return preferences && preferences->boolean(kioskKey()).value_or(false);
    } catch (const std::exception &) {
        return false;
    }
}

std::optional<int> KioskScreen::indexFor(std::optional<int> number, int screenCount)
{
    // With 2 screens, number 2 gives index 1, while 0 and 3 give none.
    if (!number || *number < 1 || *number > screenCount)
        return std::nullopt;
    return *number - 1;
}

QScreen *KioskScreen::choose(std::optional<int> number)
{
    const QList<QScreen *> screens = QGuiApplication::screens();
    const std::optional<int> index = indexFor(number, int(screens.size()));
    // Logged only when a number was asked for.
    if (number && !index)
        logTvApp(QStringLiteral("No screen %1 (%2 present): the primary screen is used")
                     .arg(*number)
                     .arg(screens.size()));
    return index ? screens.at(*index) : QGuiApplication::primaryScreen();
}

void KioskScreen::applyKiosk(QQuickWindow *window)
{
    window->setFlag(Qt::WindowStaysOnTopHint, true);
    window->showFullScreen();
    new KorvaPointerHider(window);
}
