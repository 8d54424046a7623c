#pragma once

#include <QObject>

#include <QtQml/qqmlregistration.h>

/// @brief The desktop self-updater of the application.
///
/// Update checks are not wired in yet: start() only records that the application is running.
/// KORVA_DISABLE_UPDATE_CHECKS=1 will keep automatic checks off.
class KorvaDesktopUpdater : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_UNCREATABLE("The application owns its one updater")

public:
    explicit KorvaDesktopUpdater(QObject *parent = nullptr);
    ~KorvaDesktopUpdater() override;

    void start();
    /// Idempotent.
    void dispose();

    bool isStarted() const { return m_started; }
    bool isDisposed() const { return m_disposed; }

Q_SIGNALS:
    void changed();

private:
    bool m_started = false;
    bool m_disposed = false;
};
