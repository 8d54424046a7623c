#pragma once

#include <optional>
#include <QList>
#include <QObject>
#include <QString>

class BusInhibitor;

/// @brief Keeps the display from going to sleep, or the screen saver from starting, while inhibited.
///
/// Linux: the desktop's screen saver (org.freedesktop.ScreenSaver, session bus) and logind's idle
/// inhibition (org.freedesktop.login1, system bus), each asked without waiting for its answer; a grant
/// that comes after the inhibition was lifted goes back at once. macOS: a power assertion against
/// idle display sleep. Elsewhere nothing is asked. What no one grants is logged once per
/// setInhibited(true) and asked again at the next one.
class KorvaDisplaySleepGuard : public QObject {
    Q_OBJECT
public:
    /// D-Bus connections by name (QDBusConnection::connectToBus()); an empty name leaves that bus out.
    struct Buses {
        QString session;
        QString system;
    };

    static QString applicationName() { return QStringLiteral("Korva TV"); }
    static QString reason() { return QStringLiteral("Le tableau des commandes est affiché"); }

    /// The platform's own: the user's session bus (when one can be found) and the system bus on Linux,
    /// a power assertion on macOS, nothing elsewhere.
    static KorvaDisplaySleepGuard *createForPlatform(QObject *parent = nullptr);
    /// Over these buses only (Linux and the BSDs; elsewhere nothing is asked).
    explicit KorvaDisplaySleepGuard(Buses buses, QObject *parent = nullptr);
    ~KorvaDisplaySleepGuard() override;

    void setInhibited(bool inhibited);
    /// What was last asked, granted or not.
    bool isInhibited() const { return m_inhibited; }
    /// Whether something granted the inhibition and it is held now.
    bool isHeld() const;
    /// Whether an answer is still awaited.
    bool isAsking() const;
    /// Idempotent: lets go of everything held, and of what is granted from now on.
    void dispose();
    bool isDisposed() const { return m_disposed; }

private:
    void updatePowerAssertion();

    QList<BusInhibitor *> m_inhibitors;
    /// macOS: whether this guard takes the power assertion, and the one held.
    bool m_usesPowerAssertion = false;
    std::optional<quint32> m_powerAssertion;
    bool m_inhibited = false;
    bool m_disposed = false;
};
