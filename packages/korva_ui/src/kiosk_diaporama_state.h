#pragma once

#include <QEasingCurve>
#include <QObject>
#include <QPointer>
#include <QTimer>

#include <QtQml/qqmlregistration.h>

#include "kiosk_slide.h"

class KorvaActivityMonitor;
class QQuickItem;
class QVariantAnimation;

/// @brief The slideshow's running state: which slide shows, when the next comes, the Ken Burns motion.
///
/// Starting a slide cancels the pending advance, sets the motion's length to the slide's duration,
/// runs the motion when the slide allows it and, with two slides or more, arms one advance timer.
/// Nothing runs while the player is not on screen. A replacement deck that continues the running one
/// (see KioskSlideDeck::continuesFrom) leaves the slide, its motion and its timer alone.
class KioskDiaporamaState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(KioskSlideDeck deck READ deck WRITE setDeck NOTIFY deckChanged)
    Q_PROPERTY(QObject *resolver READ resolver WRITE setResolver NOTIFY resolverChanged)
    /// The player: the show runs while it is on screen (visible, its window exposed and not minimised).
    Q_PROPERTY(QQuickItem *view READ view WRITE setView NOTIFY viewChanged)
    Q_PROPERTY(bool active READ active NOTIFY activeChanged)
    Q_PROPERTY(bool reducedMotion READ reducedMotion WRITE setReducedMotion NOTIFY reducedMotionChanged)
    /// Multiplies every slide duration (timer and motion); tests and benchmarks shorten the show with it.
    Q_PROPERTY(double timeScale MEMBER m_timeScale NOTIFY timeScaleChanged)
    Q_PROPERTY(int count READ count NOTIFY deckChanged)
    Q_PROPERTY(int currentIndex READ currentIndex NOTIFY currentChanged)
    Q_PROPERTY(KioskSlide current READ current NOTIFY currentChanged)
    Q_PROPERTY(bool advancePending READ advancePending NOTIFY startsChanged)
    /// The pending advance's delay in milliseconds (time scale applied); 0 without one.
    Q_PROPERTY(int advanceIntervalMs READ advanceIntervalMs NOTIFY startsChanged)
    Q_PROPERTY(int slideStarts READ slideStarts NOTIFY startsChanged)
    Q_PROPERTY(bool kenBurnsRunning READ kenBurnsRunning NOTIFY kenBurnsChanged)
    Q_PROPERTY(double kenBurnsProgress READ kenBurnsProgress NOTIFY kenBurnsChanged)
    Q_PROPERTY(double kenBurnsScale READ kenBurnsScale NOTIFY kenBurnsChanged)
    /// From −0.5 (start) to +0.5 (end): times the layout's drift gives the sideways shift.
    Q_PROPERTY(double kenBurnsDriftFactor READ kenBurnsDriftFactor NOTIFY kenBurnsChanged)

public:
    explicit KioskDiaporamaState(QObject *parent = nullptr);
    ~KioskDiaporamaState() override;

    const KioskSlideDeck &deck() const { return m_deck; }
    void setDeck(const KioskSlideDeck &deck);
    QObject *resolver() const { return m_resolver; }
    void setResolver(QObject *resolver);
    QQuickItem *view() const;
    void setView(QQuickItem *view);
    bool active() const { return m_active; }
    bool reducedMotion() const { return m_reducedMotion; }
    void setReducedMotion(bool reduced);

    int count() const { return m_count; }
    int currentIndex() const { return m_currentIndex; }
    const KioskSlide &current() const { return m_current; }
    bool advancePending() const { return m_advance.isActive(); }
    int advanceIntervalMs() const { return m_advance.isActive() ? m_advance.interval() : 0; }
    int slideStarts() const { return m_slideStarts; }
    bool kenBurnsRunning() const;
    double kenBurnsProgress() const { return m_kenBurnsProgress; }
    double kenBurnsScale() const;
    double kenBurnsDriftFactor() const;

    /// The motion's eased value at a raw progress (ease-in-out-sine).
    static double kenBurnsEase(double progress);

    /// A dot or the timer: shows slide `index` (wrapped) and starts it afresh. Ignored off screen.
    Q_INVOKABLE void goToSlide(int index);
    /// Stops the timer and releases the motion; the state does nothing afterwards. Idempotent.
    Q_INVOKABLE void dispose();

Q_SIGNALS:
    void deckChanged();
    void resolverChanged();
    void viewChanged();
    void activeChanged();
    void reducedMotionChanged();
    void timeScaleChanged();
    void currentChanged();
    void startsChanged();
    void kenBurnsChanged();

private:
    void setActive(bool active);
    void startCurrentSlide();
    void stopKenBurnsAt(double progress);
    /// Rebuilds the display form of the current slide; emits currentChanged when it differs.
    void refreshCurrent();
    bool currentIsAnimated() const;
    int scaled(int milliseconds) const;

    KioskSlideDeck m_deck;
    QList<KioskPromoBanner> m_slides;
    int m_count = 0;
    QPointer<QObject> m_resolver;
    KorvaActivityMonitor *m_screen;
    bool m_active = false;
    bool m_reducedMotion = false;
    bool m_started = false;
    bool m_disposed = false;
    double m_timeScale = 1;

    int m_currentIndex = 0;
    KioskSlide m_current;
    int m_slideStarts = 0;
    QTimer m_advance;
    QVariantAnimation *m_kenBurns = nullptr;
    double m_kenBurnsProgress = 0;
};
