/*
 * Gathers what a settings dialog shows and does from two sources, a client and a controller. The
 * getters ask the sources on each read and fall back to defaults when one is missing; a change in
 * either source is passed on through notify() as the panel's one changed signal. Refreshing and
 * disconnecting are coroutines: they take a session number from start() and check it with
 * isCurrent() after their wait, before they touch the panel. After dispose() the forwarding has
 * ended, and the setters and actions do nothing.
 */
#include "tv_settings_panel.h"

#include <algorithm>
#include <exception>
#include <QLoggingCategory>

#include "tv_board_tokens.h"

Q_LOGGING_CATEGORY(lcTvSettings, "korva.tv.settings")

namespace {

void logFailure(const char *action, const std::exception &error)
{
    // Logged at debug level, so a failure shows only where that level is enabled for this
    // category.
    qCDebug(lcTvSettings).noquote() << "[TvSettingsDialog]" << action << "failed:" << error.what();
}

} // namespace

TvSettingsPanel::TvSettingsPanel(QObject *parent)
    : QObject(parent)
{
}

TvSettingsPanel::~TvSettingsPanel()
{
    dispose();
}

namespace {

/// Swaps the watched source, moving the subscription that forwards its notifications.
template<typename Source>
bool watch(QPointer<Source> &slot, QMetaObject::Connection &subscription, Source *source,
           TvSettingsPanel *panel, void (TvSettingsPanel::*notify)())
{
    // A destroyed source reads as null through the QPointer, so setting null after that counts as
    // no change.
    if (slot == source)
        return false;
    // With a null source the old subscription is still dropped, and no new one takes its place.
    QObject::disconnect(subscription);
    slot = source;
    if (source)
        subscription = QObject::connect(source, &Source::changed, panel, notify);
    return true;
}

} // namespace

void TvSettingsPanel::setClient(KorvaSatelliteClient *client)
{
    // The disposed check stands first because watch() connects as a side effect: run on a disposed
    // panel, it would add a subscription that dispose(), which returns early the second time, no
    // longer removes.
    if (!m_disposed && watch(m_client, m_clientSubscription, client, this, &TvSettingsPanel::notify))
        notify();
}

void TvSettingsPanel::setController(TvBoardController *controller)
{
    if (!m_disposed &&
        watch(m_controller, m_controllerSubscription, controller, this, &TvSettingsPanel::notify))
        notify();
}

void TvSettingsPanel::setOpen(bool open)
{
    if (m_disposed || m_open == open)
        return;
    m_open = open;
    if (open) {
        // The new number outdates work still running from an earlier opening. That is why both
        // flags can be cleared here although a coroutine may not have ended yet.
        ++m_session;
        m_refreshing = false;
        m_disconnecting = false;
    }
    notify();
}

// ---- what the panel shows ---------------------------------------------------------------------

QColor TvSettingsPanel::accent() const
{
    return m_client ? TvBoardTokens::resolveBrandAccent(m_client->visualIdentity())
                    : TvBoardTokens::readyGreen();
}

QString TvSettingsPanel::storeName() const
{
    return m_client ? m_client->storeName() : QString();
}

QString TvSettingsPanel::masterAddressText() const
{
    // Trimmed for the test only: an address of blanks counts as not configured, while the text
    // shown keeps the client's form.
    const QString ip = m_client ? m_client->masterIpText().trimmed() : QString();
    if (ip.isEmpty())
        return QStringLiteral("Non configurée");
    return m_client->masterIpText() + QLatin1Char(':') + QString::number(m_client->masterPort());
}

QString TvSettingsPanel::deviceName() const
{
    return m_client ? m_client->deviceName() : QString();
}

bool TvSettingsPanel::isConnected() const
{
    return m_client && m_client->isConnected();
}

QString TvSettingsPanel::linkStatusText() const
{
    return isConnected() ? QStringLiteral("Connecté") : QStringLiteral("Reconnexion en cours");
}

QColor TvSettingsPanel::linkStatusColor() const
{
    return TvBoardTokens::statusColor(isConnected());
}

int TvSettingsPanel::displayMode() const
{
    return m_controller ? m_controller->displayModeIndex() : static_cast<int>(TvDisplayMode::automatic);
}

QString TvSettingsPanel::modeDescription() const
{
    return modeDescription(static_cast<TvDisplayMode>(displayMode()));
}

QString TvSettingsPanel::modeDescription(TvDisplayMode mode)
{
    switch (mode) {
    case TvDisplayMode::board:
        return QStringLiteral("Maintient le tableau des commandes affiché en permanence.");
    case TvDisplayMode::diaporama:
        return QStringLiteral("Diffuse les visuels promotionnels en plein écran.");
    case TvDisplayMode::automatic:
        break;
    }
    // Placed after the switch so that an index outside the listed modes gets this text too.
    // Without a default label, a compiler that checks enum switches can still report a mode left
    // out.
    return QStringLiteral("Tableau d'appel actif, bascule en diaporama promotionnel en période calme.");
}

bool TvSettingsPanel::audioChimeEnabled() const
{
    return m_controller && m_controller->audioChimeEnabled();
}

QString TvSettingsPanel::audioSubtitle() const
{
    return audioChimeEnabled() ? QStringLiteral("Activé lors de chaque nouvelle commande prête")
                               : QStringLiteral("Désactivé — appel visuel silencieux uniquement");
}

bool TvSettingsPanel::voiceCallsEnabled() const
{
    return m_controller && m_controller->voiceCallsEnabled();
}

QString TvSettingsPanel::voiceSubtitle() const
{
    return voiceCallsEnabled() ? QStringLiteral("Le numéro est annoncé à voix haute après le carillon")
                               : QStringLiteral("Désactivée — appel par carillon et à l'écran");
}

bool TvSettingsPanel::recallEnabled() const
{
    return m_controller && m_controller->recallEnabled();
}

QString TvSettingsPanel::recallSubtitle() const
{
    // Also covers a missing controller, which recallEnabled() reads as off, so the controller can
    // be dereferenced below.
    if (!recallEnabled())
        return QStringLiteral("Désactivé — chaque commande est appelée une fois");
    // Seconds rounded to the nearest minute, but at least 1: 100 s gives (100 + 30) / 60 = 2,
    // while 20 s gives 0 and is raised to 1. The second time shown is twice this value, so 300 s
    // reads 5 and 10.
    const qint64 minutes = std::max<qint64>(1, (m_controller->recallAfter().count() + 30) / 60);
    return QStringLiteral("Appelée de nouveau à %1 min, puis à %2 min").arg(minutes).arg(2 * minutes);
}

QString TvSettingsPanel::refreshLabel() const
{
    return m_refreshing ? QStringLiteral("Synchronisation…") : QStringLiteral("Synchroniser");
}

QString TvSettingsPanel::disconnectLabel() const
{
    return m_disconnecting ? QStringLiteral("Déconnexion…") : QStringLiteral("Déconnecter / Réappairer");
}

// ---- frame ------------------------------------------------------------------------------------

QSizeF TvSettingsPanel::panelMargins(double windowWidth, double windowHeight)
{
    // One tight dimension is enough to narrow the margins on both axes.
    if (isCompactWidth(windowWidth) || isShortHeight(windowHeight))
        return {12, 12};
    return {40, 24};
}

QSizeF TvSettingsPanel::panelMaximumSize(double windowWidth, double windowHeight)
{
    const QSizeF margins = panelMargins(windowWidth, windowHeight);
    // The lower bound keeps a window smaller than its margins from giving a negative size: a width
    // of 20 with margins of 12 makes 20 - 24 = -4, hence 0.
    return {std::clamp(windowWidth - 2 * margins.width(), 0.0, maximumWidth),
            std::clamp(windowHeight - 2 * margins.height(), 0.0, maximumHeight)};
}

// ---- actions ----------------------------------------------------------------------------------

QCoro::Task<> TvSettingsPanel::refresh()
{
    const std::optional<quint64> session = start(m_refreshing);
    if (!session)
        co_return;
    // The panel can be destroyed during the wait. This pointer lives in the coroutine's own frame
    // and can still tell, so it is tested before isCurrent() or a member is used.
    QPointer<TvSettingsPanel> self(this);
    try {
        co_await m_client->refreshSnapshot();
    } catch (...) {
        if (self && isCurrent(*session)) {
            m_refreshing = false;
            notify();
        }
        // Passed on once the flag is settled, so the caller learns of the failure; handleRefresh()
        // logs it.
        throw;
    }
    // A dialog closed meanwhile keeps its flags: the next opening starts afresh anyway.
    if (!self || !isCurrent(*session))
        co_return;
    m_refreshing = false;
    notify();
}

QCoro::Task<> TvSettingsPanel::disconnectClient()
{
    // The flag stays set after the end, so another call within the same opening stops here.
    const std::optional<quint64> session = start(m_disconnecting);
    if (!session)
        co_return;
    QPointer<TvSettingsPanel> self(this);
    // Cleared by nothing but the next opening: the dialog closes, failed or not.
    try {
        co_await m_client->disconnect();
    } catch (...) {
        if (self && isCurrent(*session))
            Q_EMIT closeRequested();
        throw;
    }
    if (self && isCurrent(*session))
        Q_EMIT closeRequested();
}

// Claims the flag of one action. The same action cannot start twice, but the other one still can.
// An empty result means nothing was started or signalled; a session number means the client was
// present and the busy label is already announced.
std::optional<quint64> TvSettingsPanel::start(bool &running)
{
    if (m_disposed || running || !m_client)
        return std::nullopt;
    running = true;
    notify();
    return m_session;
}

void TvSettingsPanel::handleRefresh()
{
    // Left running; a failure only ends in the log, the buttons already show the outcome.
    refresh().then([] {}, [](const std::exception &error) { logFailure("Refresh", error); });
}

void TvSettingsPanel::handleDisconnect()
{
    // The error handler receives what the coroutine rethrows. The success handler is empty because
    // the coroutine has asked for the closing itself.
    disconnectClient().then([] {}, [](const std::exception &error) { logFailure("Disconnection", error); });
}

void TvSettingsPanel::toggleAudioChime()
{
    // Sends no notification of its own: the panel's changed signal follows only from the
    // controller's.
    if (!m_disposed && m_controller)
        m_controller->setAudioChimeEnabled(!m_controller->audioChimeEnabled());
}

void TvSettingsPanel::toggleVoiceCalls()
{
    if (!m_disposed && m_controller)
        m_controller->setVoiceCallsEnabled(!m_controller->voiceCallsEnabled());
}

void TvSettingsPanel::toggleRecall()
{
    if (!m_disposed && m_controller)
        m_controller->setRecallEnabled(!m_controller->recallEnabled());
}

void TvSettingsPanel::selectMode(int mode)
{
    if (!m_disposed && m_controller)
        m_controller->setDisplayModeIndex(mode);
}

void TvSettingsPanel::testChime()
{
    if (!m_disposed && m_controller)
        m_controller->testAudioChime();
}

void TvSettingsPanel::dispose()
{
    if (m_disposed)
        return;
    QObject::disconnect(m_clientSubscription);
    QObject::disconnect(m_controllerSubscription);
    m_disposed = true;
    // Emitted directly, since notify() is silent once the flag is set: listeners get one last
    // signal.
    Q_EMIT changed();
}

void TvSettingsPanel::notify()
{
    if (!m_disposed)
        Q_EMIT changed();
}
