/*
 * Turns the screen that is home into an inhibition held by the guard: setBoardShown() switches it
 * on, the countdown off again once the pairing screen outlasts its grace, and dispose() ends both
 * for good.
 */
#include "tv_screen_keeper.h"

#include "display_sleep_guard.h"
#include "tv_app_log.h"

TvScreenKeeper::TvScreenKeeper(KorvaDisplaySleepGuard *guard, QObject *parent)
    : QObject(parent)
    , m_guard(guard)
{
    m_pairingCountdown.setSingleShot(true);
    connect(&m_pairingCountdown, &QTimer::timeout, this, [this] {
        logTvApp(QStringLiteral("The pairing screen has shown for %1 s: the screen may blank")
                     .arg(std::chrono::duration_cast<std::chrono::seconds>(pairingGrace).count()));
        keepScreenOn(false);
    });
}

TvScreenKeeper::~TvScreenKeeper()
{
    dispose();
}

void TvScreenKeeper::setBoardShown(bool shown)
{
    // The optional starts empty, so a first false gets through; a repeated value must not restart
    // the countdown.
    if (m_disposed || m_boardShown == shown)
        return;
    m_boardShown = shown;
    if (shown)
        m_pairingCountdown.stop();
    else
        m_pairingCountdown.start(pairingGrace);
    keepScreenOn(true);
}

void TvScreenKeeper::keepScreenOn(bool on)
{
    m_keepsScreenOn = on;
    if (m_guard)
        m_guard->setInhibited(on);
}

void TvScreenKeeper::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    m_pairingCountdown.stop();
    m_keepsScreenOn = false;
    if (m_guard)
        m_guard->dispose();
}
