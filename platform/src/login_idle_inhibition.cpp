/*
 * Asks logind for an idle inhibitor and turns its answer into a callable that ends the inhibition.
 * The coroutine suspends while the D-Bus call is pending, then tests the reply for an error first
 * and for its type second. Each of these early exits logs its reason and returns a
 * default-constructed release.
 */
#include "login_idle_inhibition.h"

#include <memory>
#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QDBusUnixFileDescriptor>

#include <qcoro/qcorodbuspendingcall.h>

#include "display_sleep_log.h"

QCoro::Task<BusInhibitor::Release> inhibitLoginIdle(QDBusConnection bus, QString who, QString why)
{
    if (!bus.isConnected()) {
        logDisplaySleep(QStringLiteral("No system bus: logind is not asked to hold off idle"));
        co_return BusInhibitor::Release();
    }
    QDBusMessage call = QDBusMessage::createMethodCall(
        QStringLiteral("org.freedesktop.login1"), QStringLiteral("/org/freedesktop/login1"),
        QStringLiteral("org.freedesktop.login1.Manager"), QStringLiteral("Inhibit"));
    call << QStringLiteral("idle") << who << why << QStringLiteral("block");
    const QDBusPendingCall pending = bus.asyncCall(call);
    const QDBusMessage reply = co_await pending;
    if (reply.type() == QDBusMessage::ErrorMessage) {
        logDisplaySleep(QStringLiteral("logind does not hold off idle: %1 %2")
                            .arg(reply.errorName(), reply.errorMessage()));
        co_return BusInhibitor::Release();
    }
    // The signature is compared first because constFirst() needs a non-empty argument list: an
    // empty reply or one of signature "s" yields a default descriptor, which the isValid() test
    // below turns away.
    const QDBusUnixFileDescriptor descriptor =
        reply.signature() == u"h" ? reply.arguments().constFirst().value<QDBusUnixFileDescriptor>()
                                  : QDBusUnixFileDescriptor();
    if (!descriptor.isValid()) {
        logDisplaySleep(
            QStringLiteral("logind does not hold off idle: an answer that is not a file descriptor (%1)")
                .arg(reply.signature()));
        co_return BusInhibitor::Release();
    }
    logDisplaySleep(QStringLiteral("logind holds off idle"));
    // Shared by the copies of the release; the last copy of the descriptor closes it.
    auto held = std::make_shared<QDBusUnixFileDescriptor>(descriptor);
    // Overwriting the shared descriptor ends the inhibition for all copies of the release at once,
    // since the coroutine's own copies went with its locals.
    co_return [held] {
        *held = QDBusUnixFileDescriptor();
        logDisplaySleep(QStringLiteral("logind may act on idle again"));
    };
}
