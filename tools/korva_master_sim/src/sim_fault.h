#pragma once

#include <chrono>
#include <optional>
#include <QByteArray>

/// @brief What the simulator does instead of answering normally, for the requests a test names.
struct SimFault {
    /// Replaces the status (the body stays unless replaced too). On a replay path a status outside
    /// 2xx refuses the change instead: it is not made, and its idempotency key is not remembered.
    std::optional<int> status;
    std::optional<QByteArray> body; ///< replaces the body
    QByteArray contentType = "application/json";
    std::chrono::milliseconds delay{0}; ///< answers late
    bool noAnswer = false;              ///< never answers: the client's time-out decides
    bool truncateBody = false;          ///< announces the whole body, sends half, closes
    bool resetAfterPartialBody = false; ///< announces the whole body, sends half, resets the connection
    /// Sends the answer one byte at a time at this interval (a peer that never falls silent).
    std::chrono::milliseconds trickleInterval{0};
    /// Answers 302 with this Location instead; on a replay path the change is not made.
    std::optional<QByteArray> redirectTo;
    bool closeWithoutAnswer = false; ///< drops the connection
    bool wrongDigest = false;        ///< media: serves bytes that no longer match the manifest
    int remaining = -1;              ///< how many matching requests it still applies to; -1: all

    static SimFault answer(int status, QByteArray body)
    {
        return SimFault{.status = status, .body = std::move(body)};
    }
    static SimFault html(int status)
    {
        return SimFault{.status = status,
                        .body = QByteArray("<html><body><h1>Bad gateway</h1></body></html>"),
                        .contentType = "text/html"};
    }
    static SimFault timeout() { return SimFault{.noAnswer = true}; }
    static SimFault redirect(QByteArray location) { return SimFault{.redirectTo = std::move(location)}; }
    static SimFault trickle(std::chrono::milliseconds interval)
    {
        return SimFault{.trickleInterval = interval};
    }
};
