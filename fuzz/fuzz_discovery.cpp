// Announcements on UDP, one datagram per line, into a client holding at most 4 masters; and each line
// read as a master's health document, as the subnet scan reads it.
#include <QJsonDocument>

#include "fuzz_client.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        KorvaFuzz::FuzzClient client;
        client.maxDiscoveredMasters = 4;
        const QDateTime now = QDateTime::fromMSecsSinceEpoch(1800000000000);
        const QList<QByteArray> datagrams = KorvaFuzz::bytes(data, size).split('\n');
        for (const QByteArray &datagram : datagrams) {
            client.handleUdpDatagram(datagram, QStringLiteral("127.0.0.1"));
            if (client.discoveredMasterMap().size() > client.maxDiscoveredMasters)
                KorvaFuzz::fail("discovery holds at most maxDiscoveredMasters masters");
            if (const std::optional<QJsonDocument> document = KorvaFuzz::json(datagram);
                document && document->isObject())
                (void)KorvaFuzz::FuzzClient::readHealthDocument(document->object(),
                                                                QStringLiteral("127.0.0.1"), now);
        }
        for (const DiscoveredMasterPos &master : client.discoveredMasters())
            (void)master.toJson().toJson();
        (void)client.discoveredMasterList();
        KorvaFuzz::settle();
    }
    KorvaFuzz::settle();
    return 0;
}
