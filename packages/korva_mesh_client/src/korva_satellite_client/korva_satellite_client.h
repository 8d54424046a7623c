#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <QDateTime>
#include <QHash>
#include <QJsonArray>
#include <QJsonObject>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QSet>
#include <QStringList>
#include <QVariantList>

#include <qcoro/qcorotask.h>
#include <QtQml/qqmlregistration.h>

#include "board_order_views.h"
#include "kitchen_order_index.h"
#include "media_cache_service.h"
#include "models/cart_item.h"
#include "models/pos_category.h"
#include "models/product.h"
#include "models/restaurant/billiard_model.h"
#include "models/restaurant/floor_plan_model.h"
#include "models/restaurant/kitchen_order_model.h"
#include "models/restaurant/table_access_policy.h"
#include "models/restaurant/visual_identity_model.h"
#include "models/restaurant/waiter_pay_config.h"
#include "models/satellite_mesh_models.h"

class PreferenceStore;
class QNetworkAccessManager;
class QTimer;
class QUdpSocket;
class QWebSocket;
class SecretStore;

/// @brief What a pasted pairing code names: the master's address and, when given, its code and store.
struct PairingPayload {
    QString host;
    int port = 8089;
    std::optional<QString> pairingCode;
    std::optional<QString> storeName;

    bool operator==(const PairingPayload &) const = default;
};

/// @brief The one object through which a satellite works with its master POS.
///
/// Holds the device identity, the master's address, the lease, the connection state with the last
/// error, the link resources and the local mirror. Every change the screens can see ends in one
/// changed() emission. Nothing thrown inside ever leaves it. The operations live in several files,
/// one per concern (state, start-up, authentication, discovery, outbox).
class KorvaSatelliteClient : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application owns its one satellite client")

    Q_PROPERTY(QString stateName READ stateName NOTIFY changed)
    Q_PROPERTY(bool connected READ isConnected NOTIFY changed)
    Q_PROPERTY(QString appTypeCode READ appTypeCode CONSTANT)
    Q_PROPERTY(QString appBadgeTitle READ appBadgeTitle CONSTANT)
    Q_PROPERTY(QString deviceId READ deviceId NOTIFY changed)
    Q_PROPERTY(QString deviceName READ deviceName NOTIFY changed)
    Q_PROPERTY(QString masterIp READ masterIpText NOTIFY changed)
    Q_PROPERTY(int masterPort READ masterPortNumber NOTIFY changed)
    Q_PROPERTY(QString errorCode READ errorCodeText NOTIFY changed)
    Q_PROPERTY(QString errorMessage READ errorMessageText NOTIFY changed)
    Q_PROPERTY(QString storeName READ storeName NOTIFY changed)
    Q_PROPERTY(bool isScanningSubnet READ isScanningSubnet NOTIFY changed)
    Q_PROPERTY(bool isDemoMode READ isDemoMode NOTIFY changed)
    Q_PROPERTY(QVariantList discoveredMasterList READ discoveredMasterList NOTIFY changed)

public:
    /// What the client needs from the platform; tests give in-memory stores and their own clock.
    struct Services {
        std::shared_ptr<PreferenceStore> preferences;
        std::shared_ptr<SecretStore> secrets;
        std::function<QDateTime()> clock;
        /// Milliseconds on a clock that never steps (heartbeat, throttling); a steady clock when empty.
        std::function<qint64()> monotonicClock;
    };
    /// QSettings, the OS credential store (a 0600 file of its own while none answers) and the real clock.
    static Services platformServices();

    explicit KorvaSatelliteClient(Services services = platformServices(), QObject *parent = nullptr);
    ~KorvaSatelliteClient() override;

    // ---- identity and connection -------------------------------------------------------------
    SatelliteAppType appType() const { return m_appType; }
    const QString &deviceId() const { return m_deviceId; }
    const QString &deviceName() const { return m_deviceName; }
    const std::optional<QString> &stationFilter() const { return m_stationFilter; }
    const std::optional<QString> &masterIp() const { return m_masterIp; }
    int masterPort() const { return m_masterPort; }
    const std::optional<LanLeaseToken> &lease() const { return m_lease; }
    const std::optional<QString> &leaseToken() const { return m_leaseToken; }
    const QString &masterStoreName() const { return m_masterStoreName; }
    const QString &currencySymbol() const { return m_currencySymbol; }
    SatelliteConnectionState state() const { return m_state; }
    const std::optional<QString> &errorCode() const { return m_errorCode; }
    const std::optional<QString> &errorMessage() const { return m_errorMessage; }
    int discoveryPort() const { return m_discoveryPort; }
    int reconnectAttempts() const { return m_reconnectAttempts; }
    /// The delay of the pending reconnection, none when none is pending.
    std::optional<std::chrono::milliseconds> pendingReconnectDelay() const;
    bool reconnectSuppressed() const { return m_reconnectSuppressed; }
    bool isDemoMode() const { return m_isDemoMode; }
    bool isScanningSubnet() const { return m_isScanningSubnet; }
    bool failoverInProgress() const { return m_failoverInProgress; }
    /// A connectToMaster call is running.
    bool isConnecting() const { return m_connectRunning; }
    /// Start-up could not reach the stored master, and it is being retried in the background.
    bool isResumingStoredPairing() const { return m_resumingStoredPairing; }
    /// The link was lost and the client, holding its lease, is getting it back by itself (a
    /// reconnection scheduled or running); not after a refusal, a revocation or a disconnect.
    bool isReconnecting() const;
    /// How long since the master was last heard on the link (a message, or the link opening), on
    /// the monotonic clock; none before the first link.
    std::optional<qint64> millisecondsSinceHeard() const;
    bool isDisposed() const { return m_isDisposed; }
    const std::optional<QDateTime> &lastPongAt() const { return m_lastPongAt; }

    // ---- mirror ------------------------------------------------------------------------------
    const QHash<QString, DiscoveredMasterPos> &discoveredMasterMap() const { return m_discoveredMasterMap; }
    const QStringList &standbyUrls() const { return m_standbyUrls; }
    const std::optional<QString> &standbyUrl() const { return m_standbyUrl; }
    int kdsWarningMinutes() const { return m_kdsWarningMinutes; }
    const TableAccessConfig &tableAccessConfig() const { return m_tableAccessConfig; }
    const WaiterPayConfig &waiterPayConfig() const { return m_waiterPayConfig; }
    const QList<KitchenOrder> &kitchenOrders() const { return m_kitchenOrders; }
    const QList<RestaurantTable> &tables() const { return m_tables; }
    const QList<Product> &products() const { return m_products; }
    const QList<PosCategory> &categories() const { return m_categories; }
    const QStringList &categoryNames() const { return m_categoryNames; }
    const QHash<QString, QList<CartItem>> &openTabItems() const { return m_openTabItems; }
    const QHash<QString, QJsonObject> &openTabMeta() const { return m_openTabMeta; }
    const QHash<QString, qint64> &openTableVersions() const { return m_openTableVersions; }
    const QList<BilliardSession> &billiardSessions() const { return m_billiardSessions; }
    const RestaurantVisualIdentity &visualIdentity() const { return m_visualIdentity; }
    const QSet<QString> &readyAlertTableIds() const { return m_readyAlertTableIds; }
    const QList<QJsonObject> &offlineOutbox() const { return m_offlineOutbox; }
    bool outboxFlushInProgress() const { return m_outboxFlushInProgress; }
    KorvaMediaCacheService *mediaCache() const { return m_mediaCache; }

    // ---- QML-facing texts ----------------------------------------------------------------------
    QString stateName() const { return satelliteConnectionStateName(m_state); }
    bool isConnected() const { return m_state == SatelliteConnectionState::connected; }
    QString appTypeCode() const { return satelliteAppTypeCode(m_appType); }
    QString appBadgeTitle() const { return satelliteAppTypeBadgeTitle(m_appType); }
    QString masterIpText() const { return m_masterIp.value_or(QString()); }
    int masterPortNumber() const { return m_masterPort; }
    QString errorCodeText() const { return m_errorCode.value_or(QString()); }
    QString errorMessageText() const { return m_errorMessage.value_or(QString()); }

    /// The store's name: the master's, else the brand's, else the lease's client name, else "Korva POS".
    QString storeName() const;

    // ---- board views (korva_satellite_client_views.cpp) ---------------------------------------
    /// Pick-up tickets still being prepared, oldest first; one entry per ticket split across stations.
    QList<KitchenOrder> counterPreparingOrders() const { return m_boardViews.preparing(); }
    /// Pick-up tickets whose every part is ready, newest first.
    QList<KitchenOrder> counterReadyOrders() const { return m_boardViews.ready(); }
    /// Both views, kept up to date with every change of kitchenOrders, with the steps they took; read
    /// through this (no copy) when following them closely.
    const BoardOrderViews &boardViews() const { return m_boardViews; }
    /// The ticket an order belongs to: its type and number ("takeaway::12"), else its id.
    static QString pickUpGroupKey(const KitchenOrder &order) { return BoardOrderViews::ticketKey(order); }

    // ---- media (korva_satellite_client_media.cpp) ----
    /// What a screen displays a media reference from (see KorvaMediaCacheService::resolveMediaPath),
    /// with this master's address as the base URL; "" for a blank reference.
    Q_INVOKABLE QString resolveMediaPath(const QString &raw) const;

    // ---- preference keys ---------------------------------------------------------------------
    QString prefsPrefix() const;
    QString kDeviceId() const { return prefsPrefix() + QStringLiteral("device_id"); }
    QString kDeviceName() const { return prefsPrefix() + QStringLiteral("device_name"); }
    QString kStationFilter() const { return prefsPrefix() + QStringLiteral("station_filter"); }
    QString kMasterIp() const { return prefsPrefix() + QStringLiteral("master_ip"); }
    QString kMasterPort() const { return prefsPrefix() + QStringLiteral("master_port"); }
    /// Names the lease token's entry in the credential store, and the plain preference it once lived in.
    QString kLeaseToken() const { return prefsPrefix() + QStringLiteral("lease_token"); }
    static QString outboxPreferenceKey() { return QStringLiteral("korva_satellite_outbox_v1"); }

    // ---- operations --------------------------------------------------------------------------
    /// Restores identity, master address and lease, loads the outbox, prepares the media cache, then
    /// reconnects to the stored master or starts discovery. Does nothing once disposed.
    QCoro::Task<> init();
    /// Idempotent; after it no listener is notified and every running operation returns quietly.
    void dispose();

    /// Writes the connection settings; the lease token goes to the credential store only.
    QCoro::Task<> persistConnectionState();

    /// Authenticates with a master and opens the link; true once connected. One connection at a
    /// time: a call made while another runs supersedes it, and the earlier one then ends, false,
    /// without touching anything. Automatic retries never supersede a running connection.
    virtual QCoro::Task<bool> connectToMaster(QString ip, int port, std::optional<QString> pairingCode = {});
    /// Starts listening for masters' announcements (UDP, listen only) and pruning silent ones.
    virtual QCoro::Task<> startDiscovery();
    /// Stops listening; the masters found so far and the state stay.
    virtual QCoro::Task<> stopDiscovery();
    /// Forgets the master and the lease; no automatic reconnection afterwards.
    QCoro::Task<> disconnect();
    /// Moves to a standby master the master announced; true when working with one now.
    QCoro::Task<bool> tryFailoverToStandby();
    /// Asks the master for a fresh snapshot (HTTP, else over the link); never fails.
    QCoro::Task<> refreshSnapshot();
    /// Cuts every link to the network and mirrors a fictitious restaurant, as if connected; nothing is
    /// persisted.
    Q_INVOKABLE void enterDemoMode();
    /// "http://ip:port" of the master, none without an address.
    std::optional<QString> masterBaseUrl() const;
    /// The headers of every request to the master after authentication.
    QList<QPair<QByteArray, QByteArray>> authHeaders(bool includeJsonContentType = true) const;

    /// Reads the queued changes kept in the preference store (at most the first 200).
    QCoro::Task<> loadOfflineOutbox();
    QCoro::Task<> persistOfflineOutbox();
    /// Replays the queued changes in order once connected; the number replayed.
    QCoro::Task<int> flushOfflineOutbox();

    // ---- discovery (korva_satellite_client_discovery.cpp) ----------------------------------------
    /// The masters found, by store name (case-insensitive), then by address.
    QList<DiscoveredMasterPos> discoveredMasters() const;
    /// discoveredMasters for QML: maps with ip, port, storeName, pairingCodeRequired and key ("ip:port").
    QVariantList discoveredMasterList() const;
    /// Asks every host of the local /24 subnets for the master's health document; the masters this
    /// scan found, in the order found. While a scan runs, another returns discoveredMasters at once.
    QCoro::Task<QList<DiscoveredMasterPos>> scanLocalSubnet();
    /// The /24 prefixes worth scanning among these addresses: private ones first, at most two.
    static QStringList detectLocalSubnetPrefixes(const QStringList &addresses);
    void setDiscoveryPort(int port) { m_discoveryPort = port; }

    /// Where the scan takes its prefixes; by default KORVA_SCAN_PREFIXES (comma-separated) when set,
    /// else this machine's interfaces.
    std::function<QStringList()> scanPrefixSource = &KorvaSatelliteClient::defaultScanPrefixes;
    /// Port of the health document on a scanned host.
    int healthProbePort = 8089;
    std::chrono::milliseconds healthProbeTimeout{450};
    std::chrono::milliseconds discoveryPruneInterval{std::chrono::seconds(5)};
    /// A master not heard of for longer is dropped at the next prune (scanned ones age alike).
    std::chrono::milliseconds discoveryMaxAge{std::chrono::seconds(25)};

    // ---- pairing payloads (korva_satellite_client_pairing.cpp) ----------------------------------
    /// Reads a pasted pairing code: the master's JSON object, a korva:// or http(s):// link, or host[:port].
    static std::optional<PairingPayload> parsePairingPayload(const QString &text);
    /// Connects with what the pairing code names; an unreadable code sets INVALID_PAIRING_PAYLOAD.
    QCoro::Task<bool> connectFromPairingPayload(QString text);
    // -- end of discovery and pairing

    /// An object from a response body; empty for blank text, invalid JSON or anything but an object.
    static QJsonObject tryDecodeMap(const QString &text);
    /// The body as a JSON object; none when it is anything else (blank, cut short, an array).
    static std::optional<QJsonObject> decodeObject(const QByteArray &body);

    /// Every period and the clock can be replaced, so tests never wait on real time.
    std::chrono::milliseconds reconnectBaseDelay{std::chrono::seconds(4)};
    std::chrono::milliseconds authTimeout{std::chrono::seconds(8)};
    std::chrono::milliseconds webSocketOpenTimeout{std::chrono::seconds(8)};
    std::chrono::milliseconds snapshotTimeout{std::chrono::seconds(8)};
    std::chrono::milliseconds failoverProbeTimeout{std::chrono::seconds(4)};
    std::chrono::milliseconds outboxReplayTimeout{std::chrono::seconds(8)};
    std::chrono::milliseconds heartbeatInterval{std::chrono::seconds(30)};
    /// More than this without a PONG closes the link.
    std::chrono::milliseconds heartbeatTimeout{std::chrono::seconds(75)};
    /// Bounds on what the master may send: one message of the link, one HTTP answer.
    qint64 maxLinkMessageBytes = qint64(16) * 1024 * 1024;
    qint64 maxHttpAnswerBytes = qint64(64) * 1024 * 1024;
    /// Discovery holds at most this many masters; a new one replaces the one silent longest.
    int maxDiscoveredMasters = 64;
    /// Announcements larger than this are not read.
    qint64 maxDiscoveryDatagramBytes = 8 * 1024;
    /// Announcements notify the listeners at most this often.
    std::chrono::milliseconds discoveryNotifyInterval{250};
    /// After entering demo mode, the demo's ready pick-up ticket is announced ready this much later, as
    /// a master would; nobody collects it, so a board calls it again. None: the demo announces nothing.
    std::optional<std::chrono::milliseconds> demoCallDelay{std::chrono::seconds(4)};
    static constexpr int outboxCapacity = 200;

Q_SIGNALS:
    /// One emission per visible change.
    void changed();
    // The event streams: each is delivered in a later turn of the event loop, after changed().
    /// A new kitchen order joined kitchenOrders.
    void newOrder(const KitchenOrder &order);
    /// An order became ready.
    void orderReady(const KitchenOrder &order);
    /// The master revoked this device.
    void sessionRevoked(const QString &message);

protected:
    // ---- snapshot application (korva_satellite_client_snapshot.cpp) -----------------------------
    /// Copies a snapshot into the mirror key by key; a key that cannot be read stops it there, with what
    /// came before kept. Does not notify.
    /// @throws ParseError for a non-number under a numeric setting or a record its reader rejects; the
    /// caller logs it. A bad "visual_identity" is logged here instead and does not stop the snapshot.
    void applySnapshot(const QJsonObject &snapshot);

    // Sections of the snapshot (korva_satellite_client_snapshot_sections.cpp); live events may reuse them.
    // Readers take the object elements of an array in order, skip the other elements and throw
    // ParseError for a record they cannot read; a replaced list is stored only once it is whole.
    // Open tabs, tab lines and modifier groups are read by the live-event helpers (upsertOpenTab, ...).
    /// Reads afresh only the orders whose object changed since the last whole list (m_kitchenOrderReader).
    QList<KitchenOrder> readKitchenOrders(const QJsonArray &array);
    static QList<RestaurantTable> readTables(const QJsonArray &array);
    static QList<Product> readProducts(const QJsonArray &array);
    static QList<BilliardSession> readBilliardSessions(const QJsonArray &array);
    /// Floors with a boolean "is_active" turned into 1/0 first, sorted by orderIndex (ties keep array order).
    static QList<Floor> readFloors(const QJsonArray &array);
    /// Replaces kitchenOrders; drops from readyAlertTableIds every table without a ready order in the list.
    void applyKitchenOrdersSection(const QJsonArray &array);
    /// Names from texts and category objects; categories replaced only when the array held objects.
    void applyCategoriesSection(const QJsonArray &array);
    /// With no usable "categories": names from the products' categories when there are none yet.
    void deriveCategoryNamesFromProducts();
    /// Clears the three open-tab maps, then upserts every object element.
    void applyOpenOrderTabsSection(const QJsonArray &array);

private:
    void applySettingsGroups(const QJsonObject &snapshot);
    /// combo_menus and pricing_rules: read for their errors, kept nowhere.
    static void readPromotionSections(const QJsonObject &snapshot);

protected:
    // -- end of snapshot application

    // ---- live events (korva_satellite_client_events.cpp) ------------------------------------------
    /// Dispatches one frame of the real-time link; never throws.
    void handleWsMessage(const QString &frame);
    /// Runs the handler of one event; true when listeners are to be notified after it.
    bool dispatchWsEvent(const QString &event, const QJsonValue &payload);

    // Kitchen orders. Readers of an order throw ParseError before anything changes.
    void applyKitchenOrderNew(const QJsonObject &payload);
    /// A whole order, or one station's part of it, moved to a new status; also deletions and line bumps.
    void applyKitchenOrderBumped(const QJsonObject &payload);
    void applyKitchenItemToggled(const QJsonObject &payload);
    void applyKitchenOrderRecalled(const QJsonObject &payload);
    void applyOrderCallingUpdate(const QJsonValue &payload);
    /// Marks the table as alerted and announces the order as ready, even when it already was.
    void applyWaiterTableReadyAlert(const QJsonObject &payload);
    /// Puts the order in place of the one with its id (or appends it) and announces it when it became ready.
    void replaceOrderAndNotifyReady(const KitchenOrder &order, bool forceEmitReady = false);
    /// The order's status implied by its lines (cancelled lines aside); `fallback` while none has started.
    static KitchenStatus deriveOrderStatusFromItems(const QList<KitchenOrderItem> &items,
                                                    KitchenStatus fallback);
    void emitOrderReady(const KitchenOrder &order);

    // Catalogue, stock, floor, tabs and billiards (korva_satellite_client_events_mirror.cpp).
    void applyTableUpdated(const QJsonValue &payload);
    /// Stores one open tab's lines, its object without lines and its version; reused by the snapshot.
    void upsertOpenTab(const QJsonObject &tab);
    void deleteOpenTab(const QJsonObject &payload);
    void applyModifiersUpdated(const QJsonValue &payload);
    void applyStockUpdated(const QJsonObject &payload);
    void applyProduct86Updated(const QJsonObject &payload);
    void applyBilliardUpdated(const QJsonValue &payload);
    /// The lines of an open tab, with a stand-in product for articles the catalogue lacks; a line that
    /// cannot be read is logged and skipped.
    QList<CartItem> parseCartItemsList(const QJsonArray &array) const;
    /// Modifier groups with their modifiers; booleans of is_required and is_default read as 1 or 0.
    static QList<ModifierGroup> parseModifierGroups(const QJsonArray &array);
    /// A copy in which each named key holding a JSON boolean holds 1 or 0 instead.
    static QJsonObject normalizeBoolInts(const QJsonObject &object,
                                         std::initializer_list<QLatin1StringView> keys);
    /// Sets the version of each named tab whose value is an integer above 0; others stay.
    void mergeOpenTableVersions(const QJsonObject &versions);

    // Link and lease pieces handled by their own files.
    void applyLeaseRefreshed(const QJsonObject &payload);
    void applySessionRevoked(const QJsonObject &payload);
    /// Answers a PING with a PONG on the link; a sending error is ignored.
    void answerPing();
    // -- end of live events

    // ---- offline outbox (korva_satellite_client_outbox.cpp) ------------------------------------------
    /// Applies a replayed change's answer to the mirror, as its live event would; does not notify.
    /// @throws ParseError when the answer cannot be read (a "tab_version" that is not a number, an order
    /// its reader rejects); nothing is changed then.
    void applyOutboxReplayResult(const QString &path, const QJsonObject &body, const QJsonObject &answer);
    // -- end of offline outbox

    // ---- link and standby masters (korva_satellite_client_link.cpp) ---------------------------------
    /// Adopts the standby master announced by a snapshot's "standby_secondary_host_url".
    void applyStandbyAnnouncement(const QJsonValue &value);
    /// "http://host:port" of a standby address, or none when unusable.
    static std::optional<QString> normalizeFailoverUrl(const std::optional<QString> &value);
    /// Hands a media manifest to the media cache in the background.
    void syncMediaManifestInBackground(const QJsonArray &manifest);
    /// Opens the link to the master; true once open.
    /// Opens the link to the master for the connection `generation`; true once open. Closes any link
    /// open before; a link that opens after a newer connection started is dropped.
    QCoro::Task<bool> openWebSocket(QString ip, int port, quint64 generation);
    /// A PONG, or the opening of the link: the heartbeat's window starts again.
    void notePong();
    void startHeartbeat();
    void heartbeatTick();
    /// The link ended or failed: back to disconnected and a reconnection, unless suppressed or refused.
    void handleWsClosed();
    /// Closes the link without a state change or notification.
    void closeWebSocketOnly();
    void scheduleReconnect();
    QCoro::Task<> reconnectNow(QString ip);
    /// Sends one JSON message on the link; false when there is none or sending failed.
    bool sendOnLink(const OrderedJsonObject &message);
    struct MasterAnswer {
        int status = 0; ///< 0: no HTTP answer (time-out, refused, disposed)
        QJsonObject body;
        QString error;
    };
    /// GET with the authentication headers.
    QCoro::Task<MasterAnswer> getFromMaster(QString url, std::chrono::milliseconds timeout);
    // -- end of link

    // ---- coming back to the stored master (korva_satellite_client_resume.cpp) ---------------------
    /// Retries the stored master in the background while the lease is valid, quietly (the pairing
    /// screen stays usable), and at once when that master announces itself.
    void startResumingStoredPairing();
    void stopResumingStoredPairing();
    void scheduleResumeAttempt();
    QCoro::Task<> resumeAttempt();
    /// An announcement of the stored master (same address, or the lease's master moved elsewhere).
    void resumeOnAnnouncement(const DiscoveredMasterPos &master);
    QCoro::Task<> resumeConnect(QString ip, int port);
    bool resumeWanted() const;
    // -- end of resume

    // ---- authentication and lease (korva_satellite_client_auth.cpp) -------------------------------
    QCoro::Task<> handleAuthRejection(QJsonObject body, int status);
    /// Ends a running connectToMaster without letting it change anything (disconnect, demo mode).
    void cancelRunningConnection();
    void clearPersistedLease();
    void clearPersistedMasterAndLease();
    /// Sets the state, the error and notifies, in one step.
    void fail(SatelliteConnectionState state, const QString &code, const QString &message);
    // -- end of authentication

    // ---- discovery (korva_satellite_client_discovery.cpp) ------------------------------------------
    /// Reads one announcement; anything but a master's announcement is ignored silently.
    void handleUdpDatagram(const QByteArray &datagram, const QString &sourceAddress);
    /// The master whose health document this address serves on healthProbePort; none otherwise.
    QCoro::Task<std::optional<DiscoveredMasterPos>> probeMasterHealth(QString address);
    /// A health document read as a master, or none when no acceptance rule holds.
    static std::optional<DiscoveredMasterPos>
    readHealthDocument(const QJsonObject &document, const QString &probedAddress, const QDateTime &now);
    /// Drops the masters silent for longer than discoveryMaxAge; notifies when some went.
    void pruneDiscoveredMasters();
    /// Notifies for a change of the discovered masters, at most once per discoveryNotifyInterval.
    void notifyDiscoveryChanged();
    /// The port the discovery socket is bound to; 0 without one.
    int listeningDiscoveryPort() const;
    // -- end of discovery

    // Every change of kitchenOrders goes through these four (korva_satellite_client_views.cpp), which
    // keep the index of the orders and the board's views in step with the list.
    /// Replaces the whole list; the views are derived again, once.
    void setKitchenOrders(QList<KitchenOrder> orders);
    void appendKitchenOrder(const KitchenOrder &order);
    void replaceKitchenOrder(qsizetype index, const KitchenOrder &order);
    void removeKitchenOrderAt(qsizetype index);
    /// The position of the first order whose id is exactly `id`; -1 when none.
    qsizetype indexOfKitchenOrder(const QString &id) const
    {
        return m_kitchenOrderIndex.indexOf(m_kitchenOrders, id);
    }

    void setConnectionState(SatelliteConnectionState state) { m_state = state; }
    void setError(std::optional<QString> code, std::optional<QString> message);
    /// Notifies the listeners unless disposed.
    void safeNotifyListeners();
    /// Emits on an event stream in a later turn of the event loop, while the streams are open.
    void emitOnStream(std::function<void()> emission);

    QDateTime now() const { return m_clock(); }
    const Services &services() const { return m_services; }

private:
    bool bindDiscoverySocket(QUdpSocket *socket, bool reusePort, QString *error) const;
    void readPendingDatagrams();
    void rememberMaster(const DiscoveredMasterPos &master);
    /// KORVA_SCAN_PREFIXES when set, else the prefixes of this machine's interfaces.
    static QStringList defaultScanPrefixes();
    static QStringList localInterfaceAddresses();

    void restoreIdentity();
    void restoreStationFilter();
    void restoreMasterAddress();
    QCoro::Task<> restoreLease();
    QCoro::Task<std::optional<QString>> takeStoredLeaseToken();
    void adoptLease(const LanLeaseToken &lease, const QString &token);
    void noteCredentialStoreUnavailable(const QString &error);
    static QString deriveDeviceName(const QString &deviceId);

    Services m_services;
    std::function<QDateTime()> m_clock;
    std::function<qint64()> m_monotonicClock;

    const SatelliteAppType m_appType = SatelliteAppType::tv;
    QString m_deviceId;
    QString m_deviceName;
    std::optional<QString> m_stationFilter;
    std::optional<QString> m_masterIp;
    int m_masterPort = 8089;
    std::optional<LanLeaseToken> m_lease;
    std::optional<QString> m_leaseToken;
    QString m_masterStoreName;
    QString m_currencySymbol;
    SatelliteConnectionState m_state = SatelliteConnectionState::disconnected;
    std::optional<QString> m_errorCode;
    std::optional<QString> m_errorMessage;
    int m_discoveryPort = 8090;
    int m_reconnectAttempts = 0;
    bool m_reconnectSuppressed = false;
    /// Announces the demo's ready pick-up tickets after demoCallDelay.
    void announceDemoPickUp();
    bool m_isDemoMode = false;
    /// Counts the demo's entries, so that a call meant for an earlier one is dropped.
    quint64 m_demoRun = 0;
    bool m_isScanningSubnet = false;
    bool m_failoverInProgress = false;
    bool m_isDisposed = false;
    bool m_streamsOpen = true;
    bool m_credentialStoreWarned = false;
    std::optional<QDateTime> m_lastPongAt;
    std::optional<qint64> m_lastPongElapsedMs;
    std::optional<qint64> m_lastHeardMs;
    /// Numbers the connectToMaster calls; only the newest may change anything.
    quint64 m_connectGeneration = 0;
    bool m_connectRunning = false;
    bool m_resumingStoredPairing = false;
    /// Set by the quiet retry just before its own connectToMaster call, which takes it at once.
    bool m_resumeConnecting = false;
    int m_resumeAttempts = 0;
    QPointer<QTimer> m_resumeTimer;
    std::optional<qint64> m_lastDiscoveryNotifyMs;
    QPointer<QTimer> m_discoveryNotifyTimer;

    // Discovery resources.
    QPointer<QUdpSocket> m_udpSocket;
    QMetaObject::Connection m_discoverySubscription;
    QPointer<QTimer> m_discoveryPruneTimer;
    // Real-time link resources.
    QPointer<QWebSocket> m_webSocket;
    QMetaObject::Connection m_linkSubscription;
    QPointer<QTimer> m_heartbeatTimer;
    QPointer<QTimer> m_reconnectTimer;

    QHash<QString, DiscoveredMasterPos> m_discoveredMasterMap;
    QStringList m_standbyUrls;
    std::optional<QString> m_standbyUrl;
    int m_kdsWarningMinutes = 8;
    TableAccessConfig m_tableAccessConfig;
    WaiterPayConfig m_waiterPayConfig;
    QList<KitchenOrder> m_kitchenOrders;
    KitchenOrderIndex m_kitchenOrderIndex;
    KitchenOrderListReader m_kitchenOrderReader;
    BoardOrderViews m_boardViews;
    QList<RestaurantTable> m_tables;
    QList<Product> m_products;
    QList<PosCategory> m_categories;
    QHash<QString, QList<CartItem>> m_openTabItems;
    QStringList m_categoryNames;
    QHash<QString, QJsonObject> m_openTabMeta;
    QHash<QString, qint64> m_openTableVersions;
    QList<BilliardSession> m_billiardSessions;
    RestaurantVisualIdentity m_visualIdentity = RestaurantVisualIdentity::defaults();
    QSet<QString> m_readyAlertTableIds;
    QList<QJsonObject> m_offlineOutbox;
    bool m_outboxFlushInProgress = false;

    QPointer<QNetworkAccessManager> m_httpClient;
    QPointer<KorvaMediaCacheService> m_mediaCache;
};
