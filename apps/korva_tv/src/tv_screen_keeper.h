#pragma once

#include <chrono>
#include <optional>
#include <QObject>
#include <QPointer>
#include <QTimer>

class KorvaDisplaySleepGuard;

/// @brief Keeps the TV's screen on while the call board shows, its departures or its slideshow.
///
/// The pairing screen keeps it on for pairingGrace more, for whoever is setting the TV up, then lets
/// the desktop blank it; back on the board, it stays on again. Disposed, the guard lets go.
class TvScreenKeeper : public QObject {
    Q_OBJECT
public:
    static constexpr std::chrono::milliseconds defaultPairingGrace = std::chrono::minutes(10);

    explicit TvScreenKeeper(KorvaDisplaySleepGuard *guard, QObject *parent = nullptr);
    ~TvScreenKeeper() override;

    /// The board (true) or the pairing screen (false) is home now.
    void setBoardShown(bool shown);
    /// Whether the screen is kept on now.
    bool keepsScreenOn() const { return m_keepsScreenOn; }
    /// Idempotent: stops the countdown and disposes the guard, which lets go.
    void dispose();

    /// How long the pairing screen keeps the screen on; read when it shows (tests shorten it).
    std::chrono::milliseconds pairingGrace{defaultPairingGrace};

private:
    void keepScreenOn(bool on);

    QPointer<KorvaDisplaySleepGuard> m_guard;
    QTimer m_pairingCountdown;
    std::optional<bool> m_boardShown;
    bool m_keepsScreenOn = false;
    bool m_disposed = false;
};
