#pragma once

#include <optional>
#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrlQuery>

/// @brief One HTTP/1.1 request as the simulator received it.
struct HttpRequest {
    QByteArray method;
    QString path; ///< decoded path, without the query
    QUrlQuery query;
    QList<QPair<QByteArray, QByteArray>> headers; ///< in arrival order, names as sent
    QByteArray body;

    /// The first header of that name, compared without case; empty when absent.
    QByteArray header(const QByteArray &name) const;
    bool isWebSocketUpgrade() const;

    /// Length of the head (request line and headers, blank line included) when `bytes` holds a
    /// whole one; none while more is needed.
    static std::optional<qsizetype> headLength(const QByteArray &bytes);
    /// Parses a head and its body. None when the head is malformed.
    static std::optional<HttpRequest> parse(const QByteArray &head, const QByteArray &body);
    /// The Content-Length a head announces (0 when none).
    static qsizetype contentLength(const QByteArray &head);
};

/// @brief An answer, serialised by the simulator.
struct HttpResponse {
    int status = 200;
    QByteArray contentType = "application/json";
    QByteArray body;
    QList<QPair<QByteArray, QByteArray>> extraHeaders;

    static HttpResponse json(int status, const QByteArray &body);
    /// Status line, headers (Content-Length of the real body unless `announcedLength` says otherwise),
    /// "Connection: close", blank line, body.
    QByteArray serialise(std::optional<qsizetype> announcedLength = std::nullopt) const;
};
