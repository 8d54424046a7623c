/*
 * Queues the sentences of called orders and hands them to the speaker one at a time. Each goes
 * through the same cycle: m_leadIn runs out, next() passes on the oldest sentence, and the
 * speaker's finished signal or m_giveUp ends it in onSpoken(), which starts the lead-in again
 * while others wait. m_speaking and the running lead-in together keep call() from starting a
 * second cycle.
 */
#include "tv_call_announcer.h"

#include "models/restaurant/kitchen_order_model.h"
#include "speech_voice.h"
#include "tv_spoken_call.h"

TvCallVoice::~TvCallVoice() = default;

TvCallAnnouncer::TvCallAnnouncer(KorvaSpeaker *speaker, QObject *parent)
    : QObject(parent)
    , m_speaker(speaker)
    , m_locale(QLocale(QLocale::French, QLocale::France))
{
    m_leadIn.setSingleShot(true);
    m_giveUp.setSingleShot(true);
    connect(&m_leadIn, &QTimer::timeout, this, &TvCallAnnouncer::next);
    connect(&m_giveUp, &QTimer::timeout, this, &TvCallAnnouncer::onSpoken);
    if (m_speaker) {
        m_speaker->setParent(this);
        connect(m_speaker, &KorvaSpeaker::finished, this, &TvCallAnnouncer::onSpoken);
    }
}

TvCallAnnouncer::~TvCallAnnouncer()
{
    dispose();
}

void TvCallAnnouncer::setLocale(const QLocale &locale)
{
    if (locale == m_locale && m_voiceReady)
        return;
    m_locale = locale;
    // The voice is chosen again with the next call.
    m_voiceReady = false;
}

void TvCallAnnouncer::call(const KitchenOrder &order)
{
    if (m_disposed || !m_speaker)
        return;
    const QString sentence = TvSpokenCall::sentence(order, m_locale);
    if (sentence.isEmpty())
        return;
    m_waiting.append(sentence);
    // The chime rings before the call is said; a call waiting already keeps its turn.
    if (!m_speaking && !m_leadIn.isActive())
        m_leadIn.start(leadIn);
}

void TvCallAnnouncer::next()
{
    if (m_disposed || m_speaking || m_waiting.isEmpty() || !m_speaker)
        return;
    if (!m_voiceReady) {
        m_speaker->useLocale(m_locale);
        m_voiceReady = true;
    }
    // Flag and timer are set before say(), so a finish reported from inside it is still counted
    // and stops the timer.
    m_speaking = true;
    m_giveUp.start(longestCall);
    m_speaker->say(m_waiting.takeFirst());
}

void TvCallAnnouncer::onSpoken()
{
    // Drops a finish that arrives during a lead-in, after m_giveUp has already ended the call.
    if (!m_speaking)
        return;
    m_speaking = false;
    m_giveUp.stop();
    if (m_disposed)
        return;
    if (!m_waiting.isEmpty())
        m_leadIn.start(leadIn);
}

void TvCallAnnouncer::dispose()
{
    if (m_disposed)
        return;
    // Set first, so a finished signal raised by stop() starts no new lead-in.
    m_disposed = true;
    m_waiting.clear();
    m_leadIn.stop();
    m_giveUp.stop();
    if (m_speaker && m_speaker->isSpeaking())
        m_speaker->stop();
}
