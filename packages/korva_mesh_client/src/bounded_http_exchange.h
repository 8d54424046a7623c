#pragma once

#include <chrono>
#include <QByteArray>
#include <QNetworkRequest>
#include <QString>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

/// @brief What came of one bounded HTTP exchange.
struct BoundedHttpAnswer {
    enum class Outcome {
        answered, ///< a whole answer arrived (any status, 3xx included: redirects are never followed)
        timedOut, ///< the deadline passed before the whole answer was in
        tooLarge, ///< the answer grew past the size allowed and was abandoned
        failed,   ///< no answer, or one cut short (reset, closed before its announced length)
    };
    Outcome outcome = Outcome::failed;
    /// The HTTP status; 0 unless answered, or abandoned as too large once its head was in.
    int status = 0;
    QByteArray body;
    /// Why it was not answered; never the address (it may carry a token).
    QString error;

    bool isAnswered() const { return outcome == Outcome::answered; }
};

/// @brief The limits of every exchange with a master.
namespace BoundedHttp {

/// Answers larger than this are abandoned as they arrive.
inline constexpr qint64 defaultMaxAnswerBytes = qint64(64) * 1024 * 1024;

/// Sends `verb` with `body` and waits for the whole answer, at most `deadline` in all (not between two
/// bytes: a peer that trickles is cut at the deadline). Redirects are not followed. The manager may
/// go away meanwhile: the exchange then ends as failed.
QCoro::Task<BoundedHttpAnswer> send(QNetworkAccessManager *manager, QNetworkRequest request, QByteArray verb,
                                    QByteArray body, std::chrono::milliseconds deadline,
                                    qint64 maxAnswerBytes = defaultMaxAnswerBytes);

/// A manager that never follows redirects, for requests that carry the lease.
QNetworkAccessManager *createManager(QObject *parent);

} // namespace BoundedHttp
