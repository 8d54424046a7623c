// The update dialog's state and its install sequence. After every wait the dialog may have been closed
// or destroyed, and the updater disposed: each step looks before it touches anything.
#include "korva_desktop_update_dialog_state.h"

#include <QLoggingCategory>

#include <qcoro/qcorotimer.h>

#include "korva_desktop_update_texts.h"
#include "korva_desktop_updater.h"
#include "korva_pairing_palette.h"

namespace {

Q_LOGGING_CATEGORY(lcUpdateDialog, "korva.update.dialog")

} // namespace

KorvaDesktopUpdateDialogState::KorvaDesktopUpdateDialogState(QObject *parent)
    : QObject(parent)
{
}

KorvaDesktopUpdateDialogState::~KorvaDesktopUpdateDialogState()
{
    // The flag set in dispose() makes isCurrent() false.
    dispose();
}

// Null is accepted: m_updater is then empty and the getters that read it fall back to empty texts
// or false.
void KorvaDesktopUpdateDialogState::setUpdater(KorvaDesktopUpdater *updater)
{
    if (m_updater == updater || m_disposed)
        return;
    // Drops the old updater's signal before the new one is stored, so that at most one updater
    // drives changed(). On the first call the handle is still empty and this does nothing.
    QObject::disconnect(m_subscription);
    m_updater = updater;
    if (updater)
        m_subscription =
            connect(updater, &KorvaDesktopUpdater::changed, this, &KorvaDesktopUpdateDialogState::changed);
    Q_EMIT changed();
}

void KorvaDesktopUpdateDialogState::setOpen(bool open)
{
    if (m_open == open || m_disposed)
        return;
    m_open = open;
    // Opening and closing both count, so a sequence cannot wake up into a later opening. Opened as
    // session 1, closed as 2 and reopened as 3, the dialog refuses a sequence begun in 1 although
    // it is open again.
    ++m_session;
    // Only an opening resets these; a closing dialog keeps its last text and progress.
    if (open) {
        m_installing = false;
        m_progress = 0;
        m_statusText.clear();
        m_hasError = false;
    }
    Q_EMIT changed();
}

void KorvaDesktopUpdateDialogState::setRestartPauseMs(int ms)
{
    // A negative pause counts as none: -5 becomes 0.
    const std::chrono::milliseconds pause(qMax(0, ms));
    if (pause == m_restartPause)
        return;
    m_restartPause = pause;
    Q_EMIT changed();
}

bool KorvaDesktopUpdateDialogState::hasUpdate() const
{
    // The QPointer reads as null once the updater is destroyed or dispose() has cleared it, so the
    // getters built on hasUpdate() may dereference m_updater without a check of their own.
    return m_updater && m_updater->availableUpdate().has_value();
}

bool KorvaDesktopUpdateDialogState::mandatory() const
{
    return hasUpdate() && m_updater->availableUpdate()->mandatory;
}

QString KorvaDesktopUpdateDialogState::headerTitle() const
{
    return hasUpdate() ? KorvaDesktopUpdateTexts::headerTitle(m_updater->availableUpdate()->version)
                       : QString();
}

QString KorvaDesktopUpdateDialogState::currentVersionLine() const
{
    return m_updater ? KorvaDesktopUpdateTexts::currentVersionLine(m_updater->currentVersion(),
                                                                   m_updater->currentBuildNumber())
                     : QString();
}

QString KorvaDesktopUpdateDialogState::title() const
{
    return hasUpdate() ? m_updater->availableUpdate()->title : QString();
}

QStringList KorvaDesktopUpdateDialogState::changelog() const
{
    return hasUpdate() ? m_updater->availableUpdate()->changelog : QStringList();
}

QColor KorvaDesktopUpdateDialogState::statusColor() const
{
    // Built once, on the first call, and kept for later ones.
    static const QColor secondary = KorvaPairingPalette().textSecondary;
    return m_hasError ? KorvaDesktopUpdateTexts::errorColor : secondary;
}

QString KorvaDesktopUpdateDialogState::laterLabel() const
{
    return KorvaDesktopUpdateTexts::later;
}

QString KorvaDesktopUpdateDialogState::installLabel() const
{
    return KorvaDesktopUpdateTexts::installLabel(m_installing);
}

void KorvaDesktopUpdateDialogState::install()
{
    // The m_installing test makes a second tap harmless while a sequence runs. fail() clears the
    // flag, which is what allows a retry.
    if (m_disposed || m_installing || !hasUpdate())
        return;
    // A QCoro task starts at once and goes on without its Task object, so nothing has to keep the
    // result. The second callback takes an exception that leaves the sequence, which no caller
    // awaits.
    installSequence().then([] {},
                           [](const std::exception &error) {
                               qCWarning(lcUpdateDialog)
                                   << "The update's installation failed:" << error.what();
                           });
}

QCoro::Task<> KorvaDesktopUpdateDialogState::installSequence()
{
    // Past a co_await "this" may be gone, so the sequence tests this guarded pointer before it
    // uses a member. The session is a copy for the same reason: isCurrent() compares it with the
    // live counter.
    QPointer<KorvaDesktopUpdateDialogState> self(this);
    QPointer<KorvaDesktopUpdater> updater = m_updater;
    const quint64 session = m_session;
    m_installing = true;
    m_hasError = false;
    // Zero progress while installing makes indeterminate() true until the first progress value
    // above 0 arrives.
    m_progress = 0;
    m_statusText = KorvaDesktopUpdateTexts::downloadStarting;
    Q_EMIT changed();

    // Bound to a name: GCC 12 destroys a closure built inside the co_await expression twice.
    const std::function<void(double)> onProgress = [self, session](double value) {
        if (self && self->isCurrent(session))
            self->showProgress(value);
    };
    QCoro::Task<bool> download = updater->downloadUpdate(onProgress);
    const bool downloaded = co_await download;
    // Closed meanwhile: the archive stays ready in the updater, and nothing restarts.
    if (!self || !self->isCurrent(session))
        co_return;
    // The updater can vanish during the wait while the dialog lives on; the guarded local pointer
    // shows it.
    if (!downloaded || !updater) {
        fail(KorvaDesktopUpdateTexts::downloadFailed);
        co_return;
    }

    // Set here too because a download of unknown length reports no progress and would leave the
    // bar indeterminate.
    m_progress = 1;
    m_statusText = KorvaDesktopUpdateTexts::installingAndRestarting;
    Q_EMIT changed();
    // The user sees the finished bar before the application leaves.
    co_await QCoro::sleepFor(m_restartPause);
    // The pause is long enough for the user to close the dialog, and a closed dialog must not
    // restart the application.
    if (!self || !self->isCurrent(session))
        co_return;
    if (!updater) {
        fail(KorvaDesktopUpdateTexts::restartFailed);
        co_return;
    }
    QCoro::Task<bool> restart = updater->restartToUpdate();
    const bool restarting = co_await restart;
    // Tested before the result is looked at, since fail() writes to members.
    if (!self || !self->isCurrent(session))
        co_return;
    // On success the application is leaving: the dialog keeps saying so until it does.
    if (!restarting)
        fail(KorvaDesktopUpdateTexts::restartFailed);
}

void KorvaDesktopUpdateDialogState::showProgress(double progress)
{
    m_progress = progress;
    m_statusText = KorvaDesktopUpdateTexts::downloadProgress(progress);
    Q_EMIT changed();
}

// Callers have already checked isCurrent(). The updater's own reason wins; the fallback stands in
// when that is empty or the updater is gone. The progress stays as it was, and install() sets it
// back to 0.
void KorvaDesktopUpdateDialogState::fail(const QString &fallback)
{
    const QString reason = m_updater ? m_updater->statusMessageText() : QString();
    m_installing = false;
    m_hasError = true;
    m_statusText = reason.isEmpty() ? fallback : reason;
    Q_EMIT changed();
}

void KorvaDesktopUpdateDialogState::dispose()
{
    if (m_disposed)
        return;
    // Set first: from here on setUpdater(), setOpen() and install() return at once and isCurrent()
    // is false. No changed() is emitted.
    m_disposed = true;
    QObject::disconnect(m_subscription);
    m_updater.clear();
}
