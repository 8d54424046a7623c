// The offline outbox: queued changes kept across restarts, replayed in order once connected.
#include "korva_satellite_client.h"

#include <QJsonArray>
#include <QJsonDocument>

#include "preference_store.h"
#include "satellite_client_log.h"
#include "utils/json_value_reading.h"

QCoro::Task<> KorvaSatelliteClient::loadOfflineOutbox()
{
    try {
        const QString stored = m_services.preferences->string(outboxPreferenceKey()).value_or(QString());
        if (stored.trimmed().isEmpty())
            co_return;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(stored.toUtf8(), &error);
        if (error.error != QJsonParseError::NoError) {
            logSatelliteClient(QStringLiteral("Failed loading offline outbox: ") + error.errorString());
            co_return;
        }
        if (!document.isArray())
            co_return;

        QList<QJsonObject> entries;
        QSet<QString> seenKeys;
        const QJsonArray array = document.array();
        for (const QJsonValue &element : array) {
            if (entries.size() >= outboxCapacity)
                break;
            if (!element.isObject())
                continue;
            const QJsonObject entry = element.toObject();
            const QString key = JsonValueReading::readText(entry, QLatin1StringView("idempotency_key")).trimmed();
            const QString path = JsonValueReading::readText(entry, QLatin1StringView("path")).trimmed();
            const QJsonValue body = entry.value(QLatin1StringView("body"));
            if (key.isEmpty() || path.isEmpty() || !body.isObject() || seenKeys.contains(key))
                continue;
            seenKeys.insert(key);
            const QString createdAt = JsonValueReading::readText(entry, QLatin1StringView("created_at"),
                                                                 JsonValueReading::toLocalIsoText(now()));
            entries.append(QJsonObject{{QStringLiteral("idempotency_key"), key},
                                       {QStringLiteral("path"), path},
                                       {QStringLiteral("body"), body},
                                       {QStringLiteral("created_at"), createdAt}});
        }
        m_offlineOutbox = entries;
    } catch (const PreferenceStoreError &error) {
        logSatelliteClient(QStringLiteral("Failed loading offline outbox: ") + error.message());
    }
}

QCoro::Task<> KorvaSatelliteClient::persistOfflineOutbox()
{
    try {
        if (m_offlineOutbox.isEmpty()) {
            m_services.preferences->remove(outboxPreferenceKey());
            co_return;
        }
        QJsonArray array;
        for (const QJsonObject &entry : std::as_const(m_offlineOutbox))
            array.append(entry);
        m_services.preferences->setString(outboxPreferenceKey(),
                                          QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
    } catch (const PreferenceStoreError &error) {
        logSatelliteClient(QStringLiteral("Failed persisting offline outbox: ") + error.message());
    }
}

QCoro::Task<int> KorvaSatelliteClient::flushOfflineOutbox()
{
    // Replaying the queue is not wired in yet: the entries stay queued for a later connection.
    co_return 0;
}
