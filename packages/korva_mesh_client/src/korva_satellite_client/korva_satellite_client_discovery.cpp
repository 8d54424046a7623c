// Finding masters on the local network: their UDP announcements and a scan of the local subnets.
#include <algorithm>
#include <exception>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkDatagram>
#include <QNetworkInterface>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStringDecoder>
#include <QTimer>
#include <QUdpSocket>
#include <QVariantMap>
#include <vector>

#include "bounded_http_exchange.h"
#include "korva_satellite_client.h"
#include "satellite_client_log.h"
#include "utils/json_value_reading.h"

#ifdef Q_OS_UNIX
#include <cerrno>
#include <cstring>

#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>
#endif

namespace {

// Number of hosts probed at the same time. A lone prefix gives 254 hosts and so eight batches:
// seven of 32 and a last one of 30.
constexpr int kScanBatchSize = 32;

bool isMeshService(const QString &service)
{
    // The comparison is exact, so callers lower the case first. The UDP path also trims the name,
    // the health path does not.
    return service == u"korva_pos_mesh" || service == u"vantra_pos_mesh" || service == u"korva_pos_master";
}

QString masterKey(const QString &ip, qint64 port)
{
    return ip + QLatin1Char(':') + QString::number(port);
}

} // namespace

// ---- listening -----------------------------------------------------------------------------------

QCoro::Task<> KorvaSatelliteClient::startDiscovery()
{
    if (m_isDisposed)
        co_return;
    QPointer<KorvaSatelliteClient> self(this);
    co_await stopDiscovery();
    if (!self || m_isDisposed)
        co_return;

    if (m_state == SatelliteConnectionState::disconnected ||
        m_state == SatelliteConnectionState::discovering) {
        m_state = SatelliteConnectionState::discovering;
        safeNotifyListeners();
    }

    auto *socket = new QUdpSocket(this);
    QString error;
    if (!bindDiscoverySocket(socket, true, &error) && !bindDiscoverySocket(socket, false, &error)) {
        delete socket;
        logSatelliteClient(QStringLiteral("Unable to bind UDP :%1: %2").arg(m_discoveryPort).arg(error));
        co_return;
    }
    if (m_isDisposed) {
        socket->close();
        delete socket;
        co_return;
    }

    m_udpSocket = socket;
    m_discoverySubscription =
        connect(socket, &QUdpSocket::readyRead, this, &KorvaSatelliteClient::readPendingDatagrams);
    connect(socket, &QUdpSocket::errorOccurred, this, [this, socket] {
        if (!m_isDisposed)
            logSatelliteClient(QStringLiteral("UDP discovery error: ") + socket->errorString());
    });

    m_discoveryPruneTimer = new QTimer(this);
    m_discoveryPruneTimer->setInterval(discoveryPruneInterval);
    connect(m_discoveryPruneTimer, &QTimer::timeout, this, [this] {
        if (!m_isDisposed)
            pruneDiscoveredMasters();
    });
    m_discoveryPruneTimer->start();
}

bool KorvaSatelliteClient::bindDiscoverySocket(QUdpSocket *socket, bool reusePort, QString *error) const
{
    // Returns true with the socket bound, or false with the reason in *error and no descriptor
    // left open, so the caller can try again with the same socket.
    const auto port = quint16(m_discoveryPort);
#ifdef Q_OS_UNIX
    // Qt's ShareAddress is SO_REUSEADDR only; sharing the port with other satellites on the same
    // machine needs SO_REUSEPORT, set before bind on a socket of our own.
    if (reusePort) {
#ifdef SOCK_CLOEXEC
        // Not inherited by the process the updater restarts.
        const int fd = ::socket(AF_INET, SOCK_DGRAM | SOCK_CLOEXEC, 0);
#else
        const int fd = ::socket(AF_INET, SOCK_DGRAM, 0);
#endif
        if (fd < 0) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            return false;
        }
        const int on = 1;
        // A time-to-live of 1 keeps multicast sent from this socket on the local network segment.
        // The option is given as an unsigned char, the width that BSD-derived systems expect.
        const unsigned char ttl = 1;
        sockaddr_in address{};
        address.sin_family = AF_INET;
        address.sin_port = htons(port);
        address.sin_addr.s_addr = htonl(INADDR_ANY);
        // The chain stops at the first call that fails, so errno still holds its cause below,
        // where it is read before close can overwrite it.
        const bool bound = ::setsockopt(fd, SOL_SOCKET, SO_REUSEADDR, &on, sizeof on) == 0 &&
                           ::setsockopt(fd, SOL_SOCKET, SO_REUSEPORT, &on, sizeof on) == 0 &&
                           ::setsockopt(fd, IPPROTO_IP, IP_MULTICAST_TTL, &ttl, sizeof ttl) == 0 &&
                           ::bind(fd, reinterpret_cast<const sockaddr *>(&address), sizeof address) == 0;
        if (!bound) {
            *error = QString::fromLocal8Bit(std::strerror(errno));
            ::close(fd);
            return false;
        }
        // BoundState tells Qt that the descriptor is bound already. On success the QUdpSocket owns
        // fd and closes it; on failure it is still ours to close.
        if (!socket->setSocketDescriptor(fd, QAbstractSocket::BoundState)) {
            *error = socket->errorString();
            ::close(fd);
            return false;
        }
        return true;
    }
#else
    Q_UNUSED(reusePort);
#endif
    // On Unix this is reached only with reusePort false, elsewhere with either value. It binds
    // IPv4 only, like the descriptor above.
    if (!socket->bind(QHostAddress::AnyIPv4, port, QUdpSocket::ShareAddress | QUdpSocket::ReuseAddressHint)) {
        *error = socket->errorString();
        return false;
    }
    socket->setSocketOption(QAbstractSocket::MulticastTtlOption, 1);
    return true;
}

QCoro::Task<> KorvaSatelliteClient::stopDiscovery()
{
    // Each pointer is checked and then cleared, so a repeated call finds nothing to do.
    // deleteLater is used because a listener told from the timer's or the socket's own slot may be
    // the one that calls this.
    if (m_discoveryPruneTimer) {
        m_discoveryPruneTimer->stop();
        m_discoveryPruneTimer->deleteLater();
        m_discoveryPruneTimer = nullptr;
    }
    QObject::disconnect(m_discoverySubscription);
    if (m_udpSocket) {
        m_udpSocket->close();
        m_udpSocket->deleteLater();
        m_udpSocket = nullptr;
    }
    co_return;
}

int KorvaSatelliteClient::listeningDiscoveryPort() const
{
    // Zero means not listening. The socket is asked for its port because a bind to port 0 lets the
    // system choose one, which m_discoveryPort would not show.
    return m_udpSocket && m_udpSocket->state() == QAbstractSocket::BoundState ? m_udpSocket->localPort() : 0;
}

void KorvaSatelliteClient::readPendingDatagrams()
{
    // Qt signals once for all that is pending: read them all, or the next one is never announced.
    while (m_udpSocket && m_udpSocket->hasPendingDatagrams()) {
        // The size is asked before the datagram is copied. The zero-length read still takes it off
        // the queue; without that, the loop would meet the same datagram for ever.
        if (m_udpSocket->pendingDatagramSize() > maxDiscoveryDatagramBytes) {
            m_udpSocket->readDatagram(nullptr, 0); // an announcement is small: this one is dropped unread
            continue;
        }
        const QNetworkDatagram datagram = m_udpSocket->receiveDatagram();
        if (m_isDisposed)
            return;
        // Handling a datagram can notify listeners, and one of them may stop discovery and clear
        // m_udpSocket. That is why the loop condition tests the pointer on each round.
        handleUdpDatagram(datagram.data(), datagram.senderAddress().toString());
    }
}

void KorvaSatelliteClient::handleUdpDatagram(const QByteArray &datagram, const QString &sourceAddress)
{
    // Stateless makes a character cut off at the end of the datagram an error, instead of being
    // held back for a next piece that never comes.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // decode is lazy and the conversion to QString does the work, so hasError means something only
    // after this line. Storing the result as auto would break the check.
    const QString text = utf8.decode(datagram);
    if (utf8.hasError())
        return;
    QJsonParseError error;
    const QJsonDocument document = QJsonDocument::fromJson(text.toUtf8(), &error);
    if (error.error != QJsonParseError::NoError || !document.isObject())
        return;
    const QJsonObject announcement = document.object();
    const QJsonValue service = announcement.value(QLatin1StringView("service"));
    if (!service.isString() || !isMeshService(service.toString().trimmed().toLower()))
        return;
    const DiscoveredMasterPos master = DiscoveredMasterPos::fromJson(announcement, sourceAddress, now());
    // Without an address the master could be neither keyed nor contacted.
    if (master.ip().isEmpty())
        return;
    // The map is updated before anyone is told, because the notification may go out at once and a
    // listener may read the list from it.
    rememberMaster(master);
    notifyDiscoveryChanged();
    resumeOnAnnouncement(master);
}

void KorvaSatelliteClient::rememberMaster(const DiscoveredMasterPos &master)
{
    const QString key = masterKey(master.ip(), master.port());
    // Only a new key on a full map evicts an entry; a known master just replaces its own. The
    // search reads begin() at once, which needs a limit above zero so that a full map is not
    // empty.
    if (!m_discoveredMasterMap.contains(key) && m_discoveredMasterMap.size() >= maxDiscoveredMasters) {
        // Full: a flood of announcements cannot grow the list, it only displaces the quietest master.
        auto oldest = m_discoveredMasterMap.begin();
        for (auto entry = m_discoveredMasterMap.begin(); entry != m_discoveredMasterMap.end(); ++entry) {
            if (entry->discoveredAt() < oldest->discoveredAt())
                oldest = entry;
        }
        m_discoveredMasterMap.erase(oldest);
    }
    m_discoveredMasterMap.insert(key, master);
}

void KorvaSatelliteClient::notifyDiscoveryChanged()
{
    // Each accepted datagram leads here, so notifications are throttled: the first goes out at
    // once, and later ones within the interval are merged into a single delayed one.
    if (m_isDisposed || (m_discoveryNotifyTimer && m_discoveryNotifyTimer->isActive()))
        return; // the pending notification will carry this change too
    const qint64 nowMs = m_monotonicClock();
    // If the interval were 500 ms and the last notification at 1000, a change at 1200 would wait
    // 300 ms and one at 1600 would go out at once. The monotonic clock keeps a change of the
    // system time from distorting the wait.
    const qint64 wait =
        m_lastDiscoveryNotifyMs ? *m_lastDiscoveryNotifyMs + discoveryNotifyInterval.count() - nowMs : 0;
    if (wait <= 0) {
        m_lastDiscoveryNotifyMs = nowMs;
        safeNotifyListeners();
        return;
    }
    if (!m_discoveryNotifyTimer) {
        m_discoveryNotifyTimer = new QTimer(this);
        m_discoveryNotifyTimer->setSingleShot(true);
        // The time is taken when the timer fires, not when it was started, so the next interval
        // counts from the actual notification.
        connect(m_discoveryNotifyTimer, &QTimer::timeout, this, [this] {
            m_lastDiscoveryNotifyMs = m_monotonicClock();
            safeNotifyListeners();
        });
    }
    m_discoveryNotifyTimer->start(std::chrono::milliseconds(wait));
}

void KorvaSatelliteClient::pruneDiscoveredMasters()
{
    const QDateTime oldest = now().addMSecs(-discoveryMaxAge.count());
    const qsizetype removed =
        m_discoveredMasterMap.removeIf([&oldest](QHash<QString, DiscoveredMasterPos>::iterator entry) {
            return entry->discoveredAt() < oldest;
        });
    if (removed > 0)
        safeNotifyListeners();
}

// ---- the list ------------------------------------------------------------------------------------

QList<DiscoveredMasterPos> KorvaSatelliteClient::discoveredMasters() const
{
    // The map is a QHash with no fixed order, which an insert may even change, so the list is
    // sorted to keep entries from jumping about between two reads.
    QList<DiscoveredMasterPos> masters = m_discoveredMasterMap.values();
    std::sort(masters.begin(), masters.end(), [](const DiscoveredMasterPos &a, const DiscoveredMasterPos &b) {
        const int byName = QString::compare(a.storeName().toLower(), b.storeName().toLower());
        if (byName != 0)
            return byName < 0;
        const int byIp = QString::compare(a.ip(), b.ip());
        // The port only keeps two masters on one address in a stable order.
        return byIp != 0 ? byIp < 0 : a.port() < b.port();
    });
    return masters;
}

QVariantList KorvaSatelliteClient::discoveredMasterList() const
{
    QVariantList list;
    const QList<DiscoveredMasterPos> masters = discoveredMasters();
    for (const DiscoveredMasterPos &master : masters) {
        // The key is built just like that of the master map, so an entry of this list can be
        // matched with the one stored there.
        list.append(QVariantMap{
            {QStringLiteral("ip"), master.ip()},
            {QStringLiteral("port"), int(master.port())},
            {QStringLiteral("storeName"), master.storeName()},
            {QStringLiteral("pairingCodeRequired"), master.pairingCodeRequired()},
            {QStringLiteral("key"), masterKey(master.ip(), master.port())},
        });
    }
    return list;
}

// ---- the subnet scan -----------------------------------------------------------------------------

QStringList KorvaSatelliteClient::detectLocalSubnetPrefixes(const QStringList &addresses)
{
    QStringList privatePrefixes;
    QStringList otherPrefixes;
    for (const QString &address : addresses) {
        const QStringList parts = address.trimmed().split(QLatin1Char('.'));
        if (parts.size() != 4)
            continue;
        const std::optional<qint64> first = JsonValueReading::parseDecimalInteger(parts[0]);
        const std::optional<qint64> second = JsonValueReading::parseDecimalInteger(parts[1]);
        if (!first || !second)
            continue;
        if (*first == 127 || (*first == 169 && *second == 254))
            continue;
        const bool isPrivate = (*first == 192 && *second == 168) || *first == 10 ||
                               (*first == 172 && *second >= 16 && *second <= 31);
        const QString prefix = parts.mid(0, 3).join(QLatin1Char('.'));
        QStringList &list = isPrivate ? privatePrefixes : otherPrefixes;
        if (!list.contains(prefix))
            list.append(prefix);
    }
    return (privatePrefixes + otherPrefixes).mid(0, 2);
}

QStringList KorvaSatelliteClient::localInterfaceAddresses()
{
    // Qt reports no failure here: an interface it cannot read is simply not listed.
    QStringList addresses;
    const QList<QNetworkInterface> interfaces = QNetworkInterface::allInterfaces();
    for (const QNetworkInterface &networkInterface : interfaces) {
        const QList<QNetworkAddressEntry> entries = networkInterface.addressEntries();
        for (const QNetworkAddressEntry &entry : entries)
            addresses.append(entry.ip().toString());
    }
    return addresses;
}

QStringList KorvaSatelliteClient::defaultScanPrefixes()
{
    // Being set is enough for the variable to replace detection: if it holds no valid prefix, the
    // result is an empty list and not the detected one. "10.0.0, 10.0.0,shop" gives just 10.0.0,
    // and the limit of two prefixes does not apply.
    if (!qEnvironmentVariableIsSet("KORVA_SCAN_PREFIXES"))
        return detectLocalSubnetPrefixes(localInterfaceAddresses());
    // Only dotted numbers: anything else would be looked up as a host name.
    static const QRegularExpression prefixPattern(QStringLiteral("^[0-9]{1,3}\\.[0-9]{1,3}\\.[0-9]{1,3}$"));
    QStringList prefixes;
    const QStringList given = qEnvironmentVariable("KORVA_SCAN_PREFIXES").split(QLatin1Char(','));
    for (const QString &entry : given) {
        const QString prefix = entry.trimmed();
        if (prefixPattern.match(prefix).hasMatch() && !prefixes.contains(prefix))
            prefixes.append(prefix);
    }
    return prefixes;
}

QCoro::Task<QList<DiscoveredMasterPos>> KorvaSatelliteClient::scanLocalSubnet()
{
    if (m_isDisposed)
        co_return QList<DiscoveredMasterPos>();
    // A second call does not wait for the running scan. It gets the masters known so far, those
    // heard over UDP included, whereas a scan returns only what its own probes found.
    if (m_isScanningSubnet)
        co_return discoveredMasters();
    QPointer<KorvaSatelliteClient> self(this);
    m_isScanningSubnet = true;
    safeNotifyListeners();

    QList<DiscoveredMasterPos> found;
    try {
        QStringList hosts;
        const QStringList prefixes = scanPrefixSource ? scanPrefixSource() : QStringList();
        for (const QString &prefix : prefixes) {
            for (int host = 1; host <= 254; ++host)
                hosts.append(prefix + QLatin1Char('.') + QString::number(host));
        }
        for (qsizetype start = 0; start < hosts.size() && !m_isDisposed; start += kScanBatchSize) {
            // The probes of a batch run together: each task starts at its call.
            std::vector<QCoro::Task<std::optional<DiscoveredMasterPos>>> probes;
            for (const QString &host : hosts.mid(start, kScanBatchSize))
                probes.push_back(probeMasterHealth(host));
            QList<DiscoveredMasterPos> batch;
            // The probes already run, so awaiting them in turn takes about as long as the slowest
            // one. Results stay in host order, whichever answers first.
            for (auto &probe : probes) {
                std::optional<DiscoveredMasterPos> master = co_await probe;
                if (master)
                    batch.append(*std::move(master));
            }
            if (!self)
                co_return QList<DiscoveredMasterPos>();
            // Leaves through the common end rather than returning, so that m_isScanningSubnet is
            // reset there.
            if (m_isDisposed)
                break;
            for (const DiscoveredMasterPos &master : std::as_const(batch))
                rememberMaster(master);
            found.append(batch);
            if (!batch.isEmpty())
                safeNotifyListeners();
        }
    } catch (const std::exception &error) {
        if (!self)
            co_return QList<DiscoveredMasterPos>();
        // An error ends the scan, but the masters of the batches completed before it are kept and
        // returned.
        logSatelliteClient(QStringLiteral("Subnet scan error: ") + QString::fromUtf8(error.what()));
    }
    m_isScanningSubnet = false;
    safeNotifyListeners();
    if (m_isDisposed)
        co_return QList<DiscoveredMasterPos>();
    co_return found;
}

QCoro::Task<std::optional<DiscoveredMasterPos>> KorvaSatelliteClient::probeMasterHealth(QString address)
{
    if (m_isDisposed || !m_httpClient)
        co_return std::nullopt;
    QPointer<KorvaSatelliteClient> self(this);
    // A health document is answered in place; following a redirect could lead off the subnet.
    QNetworkRequest request(
        QUrl(QStringLiteral("http://%1:%2/api/health").arg(address).arg(healthProbePort)));
    const BoundedHttpAnswer answer = co_await BoundedHttp::send(
        m_httpClient, request, QByteArrayLiteral("GET"), {}, healthProbeTimeout, maxHttpAnswerBytes);
    if (!self || m_isDisposed || !answer.isAnswered() || answer.status != 200)
        co_return std::nullopt;
    co_return readHealthDocument(decodeObject(answer.body).value_or(QJsonObject()), address, now());
}

std::optional<DiscoveredMasterPos> KorvaSatelliteClient::readHealthDocument(const QJsonObject &document,
                                                                            const QString &probedAddress,
                                                                            const QDateTime &now)
{
    if (document.isEmpty())
        return std::nullopt;
    const QJsonValue app = document.value(QLatin1StringView("app"));
    const QJsonValue service = document.value(QLatin1StringView("service"));
    const QJsonValue protocol = document.value(QLatin1StringView("protocol"));
    const QString appName = app.isString() ? app.toString().toLower() : QString();
    // Any one of three signs is enough: a known word within the app name, a known service name, or
    // protocol 2 with status online. The protocol must be a JSON number, so "2" as text does not
    // count.
    const bool accepted = appName.contains(u"korva") || appName.contains(u"vantra") ||
                          (service.isString() && isMeshService(service.toString().toLower())) ||
                          (protocol.isDouble() && protocol.toDouble() == 2 &&
                           document.value(QLatin1StringView("status")).toString() == u"online");
    if (!accepted)
        return std::nullopt;

    // A master bound to every interface announces 0.0.0.0: the address that answered is the one to use.
    const QString ip = JsonValueReading::readText(document, QLatin1StringView("ip")).trimmed();
    QJsonObject resolved = document;
    resolved.insert(QStringLiteral("ip"), ip.isEmpty() || ip == u"0.0.0.0" ? probedAddress : ip);
    resolved.insert(QStringLiteral("port"),
                    JsonValueReading::readLenientInteger(document, QLatin1StringView("port"), 8089));
    return DiscoveredMasterPos::fromJson(resolved, probedAddress, now);
}
