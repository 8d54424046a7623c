// Coming back to the stored master by itself: a TV that boots faster than the POS after a power cut
// keeps trying the master it is paired with, without taking the pairing screen away from the user.
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QTimer>

#include "bounded_http_exchange.h"
#include "korva_satellite_client.h"
#include "satellite_client_log.h"

bool KorvaSatelliteClient::resumeWanted() const
{
    // Anything but waiting on the pairing screen means someone else decided: the user, the master.
    const bool waiting =
        m_state == SatelliteConnectionState::disconnected || m_state == SatelliteConnectionState::discovering;
    return m_resumingStoredPairing && !m_isDisposed && !m_isDemoMode && !m_reconnectSuppressed && waiting &&
           m_lease && m_lease->isValidAt(now()) && !m_masterIp.value_or(QString()).trimmed().isEmpty();
}

void KorvaSatelliteClient::startResumingStoredPairing()
{
    if (m_isDisposed)
        return;
    // The quiet retries replace the reconnection a failed link may have scheduled: that one would
    // turn the pairing screen busy at every attempt.
    if (m_reconnectTimer)
        m_reconnectTimer->stop();
    m_resumingStoredPairing = true;
    m_resumeAttempts = 0;
    scheduleResumeAttempt();
}

void KorvaSatelliteClient::stopResumingStoredPairing()
{
    m_resumingStoredPairing = false;
    if (m_resumeTimer)
        m_resumeTimer->stop();
}

void KorvaSatelliteClient::scheduleResumeAttempt()
{
    if (!resumeWanted()) {
        stopResumingStoredPairing();
        return;
    }
    if (!m_resumeTimer) {
        m_resumeTimer = new QTimer(this);
        m_resumeTimer->setSingleShot(true);
        connect(m_resumeTimer, &QTimer::timeout, this, [this] {
            resumeAttempt(); // started, not awaited: it checks for disposal itself
        });
    }
    ++m_resumeAttempts;
    m_resumeTimer->start(reconnectBaseDelay * std::clamp(m_resumeAttempts, 1, 3));
}

QCoro::Task<> KorvaSatelliteClient::resumeAttempt()
{
    QPointer<KorvaSatelliteClient> self(this);
    if (!resumeWanted()) {
        stopResumingStoredPairing();
        co_return;
    }
    // A connection running already decides: the user's ends the resuming, ours reschedules it.
    if (m_connectRunning)
        co_return;
    // Asked quietly first: connecting would turn the pairing screen busy at every attempt.
    const QString ip = m_masterIp->trimmed();
    const int port = m_masterPort;
    QNetworkRequest request(QUrl(QStringLiteral("http://%1:%2/api/health").arg(ip).arg(port)));
    const BoundedHttpAnswer answer = co_await BoundedHttp::send(
        m_httpClient, request, QByteArrayLiteral("GET"), {}, failoverProbeTimeout, maxHttpAnswerBytes);
    if (!self || m_isDisposed)
        co_return;
    if (!resumeWanted() || m_masterIp.value_or(QString()).trimmed() != ip || m_masterPort != port) {
        stopResumingStoredPairing();
        co_return;
    }
    if (m_connectRunning)
        co_return;
    if (!answer.isAnswered()) {
        scheduleResumeAttempt();
        co_return;
    }
    co_await resumeConnect(ip, port);
}

void KorvaSatelliteClient::resumeOnAnnouncement(const DiscoveredMasterPos &master)
{
    if (!resumeWanted() || m_connectRunning)
        return;
    const bool sameAddress = master.ip() == m_masterIp->trimmed() && master.port() == m_masterPort;
    // A master that came back on another address (DHCP after the power cut) is known by its hardware id.
    const QString pairedHwid = m_lease->masterHwid().trimmed();
    const bool sameMaster = !pairedHwid.isEmpty() && master.masterHwid().trimmed() == pairedHwid;
    if (!sameAddress && !sameMaster)
        return;
    if (m_resumeTimer)
        m_resumeTimer->stop();
    resumeConnect(master.ip(), int(master.port())); // started, not awaited: it checks for disposal itself
}

QCoro::Task<> KorvaSatelliteClient::resumeConnect(QString ip, int port)
{
    QPointer<KorvaSatelliteClient> self(this);
    logSatelliteClient(QStringLiteral("Stored master %1:%2 answers again, reconnecting").arg(ip).arg(port));
    // Its own call: connectToMaster ends the resuming only for the calls of others.
    m_resumeConnecting = true;
    const bool connected = co_await connectToMaster(ip, port);
    if (!self || m_isDisposed || connected || !m_resumingStoredPairing)
        co_return;
    // Still unreachable, or a refusal: a refusal (code, revocation) leaves the state that ends the retries.
    if (m_reconnectTimer)
        m_reconnectTimer->stop();
    if (m_state == SatelliteConnectionState::disconnected && listeningDiscoveryPort() != 0) {
        // Back to what the screen was doing: listening for masters.
        m_state = SatelliteConnectionState::discovering;
        safeNotifyListeners();
    }
    scheduleResumeAttempt();
}
