#pragma once

#include <QMetaObject>
#include <QObject>
#include <QPointer>
#include <QString>

#include <QtQml/qqmlregistration.h>

#include "korva_desktop_updater.h"

/// @brief The update pill's state: whether it shows, what it says, whether it can be dismissed.
///
/// Follows the updater: shown while shouldShowBanner, dismissible unless the update is mandatory.
class KorvaDesktopUpdateBanner : public QObject {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(KorvaDesktopUpdater *updater READ updater WRITE setUpdater NOTIFY changed)
    Q_PROPERTY(bool shown READ shown NOTIFY changed)
    Q_PROPERTY(QString label READ label NOTIFY changed)
    Q_PROPERTY(bool dismissible READ dismissible NOTIFY changed)

public:
    explicit KorvaDesktopUpdateBanner(QObject *parent = nullptr);

    KorvaDesktopUpdater *updater() const { return m_updater; }
    void setUpdater(KorvaDesktopUpdater *updater);

    bool shown() const;
    /// "MàJ v" and the update's version; "" without an update.
    QString label() const;
    bool dismissible() const;

    /// Hides the pill for this version and build (not for a mandatory update).
    Q_INVOKABLE void dismiss();

Q_SIGNALS:
    void changed();

private:
    QPointer<KorvaDesktopUpdater> m_updater;
    QMetaObject::Connection m_subscription;
};
