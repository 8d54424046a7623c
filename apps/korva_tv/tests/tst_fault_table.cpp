// The call board through the faults of a master and of the network to it, a row each, against the
// master simulator. Every row ends with the same checks: the board shows the master's kitchen, the
// lease is held, the change queued meanwhile reached the kitchen once, the brand media are whole, and
// each order that became ready chimed once.
#include <algorithm>
#include <map>
#include <QCryptographicHash>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QStandardPaths>
#include <QTemporaryDir>
#include <QTest>

#include "board_harness.h"
#include "korva_pairing_screen_state.h"
#include "korva_tv_app.h"
#include "master_simulator.h"
#include "memory_preference_store.h"
#include "memory_secret_store.h"
#include "simulated_kitchen.h"
#include "test_support.h"

namespace {

using namespace std::chrono_literals;

enum class Fault {
    linkDrop,
    pongWithheld,
    authServerError,
    authTimeout,
    htmlBody,
    resetAfterPartialBody,
    trickle,
    redirect,
    truncatedMedia,
    badDigest,
    revoked,
    refusedPairing,
    standbyFailover,
    restartSamePort,
    oversizedFrame,
    mediaDiskFull,
    preferencesDiskFull,
};

const QString kAuth = QStringLiteral("/api/mesh/auth");
const QString kQueuedOrder = QStringLiteral("ko-2");
const QString kQueuedPath = QStringLiteral("/api/kds/orders/ko-2/bump");
const QString kQueuedKey = QStringLiteral("fault-table-ko-2");
const QString kLogo = QStringLiteral("brand_logo.png");
const QString kLogoPath = QStringLiteral("/api/media/brand_logo.png");
const QString kPairingCode = QStringLiteral("135790");
// Generous for a loaded machine; a passing row never waits it out.
constexpr int kSettleMs = 15000;

QJsonObject takeaway(int n)
{
    const QString id = QStringLiteral("ko-%1").arg(n);
    return {{QStringLiteral("id"), id},
            {QStringLiteral("order_number"), QStringLiteral("A%1").arg(n)},
            {QStringLiteral("order_type"), QStringLiteral("takeaway")},
            {QStringLiteral("status"), QStringLiteral("preparing")},
            {QStringLiteral("items"),
             QJsonArray{QJsonObject{{QStringLiteral("id"), id + QStringLiteral("-a")},
                                    {QStringLiteral("station"), QStringLiteral("grill")},
                                    {QStringLiteral("status"), QStringLiteral("preparing")}}}}};
}

QJsonObject readyBump(const QString &orderId)
{
    return {{QStringLiteral("order_id"), orderId}, {QStringLiteral("status"), QStringLiteral("ready")}};
}

QStringList idsOf(const QList<KitchenOrder> &orders)
{
    QStringList ids;
    for (const KitchenOrder &order : orders)
        ids.append(order.id());
    return ids;
}

/// A column of the board as the master's kitchen holds it now, derived afresh.
QStringList kitchenColumn(const MasterSimulator &master, BoardOrderViews::Column column)
{
    QList<KitchenOrder> orders;
    for (const QJsonValue &value : master.kitchen()->kitchenOrders())
        orders.append(KitchenOrder::fromMap(value.toObject()));
    return idsOf(BoardOrderViews::derive(orders, column));
}

QStringList keysOf(const QList<QJsonObject> &entries)
{
    QStringList keys;
    for (const QJsonObject &entry : entries)
        keys.append(entry.value(QLatin1StringView("idempotency_key")).toString());
    return keys;
}

QString sha256Of(const QByteArray &bytes)
{
    return QString::fromLatin1(QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex());
}

QByteArray readAll(const QString &path)
{
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

/// Whether `wanted` appears in `seen` in that order, other entries between.
bool inOrder(const QStringList &seen, const QStringList &wanted)
{
    qsizetype at = 0;
    for (const QString &entry : seen) {
        if (at < wanted.size() && entry == wanted.at(at))
            ++at;
    }
    return at == wanted.size();
}

/// One screen in service: the application over a real client, a board controller with a counting
/// chime, and the masters it may meet.
struct Service {
    explicit Service(Fault fault)
        : fault(fault)
    {
    }

    const Fault fault;
    QTemporaryDir servedMedia; // empty: the masters serve what they publish only
    QTemporaryDir support;     // the screen's data directory, where its media cache lives
    std::unique_ptr<MasterSimulator> elsewhere;
    std::unique_ptr<MasterSimulator> standby;
    std::unique_ptr<MasterSimulator> primary;
    MasterSimulator *current = nullptr;

    std::shared_ptr<MemoryPreferenceStore> preferences = std::make_shared<MemoryPreferenceStore>();
    std::shared_ptr<MemorySecretStore> secrets = std::make_shared<MemorySecretStore>();
    std::shared_ptr<CountingSoundCue> chimes = std::make_shared<CountingSoundCue>();
    QElapsedTimer steady;
    std::unique_ptr<KorvaTvApp> app;
    QPointer<KorvaSatelliteClient> client;
    std::unique_ptr<TvBoardController> board;
    /// Built when the pairing screen comes up, as the screen builds its own.
    std::unique_ptr<KorvaPairingScreenState> pairing;

    QStringList homes;  // every home screen the application switched to
    QStringList errors; // every error code the screen showed, in turn
    QList<SatelliteConnectionState> states;
    int linksOpened = 0;
    /// How often each order became ready in a master's kitchen, as a live event says it.
    QHash<QString, int> readyTurns;
    QHash<QString, QString> lastStatus;
    QByteArray logo = "the brand's logo, first edition";
    std::unique_ptr<LogCapture> log = std::make_unique<LogCapture>();

    ~Service()
    {
        board.reset();
        pairing.reset();
        if (app)
            app->dispose();
        app.reset();
    }

    MasterSimConfig config() const
    {
        MasterSimConfig config = MasterSimConfig::forTests();
        config.mediaDirectory = servedMedia.path();
        return config;
    }

    void watch(MasterSimulator &master)
    {
        QObject::connect(&master, &MasterSimulator::linkOpened, &master, [this] { ++linksOpened; });
        SimulatedKitchen *kitchen = master.kitchen();
        QObject::connect(kitchen, &SimulatedKitchen::eventRaised, kitchen,
                         [this, kitchen](const QString &event) { noteStatuses(*kitchen, event); });
    }
    void noteStatuses(const SimulatedKitchen &kitchen, const QString &event)
    {
        for (const QJsonValue &value : kitchen.kitchenOrders()) {
            const QJsonObject order = value.toObject();
            const QString id = order.value(QLatin1StringView("id")).toString();
            const QString status = order.value(QLatin1StringView("status")).toString();
            // A whole list sent again announces nothing.
            if (event != u"ORDER_CALLING_UPDATE" && status == u"ready" && lastStatus.value(id) != u"ready")
                ++readyTurns[id];
            lastStatus.insert(id, status);
        }
    }

    bool setUp()
    {
        steady.start();
        MasterSimConfig base = config();
        elsewhere = std::make_unique<MasterSimulator>(base);
        if (!elsewhere->start())
            return false;
        if (fault == Fault::standbyFailover) {
            standby = std::make_unique<MasterSimulator>(base);
            if (!standby->start())
                return false;
            watch(*standby);
            standby->publishMedia(kLogo, logo);
            base.standbyUrl = standby->baseUrl();
        }
        primary = std::make_unique<MasterSimulator>(base);
        if (!primary->start())
            return false;
        current = primary.get();
        watch(*primary);
        for (int n = 1; n <= 5; ++n)
            primary->kitchen()->createOrder(takeaway(n));
        primary->publishMedia(kLogo, logo);

        KorvaTvApp::Services services{
            .preferences = preferences,
            .createClient = [this](QObject *parent) { return createClient(parent); },
            .createUpdater = [](QObject *parent) { return new KorvaDesktopUpdater(parent); },
        };
        app = std::make_unique<KorvaTvApp>(50ms, services);
        QObject::connect(app.get(), &KorvaTvApp::homeScreenKeyChanged, app.get(),
                         [this] { homes.append(app->homeScreenKey()); });
        app->start();
        client = app->client();
        QObject::connect(client, &KorvaSatelliteClient::changed, client, [this] {
            states.append(client->state());
            const QString code = client->errorCodeText();
            if (!code.isEmpty() && (errors.isEmpty() || errors.last() != code))
                errors.append(code);
        });
        board = std::make_unique<TvBoardController>(client, preferences, 50ms);
        board->minimumLiveDuration = 1ms;
        board->soundCue = chimes;
        // Start-up over (nothing stored: it listens for masters), the screen pairs as from its pairing
        // screen.
        if (!QTest::qWaitFor([this] { return client->state() == SatelliteConnectionState::discovering; },
                             kSettleMs))
            return false;
        return QCoro::waitFor(client->connectToMaster(QStringLiteral("127.0.0.1"), primary->port()));
    }

    KorvaSatelliteClient *createClient(QObject *parent)
    {
        auto *created =
            new KorvaSatelliteClient({preferences, secrets, [] { return QDateTime::currentDateTime(); },
                                      [this] { return steady.elapsed(); }},
                                     parent);
        created->authTimeout = 1500ms;
        created->webSocketOpenTimeout = 2000ms;
        created->snapshotTimeout = 1500ms;
        created->outboxReplayTimeout = 1500ms;
        created->failoverProbeTimeout = 400ms;
        created->reconnectBaseDelay = 40ms;
        created->heartbeatInterval = 30ms;
        created->setDiscoveryPort(0); // parallel runs: never the real discovery port
        created->scanPrefixSource = [] { return QStringList(); };
        created->mediaCache()->applicationSupportDirectory = support.path();
        created->mediaCache()->downloadTimeout = 3s;
        if (fault == Fault::oversizedFrame)
            created->maxLinkMessageBytes = 256 * 1024;
        return created;
    }

    QString cached(const QString &name) const
    {
        return QDir(support.filePath(QStringLiteral("korva_media_cache"))).filePath(name);
    }
    QStringList partialDownloads() const
    {
        return QDir(support.filePath(QStringLiteral("korva_media_cache")))
            .entryList({QStringLiteral("*.part")}, QDir::AllEntries | QDir::Hidden | QDir::System);
    }
    int totalReadyTurns() const
    {
        int total = 0;
        for (const int turns : readyTurns)
            total += turns;
        return total;
    }
    bool connected() const { return client && client->state() == SatelliteConnectionState::connected; }

    /// A change made while the screen works, waiting in the outbox for the master.
    void queueChange()
    {
        const QJsonObject entry{{QStringLiteral("idempotency_key"), kQueuedKey},
                                {QStringLiteral("path"), kQueuedPath},
                                {QStringLiteral("body"), readyBump(kQueuedOrder)},
                                {QStringLiteral("created_at"), QStringLiteral("2026-12-21T12:30:00.000")}};
        // Raw: a store that refuses writes still holds what was queued before it filled up.
        preferences->setRaw(
            KorvaSatelliteClient::outboxPreferenceKey(),
            QString::fromUtf8(QJsonDocument(QJsonArray{entry}).toJson(QJsonDocument::Compact)));
        QCoro::waitFor(client->loadOfflineOutbox());
    }
    QStringList storedOutboxKeys() const
    {
        const auto stored = preferences->string(KorvaSatelliteClient::outboxPreferenceKey());
        QList<QJsonObject> entries;
        for (const QJsonValue &value : QJsonDocument::fromJson(stored.value_or(QString()).toUtf8()).array())
            entries.append(value.toObject());
        return keysOf(entries);
    }

    /// The kitchen moves on while the screen may not hear of it: a new ticket, one served.
    void kitchenMovesOn(MasterSimulator &master)
    {
        master.kitchen()->createOrder(takeaway(6));
        master.kitchen()->removeOrder(QStringLiteral("ko-3"));
    }

    /// Waits for the pairing screen and builds its state.
    bool pairingScreenComesUp()
    {
        if (!QTest::qWaitFor([this] { return app->homeScreenKey() == KorvaTvApp::pairingScreenKey(); },
                             kSettleMs))
            return false;
        pairing = std::make_unique<KorvaPairingScreenState>();
        pairing->setClient(client);
        return true;
    }
    bool errorShown(const QString &code)
    {
        return QTest::qWaitFor([&] { return errors.contains(code); }, kSettleMs);
    }
    bool mediaFailureLogged()
    {
        const QString line = QStringLiteral("[KorvaMediaCache] ");
        return QTest::qWaitFor(
            [&] {
                const QStringList lines = log->lines(line);
                return std::any_of(lines.begin(), lines.end(),
                                   [](const QString &l) { return l.contains(kLogo); });
            },
            kSettleMs);
    }
    bool linkDropped()
    {
        return QTest::qWaitFor([&] { return states.contains(SatelliteConnectionState::disconnected); },
                               kSettleMs);
    }
    bool reconnected(int linksBefore)
    {
        return QTest::qWaitFor([&] { return linksOpened > linksBefore && connected(); }, kSettleMs);
    }

    /// Plays the row's fault and waits until the screen has met it; false when it never did.
    bool play()
    {
        MasterSimulator &master = *current;
        const int links = linksOpened;
        states.clear();
        switch (fault) {
        case Fault::linkDrop:
            master.closeLinks();
            kitchenMovesOn(master);
            return linkDropped();
        case Fault::pongWithheld:
            client->heartbeatTimeout = 300ms;
            master.setAnswersPings(false);
            if (!linkDropped() || !log->all().contains(QStringLiteral("Heartbeat timeout")))
                return false;
            kitchenMovesOn(master);
            return true;
        case Fault::authServerError:
        case Fault::authTimeout:
        case Fault::htmlBody:
        case Fault::resetAfterPartialBody:
        case Fault::trickle: {
            const std::map<Fault, std::pair<SimFault, QString>> played{
                {Fault::authServerError,
                 {SimFault::answer(500, R"({"message":"Erreur interne"})"), QStringLiteral("HTTP_500")}},
                {Fault::authTimeout, {SimFault::timeout(), QStringLiteral("TIMEOUT")}},
                // A captive portal's page, under a 200.
                {Fault::htmlBody,
                 {SimFault{.status = 200,
                           .body = QByteArray("<html><body>Connexion au Wi-Fi</body></html>"),
                           .contentType = "text/html"},
                  QStringLiteral("NETWORK_ERROR")}},
                {Fault::resetAfterPartialBody,
                 {SimFault{.resetAfterPartialBody = true}, QStringLiteral("NETWORK_ERROR")}},
                {Fault::trickle, {SimFault::trickle(50ms), QStringLiteral("TIMEOUT")}},
            };
            const auto &[simFault, code] = played.at(fault);
            master.setFault(kAuth, simFault);
            master.closeLinks();
            if (!errorShown(code))
                return false;
            kitchenMovesOn(master);
            return true;
        }
        case Fault::redirect: {
            // Something in front of the master sends the replay elsewhere.
            master.setFault(kQueuedPath, SimFault::redirect((elsewhere->baseUrl() + kQueuedPath).toUtf8()));
            master.closeLinks();
            if (!QTest::qWaitFor(
                    [&] {
                        return !master.requestsTo(kQueuedPath).isEmpty() && connected() &&
                               !client->outboxFlushInProgress();
                    },
                    kSettleMs))
                return false;
            kitchenMovesOn(master);
            return true;
        }
        case Fault::truncatedMedia:
        case Fault::badDigest:
        case Fault::mediaDiskFull: {
            if (fault == Fault::truncatedMedia)
                master.setFault(kLogoPath, SimFault{.truncateBody = true});
            else if (fault == Fault::badDigest)
                master.setFault(kLogoPath, SimFault{.wrongDigest = true});
            // The download's bytes meet a full disk.
            else if (!QFile::link(QStringLiteral("/dev/full"), cached(kLogo) + QStringLiteral(".part")))
                return false;
            const QByteArray before = logo;
            logo = "the brand's logo, second edition, somewhat longer than the first";
            master.publishMedia(kLogo, logo);
            if (!mediaFailureLogged())
                return false;
            // The edition already there stays, whole; nothing half-written is left.
            if (readAll(cached(kLogo)) != before || !partialDownloads().isEmpty())
                return false;
            kitchenMovesOn(master);
            return true;
        }
        case Fault::revoked:
            master.revoke(client->deviceId(), QStringLiteral("Écran retiré par le gérant"));
            if (!pairingScreenComesUp() || !pairing->showRevocationBanner())
                return false;
            kitchenMovesOn(master);
            // The lease is gone, from memory and from the credential store.
            return !client->lease() && !client->leaseToken() &&
                   !secrets->secrets().contains(client->kLeaseToken()) &&
                   errors.contains(QStringLiteral("DEVICE_REVOKED"));
        case Fault::refusedPairing: {
            // The master was reset: it knows the screen's lease no more and asks for a code.
            master.config().meshSecret = QStringLiteral("a master set up again");
            master.config().pairingCode = kPairingCode;
            master.closeLinks();
            if (!pairingScreenComesUp() || !pairing->showPinPanel())
                return false;
            pairing->setPinText(QStringLiteral("000000"));
            QCoro::waitFor(pairing->submitManualConnectionTask(true));
            if (!pairing->pinRefused() || !pairing->showPinPanel())
                return false;
            kitchenMovesOn(master);
            return inOrder(errors,
                           {QStringLiteral("PAIRING_REQUIRED"), QStringLiteral("INVALID_PAIRING_CODE")});
        }
        case Fault::standbyFailover:
            // The standby holds the kitchen as the primary left it, and takes the orders from now on.
            standby->kitchen()->replaceOrders(primary->kitchen()->kitchenOrders());
            primary->stop();
            current = standby.get();
            kitchenMovesOn(*standby);
            return QTest::qWaitFor([&] { return client->masterPort() == standby->port() && connected(); },
                                   kSettleMs);
        case Fault::restartSamePort:
            master.stop();
            if (!QTest::qWaitFor([&] { return client->reconnectAttempts() >= 2; }, kSettleMs))
                return false;
            kitchenMovesOn(master);
            return true;
        case Fault::oversizedFrame:
            master.broadcastEvent(
                QStringLiteral("VISUAL_IDENTITY_UPDATED"),
                QJsonObject{{QStringLiteral("brand_name"), QString(512 * 1024, QLatin1Char('N'))}});
            kitchenMovesOn(master);
            return linkDropped() && reconnected(links);
        case Fault::preferencesDiskFull:
            preferences->failWrites = true;
            board->setDisplayMode(TvDisplayMode::board); // refused by the store, kept in memory
            master.closeLinks();
            kitchenMovesOn(master);
            return reconnected(links) && board->displayMode() == TvDisplayMode::board;
        }
        return false;
    }

    /// The fault goes away (or the user does what the screen asks); the board comes back.
    bool recover()
    {
        MasterSimulator &master = *current;
        switch (fault) {
        case Fault::pongWithheld:
            master.setAnswersPings(true);
            break;
        case Fault::revoked:
            master.allow(client->deviceId());
            QCoro::waitFor(pairing->retryCurrentMasterTask());
            break;
        case Fault::refusedPairing:
            pairing->setPinText(kPairingCode);
            QCoro::waitFor(pairing->submitManualConnectionTask(true));
            break;
        case Fault::restartSamePort: {
            const quint16 port = master.port();
            if (!master.start() || master.port() != port)
                return false;
            break;
        }
        case Fault::mediaDiskFull:
            QFile::remove(cached(kLogo) + QStringLiteral(".part")); // room again
            break;
        case Fault::preferencesDiskFull:
            break; // the disk stays full: the screen carries on without its store
        default:
            master.clearFaults();
            break;
        }
        return QTest::qWaitFor([&] { return connected(); }, kSettleMs);
    }

    /// The link goes once more and comes back: what the last connection brings (snapshot, replay,
    /// media) has been through a whole connection at least once since the fault.
    bool cycleTheLink()
    {
        const int links = linksOpened;
        current->closeLinks();
        return reconnected(links);
    }
};

} // namespace

Q_DECLARE_METATYPE(Fault)

class TestFaultTable : public QObject {
    Q_OBJECT

private Q_SLOTS:
    void initTestCase() { QStandardPaths::setTestModeEnabled(true); }

    void theBoardComesThrough_data()
    {
        // Each row: the fault, and whether the pairing screen takes over meanwhile (the lease dropped
        // or refused). Afterwards, every row: the board shows the kitchen, the lease is held, the
        // queued change reached the kitchen once, the media are whole, one chime per order ready.
        QTest::addColumn<Fault>("fault");
        QTest::addColumn<bool>("pairingMeanwhile");
        QTest::newRow("link drop") << Fault::linkDrop << false;
        QTest::newRow("PONG withheld") << Fault::pongWithheld << false;
        QTest::newRow("500 on auth") << Fault::authServerError << false;
        QTest::newRow("auth time-out") << Fault::authTimeout << false;
        QTest::newRow("HTML body on auth") << Fault::htmlBody << false;
        QTest::newRow("reset after a partial auth body") << Fault::resetAfterPartialBody << false;
        QTest::newRow("trickled auth answer") << Fault::trickle << false;
        QTest::newRow("redirect of the outbox replay") << Fault::redirect << false;
        QTest::newRow("truncated media") << Fault::truncatedMedia << false;
        QTest::newRow("bad media digest") << Fault::badDigest << false;
        QTest::newRow("revoked lease") << Fault::revoked << true;
        QTest::newRow("refused pairing") << Fault::refusedPairing << true;
        QTest::newRow("standby failover") << Fault::standbyFailover << false;
        QTest::newRow("master restart on the same port") << Fault::restartSamePort << false;
        QTest::newRow("oversized frame") << Fault::oversizedFrame << false;
        QTest::newRow("disk full for the media cache") << Fault::mediaDiskFull << false;
        QTest::newRow("disk full for the preferences") << Fault::preferencesDiskFull << false;
    }
    void theBoardComesThrough()
    {
        QFETCH(Fault, fault);
        QFETCH(bool, pairingMeanwhile);
        if (fault == Fault::mediaDiskFull && !QFile::exists(QStringLiteral("/dev/full")))
            QSKIP("no /dev/full to fill the disk with");
        Service service(fault);
        QVERIFY(service.setUp());
        KorvaSatelliteClient &client = *service.client;
        TvBoardController &board = *service.board;

        // In service: the board shows the kitchen, its media are in, and an order called chimes.
        QTRY_COMPARE(idsOf(board.preparingOrders()),
                     kitchenColumn(*service.current, BoardOrderViews::Column::preparing));
        QTRY_COMPARE(readAll(service.cached(kLogo)), service.logo);
        service.current->kitchen()->bump(readyBump(QStringLiteral("ko-1")));
        QTRY_COMPARE(service.chimes->plays, 1);
        service.queueChange();

        QVERIFY2(service.play(), "the fault never reached the screen");
        // Not lost meanwhile: still queued (and stored, while the store takes writes), or made.
        const bool made = service.readyTurns.value(kQueuedOrder) == 1;
        QVERIFY2(made || keysOf(client.offlineOutbox()) == QStringList{kQueuedKey},
                 "the queued change was lost");
        if (!made && !service.preferences->failWrites)
            QCOMPARE(service.storedOutboxKeys(), QStringList{kQueuedKey});
        QCOMPARE(service.homes.contains(KorvaTvApp::pairingScreenKey()), pairingMeanwhile);

        QVERIFY2(service.recover(), "the board never came back");
        QVERIFY(service.cycleTheLink());
        service.current->kitchen()->bump(readyBump(QStringLiteral("ko-4")));

        // Afterwards. The queued change reached the kitchen once, under its key, and nothing reached
        // another host.
        QTRY_VERIFY_WITH_TIMEOUT(client.offlineOutbox().isEmpty() && !client.outboxFlushInProgress(),
                                 kSettleMs);
        QCOMPARE(service.readyTurns.value(kQueuedOrder), 1);
        for (MasterSimulator *master : {service.primary.get(), service.standby.get()}) {
            for (const RecordedRequest &request :
                 master ? master->requestsTo(kQueuedPath) : QList<RecordedRequest>())
                QCOMPARE(request.header("X-Idempotency-Key"), kQueuedKey.toUtf8());
        }
        QVERIFY(service.elsewhere->requests().isEmpty());

        // The board shows the master's kitchen.
        QTRY_COMPARE_WITH_TIMEOUT(idsOf(board.preparingOrders()),
                                  kitchenColumn(*service.current, BoardOrderViews::Column::preparing),
                                  kSettleMs);
        QTRY_COMPARE_WITH_TIMEOUT(idsOf(board.readyOrders()),
                                  kitchenColumn(*service.current, BoardOrderViews::Column::ready), kSettleMs);
        QStringList ready = idsOf(board.readyOrders());
        ready.sort();
        QCOMPARE(ready, (QStringList{QStringLiteral("ko-1"), kQueuedOrder, QStringLiteral("ko-4")}));

        // The lease is held, in memory and in the credential store, and the board is home.
        QVERIFY(service.connected());
        QVERIFY(client.lease() && client.lease()->isValidNow());
        QVERIFY(client.leaseToken() && !client.leaseToken()->isEmpty());
        QCOMPARE(service.secrets->secrets().value(client.kLeaseToken()), *client.leaseToken());
        QCOMPARE(service.app->homeScreenKey(), KorvaTvApp::callBoardScreenKey());

        // The brand media are whole: every file of the manifest, by its digest, and nothing half-written.
        for (const QJsonValue &value : service.current->mediaManifest()) {
            const QJsonObject entry = value.toObject();
            const QString name = entry.value(QLatin1StringView("filename")).toString();
            QTRY_COMPARE_WITH_TIMEOUT(sha256Of(readAll(service.cached(name))),
                                      entry.value(QLatin1StringView("sha256")).toString(), kSettleMs);
        }
        QCOMPARE(readAll(service.cached(kLogo)), service.logo);
        QVERIFY(service.partialDownloads().isEmpty());

        // One chime per order that became ready, and no more: a later message is a barrier for
        // anything sent before it.
        QCOMPARE(service.totalReadyTurns(), 3);
        QTRY_COMPARE(service.chimes->plays, service.totalReadyTurns());
        service.current->setVisualIdentity(
            QJsonObject{{QStringLiteral("brand_name"), QStringLiteral("Barrière")}});
        QTRY_COMPARE(client.visualIdentity().brandName(), QStringLiteral("Barrière"));
        QCOMPARE(service.chimes->plays, service.totalReadyTurns());
    }
};

QTEST_MAIN(TestFaultTable)
#include "tst_fault_table.moc"
