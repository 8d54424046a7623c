#pragma once

// What the pairing screen's tests share: a client the test steers, and the connections it was asked for.
#include <QJsonDocument>
#include <QJsonObject>

#include "test_support.h"

namespace {

/// A client whose state, message and discovered masters the test sets; connections are recorded.
class ScreenClient : public RecordingClient {
public:
    using RecordingClient::RecordingClient;

    void become(SatelliteConnectionState state, const QString &message = {},
                const QString &code = QStringLiteral("TEST"))
    {
        setConnectionState(state);
        setError(message.isEmpty() ? std::nullopt : std::optional<QString>(code),
                 message.isEmpty() ? std::nullopt : std::optional<QString>(message));
        safeNotifyListeners();
    }
    void announce(const QString &ip, int port, const QString &store, bool codeRequired = false)
    {
        const QJsonObject datagram{{QStringLiteral("service"), QStringLiteral("korva_pos_mesh")},
                                   {QStringLiteral("ip"), ip},
                                   {QStringLiteral("port"), port},
                                   {QStringLiteral("store_name"), store},
                                   {QStringLiteral("pairing_code_required"), codeRequired}};
        handleUdpDatagram(QJsonDocument(datagram).toJson(QJsonDocument::Compact), ip);
    }
};

struct Connection {
    QString ip;
    int port;
    QString code; // "-" for none
    bool operator==(const Connection &) const = default;
};

} // namespace

Q_DECLARE_METATYPE(Connection)
