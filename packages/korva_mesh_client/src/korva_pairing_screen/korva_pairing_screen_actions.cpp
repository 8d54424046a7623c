// What the pairing screen's controls do. Each ends in one call on the client and waits for it; after
// every wait the screen may be gone (the board replaced it), so nothing is touched then.
#include <QLoggingCategory>

#include "korva_pairing_screen_state.h"
#include "korva_pairing_texts.h"

namespace {

Q_LOGGING_CATEGORY(lcPairingScreen, "korva.pairing")

/// Leaves a started action running; a failure only reaches the log (never with a code or token in it).
void leaveRunning(QCoro::Task<> &&task, const char *action)
{
    // A QCoro task starts at once, so the action has already run up to its first wait when it gets
    // here, and letting go of the task does not cancel it.
    std::move(task).then([] {},
                         [action](const std::exception &error) {
                             // The handler keeps the pointer, not the text: the name must outlive
                             // the task, as a string literal does.
                             qCDebug(lcPairingScreen).noquote()
                                 << "[KorvaPairingScreen]" << action << "failed:" << error.what();
                         });
}

bool looksLikePayload(const QString &ip)
{
    return ip.startsWith(QLatin1Char('{')) || ip.toLower().startsWith(QLatin1StringView("korva://")) ||
           ip.contains(QLatin1Char(':'));
}

} // namespace

// ---- helpers --------------------------------------------------------------------------------------

void KorvaPairingScreenState::fillFromPayload(const PairingPayload &payload, bool takeStoreName)
{
    m_ipText = payload.host;
    m_portText = QString::number(payload.port);
    // A payload without a code leaves the one already typed in its field.
    if (payload.pairingCode)
        m_pinText = *payload.pairingCode;
    if (takeStoreName && payload.storeName)
        m_selectedStoreName = payload.storeName;
}

void KorvaPairingScreenState::setFormError(std::optional<QString> message)
{
    m_formError = std::move(message);
}

bool KorvaPairingScreenState::startConnecting(const std::optional<QString> &code)
{
    // A code made of blanks counts as none. pinRefused() reads this flag, so it has to be set
    // before the client is asked to connect.
    const bool sent = code.has_value() && !code->trimmed().isEmpty();
    const bool changed = sent != m_codeSent;
    m_codeSent = sent;
    return changed;
}

std::optional<QString> KorvaPairingScreenState::typedPinCode() const
{
    const QString code = m_pinText.trimmed();
    return code.isEmpty() ? std::nullopt : std::optional<QString>(code);
}

std::optional<int> KorvaPairingScreenState::typedPort() const
{
    bool ok = false;
    // Base 10 is explicit, so "010" is 10 and "0x1F" is unreadable. The range is not looked at:
    // "70000" comes back as 70000.
    const int port = m_portText.trimmed().toInt(&ok, 10);
    return ok ? std::optional<int>(port) : std::nullopt;
}

// ---- QML entry points -----------------------------------------------------------------------------

void KorvaPairingScreenState::submitManualConnection(bool requirePin)
{
    leaveRunning(submitManualConnectionTask(requirePin), "Connection");
}

void KorvaPairingScreenState::connectToDiscovered(const QString &key)
{
    leaveRunning(connectToDiscoveredTask(key), "Connection to a discovered master");
}

void KorvaPairingScreenState::runSubnetScan()
{
    leaveRunning(runSubnetScanTask(), "Subnet scan");
}

void KorvaPairingScreenState::retryCurrentMaster()
{
    leaveRunning(retryCurrentMasterTask(), "Retry");
}

void KorvaPairingScreenState::resetAndSearchAgain()
{
    leaveRunning(resetAndSearchAgainTask(), "Change of master");
}

// ---- actions --------------------------------------------------------------------------------------

QCoro::Task<> KorvaPairingScreenState::submitManualConnectionTask(bool requirePin)
{
    QPointer<KorvaSatelliteClient> client = m_client;
    // A submit key pressed again while connecting would start a second connection.
    if (!client || isBusy())
        co_return;

    // A pasted pairing code wins over the address fields, which it overwrites.
    const QString payloadText = m_payloadText.trimmed();
    // With requirePin the payload field is passed over, so text left in it cannot replace the
    // address and the code just typed.
    if (!requirePin && !payloadText.isEmpty()) {
        const std::optional<PairingPayload> payload = KorvaSatelliteClient::parsePairingPayload(payloadText);
        if (!payload) {
            // A payload field that cannot be read ends the attempt; the address fields are not
            // tried in its place.
            setFormError(KorvaPairingTexts::invalidPayload);
            notify();
            co_return;
        }
        setFormError(std::nullopt);
        fillFromPayload(*payload, true);
        // Judged by the payload's own code, not by the code field, because the client is given the
        // payload text alone.
        startConnecting(payload->pairingCode);
        notify();
        co_await client->connectFromPairingPayload(payloadText);
        co_return;
    }

    // An address field holding a whole pairing code ("192.168.1.42:8089", JSON, a link) is read as one.
    const QString ip = m_ipText.trimmed();
    if (!requirePin && looksLikePayload(ip)) {
        // Unlike the payload field, an address that fails to parse here is not an error: it goes
        // on below as a plain address.
        if (const std::optional<PairingPayload> payload = KorvaSatelliteClient::parsePairingPayload(ip)) {
            setFormError(std::nullopt);
            fillFromPayload(*payload, false);
            startConnecting(payload->pairingCode);
            notify();
            // The local copy still holds the whole text, although fillFromPayload() has cut the
            // field down to the host.
            co_await client->connectFromPairingPayload(ip);
            co_return;
        }
    }

    // An empty or unreadable port becomes 8089, so "abc" uses the default, while "70000" is a
    // number and is refused below.
    const int port = typedPort().value_or(defaultPort);
    const std::optional<QString> code = typedPinCode();
    if (ip.isEmpty()) {
        setFormError(KorvaPairingTexts::missingIp);
    } else if (port < 1 || port > 65535) {
        setFormError(KorvaPairingTexts::portOutOfRange);
    } else if (requirePin && code.value_or(QString()).size() != 6) {
        // Exactly six characters after trimming: "12345" and "1234567" both end here.
        setFormError(KorvaPairingTexts::pinIncomplete);
        notify();
        Q_EMIT focusRequested(QStringLiteral("pin"));
        co_return;
    } else {
        setFormError(std::nullopt);
        startConnecting(code);
        notify();
        co_await client->connectToMaster(ip, port, code);
        co_return;
    }
    // Reached only with a missing address or a port out of range; the other branches have notified
    // and returned.
    notify();
}

void KorvaPairingScreenState::pastePairingPayload()
{
    if (!m_client || isBusy())
        return;
    // An unset reader counts as an empty clipboard; calling an empty std::function would throw.
    const std::optional<QString> clipboard = clipboardReader ? clipboardReader() : std::optional<QString>();
    const QString text = clipboard.value_or(QString()).trimmed();
    if (text.isEmpty()) {
        setFormError(KorvaPairingTexts::clipboardEmpty);
    } else {
        // Kept even when it does not parse, so the pasted text stays in its field beside the
        // error.
        m_payloadText = text;
        if (const std::optional<PairingPayload> payload = KorvaSatelliteClient::parsePairingPayload(text)) {
            setFormError(std::nullopt);
            fillFromPayload(*payload, true);
        } else {
            setFormError(KorvaPairingTexts::unrecognisedPaste);
        }
    }
    // Pasting never connects: the connect button confirms.
    notify();
}

QCoro::Task<> KorvaPairingScreenState::connectToDiscoveredTask(QString key)
{
    QPointer<KorvaSatelliteClient> client = m_client;
    // Looked up by key because the list may have changed since the card was drawn; a master that
    // has gone makes the call do nothing.
    const std::optional<KorvaDiscoveredMasterModel::Row> master = m_masters->rowWithKey(key);
    if (!client || !master || isBusy())
        co_return;

    setFormError(std::nullopt);
    // The fields take the card's address before the code is asked for, since the code panel's
    // submit connects to whatever they hold.
    m_ipText = master->ip;
    m_portText = QString::number(master->port);
    m_selectedStoreName = master->storeName;
    notify();

    const std::optional<QString> code = typedPinCode();
    if (master->pairingCodeRequired && code.value_or(QString()).size() < 6) {
        // Set and notified before the focus request, so that showPinPanel() is already true when
        // the code field is to take it.
        m_pinRequested = true;
        notify();
        Q_EMIT focusRequested(QStringLiteral("pin"));
        co_return;
    }
    // The fields were announced above; only a change of the code flag needs telling again.
    if (startConnecting(code))
        notify();
    co_await client->connectToMaster(master->ip, master->port, code);
}

QCoro::Task<> KorvaPairingScreenState::runSubnetScanTask()
{
    QPointer<KorvaSatelliteClient> client = m_client;
    if (!client || client->isScanningSubnet() || isBusy())
        co_return;
    setFormError(std::nullopt);
    m_scanStatus = KorvaPairingTexts::scanRunning;
    notify();

    // Turns null if the screen is destroyed during the scan, which a bare this could not reveal.
    QPointer<KorvaPairingScreenState> self(this);
    const QList<DiscoveredMasterPos> found = co_await client->scanLocalSubnet();
    if (!self)
        co_return;
    // Only the number is used: the cards come from the client's own list, through
    // onClientChanged().
    m_scanStatus = KorvaPairingTexts::scanResult(found.size());
    notify();
}

QCoro::Task<> KorvaPairingScreenState::retryCurrentMasterTask()
{
    QPointer<KorvaSatelliteClient> client = m_client;
    if (!client || isBusy())
        co_return;
    QString address = m_ipText.trimmed();
    if (address.isEmpty())
        address = client->masterIpText();
    if (address.isEmpty()) {
        co_await client->startDiscovery();
        co_return;
    }
    if (startConnecting(typedPinCode()))
        notify();
    // The port falls back on the client's, not on defaultPort as in a manual submit: with an empty
    // field and a client set to 9000, 9000 is used.
    co_await client->connectToMaster(address, typedPort().value_or(client->masterPort()), typedPinCode());
}

QCoro::Task<> KorvaPairingScreenState::resetAndSearchAgainTask()
{
    QPointer<KorvaSatelliteClient> client = m_client;
    // Not held back by isBusy(), unlike the other actions.
    if (!client)
        co_return;
    // Has to be cleared here: onClientChanged() only ever raises it, so the code panel would
    // otherwise outlast the disconnection. The address and port fields keep their text.
    m_pinRequested = false;
    m_codeSent = false;
    m_formError.reset();
    m_scanStatus.reset();
    m_selectedStoreName.reset();
    m_pinText.clear();
    m_payloadText.clear();
    notify();

    QPointer<KorvaPairingScreenState> self(this);
    co_await client->disconnect();
    // Either object may have gone during the disconnection, so both are checked before discovery
    // starts.
    if (!self || !client)
        co_return;
    co_await client->startDiscovery();
}

void KorvaPairingScreenState::refreshDiscovery()
{
    if (!m_client || isBusy())
        return;
    // Not waited for: the cards follow the client's notifications.
    leaveRunning(m_client->startDiscovery(), "Discovery");
}

void KorvaPairingScreenState::cancelPinPanel()
{
    if (isBusy())
        return;
    m_pinRequested = false;
    m_codeSent = false;
    m_pinText.clear();
    m_formError.reset();
    notify();
}

void KorvaPairingScreenState::enterDemo()
{
    if (m_client && !isBusy())
        m_client->enterDemoMode();
}
