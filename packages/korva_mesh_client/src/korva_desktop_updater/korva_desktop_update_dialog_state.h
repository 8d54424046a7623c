#pragma once

#include <chrono>
#include <QColor>
#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QStringList>

#include <qcoro/qcorotask.h>
#include <QtQml/qqmlregistration.h>

#include "korva_desktop_updater.h"

/// @brief What the update dialog shows and does: the update's texts and the install sequence.
///
/// The sequence downloads (showing the progress while the dialog is open), pauses, then hands over to
/// restartToUpdate. Closing the dialog stops it after the download: the archive stays ready and
/// nothing restarts. Each opening starts afresh. A failure, of the download or of the restart, shows
/// the updater's status in red and gives the buttons back for a retry.
class KorvaDesktopUpdateDialogState : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(KorvaDesktopUpdater *updater READ updater WRITE setUpdater NOTIFY changed)
    /// Written by the dialog as it shows and hides.
    Q_PROPERTY(bool open READ isOpen WRITE setOpen NOTIFY changed)
    /// Between the download and the restart; tests shorten it.
    Q_PROPERTY(int restartPauseMs READ restartPauseMs WRITE setRestartPauseMs NOTIFY changed)

    Q_PROPERTY(bool hasUpdate READ hasUpdate NOTIFY changed)
    Q_PROPERTY(bool mandatory READ mandatory NOTIFY changed)
    Q_PROPERTY(QString headerTitle READ headerTitle NOTIFY changed)
    Q_PROPERTY(QString currentVersionLine READ currentVersionLine NOTIFY changed)
    Q_PROPERTY(QString title READ title NOTIFY changed)
    Q_PROPERTY(QStringList changelog READ changelog NOTIFY changed)

    Q_PROPERTY(bool installing READ installing NOTIFY changed)
    Q_PROPERTY(double progress READ progress NOTIFY changed)
    Q_PROPERTY(bool indeterminate READ indeterminate NOTIFY changed)
    Q_PROPERTY(QString statusText READ statusText NOTIFY changed)
    Q_PROPERTY(bool hasError READ hasError NOTIFY changed)
    Q_PROPERTY(QColor statusColor READ statusColor NOTIFY changed)
    /// Tapping outside, Escape and Back close the dialog: the update is optional.
    Q_PROPERTY(bool dismissible READ dismissible NOTIFY changed)
    Q_PROPERTY(bool showLater READ showLater NOTIFY changed)
    Q_PROPERTY(QString laterLabel READ laterLabel CONSTANT)
    Q_PROPERTY(QString installLabel READ installLabel NOTIFY changed)

public:
    static constexpr std::chrono::milliseconds defaultRestartPause{450};

    explicit KorvaDesktopUpdateDialogState(QObject *parent = nullptr);
    ~KorvaDesktopUpdateDialogState() override;

    KorvaDesktopUpdater *updater() const { return m_updater; }
    void setUpdater(KorvaDesktopUpdater *updater);
    bool isOpen() const { return m_open; }
    /// Opening starts a fresh session; closing ends the running one's say over the dialog.
    void setOpen(bool open);
    int restartPauseMs() const { return static_cast<int>(m_restartPause.count()); }
    void setRestartPauseMs(int ms);

    bool hasUpdate() const;
    bool mandatory() const;
    QString headerTitle() const;
    QString currentVersionLine() const;
    QString title() const;
    QStringList changelog() const;

    bool installing() const { return m_installing; }
    double progress() const { return m_progress; }
    bool indeterminate() const { return m_installing && m_progress <= 0; }
    QString statusText() const { return m_statusText; }
    bool hasError() const { return m_hasError; }
    QColor statusColor() const;
    bool dismissible() const { return hasUpdate() && !mandatory(); }
    bool showLater() const { return dismissible() && !m_installing; }
    QString laterLabel() const;
    QString installLabel() const;

    /// Runs the install sequence; nothing while one runs or without an update.
    Q_INVOKABLE void install();

    /// Idempotent: stops listening; a running sequence touches nothing more.
    void dispose();

Q_SIGNALS:
    void changed();

private:
    QCoro::Task<> installSequence();
    bool isCurrent(quint64 session) const { return !m_disposed && m_open && m_session == session; }
    void showProgress(double progress);
    void fail(const QString &fallback);

    QPointer<KorvaDesktopUpdater> m_updater;
    QMetaObject::Connection m_subscription;
    std::chrono::milliseconds m_restartPause = defaultRestartPause;
    bool m_open = false;
    /// Counts openings and closings: a sequence belongs to the one it started in.
    quint64 m_session = 0;
    bool m_disposed = false;
    bool m_installing = false;
    double m_progress = 0;
    QString m_statusText;
    bool m_hasError = false;
};
