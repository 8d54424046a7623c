// The offline outbox as a restart finds it in the preferences (the input's text), kept again and read
// back unchanged; then each input entry's "answer" applied as the master's answer to its replay (that
// throws only ParseError).
#include <QJsonArray>

#include <qcoro/qcorotask.h>

#include "fuzz_client.h"
#include "utils/parse_error.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    {
        KorvaFuzz::ClientStores stores;
        stores.preferences->setString(KorvaSatelliteClient::outboxPreferenceKey(),
                                      KorvaFuzz::text(data, size));
        KorvaFuzz::FuzzClient client(stores);
        QCoro::waitFor(client.loadOfflineOutbox());
        if (client.offlineOutbox().size() > KorvaSatelliteClient::outboxCapacity)
            KorvaFuzz::fail("the outbox holds at most outboxCapacity changes");
        QCoro::waitFor(client.persistOfflineOutbox());
        KorvaFuzz::FuzzClient restarted(stores);
        QCoro::waitFor(restarted.loadOfflineOutbox());
        if (restarted.offlineOutbox() != client.offlineOutbox())
            KorvaFuzz::fail("a kept outbox reads back unchanged");

        const std::optional<QJsonDocument> document = KorvaFuzz::json(data, size);
        const QJsonArray entries = document ? document->array() : QJsonArray();
        for (const QJsonValue &entry : entries) {
            const QJsonObject object = entry.toObject();
            try {
                client.applyOutboxReplayResult(object.value(QLatin1StringView("path")).toString(),
                                               object.value(QLatin1StringView("body")).toObject(),
                                               object.value(QLatin1StringView("answer")).toObject());
            } catch (const ParseError &) {
            }
        }
        KorvaFuzz::settle();
    }
    KorvaFuzz::settle();
    return 0;
}
