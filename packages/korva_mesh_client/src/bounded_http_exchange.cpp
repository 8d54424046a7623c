#include "bounded_http_exchange.h"

#include <memory>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QPointer>
#include <QTimer>

#include <qcoro/qcoronetworkreply.h>

namespace {

/// Errors Qt derives from an HTTP status: the answer itself arrived, whatever its status says.
bool isStatusError(QNetworkReply::NetworkError error)
{
    // Qt numbers content errors from 201 and server errors from 401, so a 404
    // (ContentNotFoundError, 203) and a 500 (InternalServerError, 401) both count as answers.
    // Connection and proxy errors, below 200, do not.
    const int code = int(error);
    return (code >= 200 && code < 300) || (code >= 400 && code < 500) ||
           error == QNetworkReply::ProtocolInvalidOperationError;
}

// Why the exchange aborted its own reply. It is shared because the handlers holding it live as
// long as the reply, which can outlast the coroutine's frame.
struct Watch {
    bool timedOut = false;
    bool tooLarge = false;
};

} // namespace

namespace BoundedHttp {

QNetworkAccessManager *createManager(QObject *parent)
{
    auto *manager = new QNetworkAccessManager(parent);
    // A redirect would hand the bearer token to whatever host the answer names.
    manager->setRedirectPolicy(QNetworkRequest::ManualRedirectPolicy);
    return manager;
}

QCoro::Task<BoundedHttpAnswer> send(QNetworkAccessManager *manager, QNetworkRequest request, QByteArray verb,
                                    QByteArray body, std::chrono::milliseconds deadline,
                                    qint64 maxAnswerBytes)
{
    if (!manager)
        co_return BoundedHttpAnswer{.error = QStringLiteral("no HTTP client")};
    request.setAttribute(QNetworkRequest::RedirectPolicyAttribute, QNetworkRequest::ManualRedirectPolicy);
    request.setTransferTimeout(int(deadline.count()));
    QPointer<QNetworkReply> reply = manager->sendCustomRequest(request, verb, body);

    // The transfer time-out only measures silence; the whole exchange is bounded here.
    auto watch = std::make_shared<Watch>();
    QTimer::singleShot(deadline, reply, [reply, watch] {
        if (reply && reply->isRunning()) {
            watch->timedOut = true;
            reply->abort();
        }
    });
    const auto checkSize = [reply, watch, maxAnswerBytes](qint64 received) {
        if (reply && received > maxAnswerBytes && !watch->tooLarge) {
            watch->tooLarge = true;
            reply->abort();
        }
    };
    QObject::connect(reply, &QNetworkReply::metaDataChanged, reply, [reply, checkSize] {
        if (reply)
            checkSize(reply->header(QNetworkRequest::ContentLengthHeader).toLongLong());
    });
    QObject::connect(reply, &QNetworkReply::downloadProgress, reply,
                     [checkSize](qint64 received, qint64) { checkSize(received); });

    if (reply->isRunning())
        co_await qCoro(reply.data()).waitForFinished();
    if (!reply)
        co_return BoundedHttpAnswer{.error = QStringLiteral("the HTTP client was closed")};
    reply->deleteLater();

    if (watch->timedOut)
        co_return BoundedHttpAnswer{.outcome = BoundedHttpAnswer::Outcome::timedOut,
                                    .error =
                                        QStringLiteral("no whole answer within %1 ms").arg(deadline.count())};
    if (watch->tooLarge)
        co_return BoundedHttpAnswer{
            .outcome = BoundedHttpAnswer::Outcome::tooLarge,
            .status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt(),
            .error = QStringLiteral("answer larger than %1 bytes").arg(maxAnswerBytes)};
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    const QNetworkReply::NetworkError error = reply->error();
    if (status == 0 || (error != QNetworkReply::NoError && !isStatusError(error))) {
        // Qt's own transfer time-out (silence) ends as a cancelled request.
        const auto outcome = error == QNetworkReply::OperationCanceledError
                                 ? BoundedHttpAnswer::Outcome::timedOut
                                 : BoundedHttpAnswer::Outcome::failed;
        co_return BoundedHttpAnswer{.outcome = outcome, .error = reply->errorString()};
    }
    const QByteArray answerBody = reply->readAll();
    // Qt may take a reset connection for the end of the answer: shorter than announced, it was cut short
    // (unless compressed, where the announced length is that of the compressed bytes).
    bool lengthAnnounced = false;
    const qint64 announced = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&lengthAnnounced);
    if (lengthAnnounced && verb != "HEAD" && status != 204 && status != 304 &&
        reply->rawHeader("Content-Encoding").isEmpty() && answerBody.size() < announced)
        co_return BoundedHttpAnswer{
            .error =
                QStringLiteral("answer cut short: %1 of %2 bytes").arg(answerBody.size()).arg(announced)};
    co_return BoundedHttpAnswer{
        .outcome = BoundedHttpAnswer::Outcome::answered, .status = status, .body = answerBody};
}

} // namespace BoundedHttp
