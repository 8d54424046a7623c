// The offline outbox: queued changes kept across restarts, replayed in order once connected.
#include <exception>
#include <QJsonArray>
#include <QJsonDocument>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QPointer>

#include "bounded_http_exchange.h"
#include "korva_satellite_client.h"
#include "preference_store.h"
#include "satellite_client_log.h"
#include "utils/json_value_reading.h"
#include "utils/parse_error.h"

using namespace JsonValueReading;

namespace {

/// Refusals that concern this device's lease rather than the change itself.
bool isAuthRefusalCode(const QString &code)
{
    static const QStringList codes{
        QStringLiteral("MISSING_TOKEN"),    QStringLiteral("INVALID_LEASE"),
        QStringLiteral("LEASE_REQUIRED"),   QStringLiteral("DEVICE_REVOKED"),
        QStringLiteral("PAIRING_REQUIRED"), QStringLiteral("INVALID_PAIRING_CODE")};
    // A refusal without a code counts as a lease problem, which keeps the queued change instead of
    // losing it. Codes are compared in upper case, so the caller converts them first.
    return code.isEmpty() || codes.contains(code);
}

QString errorText(const std::exception &error)
{
    if (const auto *parseError = dynamic_cast<const ParseError *>(&error))
        return parseError->message();
    return QString::fromUtf8(error.what());
}

/// Is a bare scalar (42, "x", true) JSON? Qt's reader refuses those at the top level.
bool isBareJsonValue(const QByteArray &text)
{
    QJsonParseError error;
    const QJsonDocument wrapped = QJsonDocument::fromJson('[' + text + ']', &error);
    // The size test matters: "1,2" is not JSON, yet wrapped it becomes the valid array [1,2].
    // Requiring exactly one element rejects it, and empty text as well.
    return error.error == QJsonParseError::NoError && wrapped.array().size() == 1;
}

} // namespace

// Rebuilds the queue from the preferences, checking entries one by one so that a damaged one does
// not cost the others. m_offlineOutbox is replaced at the very end; blank, unreadable or non-array
// text leaves it as it was.
QCoro::Task<> KorvaSatelliteClient::loadOfflineOutbox()
{
    try {
        const QString stored = m_services.preferences->string(outboxPreferenceKey()).value_or(QString());
        if (stored.trimmed().isEmpty())
            co_return;
        QJsonParseError error;
        const QJsonDocument document = QJsonDocument::fromJson(stored.toUtf8(), &error);
        // A bare scalar is valid JSON of the wrong kind, so it is not logged as a parse failure;
        // the array test below turns it away quietly.
        if (error.error != QJsonParseError::NoError && !isBareJsonValue(stored.toUtf8())) {
            logSatelliteClient(QStringLiteral("Failed loading offline outbox: ") + error.errorString());
            co_return;
        }
        if (!document.isArray())
            co_return;

        QList<QJsonObject> entries;
        QSet<QString> seenKeys;
        const QJsonArray array = document.array();
        for (const QJsonValue &element : array) {
            // Counts the accepted entries, not the elements read, so skipped ones take no room.
            // Beyond the capacity the later entries are the ones left out.
            if (entries.size() >= outboxCapacity)
                break;
            if (!element.isObject())
                continue;
            const QJsonObject entry = element.toObject();
            const QString key = readText(entry, QLatin1StringView("idempotency_key")).trimmed();
            const QString path = readText(entry, QLatin1StringView("path")).trimmed();
            const QJsonValue body = entry.value(QLatin1StringView("body"));
            // Of two entries with the same key the first is kept, with its place in the order:
            // keys a, b, a load as a, b.
            if (key.isEmpty() || path.isEmpty() || !body.isObject() || seenKeys.contains(key))
                continue;
            seenKeys.insert(key);
            const QString createdAt = readText(entry, QLatin1StringView("created_at"), toLocalIsoText(now()));
            // Built anew from these four fields, so anything else in the stored entry is dropped
            // and the key and path are kept trimmed.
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

// Writes the queue as it stands now, and removes the preference when the queue is empty. A store
// failure is logged and not passed on, so a replay goes on with the queue in memory.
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
        m_services.preferences->setString(
            outboxPreferenceKey(), QString::fromUtf8(QJsonDocument(array).toJson(QJsonDocument::Compact)));
    } catch (const PreferenceStoreError &error) {
        logSatelliteClient(QStringLiteral("Failed persisting offline outbox: ") + error.message());
    }
}

// Returns how many changes the master accepted in this run; refused or unusable entries are not
// counted. The in-progress flag keeps a second call from sending the same head entry while the
// first awaits its answer.
QCoro::Task<int> KorvaSatelliteClient::flushOfflineOutbox()
{
    if (m_isDisposed || m_outboxFlushInProgress || m_isDemoMode || m_offlineOutbox.isEmpty())
        co_return 0;
    const QString base = masterBaseUrl().value_or(QString());
    if (base.isEmpty())
        co_return 0;

    QPointer<KorvaSatelliteClient> self(this);
    m_outboxFlushInProgress = true;
    int replayed = 0;
    try {
        // One entry at a time, each after the previous answer: the master sees the queue's order.
        while (!m_offlineOutbox.isEmpty() && !m_isDisposed) {
            const QJsonObject entry = m_offlineOutbox.first();
            const QString key = readText(entry, QLatin1StringView("idempotency_key")).trimmed();
            const QString path = readText(entry, QLatin1StringView("path")).trimmed();
            const QJsonValue bodyValue = entry.value(QLatin1StringView("body"));
            if (key.isEmpty() || path.isEmpty() || !bodyValue.isObject()) {
                // An entry that cannot be sent would block everything behind it if it stayed at
                // the head.
                m_offlineOutbox.removeFirst();
                co_await persistOfflineOutbox();
                if (!self)
                    co_return replayed;
                continue;
            }
            QJsonObject body = bodyValue.toObject();
            // The key travels in the body and in the header and is the same on every resend, which
            // lets the master recognize a change it has already made.
            body.insert(QStringLiteral("idempotency_key"), key);

            QNetworkRequest request{QUrl(base + path)};
            for (const auto &[name, value] : authHeaders())
                request.setRawHeader(name, value);
            request.setRawHeader(QByteArrayLiteral("X-Idempotency-Key"), key.toUtf8());
            const BoundedHttpAnswer answer = co_await BoundedHttp::send(
                m_httpClient, request, QByteArrayLiteral("POST"),
                QJsonDocument(body).toJson(QJsonDocument::Compact), outboxReplayTimeout, maxHttpAnswerBytes);
            // With the client gone, the flag and the queue are gone too, so it returns at once. A
            // client that is disposed of but still alive takes the break below, which leads to the
            // flag being cleared.
            if (!self)
                co_return replayed;
            if (m_isDisposed)
                break;
            const auto pause = [&path](const QString &why) {
                logSatelliteClient(QStringLiteral("Outbox replay paused on ") + path + QStringLiteral(": ") +
                                   why);
            };
            if (!answer.isAnswered()) {
                // The master may have made the change and lost the answer: the entry goes again, same key.
                pause(answer.error.isEmpty() ? QStringLiteral("no answer") : answer.error);
                break;
            }

            const int status = answer.status;
            const QJsonObject decoded = tryDecodeMap(QString::fromUtf8(answer.body));
            if (status >= 200 && status < 300) {
                // Removed and stored before the answer is applied. The master has the change
                // already, so an answer that cannot be applied must not cause it to be sent again.
                m_offlineOutbox.removeFirst();
                ++replayed;
                co_await persistOfflineOutbox();
                if (!self)
                    co_return replayed;
                if (m_isDisposed)
                    break;
                try {
                    applyOutboxReplayResult(path, body, decoded);
                } catch (const std::exception &error) {
                    // The entry is already counted and out of the queue; the pause holds back
                    // those behind it. The snapshot requested after the loop can still bring the
                    // result of this change.
                    pause(errorText(error));
                    break;
                }
                continue;
            }
            if (status >= 400 && status < 500) {
                std::optional<QString> codeText = readOptionalText(decoded, QLatin1StringView("error_code"));
                if (!codeText)
                    codeText = readOptionalText(decoded, QLatin1StringView("code"));
                const QString code = codeText.value_or(QString()).trimmed().toUpper();
                // The status and the code decide together: 401 with INVALID_LEASE keeps the entry
                // and ends the run, while 409 removes it and goes on to the next.
                if ((status == 401 || status == 403) && isAuthRefusalCode(code)) {
                    // The lease is the problem, not the change: it waits for the next connection.
                    co_await handleAuthRejection(decoded, status);
                    if (!self)
                        co_return replayed;
                    break;
                }
                // Refused for good: replaying it again would only be refused again.
                m_offlineOutbox.removeFirst();
                co_await persistOfflineOutbox();
                if (!self)
                    co_return replayed;
                continue;
            }
            // A server error, or an answer that is not the master's own (a redirect from something in
            // front of it): kept for the next connection.
            break;
        }
    } catch (...) {
        // Without this, an exception would leave the flag set and each later flush would return 0
        // at its first check.
        if (self)
            m_outboxFlushInProgress = false;
        throw;
    }
    m_outboxFlushInProgress = false;

    if (replayed > 0 && !m_isDisposed) {
        safeNotifyListeners();
        // The answers carry one change each; the snapshot brings what else moved meanwhile.
        if (m_state == SatelliteConnectionState::connected)
            refreshSnapshot(); // started, not awaited: it checks for disposal itself
    }
    co_return replayed;
}

// Turns an accepted change into local state without waiting for an event. What was asked for comes
// from the body that was sent, and what resulted from it comes from the answer. The path's ending
// selects the case; with any other ending nothing is applied.
void KorvaSatelliteClient::applyOutboxReplayResult(const QString &path, const QJsonObject &body,
                                                   const QJsonObject &answer)
{
    // An absent value is left out rather than inserted as null, so the receiving method sees a
    // missing key.
    const auto copy = [](QJsonObject &to, const QJsonObject &from, QLatin1StringView key) {
        const QJsonValue value = from.value(key);
        if (!isAbsent(value))
            to.insert(key, value);
    };
    if (path.endsWith(u"/bump")) {
        QJsonObject payload;
        payload.insert(QStringLiteral("order_id"), body.value(QLatin1StringView("order_id")));
        payload.insert(QStringLiteral("status"), body.value(QLatin1StringView("status")));
        copy(payload, body, QLatin1StringView("station"));
        copy(payload, answer, QLatin1StringView("order_status"));
        if (const QJsonValue order = answer.value(QLatin1StringView("order")); order.isObject())
            payload.insert(QStringLiteral("order"), order);
        applyKitchenOrderBumped(payload);
        return;
    }
    if (path.endsWith(u"/toggle")) {
        QJsonObject payload;
        payload.insert(QStringLiteral("order_id"), body.value(QLatin1StringView("order_id")));
        payload.insert(QStringLiteral("item_id"), body.value(QLatin1StringView("item_id")));
        payload.insert(QStringLiteral("status"), body.value(QLatin1StringView("status")));
        copy(payload, answer, QLatin1StringView("order_status"));
        applyKitchenItemToggled(payload);
        return;
    }
    if (path.endsWith(u"/recall")) {
        QJsonObject payload;
        payload.insert(QStringLiteral("order_id"), body.value(QLatin1StringView("order_id")));
        if (const QJsonValue order = answer.value(QLatin1StringView("order")); order.isObject())
            payload.insert(QStringLiteral("order"), order);
        applyKitchenOrderRecalled(payload);
        return;
    }
    // "/items/merge" does not end in "/items", so both endings have to be tested.
    if (path.endsWith(u"/items") || path.endsWith(u"/items/merge")) {
        const QString tableId = readText(body, QLatin1StringView("table_id")).trimmed();
        if (tableId.isEmpty())
            return;
        // Both read before either is stored, so an answer that cannot be read changes nothing.
        const std::optional<qint64> version =
            readStrictTruncatedInteger(answer, QLatin1StringView("tab_version"));
        const QJsonValue lines = answer.value(QLatin1StringView("items"));
        std::optional<QList<CartItem>> items;
        if (lines.isArray())
            items = parseCartItemsList(lines.toArray());
        // The version and the lines are stored independently: an answer with lines but no version
        // updates just the lines. A version of 0 or below is ignored and the known one stays.
        if (version && *version > 0)
            m_openTableVersions.insert(tableId, *version);
        if (items)
            m_openTabItems.insert(tableId, std::move(*items));
    }
}
