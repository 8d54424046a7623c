#pragma once

#include <QObject>
#include <QTimer>

#include <QtQml/qqmlregistration.h>

/// @brief An endless motion in steps, for what a screen may show all night: `steps` positions, each
/// held `stepMs`, the last one `restMs` longer, then the first again.
///
/// A plain timer drives it, so the window draws one frame per step and none in between. A Qt Quick
/// animation, even one that holds a value (a pause), keeps the scene graph's animation driver, and with
/// it the render loop, running at every frame. Stopped, it is back at its first position.
class KorvaSteppedCycle : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool running READ isRunning WRITE setRunning NOTIFY runningChanged)
    Q_PROPERTY(int steps READ steps WRITE setSteps NOTIFY timingChanged)
    Q_PROPERTY(int stepMs READ stepMs WRITE setStepMs NOTIFY timingChanged)
    Q_PROPERTY(int restMs READ restMs WRITE setRestMs NOTIFY timingChanged)
    Q_PROPERTY(int step READ step NOTIFY stepChanged)
    Q_PROPERTY(double progress READ progress NOTIFY stepChanged)

public:
    explicit KorvaSteppedCycle(QObject *parent = nullptr);

    bool isRunning() const { return m_running; }
    void setRunning(bool running);
    int steps() const { return m_steps; }
    /// At least 1.
    void setSteps(int steps);
    int stepMs() const { return m_stepMs; }
    /// At least 1.
    void setStepMs(int milliseconds);
    int restMs() const { return m_restMs; }
    void setRestMs(int milliseconds);

    /// The position, 0 to steps - 1.
    int step() const { return m_step; }
    /// The position as 0 (the first) to 1 (the last); 0 with a single step.
    double progress() const { return m_steps > 1 ? double(m_step) / (m_steps - 1) : 0.0; }
    /// How long the position `step` of a cycle so timed is held.
    static int holdMs(int step, int steps, int stepMs, int restMs)
    {
        return step == steps - 1 ? stepMs + restMs : stepMs;
    }

Q_SIGNALS:
    void runningChanged();
    void timingChanged();
    void stepChanged();

private:
    void advance();
    void setStep(int step);
    void arm();

    QTimer m_timer;
    bool m_running = false;
    int m_steps = 12;
    int m_stepMs = 60;
    int m_restMs = 0;
    int m_step = 0;
};
