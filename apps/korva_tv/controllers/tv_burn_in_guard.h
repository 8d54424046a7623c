#pragma once

#include <chrono>
#include <QObject>
#include <QPoint>
#include <QTimer>

#include <QtQml/qqmlregistration.h>

/// @brief Keeps a static board from burning into the panel: a slow orbit of the whole content and a
/// dimmer header and ticker after a long quiet time.
///
/// The content moves one step along a small orbit (at most 4 logical pixels from its place) every
/// orbitInterval, never while a spotlight plays (the step waits for its end). After dimAfter without a
/// change of the orders, the static bands dim by 10 %, until the next change. Under reduced motion
/// only the orbit remains: it is a shift of a few pixels, not a motion cue.
class TvBurnInGuard : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(bool enabled READ enabled WRITE setEnabled NOTIFY enabledChanged)
    Q_PROPERTY(bool reducedMotion READ reducedMotion WRITE setReducedMotion NOTIFY reducedMotionChanged)
    Q_PROPERTY(
        bool spotlightActive READ spotlightActive WRITE setSpotlightActive NOTIFY spotlightActiveChanged)
    /// Any new value is a change of the orders on screen.
    Q_PROPERTY(int boardRevision READ boardRevision WRITE setBoardRevision NOTIFY boardRevisionChanged)
    Q_PROPERTY(int offsetX READ offsetX NOTIFY offsetChanged)
    Q_PROPERTY(int offsetY READ offsetY NOTIFY offsetChanged)
    Q_PROPERTY(bool dimmed READ dimmed NOTIFY dimmedChanged)
    /// 1, or 0.9 while dimmed: the opacity of the static bands.
    Q_PROPERTY(double staticOpacity READ staticOpacity NOTIFY dimmedChanged)

public:
    explicit TvBurnInGuard(QObject *parent = nullptr);

    static constexpr std::chrono::milliseconds defaultOrbitInterval = std::chrono::minutes(3);
    static constexpr std::chrono::milliseconds defaultDimAfter = std::chrono::minutes(30);
    static constexpr double dimmedOpacity = 0.9;

    /// Where the content sits at each step of the orbit; the step wraps.
    static QPoint orbitOffset(int step);
    static int orbitLength();

    bool enabled() const { return m_enabled; }
    void setEnabled(bool enabled);
    bool reducedMotion() const { return m_reducedMotion; }
    void setReducedMotion(bool reduced);
    bool spotlightActive() const { return m_spotlightActive; }
    void setSpotlightActive(bool active);
    int boardRevision() const { return m_boardRevision; }
    void setBoardRevision(int revision);

    int offsetX() const { return m_enabled ? orbitOffset(m_step).x() : 0; }
    int offsetY() const { return m_enabled ? orbitOffset(m_step).y() : 0; }
    int step() const { return m_step; }
    bool dimmed() const { return m_dimmed; }
    double staticOpacity() const { return m_dimmed ? dimmedOpacity : 1.0; }

    /// Both restart their timers; tests shorten them.
    void setOrbitInterval(std::chrono::milliseconds interval);
    void setDimAfter(std::chrono::milliseconds quiet);

Q_SIGNALS:
    void enabledChanged();
    void reducedMotionChanged();
    void spotlightActiveChanged();
    void boardRevisionChanged();
    void offsetChanged();
    void dimmedChanged();

private:
    void orbitDue();
    void advance();
    void restartTimers();
    void setDimmed(bool dimmed);

    bool m_enabled = true;
    bool m_reducedMotion = false;
    bool m_spotlightActive = false;
    int m_boardRevision = 0;
    int m_step = 0;
    bool m_stepPending = false;
    bool m_quietTimeOver = false;
    bool m_dimmed = false;
    QTimer m_orbit;
    QTimer m_quiet;
};
