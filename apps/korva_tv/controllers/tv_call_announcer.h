#pragma once

#include <chrono>
#include <QLocale>
#include <QObject>
#include <QPointer>
#include <QStringList>
#include <QTimer>

class KitchenOrder;
class KorvaSpeaker;

/// @brief Says an order's call aloud; the board calls it right after the order's chime.
class TvCallVoice {
public:
    virtual ~TvCallVoice();
    virtual void call(const KitchenOrder &order) = 0;
};

/// @brief Spoken calls, one after the other: a call waits for the chime before it and for the call
/// before it to end, so two never overlap and a burst of ready orders is called in order.
///
/// The sentence is built when the order is called, in the locale of that moment. A speaker that never
/// reports the end of a call is given up after longestCall, so one lost answer cannot silence the rest.
class TvCallAnnouncer : public QObject, public TvCallVoice {
    Q_OBJECT
public:
    /// Takes the speaker over (it becomes a child).
    explicit TvCallAnnouncer(KorvaSpeaker *speaker, QObject *parent = nullptr);
    ~TvCallAnnouncer() override;

    void setLocale(const QLocale &locale);
    const QLocale &locale() const { return m_locale; }
    void call(const KitchenOrder &order) override;
    /// Drops the waiting calls and cuts the current one short. Idempotent.
    void dispose();

    int waitingCalls() const { return int(m_waiting.size()); }
    bool isSpeaking() const { return m_speaking; }

    /// The chime's length: a call starts once the chime before it has rung.
    std::chrono::milliseconds leadIn{1000};
    std::chrono::milliseconds longestCall{std::chrono::seconds(15)};

private:
    void next();
    void onSpoken();

    QPointer<KorvaSpeaker> m_speaker;
    QLocale m_locale;
    bool m_voiceReady = false;
    QStringList m_waiting;
    bool m_speaking = false;
    bool m_disposed = false;
    QTimer m_leadIn;
    QTimer m_giveUp;
};
