/*
 * Runs a slideshow: one single-shot timer moves to the next slide while an animation drives the
 * Ken Burns progress over the same duration. The activity monitor decides through setActive
 * whether the show runs, and the timer, the dots and a new deck all come together in
 * startCurrentSlide, which resets both clocks. refreshCurrent only rebuilds what is displayed and
 * leaves the clocks alone. After dispose the animation is gone, so code that touches it checks for
 * that first.
 */
#include "kiosk_diaporama_state.h"

#include <algorithm>
#include <cmath>
#include <QPointF>
#include <QUrl>
#include <QVariantAnimation>

#include "activity_monitor.h"
#include "kiosk_media_source.h"
#include "utils/animated_media_detector.h"

KioskDiaporamaState::KioskDiaporamaState(QObject *parent)
    : QObject(parent)
    , m_screen(new KorvaActivityMonitor(this))
    , m_kenBurns(new QVariantAnimation(this))
{
    // A promotional show plays for whoever passes by: only being off screen stops it.
    m_screen->setTimeout(std::chrono::milliseconds(0));
    connect(m_screen, &KorvaActivityMonitor::changed, this,
            [this] { setActive(!m_disposed && m_screen->isShown()); });
    m_advance.setSingleShot(true);
    connect(&m_advance, &QTimer::timeout, this, [this] { goToSlide(m_currentIndex + 1); });
    m_kenBurns->setStartValue(0.0);
    m_kenBurns->setEndValue(1.0);
    connect(m_kenBurns, &QVariantAnimation::valueChanged, this, [this](const QVariant &value) {
        m_kenBurnsProgress = value.toDouble();
        Q_EMIT kenBurnsChanged();
    });
    // Pausing or finishing changes the running state without a new value, so the state needs its
    // own notification.
    connect(m_kenBurns, &QVariantAnimation::stateChanged, this, [this] { Q_EMIT kenBurnsChanged(); });
    m_slides = m_deck.effectiveSlides();
    m_count = int(m_slides.size());
    refreshCurrent();
}

KioskDiaporamaState::~KioskDiaporamaState()
{
    dispose();
}

void KioskDiaporamaState::dispose()
{
    if (m_disposed)
        return;
    // Set before the monitor lets go of its item, so that a change it reports during the release
    // can only switch the show off.
    m_disposed = true;
    m_advance.stop();
    m_screen->setItem(nullptr);
    if (m_kenBurns) {
        m_kenBurns->stop();
        delete m_kenBurns;
        m_kenBurns = nullptr;
    }
}

void KioskDiaporamaState::setDeck(const KioskSlideDeck &deck)
{
    if (deck == m_deck)
        return;
    // Has to be asked before m_deck is overwritten, since it compares the new deck with the old
    // one.
    const bool continues = deck.continuesFrom(m_deck);
    m_deck = deck;
    m_slides = m_deck.effectiveSlides();
    m_count = int(m_slides.size());
    if (m_currentIndex >= m_count)
        m_currentIndex = 0;
    Q_EMIT deckChanged();
    // m_started stays true after the first time on screen. Before that a new deck only refreshes
    // the displayed slide, and a continuing deck does the same at any time.
    if (m_started && !continues) {
        startCurrentSlide();
        return;
    }
    refreshCurrent();
}

void KioskDiaporamaState::setResolver(QObject *resolver)
{
    if (resolver == m_resolver)
        return;
    m_resolver = resolver;
    Q_EMIT resolverChanged();
    refreshCurrent();
}

QQuickItem *KioskDiaporamaState::view() const
{
    return m_screen->item();
}

void KioskDiaporamaState::setView(QQuickItem *view)
{
    if (view == m_screen->item())
        return;
    m_screen->setItem(view);
    Q_EMIT viewChanged();
    // Takes over the new view's state at once. If the monitor has already reported it, setActive
    // drops the repeat.
    setActive(!m_disposed && m_screen->isShown());
}

void KioskDiaporamaState::setActive(bool active)
{
    if (active == m_active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
    if (m_active) {
        m_started = true;
        startCurrentSlide();
        return;
    }
    // Off screen nothing runs; the slide starts afresh when it shows again.
    m_advance.stop();
    // The pause is never resumed: on return startCurrentSlide stops the motion and runs it from 0.
    if (kenBurnsRunning())
        m_kenBurns->pause();
    Q_EMIT startsChanged();
}

void KioskDiaporamaState::setReducedMotion(bool reduced)
{
    if (reduced == m_reducedMotion)
        return;
    m_reducedMotion = reduced;
    Q_EMIT reducedMotionChanged();
    // The advance timer keeps running. Switching reduced motion off again does not revive the
    // current slide's motion; the next start does.
    if (m_reducedMotion && kenBurnsRunning())
        stopKenBurnsAt(0);
}

bool KioskDiaporamaState::kenBurnsRunning() const
{
    return m_kenBurns && m_kenBurns->state() == QAbstractAnimation::Running;
}

double KioskDiaporamaState::kenBurnsEase(double progress)
{
    static const QEasingCurve curve = [] {
        QEasingCurve easing(QEasingCurve::BezierSpline);
        easing.addCubicBezierSegment(QPointF(0.445, 0.05), QPointF(0.55, 0.95), QPointF(1, 1));
        return easing;
    }();
    return curve.valueForProgress(std::clamp(progress, 0.0, 1.0));
}

double KioskDiaporamaState::kenBurnsScale() const
{
    return 1 + 0.08 * kenBurnsEase(m_kenBurnsProgress);
}

double KioskDiaporamaState::kenBurnsDriftFactor() const
{
    return kenBurnsEase(m_kenBurnsProgress) - 0.5;
}

void KioskDiaporamaState::goToSlide(int index)
{
    if (m_disposed || !m_active || m_count == 0)
        return;
    // The remainder in C++ keeps the sign, hence the second step: with 5 slides, -1 becomes 4 and
    // 5 becomes 0.
    m_currentIndex = ((index % m_count) + m_count) % m_count;
    startCurrentSlide();
}

int KioskDiaporamaState::scaled(int milliseconds) const
{
    // A time scale of 0 or below gives 1 ms rather than 0, and 8000 ms at 0.01 gives 80.
    return std::max(1, int(std::lround(milliseconds * std::max(m_timeScale, 0.0))));
}

void KioskDiaporamaState::startCurrentSlide()
{
    m_advance.stop();
    refreshCurrent();
    if (m_disposed || !m_active) {
        Q_EMIT startsChanged();
        return;
    }
    ++m_slideStarts;
    const int duration = scaled(m_current.durationMs);
    // start() does nothing on a running animation, so without this stop a restarted slide would
    // carry on from its old position.
    m_kenBurns->stop();
    m_kenBurns->setDuration(duration);
    if (m_reducedMotion || !m_current.kenBurns) {
        stopKenBurnsAt(0);
    } else {
        m_kenBurnsProgress = 0;
        m_kenBurns->start();
    }
    // A single slide stays up with no timer; its motion runs once and rests at the end.
    if (m_count >= 2)
        m_advance.start(duration);
    Q_EMIT startsChanged();
    Q_EMIT kenBurnsChanged();
}

void KioskDiaporamaState::stopKenBurnsAt(double progress)
{
    if (m_kenBurns)
        m_kenBurns->stop();
    // Stopping leaves the last reported value in place, so the progress is set by hand.
    m_kenBurnsProgress = progress;
    Q_EMIT kenBurnsChanged();
}

// Needs at least one slide, which refreshCurrent checks before calling. Only media of type "auto"
// is probed by its path; an animated video answers at once.
bool KioskDiaporamaState::currentIsAnimated() const
{
    const KioskPromoBanner &banner = m_slides.at(m_currentIndex);
    if (banner.isAnimatedVideo())
        return true;
    if (!banner.hasMedia() || banner.mediaType() != u"auto")
        return false;
    QString resolved = KioskMediaSource::resolveWith(m_resolver, banner.imagePath()->trimmed());
    if (resolved.trimmed().isEmpty())
        return false;
    if (resolved.startsWith(u"file://"))
        resolved = QUrl(resolved).toLocalFile();
    return AnimatedMediaDetector::isAnimatedMediaPath(resolved);
}

void KioskDiaporamaState::refreshCurrent()
{
    if (m_count == 0)
        return;
    KioskSlide slide =
        KioskSlide::of(m_slides.at(m_currentIndex), m_deck.identity, m_currentIndex, currentIsAnimated());
    // An equal slide emits nothing, so refreshing after a resolver or deck change costs QML no
    // update when the display is the same.
    if (slide == m_current)
        return;
    m_current = std::move(slide);
    Q_EMIT currentChanged();
}
