/*
 * Turns the bytes of a request into an HttpRequest and an HttpResponse back into bytes.
 * headLength() tells when the head is complete, contentLength() how much body follows it, and
 * parse() then takes both apart. Nothing here reads a socket or keeps state between calls, so the
 * caller has to gather the bytes.
 */
#include "http_exchange.h"

#include <QUrl>

namespace {

QByteArray reasonPhrase(int status)
{
    switch (status) {
    case 200:
        return "OK";
    case 201:
        return "Created";
    case 204:
        return "No Content";
    case 400:
        return "Bad Request";
    case 401:
        return "Unauthorized";
    case 403:
        return "Forbidden";
    case 404:
        return "Not Found";
    case 405:
        return "Method Not Allowed";
    case 409:
        return "Conflict";
    case 500:
        return "Internal Server Error";
    case 502:
        return "Bad Gateway";
    case 503:
        return "Service Unavailable";
    default:
        return "Status";
    }
}

} // namespace

QByteArray HttpRequest::header(const QByteArray &name) const
{
    for (const auto &[key, value] : headers) {
        if (key.compare(name, Qt::CaseInsensitive) == 0)
            return value;
    }
    return {};
}

bool HttpRequest::isWebSocketUpgrade() const
{
    return header("Upgrade").compare("websocket", Qt::CaseInsensitive) == 0;
}

std::optional<qsizetype> HttpRequest::headLength(const QByteArray &bytes)
{
    const qsizetype end = bytes.indexOf("\r\n\r\n");
    if (end < 0)
        return std::nullopt;
    // The 4 bytes of the blank line belong to the head: "GET / HTTP/1.1" followed by it ends at 14
    // and gives 18.
    return end + 4;
}

qsizetype HttpRequest::contentLength(const QByteArray &head)
{
    const QList<QByteArray> lines = head.split('\n');
    for (const QByteArray &line : lines) {
        const qsizetype colon = line.indexOf(':');
        // The first matching line wins, and a value that is not a number reads as 0.
        if (colon > 0 && line.left(colon).trimmed().compare("Content-Length", Qt::CaseInsensitive) == 0)
            return line.mid(colon + 1).trimmed().toLongLong();
    }
    return 0;
}

std::optional<HttpRequest> HttpRequest::parse(const QByteArray &head, const QByteArray &body)
{
    QList<QByteArray> lines = head.split('\n');
    if (lines.isEmpty())
        return std::nullopt;
    // Splits at each single space. Two spaces after GET leave an empty second part, so the third
    // no longer starts with "HTTP/" and the request is refused.
    const QList<QByteArray> requestLine = lines.takeFirst().trimmed().split(' ');
    if (requestLine.size() < 3 || !requestLine[2].startsWith("HTTP/"))
        return std::nullopt;

    HttpRequest request;
    request.method = requestLine[0];
    const QUrl target(QString::fromUtf8(requestLine[1]));
    request.path = target.path(QUrl::FullyDecoded);
    // Kept encoded until QUrlQuery has split it; decoded earlier, a %26 inside a value would
    // become a separator.
    request.query = QUrlQuery(target.query(QUrl::FullyEncoded));
    for (const QByteArray &rawLine : std::as_const(lines)) {
        // Also removes the carriage return left by the split at the line feed.
        const QByteArray line = rawLine.trimmed();
        if (line.isEmpty())
            continue;
        const qsizetype colon = line.indexOf(':');
        // A line without a colon, or without a name before it, makes the whole head malformed.
        if (colon <= 0)
            return std::nullopt;
        request.headers.append({line.left(colon).trimmed(), line.mid(colon + 1).trimmed()});
    }
    request.body = body;
    return request;
}

HttpResponse HttpResponse::json(int status, const QByteArray &body)
{
    HttpResponse response;
    response.status = status;
    response.body = body;
    return response;
}

QByteArray HttpResponse::serialise(std::optional<qsizetype> announcedLength) const
{
    QByteArray bytes = "HTTP/1.1 " + QByteArray::number(status) + ' ' + reasonPhrase(status) + "\r\n";
    if (!contentType.isEmpty())
        bytes += "Content-Type: " + contentType + "\r\n";
    for (const auto &[name, value] : extraHeaders)
        bytes += name + ": " + value + "\r\n";
    // An announced length changes this header only. Announcing 1000 for a body of 10 bytes looks
    // to the client like a transfer cut short.
    bytes += "Content-Length: " + QByteArray::number(announcedLength.value_or(body.size())) + "\r\n";
    bytes += "Connection: close\r\n\r\n";
    return bytes + body;
}
