/*
 * Turns changes of content into entrances by driving one linear progress value, from which frame()
 * works out the look. A new key or animation goes through replay(), which resets the progress,
 * marks an entrance as owed and queues begin() on the event loop. begin() starts the run, whose
 * values come back through setProgress().
 */
#include "kiosk_title_entrance.h"

#include <algorithm>
#include <QVariantAnimation>

KioskTitleEntrance::KioskTitleEntrance(QObject *parent)
    : QObject(parent)
{
}

KioskTitleEntrance::~KioskTitleEntrance()
{
    // Released here, while this object can still take its signals, rather than among the children.
    if (m_run) {
        // Deleting a running animation still emits stateChanged, which would go out as
        // runningChanged in mid-destruction.
        m_run->disconnect(this);
        delete m_run;
    }
}

void KioskTitleEntrance::setKey(const QString &key)
{
    if (m_key == key)
        return;
    m_key = key;
    Q_EMIT keyChanged();
    replay();
}

void KioskTitleEntrance::setAnimation(KioskSlide::TitleAnimation animation)
{
    if (m_animation == animation)
        return;
    m_animation = animation;
    Q_EMIT animationChanged();
    // frame() depends on the animation too, and replay() emits nothing when progress already has
    // its target value.
    Q_EMIT frameChanged();
    replay();
}

void KioskTitleEntrance::setSlide(const KioskSlide &slide)
{
    if (m_slide == slide)
        return;
    m_slide = slide;
    Q_EMIT slideChanged();
    // A slide that differs only in other fields ends at setAnimation()'s equality check and
    // replays nothing.
    setAnimation(slide.titleAnimation);
}

void KioskTitleEntrance::setDuration(int duration)
{
    if (m_duration == duration)
        return;
    m_duration = duration;
    if (m_run)
        m_run->setDuration(std::max(0, duration));
    Q_EMIT durationChanged();
}

void KioskTitleEntrance::setReduced(bool reduced)
{
    if (m_reduced == reduced)
        return;
    m_reduced = reduced;
    Q_EMIT reducedChanged();
    if (reduced && m_complete) {
        // Stopped first, or the next tick would pull progress back from 1.
        stop();
        setProgress(1);
    }
}

void KioskTitleEntrance::setShown(bool shown)
{
    if (m_shown == shown)
        return;
    m_shown = shown;
    Q_EMIT shownChanged();
    // Starts only an entrance still owed; hiding the block does not stop a run under way.
    scheduleBegin();
}

void KioskTitleEntrance::setCompact(bool compact)
{
    if (m_compact == compact)
        return;
    m_compact = compact;
    Q_EMIT compactChanged();
    Q_EMIT frameChanged();
}

bool KioskTitleEntrance::running() const
{
    return m_run && m_run->state() == QAbstractAnimation::Running;
}

void KioskTitleEntrance::componentComplete()
{
    m_complete = true;
    replay();
}

void KioskTitleEntrance::replay()
{
    // Before completion the bindings are still arriving: componentComplete() owes the first entrance.
    if (!m_complete)
        return;
    stop();
    m_pending = true;
    // Hidden at once, so that new content never shows its final look before its entrance.
    setProgress(m_reduced ? 1 : 0);
    scheduleBegin();
}

void KioskTitleEntrance::scheduleBegin()
{
    if (!m_pending || !m_shown || m_beginQueued)
        return;
    // Queued: a key and an animation changed in the same turn make one entrance, not two.
    m_beginQueued = true;
    QMetaObject::invokeMethod(this, &KioskTitleEntrance::begin, Qt::QueuedConnection);
}

void KioskTitleEntrance::begin()
{
    m_beginQueued = false;
    // The block may have been hidden since the call was queued; the entrance then stays owed until
    // setShown(true) schedules it again.
    if (!m_pending || !m_shown)
        return;
    m_pending = false;
    ++m_replayCount;
    Q_EMIT replayCountChanged();
    if (m_reduced || m_duration <= 0) {
        setProgress(1);
        return;
    }
    if (!m_run) {
        m_run = new QVariantAnimation(this);
        m_run->setStartValue(0.0);
        m_run->setEndValue(1.0);
        connect(m_run, &QVariantAnimation::valueChanged, this,
                [this](const QVariant &value) { setProgress(value.toDouble()); });
        connect(m_run, &QAbstractAnimation::stateChanged, this, &KioskTitleEntrance::runningChanged);
    }
    m_run->setDuration(m_duration);
    // Progress can still be 1 here, if reduced motion was switched off between replay() and this
    // call.
    setProgress(0);
    m_run->start();
}

void KioskTitleEntrance::stop()
{
    if (m_run)
        m_run->stop();
}

void KioskTitleEntrance::setProgress(double progress)
{
    if (m_progress == progress)
        return;
    m_progress = progress;
    Q_EMIT progressChanged();
    Q_EMIT frameChanged();
}
