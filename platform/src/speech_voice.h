#pragma once

#include <optional>
#include <QList>
#include <QLocale>
#include <QObject>
#include <QPointer>

class QTextToSpeech;

/// @brief Something that says a text aloud, one at a time; finished() follows every say().
class KorvaSpeaker : public QObject {
    Q_OBJECT
public:
    using QObject::QObject;

    /// Chooses the voice for this language; false when there is none (then say() stays silent).
    virtual bool useLocale(const QLocale &locale) = 0;
    virtual void say(const QString &text) = 0;
    /// Cuts what is being said short; finished() follows.
    virtual void stop() = 0;
    virtual bool isSpeaking() const = 0;

Q_SIGNALS:
    /// What say() started has been said, was cut short, or could not be said.
    void finished();
};

/// @brief The system's voices (Qt TextToSpeech: speech-dispatcher on Linux, the system voices on macOS).
class KorvaSpeechVoice : public KorvaSpeaker {
    Q_OBJECT
public:
    explicit KorvaSpeechVoice(QObject *parent = nullptr);
    ~KorvaSpeechVoice() override;

    /// The voice's locale for a wanted one among those the engine has: the same language and country,
    /// else the same language, else any French; none when nothing fits.
    static std::optional<QLocale> pickLocale(const QList<QLocale> &available, const QLocale &wanted);

    bool useLocale(const QLocale &locale) override;
    void say(const QString &text) override;
    void stop() override;
    bool isSpeaking() const override { return m_speaking; }

private:
    /// Made on first use: starting the engine talks to speech-dispatcher.
    QTextToSpeech *engine();
    void onStateChanged();

    QPointer<QTextToSpeech> m_engine;
    bool m_hasVoice = false;
    bool m_speaking = false;
    bool m_silenceLogged = false;
};
