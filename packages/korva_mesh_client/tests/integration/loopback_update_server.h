#pragma once

// A stand-in for the update server on 127.0.0.1: canned answers by path, every request recorded.
#include <QHash>
#include <QList>
#include <QPointer>
#include <QTcpServer>
#include <QTcpSocket>

/// @brief One canned answer.
struct CannedAnswer {
    enum class Delivery {
        whole,  ///< head, body, then close
        held,   ///< head and the first half of the body; the rest, and the close, on release()
        cut,    ///< head and the first half of the body, then close
        silent, ///< reads the request and never answers
    };
    int status = 200;
    QByteArray contentType = "application/octet-stream";
    QByteArray body;
    Delivery delivery = Delivery::whole;
    /// Without Content-Length the body ends with the connection.
    bool announceLength = true;
    /// Extra header lines, each ending in "\r\n".
    QByteArray extraHeaders;

    static CannedAnswer json(const QByteArray &body, int status = 200)
    {
        return {.status = status, .contentType = "application/json", .body = body};
    }
};

/// @brief A request as it arrived: the request line and the header lines, names in lower case.
struct ReceivedRequest {
    QByteArray path;
    QHash<QByteArray, QByteArray> headers;
};

class LoopbackUpdateServer : public QTcpServer {
public:
    LoopbackUpdateServer()
    {
        listen(QHostAddress::LocalHost, 0);
        connect(this, &QTcpServer::newConnection, this, [this] {
            while (QTcpSocket *socket = nextPendingConnection())
                serve(socket);
        });
    }

    QHash<QByteArray, CannedAnswer> answers;
    QList<ReceivedRequest> requests;

    QString url(const QByteArray &path) const
    {
        return QStringLiteral("http://127.0.0.1:%1").arg(serverPort()) + QString::fromLatin1(path);
    }
    int count(const QByteArray &path) const
    {
        return int(std::count_if(requests.cbegin(), requests.cend(),
                                 [&path](const ReceivedRequest &request) { return request.path == path; }));
    }
    /// Whether any request carried this header (lower-case name).
    bool anyCarried(const QByteArray &name) const
    {
        return std::any_of(requests.cbegin(), requests.cend(), [&name](const ReceivedRequest &request) {
            return request.headers.contains(name);
        });
    }
    /// Sends the rest of every held answer.
    void release()
    {
        for (const Held &held : std::as_const(m_held)) {
            if (held.socket) {
                held.socket->write(held.rest);
                held.socket->disconnectFromHost();
            }
        }
        m_held.clear();
    }

private:
    struct Held {
        QPointer<QTcpSocket> socket;
        QByteArray rest;
    };

    void serve(QTcpSocket *socket)
    {
        auto buffer = std::make_shared<QByteArray>();
        connect(socket, &QTcpSocket::disconnected, socket, &QObject::deleteLater);
        connect(socket, &QTcpSocket::readyRead, socket, [this, socket, buffer] {
            buffer->append(socket->readAll());
            const qsizetype end = buffer->indexOf("\r\n\r\n");
            if (end < 0)
                return;
            const QList<QByteArray> lines = buffer->left(end).split('\n');
            buffer->remove(0, end + 4);
            ReceivedRequest request;
            request.path = lines.value(0).split(' ').value(1);
            for (qsizetype i = 1; i < lines.size(); ++i) {
                const QByteArray line = lines.at(i).trimmed();
                const qsizetype colon = line.indexOf(':');
                if (colon > 0)
                    request.headers.insert(line.left(colon).trimmed().toLower(),
                                           line.mid(colon + 1).trimmed());
            }
            requests.append(request);
            answer(socket, answers.value(request.path, CannedAnswer{.status = 404,
                                                                    .contentType = "text/plain",
                                                                    .body = "not found"}));
        });
    }

    void answer(QTcpSocket *socket, const CannedAnswer &canned)
    {
        if (canned.delivery == CannedAnswer::Delivery::silent)
            return;
        QByteArray head = "HTTP/1.1 " + QByteArray::number(canned.status) +
                          " Canned\r\nContent-Type: " + canned.contentType + "\r\nConnection: close\r\n" +
                          canned.extraHeaders;
        if (canned.announceLength)
            head += "Content-Length: " + QByteArray::number(canned.body.size()) + "\r\n";
        head += "\r\n";
        const qsizetype half = canned.body.size() / 2;
        if (canned.delivery == CannedAnswer::Delivery::held) {
            socket->write(head + canned.body.left(half));
            m_held.append({socket, canned.body.mid(half)});
            return;
        }
        if (canned.delivery == CannedAnswer::Delivery::cut) {
            socket->write(head + canned.body.left(half));
            socket->disconnectFromHost();
            return;
        }
        socket->write(head + canned.body);
        socket->disconnectFromHost();
    }

    QList<Held> m_held;
};
