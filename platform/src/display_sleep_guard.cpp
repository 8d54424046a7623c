/*
 * Turns one wanted state into requests to whatever the build can ask: D-Bus services through one
 * BusInhibitor each, or a macOS power assertion. createForPlatform picks the means, and the
 * constructor builds an inhibitor for each bus named. setInhibited records the state and passes it
 * on, while a service watcher repeats the request when its service registers later. dispose, also
 * run by the destructor, releases everything and makes later setInhibited calls do nothing.
 */
#include "display_sleep_guard.h"

#include <algorithm>
#include <QLoggingCategory>
#include <utility>

#include "display_sleep_log.h"

#ifdef KORVA_PLATFORM_DBUS
#include <QDBusConnection>
#include <QDBusServiceWatcher>

#include "bus_inhibitor.h"
#include "login_idle_inhibition.h"
#include "screen_saver_inhibition.h"
#include "session_bus.h"
#endif

#ifdef KORVA_PLATFORM_MAC
// Returns 0 on success, with the id to release later in assertion; other values are the error that
// gets logged.
int korvaMacPreventDisplaySleep(const QString &reason, quint32 *assertion);
void korvaMacAllowDisplaySleep(quint32 assertion);
#endif

Q_LOGGING_CATEGORY(lcKorvaDisplaySleep, "korva.display_sleep")

void logDisplaySleep(const QString &line)
{
    qCDebug(lcKorvaDisplaySleep).noquote() << QStringLiteral("[KorvaDisplaySleepGuard] ") + line;
}

KorvaDisplaySleepGuard *KorvaDisplaySleepGuard::createForPlatform(QObject *parent)
{
#if defined(KORVA_PLATFORM_MAC)
    auto *guard = new KorvaDisplaySleepGuard(Buses{}, parent);
    guard->m_usesPowerAssertion = true;
    return guard;
#elif defined(KORVA_PLATFORM_DBUS)
    Buses buses;
    // Without a findable session bus the name stays empty, so the constructor makes no screen
    // saver inhibitor and only the system bus is asked.
    if (SessionBus::isFindable())
        buses.session = QDBusConnection::sessionBus().name();
    else
        logDisplaySleep(QStringLiteral("No session bus: the screen saver will not be asked to hold off"));
    buses.system = QDBusConnection::systemBus().name();
    return new KorvaDisplaySleepGuard(buses, parent);
#else
    return new KorvaDisplaySleepGuard(Buses{}, parent);
#endif
}

KorvaDisplaySleepGuard::KorvaDisplaySleepGuard(Buses buses, QObject *parent)
    : QObject(parent)
{
#ifdef KORVA_PLATFORM_DBUS
    // Connections by name: the header stays free of QtDBus, which only these builds link.
    const auto addInhibitor = [this](const QString &connection, const QString &service,
                                     BusInhibitor::Ask ask) {
        // The guard owns the inhibitor as its QObject parent; m_inhibitors only points to it.
        auto *inhibitor = new BusInhibitor(std::move(ask), this);
        m_inhibitors.append(inhibitor);
        // A board started with the session, before the desktop's screen saver is up, asks once it is.
        auto *watcher = new QDBusServiceWatcher(service, QDBusConnection(connection),
                                                QDBusServiceWatcher::WatchForRegistration, this);
        connect(watcher, &QDBusServiceWatcher::serviceRegistered, inhibitor, [this, inhibitor] {
            if (m_inhibited && !m_disposed)
                inhibitor->setWanted(true);
        });
    };
    if (!buses.session.isEmpty()) {
        // The name is captured by copy because the inhibitor keeps this function after the
        // constructor's buses parameter is gone.
        addInhibitor(buses.session, QStringLiteral("org.freedesktop.ScreenSaver"), [name = buses.session] {
            return inhibitScreenSaver(QDBusConnection(name), applicationName(), reason());
        });
    }
    if (!buses.system.isEmpty()) {
        addInhibitor(buses.system, QStringLiteral("org.freedesktop.login1"), [name = buses.system] {
            return inhibitLoginIdle(QDBusConnection(name), applicationName(), reason());
        });
    }
#else
    Q_UNUSED(buses)
#endif
}

KorvaDisplaySleepGuard::~KorvaDisplaySleepGuard()
{
    // Child objects are deleted later, in QObject's destructor, so the inhibitors are still alive
    // here.
    dispose();
}

void KorvaDisplaySleepGuard::setInhibited(bool inhibited)
{
    if (m_disposed)
        return;
    // Only the log line depends on a change: a repeated true must still reach the inhibitors, so
    // that a refused request is made again.
    if (inhibited != m_inhibited)
        logDisplaySleep(inhibited ? QStringLiteral("Keeping the display awake")
                                  : QStringLiteral("The display may sleep again"));
    m_inhibited = inhibited;
    for (BusInhibitor *inhibitor : std::as_const(m_inhibitors))
        inhibitor->setWanted(inhibited);
    updatePowerAssertion();
}

bool KorvaDisplaySleepGuard::isHeld() const
{
    // One grant is enough: with the screen saver refusing and logind granting, this is true.
    return m_powerAssertion.has_value() || std::any_of(m_inhibitors.cbegin(), m_inhibitors.cend(),
                                                       [](const BusInhibitor *i) { return i->isHeld(); });
}

bool KorvaDisplaySleepGuard::isAsking() const
{
    return std::any_of(m_inhibitors.cbegin(), m_inhibitors.cend(),
                       [](const BusInhibitor *i) { return i->isAsking(); });
}

void KorvaDisplaySleepGuard::updatePowerAssertion()
{
#ifdef KORVA_PLATFORM_MAC
    if (!m_usesPowerAssertion)
        return;
    // Acts only when wanted and held differ, so a second true cannot take another assertion and
    // lose the first id. A failure leaves the member empty, and the next true tries again.
    if (m_inhibited && !m_powerAssertion) {
        quint32 assertion = 0;
        if (const int error = korvaMacPreventDisplaySleep(reason(), &assertion))
            logDisplaySleep(QStringLiteral("No power assertion against display sleep: IOReturn 0x%1")
                                .arg(QString::number(uint(error), 16)));
        else
            m_powerAssertion = assertion;
    } else if (!m_inhibited && m_powerAssertion) {
        korvaMacAllowDisplaySleep(*std::exchange(m_powerAssertion, std::nullopt));
    }
#endif
}

void KorvaDisplaySleepGuard::dispose()
{
    if (m_disposed)
        return;
    if (m_inhibited)
        logDisplaySleep(QStringLiteral("The display may sleep again"));
    // Cleared before updatePowerAssertion, which releases the assertion only when inhibition is no
    // longer wanted.
    m_inhibited = false;
    m_disposed = true;
    for (BusInhibitor *inhibitor : std::as_const(m_inhibitors))
        inhibitor->dispose();
    updatePowerAssertion();
}
