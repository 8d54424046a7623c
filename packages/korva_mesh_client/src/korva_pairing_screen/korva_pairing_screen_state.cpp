/*
 * Derives what the pairing screen shows from the client and the screen's own fields, and announces
 * the changes. A signal from the client enters through onClientChanged(), which compares the state
 * with the last one, updates the fields and the masters, then calls notify(). There a snapshot of
 * the shown texts and rows decides whether the change counts as activity for the animations;
 * changed() goes out either way. The getters ask the client afresh at each call and have a fixed
 * answer for when there is none.
 */
#include "korva_pairing_screen_state.h"

#include "clipboard_text.h"
#include "korva_pairing_texts.h"

KorvaPairingScreenState::KorvaPairingScreenState(QObject *parent)
    : QObject(parent)
    , clipboardReader(&ClipboardText::read)
    , m_masters(new KorvaDiscoveredMasterModel(this))
    , m_activity(new KorvaActivityMonitor(this))
{
    m_activity->setTimeout(unattendedAfter);
    connect(m_activity, &KorvaActivityMonitor::changed, this, [this] {
        // The monitor may signal without its awake state having turned; comparing with the
        // remembered value leaves one signal per real change.
        if (m_activity->isAwake() == m_wasAwake)
            return;
        m_wasAwake = m_activity->isAwake();
        Q_EMIT animationsAwakeChanged();
    });
}

KorvaPairingScreenState::~KorvaPairingScreenState()
{
    // Cut by hand because QObject's own destructor disconnects only after this class's members are
    // gone; a client signal in between would run onClientChanged() on destroyed members.
    QObject::disconnect(m_clientSubscription);
    QObject::disconnect(m_clientGone);
}

void KorvaPairingScreenState::setClient(KorvaSatelliteClient *client)
{
    if (m_client == client)
        return;
    // Without this, a replaced client would go on driving the screen beside the new one. On a
    // connection never made it does nothing.
    QObject::disconnect(m_clientSubscription);
    QObject::disconnect(m_clientGone);
    m_client = client;
    // Forgotten so that a new client already waiting for a code counts as entering that state,
    // even if the old one was in it too.
    m_lastState.reset();
    if (client) {
        if (!m_fieldsInitialised) {
            m_fieldsInitialised = true;
            m_ipText = client->masterIpText();
            m_portText = QString::number(client->masterPort());
        }
        m_clientSubscription =
            connect(client, &KorvaSatelliteClient::changed, this, &KorvaPairingScreenState::onClientChanged);
        // Qt clears QPointers before it emits destroyed(), so this call finds m_client null and
        // shows a disconnected screen without masters.
        m_clientGone = connect(client, &QObject::destroyed, this, &KorvaPairingScreenState::onClientChanged);
    }
    // Also run for a null client: it empties the list and announces the client property's change.
    onClientChanged();
}

void KorvaPairingScreenState::setView(QQuickItem *view)
{
    if (m_activity->item() == view)
        return;
    m_activity->setItem(view);
    Q_EMIT viewChanged();
}

void KorvaPairingScreenState::setCovered(bool covered)
{
    if (m_activity->isCovered() == covered)
        return;
    m_activity->setCovered(covered);
    Q_EMIT coveredChanged();
}

void KorvaPairingScreenState::notify()
{
    // The client tells of every change, seen or not (a retry that leaves the same status, a repeated
    // announcement): only what alters the screen keeps its animations going.
    QStringList texts = shownTexts();
    // Rows compare field by field: a new store name counts as a change, the same list announced
    // again does not.
    if (texts != m_shownTexts || m_masters->rows() != m_shownMasters) {
        m_shownTexts = std::move(texts);
        m_shownMasters = m_masters->rows();
        m_activity->noteActivity();
    }
    // Sent even when the snapshot is unchanged, since it leaves out some properties bound to this
    // signal, such as stateName.
    Q_EMIT changed();
}

QStringList KorvaPairingScreenState::shownTexts() const
{
    const auto flag = [](bool value) { return value ? QStringLiteral("1") : QStringLiteral("0"); };
    // Anything newly shown on the screen has to be added here as well, or its changes will not
    // count as activity.
    return {m_ipText,           m_portText,           m_pinText,
            m_payloadText,      flag(m_pinRequested), selectedStoreNameText(),
            formErrorText(),    scanStatusText(),     flag(isBusy()),
            flag(isScanning()), flag(showPinPanel()), revocationMessage(),
            clientNotice(),     statusLabel(),        statusColor().name(QColor::HexArgb),
            flag(dotPulses()),  pinPanelTitle(),      pinPanelExplanation(),
            pinPanelError(),    connectButtonLabel(), scanButtonLabel(),
            badgeTitle(),       badgeSubtitle(),      deviceName(),
            deviceIdShort(),    discoveryPortText()};
}

void KorvaPairingScreenState::setField(QString &field, const QString &text)
{
    // Ends the round trip with QML: a field writing back the text it was just given causes no
    // further changed().
    if (field == text)
        return;
    field = text;
    notify();
}

void KorvaPairingScreenState::onClientChanged()
{
    const SatelliteConnectionState state = connectionState();
    // An empty m_lastState differs from every state, so the first call for a client counts as an
    // entry.
    const bool entered = m_lastState != state;
    // Stored before any signal goes out, so a call back into this method does not see the same
    // entry twice.
    m_lastState = state;
    // Kept once set, whatever the client does next: only the screen's own actions clear it.
    if (state == SatelliteConnectionState::pairingRequired)
        m_pinRequested = true;
    // The code goes to the master that asked for it, whoever started the connection (start-up,
    // --connect, a retry): its address fills the fields the code is sent with.
    if (entered && state == SatelliteConnectionState::pairingRequired &&
        !m_client->masterIpText().isEmpty()) {
        // Done on entry only, so repeated notifications in this state do not overwrite an address
        // being edited.
        m_ipText = m_client->masterIpText();
        m_portText = QString::number(m_client->masterPort());
    }

    // Read before the update, to recognise the step from an empty list to a filled one.
    const bool hadMasters = m_masters->count() > 0;
    m_masters->setMasters(m_client ? m_client->discoveredMasters() : QList<DiscoveredMasterPos>());
    notify();

    // After the rebuild, so that what takes the focus is already shown.
    if (entered && state == SatelliteConnectionState::pairingRequired)
        Q_EMIT focusRequested(QStringLiteral("pin"));
    if (entered && state == SatelliteConnectionState::revoked)
        Q_EMIT focusRequested(QStringLiteral("retry"));
    if (!hadMasters && m_masters->count() > 0)
        Q_EMIT firstMasterFound();
}

SatelliteConnectionState KorvaPairingScreenState::connectionState() const
{
    // No client reads as disconnected. Code that has seen another state, such as revoked or
    // pairingRequired, may therefore use m_client without a null check.
    return m_client ? m_client->state() : SatelliteConnectionState::disconnected;
}

QString KorvaPairingScreenState::revocationMessage() const
{
    return showRevocationBanner() ? m_client->errorMessageText() : QString();
}

QString KorvaPairingScreenState::clientNotice() const
{
    if (!m_client || showRevocationBanner() || connectionState() == SatelliteConnectionState::pairingRequired)
        return {};
    return m_client->errorMessageText().trimmed();
}

QString KorvaPairingScreenState::statusLabel() const
{
    return KorvaPairingTexts::statusLabel(connectionState(), m_client ? m_client->storeName() : QString());
}

QColor KorvaPairingScreenState::statusColor() const
{
    return KorvaPairingTexts::statusColor(connectionState());
}

bool KorvaPairingScreenState::dotPulses() const
{
    return KorvaPairingTexts::statusDotPulses(connectionState());
}

QString KorvaPairingScreenState::pinPanelTitle() const
{
    return KorvaPairingTexts::pinPanelTitle(m_selectedStoreName, m_ipText);
}

QString KorvaPairingScreenState::pinPanelExplanation() const
{
    return KorvaPairingTexts::pinPanelExplanation(
        connectionState(), m_client ? m_client->errorMessageText() : QString(), pinRefused());
}

bool KorvaPairingScreenState::pinRefused() const
{
    // pinPanelExplanation() and pinPanelError() both take this one answer, so they agree on
    // whether the code was refused.
    return m_client && KorvaPairingTexts::pinRefused(connectionState(), m_client->errorCodeText(),
                                                     m_client->errorMessageText(), m_codeSent);
}

QString KorvaPairingScreenState::pinPanelError() const
{
    return KorvaPairingTexts::pinPanelError(m_client ? m_client->errorMessageText() : QString(),
                                            pinRefused());
}

QString KorvaPairingScreenState::connectButtonLabel() const
{
    return KorvaPairingTexts::connectButtonLabel(isBusy());
}

QString KorvaPairingScreenState::scanButtonLabel() const
{
    return KorvaPairingTexts::scanButtonLabel(isScanning());
}

QString KorvaPairingScreenState::initialFocusTarget() const
{
    return initialFocusTarget(connectionState(), showPinPanel(), m_masters->count());
}

QString KorvaPairingScreenState::initialFocusTarget(SatelliteConnectionState state, bool showPinPanel,
                                                    int masterCount)
{
    // The order settles overlaps: a revoked state gives "retry" even with the code panel
    // requested. Disconnected without the panel, three masters give "master" and none gives
    // "scan".
    if (state == SatelliteConnectionState::revoked)
        return QStringLiteral("retry");
    if (showPinPanel)
        return QStringLiteral("pin");
    return masterCount > 0 ? QStringLiteral("master") : QStringLiteral("scan");
}

QString KorvaPairingScreenState::badgeTitle() const
{
    // Falls back on the tv type, as badgeSubtitle() does, so the two lines match without a client.
    return m_client ? m_client->appBadgeTitle() : satelliteAppTypeBadgeTitle(SatelliteAppType::tv);
}

QString KorvaPairingScreenState::badgeSubtitle() const
{
    return KorvaPairingTexts::badgeSubtitle(m_client ? m_client->appType() : SatelliteAppType::tv);
}

QString KorvaPairingScreenState::deviceName() const
{
    return m_client ? m_client->deviceName() : QString();
}

QString KorvaPairingScreenState::deviceIdShort() const
{
    return m_client ? KorvaPairingTexts::shortDeviceId(m_client->deviceId()) : QString();
}

QString KorvaPairingScreenState::discoveryPortText() const
{
    // Without a client this reads "Port 8090", which is the discovery port and not defaultPort,
    // 8089, used to connect.
    return QStringLiteral("Port ") + QString::number(m_client ? m_client->discoveryPort() : 8090);
}
