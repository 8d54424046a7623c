// The real-time link to the master, reconnection and standby masters.
#include <QNetworkAccessManager>
#include <QTimer>
#include <QUrl>
#include <QWebSocket>

#include <qcoro/qcorowebsocket.h>

#include "bounded_http_exchange.h"
#include "korva_satellite_client.h"
#include "satellite_client_log.h"
#include "utils/json_value_reading.h"

namespace {
/// The host as the client writes it before ":port": an IPv6 address keeps its brackets (QUrl drops them).
QString hostOf(const QUrl &url)
{
    const QString host = url.host().trimmed();
    if (!host.contains(QLatin1Char(':')))
        return host;
    return QLatin1Char('[') + url.host(QUrl::FullyEncoded) + QLatin1Char(']');
}
} // namespace

std::optional<QString> KorvaSatelliteClient::normalizeFailoverUrl(const std::optional<QString> &value)
{
    QString text = value.value_or(QString()).trimmed();
    if (text.isEmpty())
        return std::nullopt;
    if (!text.startsWith(QStringLiteral("http://")) && !text.startsWith(QStringLiteral("https://")))
        text.prepend(QStringLiteral("http://"));
    const QUrl url(text, QUrl::StrictMode);
    const QString host = hostOf(url);
    if (!url.isValid() || host.isEmpty())
        return std::nullopt;
    const int port = url.port(8089);
    // An explicit port 0 gets through QUrl's own parsing but cannot be connected to, so it is
    // refused here.
    if (port < 1 || port > 65535)
        return std::nullopt;
    return url.scheme() + QStringLiteral("://") + host + QLatin1Char(':') + QString::number(port);
}

// Takes the announced standby as the current one. Null, a missing value or text that does not
// normalize withdraws the previous announcement, because the result is then nullopt.
void KorvaSatelliteClient::applyStandbyAnnouncement(const QJsonValue &value)
{
    const std::optional<QString> normalized = normalizeFailoverUrl(
        value.isNull() || value.isUndefined() ? std::nullopt
                                              : std::optional<QString>(value.toVariant().toString()));
    // Just the previously announced address leaves the list; standbys that came from elsewhere
    // stay. If A was announced and B now replaces it, A goes and B is appended. When the same
    // address is announced again, nothing is removed and the contains() test below prevents a
    // duplicate.
    if (m_standbyUrl && m_standbyUrl != normalized)
        m_standbyUrls.removeAll(*m_standbyUrl);
    m_standbyUrl = normalized;
    if (normalized && !m_standbyUrls.contains(*normalized))
        m_standbyUrls.append(*normalized);
}

// Filters the manifest down to usable assets, then lets the cache fetch them without holding up
// the caller. Without a usable asset, a master address or a cache there is nothing to start.
void KorvaSatelliteClient::syncMediaManifestInBackground(const QJsonArray &manifest)
{
    QList<MediaAssetRef> assets;
    for (const QJsonValue &value : manifest) {
        if (!value.isObject())
            continue;
        const MediaAssetRef asset = MediaAssetRef::fromJson(value.toObject());
        if (asset.isUsable())
            assets.append(asset);
    }
    const QString baseUrl = masterBaseUrl().value_or(QString());
    if (assets.isEmpty() || baseUrl.isEmpty() || !m_mediaCache)
        return;
    // Started, not awaited. Everything the coroutine needs is passed by value; it checks that the
    // client outlived the sync.
    [](QPointer<KorvaSatelliteClient> self, QPointer<KorvaMediaCacheService> cache,
       QList<MediaAssetRef> assets, KorvaMediaCacheService::Headers headers,
       QString baseUrl) -> QCoro::Task<> {
        // The revision is noted before the sync and compared afterwards, so a sync that changed
        // nothing in the cache causes no redraw. Both QPointers are tested again after the await,
        // since either object may have been destroyed while it was suspended.
        const quint64 before = cache->revision();
        const int present =
            co_await cache->syncManifest(std::move(assets), std::move(headers), std::move(baseUrl));
        if (present <= 0 || !self || self->m_isDisposed || !cache || cache->revision() == before)
            co_return; // nothing the screens would show differently
        // The screens resolve their media again and find the local files. In a later turn: with every
        // file cached the sync ends at once, inside the handler of the snapshot or event that brought it.
        QTimer::singleShot(0, self, [self] {
            if (self && !self->m_isDisposed)
                self->safeNotifyListeners();
        });
    }(this, m_mediaCache, std::move(assets), authHeaders(false), baseUrl);
}

// ---- the link ------------------------------------------------------------------------------------

std::optional<QString> KorvaSatelliteClient::masterBaseUrl() const
{
    // The address goes in unchanged, so an IPv6 master has to be stored with its brackets, as
    // hostOf() returns it. nullopt means that no master is known yet, and callers treat that as a
    // reason to send no HTTP request.
    const QString ip = m_masterIp.value_or(QString()).trimmed();
    if (ip.isEmpty())
        return std::nullopt;
    return QStringLiteral("http://") + ip + QLatin1Char(':') + QString::number(m_masterPort);
}

// Opens the link and returns true once the socket is connected and wired up. The generation is the
// caller's ticket: if m_connectGeneration has moved on by the time the socket opens, a newer
// connection attempt has taken over and this socket is thrown away. The client's state is left for
// the caller to set.
QCoro::Task<bool> KorvaSatelliteClient::openWebSocket(QString ip, int port, quint64 generation)
{
    QPointer<KorvaSatelliteClient> self(this);
    // One link at a time: whatever was open before goes first.
    closeWebSocketOnly();
    QUrl url;
    url.setScheme(QStringLiteral("ws"));
    url.setHost(ip);
    url.setPort(port);
    url.setPath(QStringLiteral("/ws"));
    // Values encoded as an HTML form: a space becomes "+".
    const auto formValue = [](const QString &value) {
        // Spaces are exempted from the percent-encoding and then turned into "+", while a real
        // plus has already become "%2B", so the two cannot be confused: "Bar 1+2" becomes
        // "Bar+1%2B2". Encoding "&" and "=" also keeps a device name from splitting into extra
        // fields.
        return QString::fromLatin1(QUrl::toPercentEncoding(value, " "))
            .replace(QLatin1Char(' '), QLatin1Char('+'));
    };
    QString query = QStringLiteral("token=") + formValue(m_leaseToken.value_or(QString())) +
                    QStringLiteral("&app_type=") + formValue(appTypeCode()) + QStringLiteral("&device_id=") +
                    formValue(m_deviceId) + QStringLiteral("&device_name=") + formValue(m_deviceName);
    if (m_stationFilter && !m_stationFilter->isEmpty())
        query += QStringLiteral("&station_filter=") + formValue(*m_stationFilter);
    url.setQuery(query, QUrl::StrictMode);

    auto *socket = new QWebSocket(QString(), QWebSocketProtocol::VersionLatest, this);
    // A message beyond this is refused by the socket, which then closes: the reconnection takes over.
    socket->setMaxAllowedIncomingMessageSize(quint64(maxLinkMessageBytes));
    socket->setMaxAllowedIncomingFrameSize(quint64(maxLinkMessageBytes));
    // The socket is a child of the client and dies with it, so after the await it may be gone. The
    // guard lets discard() work in that case too.
    QPointer<QWebSocket> guard(socket);
    const auto discard = [&guard] {
        if (guard) {
            guard->abort();
            guard->deleteLater();
        }
    };
    const bool opened = co_await qCoro(socket).open(url, webSocketOpenTimeout);
    // The test of self has to come first: if the client was destroyed during the await, reading
    // any member would touch freed memory. The socket is not yet in m_webSocket at this point, so
    // nothing else would clean it up.
    if (!self || m_isDisposed || m_connectGeneration != generation) {
        discard();
        co_return false;
    }
    if (!opened || !guard || guard->state() != QAbstractSocket::ConnectedState) {
        // Never log the address: its query carries the lease token.
        logSatelliteClient(QStringLiteral("WebSocket connect failed: ") +
                           (guard ? guard->errorString() : QStringLiteral("closed")));
        discard();
        co_return false;
    }

    // Closed a second time because another link may have been installed while this one was
    // opening. Overwriting m_webSocket without this would leave the older socket open and still
    // delivering messages.
    closeWebSocketOnly();
    m_webSocket = socket;
    startHeartbeat();
    m_linkSubscription =
        connect(socket, &QWebSocket::textMessageReceived, this, &KorvaSatelliteClient::handleWsMessage);
    // The end of the link, or its first error, closes it for good.
    connect(socket, &QWebSocket::disconnected, this, [this, socket] {
        // A late signal from a socket that has since been replaced must not bring down the current
        // link. handleWsClosed() cuts the remaining connections of the socket, so an error
        // followed by a disconnect schedules one reconnection rather than two.
        if (socket == m_webSocket)
            handleWsClosed();
    });
    connect(socket, QOverload<QAbstractSocket::SocketError>::of(&QWebSocket::error), this, [this, socket] {
        if (socket != m_webSocket)
            return;
        logSatelliteClient(QStringLiteral("WebSocket error: ") + socket->errorString());
        handleWsClosed();
    });
    co_return true;
}

// Returns true when the socket took the whole message. The byte count it reports is compared with
// the UTF-8 size, not the QString length: "é" is one character but two bytes. False also covers a
// missing or unconnected link, and nothing is queued for later.
bool KorvaSatelliteClient::sendOnLink(const OrderedJsonObject &message)
{
    if (!m_webSocket || m_webSocket->state() != QAbstractSocket::ConnectedState)
        return false;
    const QString text = QString::fromUtf8(message.toJson());
    return m_webSocket->sendTextMessage(text) == text.toUtf8().size();
}

void KorvaSatelliteClient::startHeartbeat()
{
    if (!m_heartbeatTimer) {
        m_heartbeatTimer = new QTimer(this);
        connect(m_heartbeatTimer, &QTimer::timeout, this, &KorvaSatelliteClient::heartbeatTick);
    }
    m_heartbeatTimer->stop();
    // A new link starts with a fresh pong time. Otherwise the first tick would measure against the
    // last pong of the previous link and could drop the new one at once.
    notePong();
    m_heartbeatTimer->start(heartbeatInterval);
}

// Records the same moment on two clocks: the wall clock for a readable time, the monotonic one for
// measuring. Opening a link also passes through here, so the silence is counted from the opening
// until something is heard.
void KorvaSatelliteClient::notePong()
{
    m_lastPongAt = now();
    m_lastPongElapsedMs = m_monotonicClock();
    m_lastHeardMs = m_lastPongElapsedMs;
}

bool KorvaSatelliteClient::isReconnecting() const
{
    const bool linkDown = m_state == SatelliteConnectionState::disconnected ||
                          m_state == SatelliteConnectionState::authenticating;
    // The attempt count rises with the first scheduled reconnection and falls back to 0 once connected.
    return !m_isDisposed && !m_reconnectSuppressed && !m_isDemoMode && m_lease && linkDown &&
           m_reconnectAttempts > 0;
}

std::optional<qint64> KorvaSatelliteClient::millisecondsSinceHeard() const
{
    if (!m_lastHeardMs)
        return std::nullopt;
    return m_monotonicClock() - *m_lastHeardMs;
}

// Either sends a PING or, when the last pong is older than heartbeatTimeout, gives the link up. An
// age exactly equal to the limit still counts as alive. Ticks outside the connected state do
// nothing, so a handshake in progress is not judged by its pongs.
void KorvaSatelliteClient::heartbeatTick()
{
    if (m_isDisposed || !m_webSocket || m_state != SatelliteConnectionState::connected)
        return;
    // Measured on the monotonic clock: a step of the wall clock (NTP on a box without a real-time
    // clock) must not drop the link.
    if (!m_lastPongElapsedMs || m_monotonicClock() - *m_lastPongElapsedMs <= heartbeatTimeout.count()) {
        OrderedJsonObject ping;
        ping.insert(QStringLiteral("event"), QStringLiteral("PING"))
            .insert(QStringLiteral("device_id"), m_deviceId)
            .insert(QStringLiteral("app_type"), appTypeCode())
            .insert(QStringLiteral("timestamp"), JsonValueReading::toLocalIsoText(now()));
        // A PING that cannot be sent shows a dead link right away, without waiting for the pong
        // timeout.
        if (!sendOnLink(ping))
            handleWsClosed();
        return;
    }
    logSatelliteClient(QStringLiteral("Heartbeat timeout — scheduling reconnect"));
    // closeWebSocketOnly() cuts the socket's signals first, so handleWsClosed() will not run for
    // this closure. The state change, the reconnection and the notification therefore have to be
    // done here.
    closeWebSocketOnly();
    m_state = SatelliteConnectionState::disconnected;
    // Scheduled before the listeners hear of it: they see a client that is already reconnecting.
    scheduleReconnect();
    safeNotifyListeners();
}

// Handles a link that ended by itself, as opposed to one closed on purpose through
// closeWebSocketOnly(). The socket is released in every case but disposal; whether a reconnection
// follows depends on the checks below.
void KorvaSatelliteClient::handleWsClosed()
{
    if (m_isDisposed)
        return;
    if (m_heartbeatTimer)
        m_heartbeatTimer->stop();
    QObject::disconnect(m_linkSubscription);
    if (m_webSocket) {
        QObject::disconnect(m_webSocket, nullptr, this, nullptr);
        // This runs inside a signal of that very socket, so it must be deleted later, from the
        // event loop, and not on the spot.
        m_webSocket->deleteLater();
        m_webSocket = nullptr;
    }
    if (m_reconnectSuppressed)
        return;
    // In these two states the same lease would be turned down again, so the state is kept and no
    // retry is scheduled.
    if (m_state == SatelliteConnectionState::revoked || m_state == SatelliteConnectionState::pairingRequired)
        return;
    m_state = SatelliteConnectionState::disconnected;
    // Scheduled before the listeners hear of it: they see a client that is already reconnecting.
    scheduleReconnect();
    safeNotifyListeners();
}

// Leaves m_state and the reconnection timer alone, so callers decide what the closure means. It
// can be called with no link open.
void KorvaSatelliteClient::closeWebSocketOnly()
{
    if (m_heartbeatTimer)
        m_heartbeatTimer->stop();
    // The subscription goes first, so that closing reports nothing.
    QObject::disconnect(m_linkSubscription);
    if (QWebSocket *socket = m_webSocket) {
        // Cleared before close(), so that code reached from the closing already sees no current
        // link.
        m_webSocket = nullptr;
        QObject::disconnect(socket, nullptr, this, nullptr);
        socket->close();
        socket->deleteLater();
    }
}

// Gives the whole delay the timer was started with, not the time that remains, and nullopt when no
// retry is waiting.
std::optional<std::chrono::milliseconds> KorvaSatelliteClient::pendingReconnectDelay() const
{
    if (!m_reconnectTimer || !m_reconnectTimer->isActive())
        return std::nullopt;
    return std::chrono::milliseconds(m_reconnectTimer->interval());
}

// Arms the single retry timer, replacing a retry that was already waiting. Without a master
// address the attempt is not counted, since there is nobody to call.
void KorvaSatelliteClient::scheduleReconnect()
{
    if (m_isDisposed || m_reconnectSuppressed || m_state == SatelliteConnectionState::revoked ||
        m_state == SatelliteConnectionState::pairingRequired)
        return;
    const QString ip = m_masterIp.value_or(QString()).trimmed();
    if (ip.isEmpty())
        return;
    if (!m_reconnectTimer) {
        m_reconnectTimer = new QTimer(this);
        m_reconnectTimer->setSingleShot(true);
    }
    m_reconnectTimer->stop();
    // The old handler holds the address of an earlier call. Left connected, handlers would pile up
    // on the reused timer and one timeout would start several reconnections.
    QObject::disconnect(m_reconnectTimer, &QTimer::timeout, this, nullptr);
    ++m_reconnectAttempts;
    // The delay grows with the attempts and stops at three times the base: one, two, three, then
    // three again for the fourth attempt and beyond.
    m_reconnectTimer->setInterval(reconnectBaseDelay * std::clamp(m_reconnectAttempts, 1, 3));
    connect(m_reconnectTimer, &QTimer::timeout, this, [this, ip] {
        reconnectNow(ip); // started, not awaited: it checks for disposal itself
    });
    m_reconnectTimer->start();
}

// One retry: the known master first, then the standbys, then another scheduled retry. After each
// await it asks again whether to go on, because the client may have been disposed of, connected or
// told to stop in the meantime.
QCoro::Task<> KorvaSatelliteClient::reconnectNow(QString ip)
{
    QPointer<KorvaSatelliteClient> self(this);
    const auto stopped = [&] {
        return !self || m_isDisposed || m_reconnectSuppressed ||
               m_state == SatelliteConnectionState::connected;
    };
    // A connection the user started meanwhile takes precedence over this retry.
    if (stopped() || m_connectRunning)
        co_return;
    if (co_await connectToMaster(ip, m_masterPort))
        co_return;
    if (stopped())
        co_return;
    // The first retry addresses the known master alone, so a brief cut does not move the device to
    // a standby. From the second attempt on, the standbys are tried as well.
    if (m_reconnectAttempts > 1 && !m_standbyUrls.isEmpty()) {
        if (co_await tryFailoverToStandby())
            co_return;
        if (stopped())
            co_return;
    }
    // A connection attempt may have ended in another state, such as revoked or pairing required.
    // Then the retries stop here.
    if (m_state == SatelliteConnectionState::disconnected)
        scheduleReconnect();
}

// ---- requests to the master after authentication -------------------------------------------------

QCoro::Task<KorvaSatelliteClient::MasterAnswer>
KorvaSatelliteClient::getFromMaster(QString url, std::chrono::milliseconds timeout)
{
    QPointer<KorvaSatelliteClient> self(this);
    QNetworkRequest request{QUrl(url)};
    for (const auto &[name, value] : authHeaders())
        request.setRawHeader(name, value);
    const BoundedHttpAnswer answer = co_await BoundedHttp::send(
        m_httpClient, request, QByteArrayLiteral("GET"), {}, timeout, maxHttpAnswerBytes);
    if (!self || m_isDisposed)
        co_return MasterAnswer{};
    // Status 0 stands for no answer and the error text says why. For statuses other than 200 an
    // unreadable body becomes an empty object, so callers can look for an error code without a
    // further check.
    if (!answer.isAnswered())
        co_return MasterAnswer{.error = answer.error};
    const std::optional<QJsonObject> body = decodeObject(answer.body);
    // A 200 that is not a JSON object did not arrive as sent: it counts as no answer.
    if (answer.status == 200 && !body)
        co_return MasterAnswer{.error = QStringLiteral("unreadable answer")};
    co_return MasterAnswer{answer.status, body.value_or(QJsonObject()), {}};
}

// Probes the standbys in list order and moves to the first that is usable. True means that the
// search is over: connected, or staying with a standby that needs the user. Every exit with the
// client still alive has to clear m_failoverInProgress, or later failovers would return at the
// first check.
QCoro::Task<bool> KorvaSatelliteClient::tryFailoverToStandby()
{
    if (m_isDisposed || m_standbyUrls.isEmpty() || m_failoverInProgress)
        co_return false;
    QPointer<KorvaSatelliteClient> self(this);
    m_failoverInProgress = true;
    const std::optional<QString> previousIp = m_masterIp;
    const int previousPort = m_masterPort;
    const QString currentBase = masterBaseUrl().value_or(QString()).toLower();
    const auto errorCodeOf = [](const QJsonObject &body) {
        return JsonValueReading::readText(body, QLatin1StringView("error_code")).toUpper();
    };

    // A copy, because an announcement handled during one of the awaits can change m_standbyUrls
    // under the loop.
    const QStringList candidates = m_standbyUrls;
    for (const QString &candidate : candidates) {
        if (!self || m_isDisposed) {
            if (self)
                m_failoverInProgress = false;
            co_return false;
        }
        if (candidate.toLower() == currentBase)
            continue;
        const QUrl url(candidate);
        const QString host = hostOf(url);
        if (!url.isValid() || host.isEmpty())
            continue;
        const int port = url.port(8089);

        // Reachable means that the answer looks like a master's; confirmed means that it also
        // accepted the request with a 200. A 401 with INVALID_LEASE on both probes gives reachable
        // alone: a connection is tried, but its failure sends the search to the next candidate. A
        // 404 on both skips the candidate.
        bool reachable = false;
        bool confirmed = false;
        std::optional<QJsonObject> snapshot;
        const MasterAnswer first =
            co_await getFromMaster(candidate + QStringLiteral("/api/snapshot"), failoverProbeTimeout);
        if (!self || m_isDisposed) {
            if (self)
                m_failoverInProgress = false;
            co_return false;
        }
        if (first.status == 200) {
            reachable = confirmed = true;
            const QJsonValue kept = first.body.value(QLatin1StringView("snapshot"));
            if (kept.isObject())
                snapshot = kept.toObject();
        } else if (first.status == 401 && (errorCodeOf(first.body) == u"INVALID_LEASE" ||
                                           errorCodeOf(first.body) == u"MISSING_TOKEN")) {
            reachable = true;
        }
        if (first.status != 200) {
            const MasterAnswer second =
                co_await getFromMaster(candidate + QStringLiteral("/api/tv/board"), failoverProbeTimeout);
            if (!self || m_isDisposed) {
                if (self)
                    m_failoverInProgress = false;
                co_return false;
            }
            const QString code = errorCodeOf(second.body);
            if (second.status == 200)
                reachable = confirmed = true;
            else if (second.status == 401 &&
                     (code == u"TV_TOKEN_REQUIRED" || code == u"INVALID_LEASE" || code == u"MISSING_TOKEN"))
                reachable = true;
        }
        if (!reachable)
            continue;

        // Applied before the master address changes, so an unreadable snapshot leaves the previous
        // master in place.
        if (snapshot) {
            try {
                applySnapshot(*snapshot);
            } catch (const std::exception &error) {
                // The standby's snapshot is unreadable: stop here, as on any failure inside the loop.
                logSatelliteClient(QStringLiteral("Failover snapshot failed: ") +
                                   QString::fromUtf8(error.what()));
                m_failoverInProgress = false;
                co_return false;
            }
        }
        m_masterIp = host;
        m_masterPort = port;
        co_await persistConnectionState();
        if (!self || m_isDisposed) {
            if (self)
                m_failoverInProgress = false;
            co_return false;
        }
        const bool connected = co_await connectToMaster(host, port);
        if (!self || m_isDisposed) {
            if (self)
                m_failoverInProgress = false;
            co_return false;
        }
        if (connected) {
            m_failoverInProgress = false;
            co_return true;
        }
        const QString error = m_errorCode.value_or(QString());
        // Just a confirmed standby is kept after a failed connection, and not when the failure was
        // a network error or a timeout. The true returned here also makes reconnectNow() end
        // without scheduling another retry.
        if (confirmed && error != u"NETWORK_ERROR" && error != u"TIMEOUT") {
            // The standby answers but wants something of the user (a pairing code): stay with it.
            m_masterIp = host;
            m_masterPort = port;
            co_await persistConnectionState();
            if (!self)
                co_return false;
            safeNotifyListeners();
            m_failoverInProgress = false;
            co_return true;
        }
        // The next candidate, or the caller after the last one, starts again from the master that
        // was set before the failover.
        m_masterIp = previousIp;
        m_masterPort = previousPort;
    }
    m_failoverInProgress = false;
    co_return false;
}

// Asks over HTTP first and falls back to the link when there is no master address, no answer, an
// unreadable snapshot or a status such as 500. A 401 or 403 ends the refresh instead, because the
// lease has to be dealt with first.
QCoro::Task<> KorvaSatelliteClient::refreshSnapshot()
{
    if (m_isDisposed)
        co_return;
    if (m_isDemoMode) {
        safeNotifyListeners();
        co_return;
    }
    QPointer<KorvaSatelliteClient> self(this);
    const std::optional<QString> base = masterBaseUrl();
    if (base) {
        const MasterAnswer answer =
            co_await getFromMaster(*base + QStringLiteral("/api/snapshot"), snapshotTimeout);
        if (!self || m_isDisposed)
            co_return;
        if (answer.status == 200) {
            const QJsonValue wrapped = answer.body.value(QLatin1StringView("snapshot"));
            try {
                // Both shapes are accepted: the snapshot under a "snapshot" key, or the body
                // itself being the snapshot.
                applySnapshot(wrapped.isObject() ? wrapped.toObject() : answer.body);
                safeNotifyListeners();
                co_return;
            } catch (const std::exception &error) {
                logSatelliteClient(QStringLiteral("HTTP snapshot refresh failed: ") +
                                   QString::fromUtf8(error.what()));
            }
        } else if (answer.status == 401 || answer.status == 403) {
            co_await handleAuthRejection(answer.body, answer.status);
            co_return;
        } else if (answer.status == 0) {
            logSatelliteClient(QStringLiteral("HTTP snapshot refresh failed: ") + answer.error);
        }
    }
    // Over the link instead: the master answers with a SNAPSHOT_SYNC event.
    OrderedJsonObject request;
    request.insert(QStringLiteral("event"), QStringLiteral("SNAPSHOT_SYNC"))
        .insert(QStringLiteral("device_id"), m_deviceId)
        .insert(QStringLiteral("timestamp"), JsonValueReading::toLocalIsoText(now()));
    sendOnLink(request);
}
