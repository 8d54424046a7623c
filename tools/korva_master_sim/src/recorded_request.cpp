/*
 * Reads headers and JSON out of a recorded request, and groups requests by the unansweredBefore
 * count they carry.
 */
#include "recorded_request.h"

#include <QJsonDocument>

QByteArray RecordedRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool RecordedRequest::hasHeader(const QByteArray &name) const
{
    for (const auto &entry : headers) {
        if (entry.first.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

QJsonObject RecordedRequest::jsonBody() const
{
    return QJsonDocument::fromJson(body).object();
}

QList<int> overlapRounds(const QList<RecordedRequest> &requests)
{
    QList<int> rounds;
    for (const RecordedRequest &request : requests) {
        // The isEmpty() test opens a group even when the first request has a nonzero count, so
        // last() has an element; counts 0, 1, 0 give {2, 1}.
        if (rounds.isEmpty() || request.unansweredBefore == 0)
            rounds.append(0);
        ++rounds.last();
    }
    return rounds;
}
