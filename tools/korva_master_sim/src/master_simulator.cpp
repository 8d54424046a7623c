/*
 * Plays a POS master on one TCP port: HTTP requests are answered here and WebSocket upgrades are
 * passed on to become live links. A request goes from onReadyRead() through an optional scripted
 * fault to route(), and its answer leaves through send(), which also acts out broken connections.
 * Signed lease tokens tie the parts together: authenticate() issues them, and the other routes,
 * except health, and the link check them. The simulated kitchen raises events that are broadcast
 * to the open links, while its orders are read for snapshots and the board. Timers add the UDP
 * announcements and the master's own PINGs.
 */
#include "master_simulator.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QMessageAuthenticationCode>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QUdpSocket>
#include <QWebSocket>
#include <QWebSocketServer>

#ifdef Q_OS_UNIX
#include <sys/socket.h>
#endif

#include "kitchen_traffic_generator.h"
#include "media_fixtures.h"
#include "models/satellite_mesh_models.h"
#include "simulated_kitchen.h"
#include "simulated_restaurant.h"

namespace {

QByteArray toJson(const QJsonObject &object)
{
    return QJsonDocument(object).toJson(QJsonDocument::Compact);
}

// Builds the error answer shared by the routes: a JSON body with a machine-readable error_code and
// a message, which may be empty.
HttpResponse refusal(int status, const QString &code, const QString &message)
{
    return HttpResponse::json(
        status, toJson({{QStringLiteral("error_code"), code}, {QStringLiteral("message"), message}}));
}

// An absent header or another scheme gives an empty string, which callers treat as a missing
// token. The prefix is seven characters with its space, so "Bearer abc" yields "abc".
QString bearerToken(const HttpRequest &request)
{
    const QByteArray authorization = request.header("Authorization");
    if (!authorization.startsWith("Bearer "))
        return {};
    return QString::fromUtf8(authorization.mid(7)).trimmed();
}

// Recognises the POST endpoints that change something, by the end of the path. Both route() and
// the fault handling in onReadyRead() rely on it, so a new changing endpoint has to be added here
// for scripted refusals to hold its change back, and given its own branch in replayAnswer(), whose
// last branch takes the rest for tab items.
bool isReplayPath(const QString &path)
{
    return path.endsWith(u"/bump") || path.endsWith(u"/toggle") || path.endsWith(u"/recall") ||
           path.endsWith(u"/items") || path.endsWith(u"/items/merge");
}

} // namespace

// Sets up the media, the identity and the signal connections, but opens no port: that waits for
// start(). The traffic generator is given the kitchen, so m_kitchen has to be initialised before
// m_traffic. Its fixed seed of 1 makes its random draws repeat from one run to the next.
MasterSimulator::MasterSimulator(MasterSimConfig config, QObject *parent)
    : QObject(parent)
    , m_config(std::move(config))
    , m_kitchen(new SimulatedKitchen(this))
    , m_traffic(new KitchenTrafficGenerator(m_kitchen, 1, this))
{
    if (m_config.mediaDirectory.isEmpty()) {
        // Drawing and encoding the media takes a while: every simulator of the process shares one set.
        static QTemporaryDir generated;
        // Runs once, for the first simulator that needs it. The folder is a static declared before
        // the manifest, so it exists when generate() writes into it and lasts until the process
        // ends.
        static const QJsonArray manifest = MediaFixtures::generate(generated.path());
        m_mediaDirectory = generated.path();
        m_mediaManifest = manifest;
    } else {
        m_mediaDirectory = m_config.mediaDirectory;
        m_mediaManifest = MediaFixtures::manifestOf(m_mediaDirectory);
    }
    // Built from the manifest, so it has to come after both branches have filled m_mediaManifest.
    m_visualIdentity = SimulatedRestaurant::visualIdentity(m_mediaManifest);

    // The kitchen's changes go out as live events, as a master's do.
    connect(m_kitchen, &SimulatedKitchen::eventRaised, this,
            [this](const QString &event, const QJsonObject &payload) { broadcastEvent(event, payload); });
    connect(&m_announceTimer, &QTimer::timeout, this, &MasterSimulator::announce);
    connect(&m_pingTimer, &QTimer::timeout, this, &MasterSimulator::sendPings);
}

MasterSimulator::~MasterSimulator()
{
    stop();
}

// Opens the port and starts the timers. Returns true at once when already listening, without
// touching anything, and false with the reason in error, if given, when the address is refused or
// the port can't be taken. The WebSocket server and the timers are set up only after listening has
// succeeded, so a failure leaves nothing half started.
bool MasterSimulator::start(QString *error)
{
    if (isRunning())
        return true;
    // Tested before any socket is created: binding to a non-loopback address takes allowLan as
    // well as the address itself.
    if (!m_config.allowLan && !m_config.address.isLoopback()) {
        if (error)
            *error = QStringLiteral("%1 is not a loopback address; pass --allow-lan to listen on the LAN")
                         .arg(m_config.address.toString());
        return false;
    }
    m_server = new QTcpServer(this);
    if (!m_server->listen(m_config.address, m_config.port)) {
        if (error)
            *error = m_server->errorString();
        delete m_server;
        return false;
    }
    // Remember the port taken, so that a restart comes back on the same one.
    m_config.port = m_server->serverPort();
    connect(m_server, &QTcpServer::newConnection, this, &MasterSimulator::onNewConnection);

    // This server doesn't listen on a port of its own. handleUpgrade() feeds it sockets accepted
    // by m_server, which is how HTTP and WebSocket share one port.
    m_webSockets =
        new QWebSocketServer(QStringLiteral("Korva POS simulator"), QWebSocketServer::NonSecureMode, this);
    connect(m_webSockets, &QWebSocketServer::newConnection, this, &MasterSimulator::onWebSocketConnection);

    if (m_config.announce) {
        m_announcer = new QUdpSocket(this);
        m_announceTimer.start(m_config.announceInterval);
        // The first announcement goes out now instead of one interval later.
        announce();
    }
    if (m_config.pingInterval.count() > 0)
        m_pingTimer.start(m_config.pingInterval);
    return true;
}

// Closes the links, then the connections still waiting for a full request, then the servers. The
// kitchen, open tabs, remembered answers, revocations and scripted faults are left as they are, so
// a restarted master carries on with the same state.
void MasterSimulator::stop()
{
    m_announceTimer.stop();
    m_pingTimer.stop();
    closeLinks();
    // Works on a copy of the keys, because abort() emits disconnected and that handler removes the
    // socket from m_pending during the loop.
    const auto sockets = m_pending.keys();
    for (QTcpSocket *socket : sockets)
        socket->abort();
    m_pending.clear();
    m_unanswered.clear();
    delete m_announcer;
    delete m_webSockets;
    delete m_server;
}

bool MasterSimulator::restart(QString *error)
{
    stop();
    return start(error);
}

bool MasterSimulator::isRunning() const
{
    return m_server && m_server->isListening();
}

// The port really in use while a server exists, otherwise the configured one, which start() has
// overwritten with the last port taken.
quint16 MasterSimulator::port() const
{
    return m_server ? m_server->serverPort() : m_config.port;
}

QString MasterSimulator::baseUrl() const
{
    return QStringLiteral("http://%1:%2").arg(m_config.address.toString()).arg(port());
}

QString MasterSimulator::storeName() const
{
    return m_config.storeName.isEmpty() ? SimulatedRestaurant::storeName() : m_config.storeName;
}

QString MasterSimulator::currencySymbol() const
{
    return m_config.currencySymbol.isEmpty() ? SimulatedRestaurant::currencySymbol()
                                             : m_config.currencySymbol;
}

// ---- connections ---------------------------------------------------------------------------------

void MasterSimulator::onNewConnection()
{
    // One signal can stand for several connections, so the queue is emptied. A socket stays in
    // m_pending until its request has been read in full or it is handed over as a link; the
    // disconnected handler clears it from both sets and is what deletes it.
    while (QTcpSocket *socket = m_server->nextPendingConnection()) {
        m_pending.insert(socket, {});
        connect(socket, &QTcpSocket::readyRead, this, [this, socket] { onReadyRead(socket); });
        connect(socket, &QTcpSocket::disconnected, this, [this, socket] {
            m_pending.remove(socket);
            m_unanswered.remove(socket);
            socket->deleteLater();
        });
    }
}

// Runs again whenever more bytes come in and does nothing until one whole request is there. Once a
// request has been taken the socket is out of m_pending, so later bytes are ignored: a connection
// carries a single request.
void MasterSimulator::onReadyRead(QTcpSocket *socket)
{
    if (!m_pending.contains(socket))
        return;
    // Peek first: an upgrade is handed to the WebSocket server with its handshake still unread.
    const QByteArray available = socket->peek(socket->bytesAvailable());
    const auto headLength = HttpRequest::headLength(available);
    if (!headLength)
        return;
    const QByteArray head = available.left(*headLength);
    const qsizetype bodyLength = HttpRequest::contentLength(head);
    // Nothing has been consumed yet, so returning here simply waits for the next readyRead. With a
    // head of 180 bytes and a content length of 50, the request is handled once 230 bytes are
    // available.
    if (available.size() < *headLength + bodyLength)
        return;

    const auto request = HttpRequest::parse(head, available.mid(*headLength, bodyLength));
    if (!request) {
        socket->read(*headLength + bodyLength);
        send(socket, refusal(400, QStringLiteral("BAD_REQUEST"), QStringLiteral("Malformed request")),
             nullptr);
        return;
    }
    if (request->isWebSocketUpgrade()) {
        handleUpgrade(socket, *request);
        return;
    }
    socket->read(*headLength + bodyLength);
    m_pending.remove(socket);
    // Recorded before the socket joins m_unanswered, so the count stored with a request covers the
    // others still waiting and not the request itself.
    record(*request, false);
    m_unanswered.insert(socket);
    bool wrongDigest = false;
    // Taken after the malformed and upgrade branches, so neither uses up a fault's remaining
    // count.
    const std::optional<SimFault> fault = takeFault(request->path);
    if (fault && fault->wrongDigest)
        wrongDigest = true;
    // A refusal scripted on a replay path stands in for the master: the change is not made, and its
    // key is not remembered, as with a master that answered 503 or 409 itself. A redirect comes from
    // something in front of the master, which never saw the change either.
    const bool refusesChange =
        fault && ((fault->status && (*fault->status < 200 || *fault->status >= 300)) || fault->redirectTo) &&
        request->method == "POST" && isReplayPath(request->path);
    // Apart from such a refusal the route runs in full, even if the fault then drops or garbles
    // the answer. A bump whose answer is lost has therefore been made and its key remembered, and
    // the client's retry gets the stored answer.
    HttpResponse response =
        refusesChange ? refusal(fault->status.value_or(302), QStringLiteral("SIMULATED_REFUSAL"), QString())
                      : route(*request, &wrongDigest);
    // Applied in order, later steps winning: a redirect replaces the whole answer, then a scripted
    // status and body overwrite their own parts. A fault with only a status of 503 on a snapshot
    // thus keeps the real snapshot as its body.
    if (fault && fault->redirectTo) {
        response = HttpResponse::json(302, "{}");
        response.extraHeaders.append({QByteArrayLiteral("Location"), *fault->redirectTo});
    }
    if (fault) {
        if (fault->status)
            response.status = *fault->status;
        if (fault->body) {
            response.body = *fault->body;
            response.contentType = fault->contentType;
        }
    }
    if (fault && fault->delay.count() > 0) {
        // The answer was computed before the wait and shows the state at the time of the request.
        // The fault is copied because the local one is gone when the timer fires, and the guard
        // covers a client that has left in the meantime.
        const SimFault kept = *fault;
        QPointer<QTcpSocket> guard(socket);
        QTimer::singleShot(fault->delay, this, [this, guard, response, kept] {
            if (guard)
                send(guard, response, &kept);
        });
        return;
    }
    send(socket, response, fault ? &*fault : nullptr);
}

// Writes the answer and closes the connection, or acts out the transport part of a fault. The
// cases are tried in order and the first that applies ends the method: no answer, close, cut body,
// trickle, normal. A null fault means a normal answer.
void MasterSimulator::send(QTcpSocket *socket, const HttpResponse &response, const SimFault *fault)
{
    if (fault && fault->noAnswer)
        return; // the client's time-out decides; the socket closes with the client
    // Placed after the noAnswer return on purpose: a request left without an answer goes on
    // counting as unanswered until its socket disconnects.
    m_unanswered.remove(socket);
    if (fault && fault->closeWithoutAnswer) {
        socket->abort();
        return;
    }
    if (fault && (fault->truncateBody || fault->resetAfterPartialBody)) {
        const QByteArray whole = response.serialise();
        // Leaves out half the body and one byte more. With a head of 200 bytes and a body of 1000,
        // 699 of the 1200 bytes are sent; the extra byte makes sure something is missing even when
        // the body is empty or a single byte.
        socket->write(whole.left(whole.size() - response.body.size() / 2 - 1));
        socket->flush();
        if (fault->resetAfterPartialBody) {
            // An RST rather than a FIN: linger 0 makes closing reset the connection.
#ifdef Q_OS_UNIX
            const linger reset{1, 0};
            ::setsockopt(int(socket->socketDescriptor()), SOL_SOCKET, SO_LINGER, &reset, sizeof reset);
#endif
            // Waits 20 ms so that the flushed part can leave before the connection is aborted. The
            // socket may be deleted in that time, hence the guard.
            QPointer<QTcpSocket> guard(socket);
            QTimer::singleShot(20, this, [guard] {
                if (guard)
                    guard->abort();
            });
        } else {
            socket->disconnectFromHost();
        }
        return;
    }
    if (fault && fault->trickleInterval.count() > 0) {
        trickle(socket, response.serialise(), fault->trickleInterval);
        return;
    }
    socket->write(response.serialise());
    socket->disconnectFromHost();
}

// Sends the answer one byte per interval, so 300 bytes at 10 ms take about 3 seconds, then closes.
// The lambda is mutable because it keeps the unsent rest between ticks. The timer is a child of
// the socket and goes away with it.
void MasterSimulator::trickle(QTcpSocket *socket, QByteArray remaining, std::chrono::milliseconds interval)
{
    QPointer<QTcpSocket> guard(socket);
    auto *timer = new QTimer(socket);
    timer->setInterval(interval);
    connect(timer, &QTimer::timeout, this, [guard, timer, remaining]() mutable {
        if (!guard || guard->state() != QAbstractSocket::ConnectedState) {
            timer->deleteLater();
            return;
        }
        guard->write(remaining.left(1));
        remaining.remove(0, 1);
        if (remaining.isEmpty()) {
            timer->stop();
            guard->disconnectFromHost();
        }
    });
    timer->start();
}

std::optional<SimFault> MasterSimulator::takeFault(const QString &path)
{
    for (auto &[pattern, fault] : m_faults) {
        const bool matches =
            pattern.endsWith(QLatin1Char('*')) ? path.startsWith(pattern.chopped(1)) : path == pattern;
        // A remaining count of 0 means used up, and the search goes on to older faults. A positive
        // count drops by one per use, so 2 serves two requests, and a negative one is left alone
        // and has no limit.
        if (!matches || fault.remaining == 0)
            continue;
        if (fault.remaining > 0)
            --fault.remaining;
        return fault;
    }
    return std::nullopt;
}

void MasterSimulator::setFault(const QString &path, const SimFault &fault)
{
    // Put in front, so the newest fault for a path wins and an older one shows again once the
    // newer is used up.
    m_faults.prepend({path, fault});
}

void MasterSimulator::clearFaults()
{
    m_faults.clear();
}

// Keeps the request for requestsTo() and signals it before it is answered, so a listener sees it
// ahead of any effect it has.
void MasterSimulator::record(const HttpRequest &request, bool webSocket)
{
    RecordedRequest recorded{request.method, request.path, request.query,           request.headers,
                             request.body,   webSocket,    int(m_unanswered.size())};
    m_requests.append(recorded);
    Q_EMIT requestReceived(recorded);
}

// ---- routes --------------------------------------------------------------------------------------

HttpResponse MasterSimulator::route(const HttpRequest &request, bool *wrongDigest)
{
    // Path and method have to match together: a GET on a replay path, for instance, falls through
    // to the 404 at the end. Each handler checks the token itself; health and authentication do
    // without one.
    const QString &path = request.path;
    if (path == u"/api/health" && request.method == "GET")
        return health();
    if (path == u"/api/mesh/auth" && request.method == "POST")
        return authenticate(request);
    if (path == u"/api/snapshot" && request.method == "GET")
        return snapshotAnswer(request);
    if (path == u"/api/tv/board" && request.method == "GET")
        return boardAnswer(request);
    if (path.startsWith(u"/api/media/") && request.method == "GET")
        return mediaAnswer(request, *wrongDigest);
    if (isReplayPath(path) && request.method == "POST")
        return replayAnswer(request);
    return refusal(404, QStringLiteral("NOT_FOUND"), QStringLiteral("No such endpoint: ") + path);
}

// Shared by the UDP announcement and the health answer, so both describe the master alike. It
// tells only whether a pairing code is needed, not the code.
QJsonObject MasterSimulator::presence() const
{
    return {
        {QStringLiteral("service"), QStringLiteral("korva_pos_mesh")},
        {QStringLiteral("ip"), m_config.address.toString()},
        {QStringLiteral("port"), port()},
        {QStringLiteral("store_name"), storeName()},
        {QStringLiteral("master_hwid"), m_config.masterHwid},
        {QStringLiteral("tenant_slug"), m_config.tenantSlug},
        {QStringLiteral("pairing_code_required"), m_config.pairingCode.has_value()},
        {QStringLiteral("currency_symbol"), currencySymbol()},
        {QStringLiteral("version"), m_config.version},
    };
}

HttpResponse MasterSimulator::health() const
{
    QJsonObject document = presence();
    document.insert(QStringLiteral("app"), QStringLiteral("Korva POS"));
    document.insert(QStringLiteral("protocol"), 2);
    document.insert(QStringLiteral("status"), QStringLiteral("online"));
    return HttpResponse::json(200, toJson(document));
}

// Pairs a device and issues a fresh lease. The checks run from the device id through revocation to
// the pairing code, so a revoked device gets 403 even with the right code. A device that shows its
// own valid lease gets 200, a newly paired one 201.
HttpResponse MasterSimulator::authenticate(const HttpRequest &request)
{
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    const QString deviceId = body.value(QLatin1StringView("device_id")).toString().trimmed();
    const QString deviceName = body.value(QLatin1StringView("device_name")).toString();
    const QString appType = body.value(QLatin1StringView("app_type")).toString();
    if (deviceId.isEmpty())
        return refusal(400, QStringLiteral("DEVICE_ID_REQUIRED"), QStringLiteral("device_id manquant"));
    if (m_revokedDevices.contains(deviceId))
        return refusal(403, QStringLiteral("DEVICE_REVOKED"), QString());

    // A lease this master signed for the same device is accepted again without a code.
    const QString existing = body.value(QLatin1StringView("existing_lease_token")).toString().trimmed();
    const auto existingLease = LanLeaseToken::decodeToken(existing);
    // The old lease has to pass the full check and name the same device: a valid lease of another
    // device doesn't spare this one the code.
    const bool knownDevice = !existing.isEmpty() && checkToken(existing).isEmpty() && existingLease &&
                             existingLease->deviceId() == deviceId;
    if (m_config.pairingCode && !knownDevice) {
        const QJsonValue code = body.value(QLatin1StringView("pairing_code"));
        // A code has to arrive as a JSON string. A number reads as an empty string here and is
        // answered like a missing code.
        if (code.isNull() || code.isUndefined() || code.toString().trimmed().isEmpty())
            return refusal(401, QStringLiteral("PAIRING_REQUIRED"), QString());
        if (code.toString().trimmed() != *m_config.pairingCode)
            return refusal(401, QStringLiteral("INVALID_PAIRING_CODE"), QString());
    }

    // Kept for refreshLease(), which has only the device id to go by.
    m_deviceNames.insert(deviceId, deviceName);
    const QString token = issueLeaseToken(deviceId, deviceName, appType);
    QJsonObject answer{{QStringLiteral("lease_token"), token},
                       {QStringLiteral("lease"), LanLeaseToken::decodeToken(token)->toJson().toJsonObject()},
                       {QStringLiteral("store_name"), storeName()},
                       {QStringLiteral("currency_symbol"), currencySymbol()}};
    if (m_config.snapshotInAuthAnswer)
        answer.insert(QStringLiteral("snapshot"), snapshot());
    return HttpResponse::json(knownDevice ? 200 : 201, toJson(answer));
}

// Returns the refusal to send, or nothing when the request may go on. The caller chooses the code
// for a missing token, since the board uses another one than the rest. A revoked device gets 403,
// other token problems 401.
std::optional<HttpResponse> MasterSimulator::refuseUnlessAuthorised(const HttpRequest &request,
                                                                    const char *missingCode) const
{
    const QString token = bearerToken(request);
    if (token.isEmpty())
        return refusal(401, QString::fromLatin1(missingCode), QStringLiteral("Jeton manquant"));
    const QString problem = checkToken(token);
    if (!problem.isEmpty())
        return refusal(problem == u"DEVICE_REVOKED" ? 403 : 401, problem, QString());
    return std::nullopt;
}

HttpResponse MasterSimulator::snapshotAnswer(const HttpRequest &request)
{
    if (auto refused = refuseUnlessAuthorised(request, "MISSING_TOKEN"))
        return *refused;
    const QJsonObject current = snapshot();
    return HttpResponse::json(
        200,
        toJson(m_config.snapshotUnderKey ? QJsonObject{{QStringLiteral("snapshot"), current}} : current));
}

HttpResponse MasterSimulator::boardAnswer(const HttpRequest &request)
{
    if (auto refused = refuseUnlessAuthorised(request, "TV_TOKEN_REQUIRED"))
        return *refused;
    return HttpResponse::json(200, toJson({{QStringLiteral("store_name"), storeName()},
                                           {QStringLiteral("kitchen_orders"), m_kitchen->kitchenOrders()}}));
}

HttpResponse MasterSimulator::mediaAnswer(const HttpRequest &request, bool wrongDigest)
{
    if (auto refused = refuseUnlessAuthorised(request, "MISSING_TOKEN"))
        return *refused;
    // Only a plain file name of the media folder: nothing outside it can be reached.
    const QString name = request.path.mid(int(QStringLiteral("/api/media/").size()));
    if (name.isEmpty() || name.contains(QLatin1Char('/')) || name.contains(QLatin1Char('\\')) ||
        name == u".." || name == u".")
        return refusal(404, QStringLiteral("NOT_FOUND"), QStringLiteral("No such media"));
    // Published bytes are looked up before the folder, so publishing under the name of an existing
    // file hides that file.
    if (const auto published = m_publishedMedia.constFind(name); published != m_publishedMedia.constEnd()) {
        HttpResponse response;
        response.contentType = "application/octet-stream";
        response.body = *published;
        // Flips bits of the first byte only, for example 0x89 into 0xD3: the size stays right
        // while the digest no longer matches the manifest. An empty body has no byte to change.
        if (wrongDigest && !response.body.isEmpty())
            response.body[0] = char(response.body[0] ^ 0x5A);
        return response;
    }
    QFile file(QDir(m_mediaDirectory).filePath(name));
    if (!file.open(QIODevice::ReadOnly))
        return refusal(404, QStringLiteral("NOT_FOUND"), QStringLiteral("No such media: ") + name);
    HttpResponse response;
    response.contentType = "application/octet-stream";
    response.body = file.readAll();
    if (wrongDigest && !response.body.isEmpty())
        response.body[0] = char(response.body[0] ^ 0x5A);
    return response;
}

// Carries out a change once per idempotency key. The token is checked first, so a refusal for
// authorisation isn't remembered and the same key still works after pairing again.
HttpResponse MasterSimulator::replayAnswer(const HttpRequest &request)
{
    if (auto refused = refuseUnlessAuthorised(request, "MISSING_TOKEN"))
        return *refused;
    // The same key again gets the first answer, and the change is not made (nor pushed) twice. The
    // header names it; a body's own key stands in when the header is missing.
    const QJsonObject body = QJsonDocument::fromJson(request.body).object();
    QString key = QString::fromUtf8(request.header("X-Idempotency-Key")).trimmed();
    // Without a key in either place the change is made on each call and nothing is stored.
    if (key.isEmpty())
        key = body.value(QLatin1StringView("idempotency_key")).toString().trimmed();
    if (!key.isEmpty()) {
        const auto known = m_idempotentAnswers.constFind(key);
        if (known != m_idempotentAnswers.constEnd())
            return *known;
    }
    const QString &path = request.path;
    QJsonObject answer;
    bool found = true;
    if (path.endsWith(u"/bump"))
        answer = m_kitchen->bump(body, &found);
    else if (path.endsWith(u"/toggle"))
        answer = m_kitchen->toggle(body, &found);
    else if (path.endsWith(u"/recall"))
        answer = m_kitchen->recall(body, &found);
    else
        answer = applyTabItems(body, path.endsWith(u"/items/merge"));
    // The stored answer includes its status, so a key first answered with 404 gets 404 again, even
    // if the order has appeared since.
    const HttpResponse response = HttpResponse::json(found ? 200 : 404, toJson(answer));
    if (!key.isEmpty())
        m_idempotentAnswers.insert(key, response);
    return response;
}

// Replaces the lines of a table's tab, or with merge appends to them. On a tab of two lines, one
// sent line leaves one without merge and three with it; an empty list without merge clears the
// tab. Merging doesn't combine equal lines.
QJsonObject MasterSimulator::applyTabItems(const QJsonObject &body, bool merge)
{
    const QString tableId = body.value(QLatin1StringView("table_id")).toString().trimmed();
    if (tableId.isEmpty())
        return {{QStringLiteral("error_code"), QStringLiteral("TABLE_REQUIRED")}};
    // References into the map, which creates the tab on first use: the changes below go straight
    // into the stored tab.
    auto &[version, lines] = m_openTabs[tableId];
    const QJsonArray added = body.value(QLatin1StringView("items")).toArray();
    if (!merge)
        lines = QJsonArray();
    for (const QJsonValue &line : added)
        lines.append(line);
    // Rises for replacements and merges alike, so a satellite can tell which of two answers is
    // newer.
    ++version;
    return {{QStringLiteral("table_id"), tableId},
            {QStringLiteral("tab_version"), version},
            {QStringLiteral("items"), lines}};
}

// Puts together the full state that a satellite starts from, read afresh on each call. It serves
// the authentication answer, the snapshot route and SNAPSHOT_SYNC on the link.
QJsonObject MasterSimulator::snapshot() const
{
    QJsonObject snapshot{
        {QStringLiteral("store_name"), storeName()},
        {QStringLiteral("currency_symbol"), currencySymbol()},
        {QStringLiteral("kds_warning_minutes"), 8},
        {QStringLiteral("kds_urgent_minutes"), 15},
        {QStringLiteral("visual_identity"), m_visualIdentity},
        {QStringLiteral("floors"), SimulatedRestaurant::floors()},
        {QStringLiteral("tables"), SimulatedRestaurant::tables()},
        {QStringLiteral("products"), SimulatedRestaurant::products()},
        {QStringLiteral("categories"), SimulatedRestaurant::categories()},
        {QStringLiteral("kitchen_orders"), m_kitchen->kitchenOrders()},
        {QStringLiteral("media_manifest"), m_mediaManifest},
    };
    if (m_config.standbyUrl)
        snapshot.insert(QStringLiteral("standby_secondary_host_url"), *m_config.standbyUrl);
    // Applied last, so an override replaces a field set above, the standby URL included, or adds a
    // new one.
    for (auto it = m_snapshotOverrides.constBegin(); it != m_snapshotOverrides.constEnd(); ++it)
        snapshot.insert(it.key(), it.value());
    return snapshot;
}

// Makes the bytes available to mediaAnswer() and renews the manifest. An earlier entry with the
// same name is dropped first, so a name republished with new bytes isn't listed twice with
// different digests.
void MasterSimulator::publishMedia(const QString &name, const QByteArray &bytes, const QString &originalPath)
{
    m_publishedMedia.insert(name, bytes);
    const QJsonObject entry = MediaFixtures::manifestEntryFor(name, bytes, originalPath);
    QJsonArray manifest;
    for (const QJsonValue &value : std::as_const(m_mediaManifest)) {
        if (value.toObject().value(QLatin1StringView("filename")).toString() != name)
            manifest.append(value);
    }
    manifest.append(entry);
    m_mediaManifest = manifest;
    // The identity itself stays the same; the call is made for its broadcast, which carries the
    // new manifest to the open links.
    setVisualIdentity(m_visualIdentity);
}

void MasterSimulator::setVisualIdentity(const QJsonObject &identity)
{
    m_visualIdentity = identity;
    // The manifest is added to a copy, so m_visualIdentity doesn't keep a manifest that would go
    // stale at the next publishMedia().
    QJsonObject payload = identity;
    payload.insert(QStringLiteral("media_manifest"), m_mediaManifest);
    broadcastEvent(QStringLiteral("VISUAL_IDENTITY_UPDATED"), payload);
}

// ---- leases --------------------------------------------------------------------------------------

QByteArray MasterSimulator::sign(const QByteArray &payload) const
{
    // HMAC-SHA256 keyed with the mesh secret, as 64 hexadecimal characters. Masters with the same
    // secret get the same signature for the same bytes.
    return QMessageAuthenticationCode::hash(payload, m_config.meshSecret.toUtf8(), QCryptographicHash::Sha256)
        .toHex();
}

// Builds, signs and encodes a lease that starts now and lasts leaseValidity; the default of 24
// hours adds 86,400,000 ms.
QString MasterSimulator::issueLeaseToken(const QString &deviceId, const QString &deviceName,
                                         const QString &appType)
{
    const qint64 now = QDateTime::currentMSecsSinceEpoch();
    LanLeaseToken::Fields fields{
        .deviceId = deviceId,
        .deviceName = deviceName.isEmpty() ? QStringLiteral("Terminal") : deviceName,
        .appType = satelliteAppTypeFromCode(appType),
        .clientName = storeName(),
        .tenantSlug = m_config.tenantSlug,
        .masterHwid = m_config.masterHwid,
        .masterIp = m_config.address.toString(),
        .masterPort = port(),
        .tier = QStringLiteral("pro"),
        .currencySymbol = currencySymbol(),
        .issuedAtMs = now,
        .validUntilMs = now + m_config.leaseValidity.count(),
    };
    // Signed while the signature field is still empty. checkToken() empties it again and signs the
    // same JSON, so the fields have to come through encoding and decoding unchanged or the lease
    // is refused.
    fields.signature = QString::fromLatin1(sign(LanLeaseToken(fields).toJson().toJson()));
    return LanLeaseToken(fields).encodeToken();
}

// Returns the error code of the first check that fails, or an empty string for a good token.
// Revocation comes last: an expired lease of a revoked device gives INVALID_LEASE, a current one
// DEVICE_REVOKED. The master's own identity isn't compared, which is what lets a standby with the
// same secret accept the lease.
QString MasterSimulator::checkToken(const QString &token) const
{
    if (token.trimmed().isEmpty())
        return QStringLiteral("MISSING_TOKEN");
    const auto lease = LanLeaseToken::decodeToken(token);
    if (!lease)
        return QStringLiteral("INVALID_LEASE");
    LanLeaseToken::Fields unsigned_ = lease->fields();
    unsigned_.signature.clear();
    if (QString::fromLatin1(sign(LanLeaseToken(unsigned_).toJson().toJson())) != lease->signature())
        return QStringLiteral("INVALID_LEASE");
    if (!lease->isValidNow())
        return QStringLiteral("INVALID_LEASE");
    if (m_revokedDevices.contains(lease->deviceId()))
        return QStringLiteral("DEVICE_REVOKED");
    return {};
}

// Pushes a new lease over the device's open links; without one the push reaches nobody. The
// earlier lease isn't withdrawn and stays good until it runs out.
void MasterSimulator::refreshLease(const QString &deviceId)
{
    const QString token = issueLeaseToken(deviceId, m_deviceNames.value(deviceId), QStringLiteral("tv"));
    pushToDevice(
        deviceId, QStringLiteral("LEASE_REFRESHED"),
        QJsonObject{{QStringLiteral("lease_token"), token},
                    {QStringLiteral("lease"), LanLeaseToken::decodeToken(token)->toJson().toJsonObject()}});
}

// Marks the device first and then tells it. Its links aren't closed here, but from now on its
// requests, new links and attempts to pair are refused with 403 as long as its token is otherwise
// valid or it pairs anew.
void MasterSimulator::revoke(const QString &deviceId, const QString &reason)
{
    m_revokedDevices.insert(deviceId);
    QJsonObject payload{{QStringLiteral("device_id"), deviceId}};
    if (!reason.isEmpty())
        payload.insert(QStringLiteral("reason"), reason);
    pushToDevice(deviceId, QStringLiteral("SESSION_REVOKED"), payload);
}

// ---- the link ------------------------------------------------------------------------------------

void MasterSimulator::handleUpgrade(QTcpSocket *socket, const HttpRequest &request)
{
    // Recorded like any request, so a test can see link attempts too, refused ones included. The
    // socket then leaves m_pending, since no further HTTP request is expected on it.
    record(request, true);
    m_pending.remove(socket);
    const QString deviceId = request.query.queryItemValue(QStringLiteral("device_id"), QUrl::FullyDecoded);
    const QString token = request.query.queryItemValue(QStringLiteral("token"), QUrl::FullyDecoded);
    QString problem = request.path == u"/ws" ? checkToken(token) : QStringLiteral("NOT_FOUND");
    if (problem.isEmpty()) {
        const auto lease = LanLeaseToken::decodeToken(token);
        // The device_id of the URL has to agree with the lease. When it is left out the link is
        // still accepted, but under an empty id, so pushToDevice() doesn't reach it by the
        // device's id.
        if (lease && !deviceId.isEmpty() && lease->deviceId() != deviceId)
            problem = QStringLiteral("INVALID_LEASE");
    }
    if (!problem.isEmpty()) {
        // Refused before the upgrade: the client sees an HTTP error instead of a link.
        socket->read(socket->bytesAvailable());
        const int status = problem == u"NOT_FOUND" ? 404 : problem == u"DEVICE_REVOKED" ? 403 : 401;
        send(socket, refusal(status, problem, QString()), nullptr);
        return;
    }
    // Our handlers have to go before the hand-over: the WebSocket server reads the socket from
    // here on, and the disconnected handler would otherwise still delete it.
    QObject::disconnect(socket, nullptr, this, nullptr);
    m_webSockets->handleConnection(socket);
}

void MasterSimulator::onWebSocketConnection()
{
    while (QWebSocket *socket = m_webSockets->nextPendingConnection()) {
        // Taken from the WebSocket server, so that deleting that server in stop() doesn't delete
        // the link before its disconnected handler has run.
        socket->setParent(this);
        const QString deviceId =
            QUrlQuery(socket->requestUrl()).queryItemValue(QStringLiteral("device_id"), QUrl::FullyDecoded);
        m_links.append({socket, deviceId});
        connect(socket, &QWebSocket::textMessageReceived, this,
                [this, socket](const QString &text) { onLinkMessage(socket, text); });
        // A link that ends without a closing handshake (the peer vanished) is recorded as 1006.
        auto handshakeClosed = std::make_shared<bool>(false);
        connect(socket, &QWebSocket::aboutToClose, this, [handshakeClosed] { *handshakeClosed = true; });
        connect(socket, &QWebSocket::disconnected, this, [this, socket, deviceId, handshakeClosed] {
            m_linkCloseCodes.append(*handshakeClosed
                                        ? int(socket->closeCode())
                                        : int(QWebSocketProtocol::CloseCodeAbnormalDisconnection));
            // Removed before linkClosed is emitted, so a listener that asks for linkCount() gets
            // the number without this link. Entries whose socket is already gone are swept out
            // too.
            m_links.removeIf([socket](const Link &link) { return link.socket == socket || !link.socket; });
            socket->deleteLater();
            Q_EMIT linkClosed(deviceId);
        });
        // Emitted once the link is listed and connected, so a listener can push to it straight
        // away.
        Q_EMIT linkOpened(deviceId);
    }
}

// Records whatever comes in, then answers PING and SNAPSHOT_SYNC. Text that isn't a JSON object
// becomes an empty object, which is recorded and signalled but gets no answer. With m_answersPings
// off, a PING stays unanswered like one to a master that hangs.
void MasterSimulator::onLinkMessage(QWebSocket *socket, const QString &text)
{
    const QJsonObject message = QJsonDocument::fromJson(text.toUtf8()).object();
    m_linkMessages.append(message);
    Q_EMIT linkMessageReceived(message);
    const QString event = message.value(QLatin1StringView("event")).toString().trimmed();
    if (event == u"PING" && m_answersPings)
        socket->sendTextMessage(
            QString::fromUtf8(toJson({{QStringLiteral("event"), QStringLiteral("PONG")}})));
    else if (event == u"SNAPSHOT_SYNC")
        socket->sendTextMessage(
            QString::fromUtf8(toJson({{QStringLiteral("event"), QStringLiteral("SNAPSHOT_SYNC")},
                                      {QStringLiteral("payload"), snapshot()}})));
}

int MasterSimulator::linkCount() const
{
    return int(
        std::count_if(m_links.begin(), m_links.end(), [](const Link &link) { return bool(link.socket); }));
}

// Wraps an event for all links. A null or undefined payload leaves the key out altogether, while
// an empty object is sent as such.
void MasterSimulator::broadcastEvent(const QString &event, const QJsonValue &payload)
{
    QJsonObject envelope{{QStringLiteral("event"), event}};
    if (!payload.isUndefined() && !payload.isNull())
        envelope.insert(QStringLiteral("payload"), payload);
    broadcastRaw(QString::fromUtf8(toJson(envelope)));
}

// Sends the text as it is, so a test can also push something that isn't a valid event.
void MasterSimulator::broadcastRaw(const QString &text)
{
    for (const Link &link : std::as_const(m_links)) {
        if (link.socket)
            link.socket->sendTextMessage(text);
    }
}

// Goes to each open link of the device, as it may hold more than one, for instance while
// reconnecting.
void MasterSimulator::pushToDevice(const QString &deviceId, const QString &event, const QJsonValue &payload)
{
    const QString text =
        QString::fromUtf8(toJson({{QStringLiteral("event"), event}, {QStringLiteral("payload"), payload}}));
    for (const Link &link : std::as_const(m_links)) {
        if (link.socket && link.deviceId == deviceId)
            link.socket->sendTextMessage(text);
    }
}

void MasterSimulator::closeLinks()
{
    // A copy, because closing a link can run its disconnected handler, which removes entries from
    // m_links.
    const QList<Link> links = m_links;
    for (const Link &link : links) {
        if (link.socket)
            link.socket->close();
    }
}

void MasterSimulator::sendPings()
{
    broadcastEvent(QStringLiteral("PING"));
}

// Compares the path exactly, without patterns, and keeps the order of arrival. Link attempts are
// found under their path as well.
QList<RecordedRequest> MasterSimulator::requestsTo(const QString &path) const
{
    QList<RecordedRequest> matching;
    for (const RecordedRequest &request : m_requests) {
        if (request.path == path)
            matching.append(request);
    }
    return matching;
}

// ---- announcements -------------------------------------------------------------------------------

void MasterSimulator::announce()
{
    // Without an announcer there is nothing to send, as when announcements are switched off in the
    // configuration.
    if (!m_announcer)
        return;
    const QByteArray datagram = toJson(presence());
    // Loopback only, unless the LAN was asked for.
    const QHostAddress target =
        m_config.allowLan ? QHostAddress(QHostAddress::Broadcast) : QHostAddress(QHostAddress::LocalHost);
    m_announcer->writeDatagram(datagram, target, m_config.announcePort);
}
