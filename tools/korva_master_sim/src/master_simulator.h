#pragma once

#include <functional>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QTimer>

#include "http_exchange.h"
#include "master_sim_config.h"
#include "recorded_request.h"
#include "sim_fault.h"

class KitchenTrafficGenerator;
class QTcpServer;
class QTcpSocket;
class QUdpSocket;
class QWebSocket;
class QWebSocketServer;
class SimulatedKitchen;

/// @brief A master POS on loopback: the HTTP endpoints, the WebSocket link and the announcements a
/// satellite relies on, over real sockets, with a kitchen behind them.
///
/// Tests script it: faults per path, links closed or left without PONG, leases refreshed or
/// revoked, events sent on command; every request is recorded.
class MasterSimulator : public QObject {
    Q_OBJECT
public:
    explicit MasterSimulator(MasterSimConfig config = {}, QObject *parent = nullptr);
    ~MasterSimulator() override;

    /// Listens (and announces when configured). False, with the reason, when the port is taken.
    bool start(QString *error = nullptr);
    /// Closes the listener, every link and the announcements; the state stays for a restart.
    void stop();
    bool restart(QString *error = nullptr);
    bool isRunning() const;

    quint16 port() const;
    /// "http://127.0.0.1:PORT".
    QString baseUrl() const;
    const MasterSimConfig &config() const { return m_config; }
    /// The configured name and symbol, else the simulated restaurant's.
    QString storeName() const;
    QString currencySymbol() const;
    MasterSimConfig &config() { return m_config; }

    SimulatedKitchen *kitchen() const { return m_kitchen; }
    KitchenTrafficGenerator *traffic() const { return m_traffic; }

    /// What GET /api/snapshot carries, built from the current state.
    QJsonObject snapshot() const;
    QJsonArray mediaManifest() const { return m_mediaManifest; }
    QString mediaDirectory() const { return m_mediaDirectory; }
    QJsonObject visualIdentity() const { return m_visualIdentity; }
    /// What the master says of itself, in its health document and its announcements.
    QJsonObject presence() const;
    /// Replaces the brand identity and pushes VISUAL_IDENTITY_UPDATED with the manifest.
    void setVisualIdentity(const QJsonObject &identity);
    /// Serves `bytes` as /api/media/<name> from now on (before any file of that name), announces them
    /// in the manifest in place of an entry of that name, and pushes VISUAL_IDENTITY_UPDATED with it.
    void publishMedia(const QString &name, const QByteArray &bytes, const QString &originalPath = {});
    /// Extra snapshot keys, merged over the built ones (tests: wrong types, settings).
    void setSnapshotOverrides(const QJsonObject &overrides) { m_snapshotOverrides = overrides; }

    // ---- faults --------------------------------------------------------------------------------
    /// Applies to requests whose path equals `path`, or starts with it when it ends in "*".
    void setFault(const QString &path, const SimFault &fault);
    void clearFaults();

    // ---- the link ------------------------------------------------------------------------------
    int linkCount() const;
    /// Sends {"event": event, "payload": payload} on every open link.
    void broadcastEvent(const QString &event, const QJsonValue &payload = QJsonValue());
    void broadcastRaw(const QString &text);
    void closeLinks();
    void setAnswersPings(bool answers) { m_answersPings = answers; }

    // ---- devices and leases --------------------------------------------------------------------
    /// The text form of a lease this master signs for the device.
    QString issueLeaseToken(const QString &deviceId, const QString &deviceName, const QString &appType);
    /// "" when valid; else the refusal code ("MISSING_TOKEN", "INVALID_LEASE", "DEVICE_REVOKED").
    QString checkToken(const QString &token) const;
    /// Pushes LEASE_REFRESHED with a new lease to the device's links.
    void refreshLease(const QString &deviceId);
    /// Refuses the device from now on and pushes SESSION_REVOKED to its links.
    void revoke(const QString &deviceId, const QString &reason = {});
    void allow(const QString &deviceId) { m_revokedDevices.remove(deviceId); }

    // ---- what was received -----------------------------------------------------------------------
    const QList<RecordedRequest> &requests() const { return m_requests; }
    QList<RecordedRequest> requestsTo(const QString &path) const;
    void clearRequests() { m_requests.clear(); }
    /// Messages received on links, oldest first.
    const QList<QJsonObject> &linkMessages() const { return m_linkMessages; }
    /// How each ended link closed, in the order they ended: the code of the closing handshake, or
    /// 1006 when the peer went without one.
    const QList<int> &linkCloseCodes() const { return m_linkCloseCodes; }

Q_SIGNALS:
    void requestReceived(const RecordedRequest &request);
    void linkOpened(const QString &deviceId);
    void linkClosed(const QString &deviceId);
    void linkMessageReceived(const QJsonObject &message);

private:
    struct Link {
        QPointer<QWebSocket> socket;
        QString deviceId;
    };

    void onNewConnection();
    void onReadyRead(QTcpSocket *socket);
    void handleUpgrade(QTcpSocket *socket, const HttpRequest &request);
    void onWebSocketConnection();
    void onLinkMessage(QWebSocket *socket, const QString &text);
    void respond(QTcpSocket *socket, const HttpRequest &request, HttpResponse response);
    void send(QTcpSocket *socket, const HttpResponse &response, const SimFault *fault);
    /// Writes the bytes one at a time, then closes.
    void trickle(QTcpSocket *socket, QByteArray remaining, std::chrono::milliseconds interval);
    std::optional<SimFault> takeFault(const QString &path);
    void record(const HttpRequest &request, bool webSocket);

    HttpResponse route(const HttpRequest &request, bool *wrongDigest);
    HttpResponse health() const;
    HttpResponse authenticate(const HttpRequest &request);
    HttpResponse snapshotAnswer(const HttpRequest &request);
    HttpResponse boardAnswer(const HttpRequest &request);
    HttpResponse mediaAnswer(const HttpRequest &request, bool wrongDigest);
    HttpResponse replayAnswer(const HttpRequest &request);
    /// A refusal when the request's bearer lease is not acceptable; none when it is.
    std::optional<HttpResponse> refuseUnlessAuthorised(const HttpRequest &request,
                                                       const char *missingCode) const;
    QJsonObject applyTabItems(const QJsonObject &body, bool merge);

    void announce();
    void sendPings();
    void pushToDevice(const QString &deviceId, const QString &event, const QJsonValue &payload);
    QByteArray sign(const QByteArray &payload) const;

    MasterSimConfig m_config;
    QPointer<QTcpServer> m_server;
    QPointer<QWebSocketServer> m_webSockets;
    QPointer<QUdpSocket> m_announcer;
    QTimer m_announceTimer;
    QTimer m_pingTimer;
    QHash<QTcpSocket *, QByteArray> m_pending;
    QList<Link> m_links;
    bool m_answersPings = true;

    SimulatedKitchen *m_kitchen;
    KitchenTrafficGenerator *m_traffic;
    QJsonObject m_visualIdentity;
    QJsonObject m_snapshotOverrides;
    QJsonArray m_mediaManifest;
    QString m_mediaDirectory;
    QHash<QString, QByteArray> m_publishedMedia;
    /// Requests received and not answered yet (the answer not begun), for RecordedRequest::unansweredBefore.
    QSet<QTcpSocket *> m_unanswered;

    QList<QPair<QString, SimFault>> m_faults;
    QHash<QString, HttpResponse> m_idempotentAnswers;
    QHash<QString, QPair<qint64, QJsonArray>> m_openTabs; ///< table id → version and lines
    QSet<QString> m_revokedDevices;
    QHash<QString, QString> m_deviceNames;
    QList<RecordedRequest> m_requests;
    QList<QJsonObject> m_linkMessages;
    QList<int> m_linkCloseCodes;
};
