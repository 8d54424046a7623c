#pragma once

#include <QObject>
#include <QPointer>
#include <QQmlParserStatus>
#include <QString>

#include <QtQml/qqmlregistration.h>

#include "kiosk_slide.h"
#include "kiosk_title_entrance_frame.h"

class QVariantAnimation;

/// @brief Runs a slide text block's entrance: progress from 0 to 1, linearly over `duration`.
///
/// The first run starts once the block is complete and shown; a new key or a new animation starts
/// another (several changes in one turn start one run), anything else leaves the block as it is.
/// Under reduced motion an entrance takes no time, and a run under way jumps to its end.
class KioskTitleEntrance : public QObject, public QQmlParserStatus {
    Q_OBJECT
    Q_INTERFACES(QQmlParserStatus)
    QML_ELEMENT
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    /// Only its title animation counts here. Taken whole: QML's compiled bindings of Qt 6.4 cannot pass
    /// a value type's enum on.
    Q_PROPERTY(KioskSlide slide READ slide WRITE setSlide NOTIFY slideChanged)
    Q_PROPERTY(KioskSlide::TitleAnimation animation READ animation WRITE setAnimation NOTIFY animationChanged)
    Q_PROPERTY(int duration READ duration WRITE setDuration NOTIFY durationChanged)
    Q_PROPERTY(bool reduced READ reduced WRITE setReduced NOTIFY reducedChanged)
    Q_PROPERTY(bool shown READ shown WRITE setShown NOTIFY shownChanged)
    Q_PROPERTY(bool compact READ compact WRITE setCompact NOTIFY compactChanged)
    Q_PROPERTY(double progress READ progress NOTIFY progressChanged)
    Q_PROPERTY(bool running READ running NOTIFY runningChanged)
    Q_PROPERTY(int replayCount READ replayCount NOTIFY replayCountChanged)
    Q_PROPERTY(KioskTitleEntranceFrame frame READ frame NOTIFY frameChanged)

public:
    explicit KioskTitleEntrance(QObject *parent = nullptr);
    ~KioskTitleEntrance() override;

    const QString &key() const { return m_key; }
    void setKey(const QString &key);
    KioskSlide::TitleAnimation animation() const { return m_animation; }
    void setAnimation(KioskSlide::TitleAnimation animation);
    const KioskSlide &slide() const { return m_slide; }
    void setSlide(const KioskSlide &slide);
    int duration() const { return m_duration; }
    void setDuration(int duration);
    bool reduced() const { return m_reduced; }
    void setReduced(bool reduced);
    bool shown() const { return m_shown; }
    void setShown(bool shown);
    bool compact() const { return m_compact; }
    void setCompact(bool compact);

    double progress() const { return m_progress; }
    bool running() const;
    /// How many entrances began, an instant one under reduced motion included.
    int replayCount() const { return m_replayCount; }
    KioskTitleEntranceFrame frame() const
    {
        return KioskTitleEntranceFrame::at(m_animation, m_progress, m_compact);
    }

    void classBegin() override {}
    void componentComplete() override;

Q_SIGNALS:
    void keyChanged();
    void slideChanged();
    void animationChanged();
    void durationChanged();
    void reducedChanged();
    void shownChanged();
    void compactChanged();
    void progressChanged();
    void runningChanged();
    void replayCountChanged();
    void frameChanged();

private:
    void replay();
    void scheduleBegin();
    void begin();
    void stop();
    void setProgress(double progress);

    QString m_key;
    KioskSlide m_slide;
    KioskSlide::TitleAnimation m_animation = KioskSlide::TitleAnimation::SlideUp;
    int m_duration = 520;
    bool m_reduced = false;
    bool m_shown = true;
    bool m_compact = false;
    double m_progress = 0;
    int m_replayCount = 0;
    bool m_complete = false;
    /// An entrance is owed: it begins once the block is shown.
    bool m_pending = false;
    bool m_beginQueued = false;
    QPointer<QVariantAnimation> m_run;
};
