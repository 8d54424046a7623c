/*
 * Speaks through a single engine made on demand and turns its state changes into finished().
 * useLocale() has to find a voice before say() makes a sound. m_speaking is set by say() and
 * cleared in onStateChanged(), so state changes outside an utterance emit nothing.
 */
#include "speech_voice.h"

#include <QLoggingCategory>
#include <QTextToSpeech>
#include <QTimer>

Q_LOGGING_CATEGORY(lcSpeech, "korva.platform.speech")

namespace {
void logSpeech(const QString &message)
{
    qCInfo(lcSpeech).noquote() << "[KorvaSpeechVoice]" << message;
}
} // namespace

KorvaSpeechVoice::KorvaSpeechVoice(QObject *parent)
    : KorvaSpeaker(parent)
{
}

KorvaSpeechVoice::~KorvaSpeechVoice()
{
    if (m_engine)
        m_engine->stop();
}

std::optional<QLocale> KorvaSpeechVoice::pickLocale(const QList<QLocale> &available, const QLocale &wanted)
{
    // Each pass takes the first match in the engine's order. With en_US and fr_FR available, fr_CA
    // gets fr_FR from the second pass and de_DE gets it from the third.
    for (const QLocale &locale : available) {
        if (locale.language() == wanted.language() && locale.territory() == wanted.territory())
            return locale;
    }
    for (const QLocale &locale : available) {
        if (locale.language() == wanted.language())
            return locale;
    }
    for (const QLocale &locale : available) {
        if (locale.language() == QLocale::French)
            return locale;
    }
    return std::nullopt;
}

QTextToSpeech *KorvaSpeechVoice::engine()
{
    if (!m_engine) {
        m_engine = new QTextToSpeech(this);
        connect(m_engine, &QTextToSpeech::stateChanged, this, &KorvaSpeechVoice::onStateChanged);
    }
    return m_engine;
}

bool KorvaSpeechVoice::useLocale(const QLocale &locale)
{
    QTextToSpeech *tts = engine();
    if (tts->state() == QTextToSpeech::Error) {
        m_hasVoice = false;
    } else if (const std::optional<QLocale> picked = pickLocale(tts->availableLocales(), locale)) {
        tts->setLocale(*picked);
        // Voices are listed for the current locale, so this must follow setLocale().
        m_hasVoice = !tts->availableVoices().isEmpty();
        if (m_hasVoice)
            tts->setVoice(tts->availableVoices().first());
    } else {
        m_hasVoice = false;
    }
    // Logged once per object, even if later locales fail too.
    if (!m_hasVoice && !m_silenceLogged) {
        m_silenceLogged = true;
        logSpeech(QStringLiteral("No voice for %1 nor any French voice: calls stay silent")
                      .arg(locale.bcp47Name()));
    }
    return m_hasVoice;
}

void KorvaSpeechVoice::say(const QString &text)
{
    if (!m_hasVoice || text.isEmpty()) {
        // Nothing to wait for: the caller hears of it on its next turn, as after a real call.
        QTimer::singleShot(0, this, &KorvaSpeaker::finished);
        return;
    }
    // Set before the engine starts, so that a state change arriving during say() is not ignored.
    m_speaking = true;
    engine()->say(text);
}

void KorvaSpeechVoice::stop()
{
    if (m_engine && m_speaking)
        m_engine->stop();
}

void KorvaSpeechVoice::onStateChanged()
{
    const QTextToSpeech::State state = m_engine->state();
    if (m_speaking && (state == QTextToSpeech::Ready || state == QTextToSpeech::Error)) {
        // Cleared before the signal, so a slot may call say() again without its new flag being
        // overwritten.
        m_speaking = false;
        Q_EMIT finished();
    }
}
