#pragma once

#include <QJsonObject>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

/// @brief A request the simulator received, kept for assertions.
struct RecordedRequest {
    QByteArray method;
    QString path;
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers;
    QByteArray body;
    bool webSocket = false;
    /// How many HTTP requests were waiting for their answer when this one arrived.
    int unansweredBefore = 0;

    QByteArray header(const QByteArray &name) const;
    bool hasHeader(const QByteArray &name) const;
    /// The body as a JSON object; empty when it is not one.
    QJsonObject jsonBody() const;
};

/// The requests grouped by overlap, as their sizes in arrival order: one that arrived while none was
/// waiting for its answer starts a new group. Batches of 4 answered slowly give {4, 4, 1} for 9.
QList<int> overlapRounds(const QList<RecordedRequest> &requests);
