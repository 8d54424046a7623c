/*
 * Asks the screen saver service for an inhibition and turns the cookie it returns into a callable
 * that gives it back. Object paths are tried one after the other, each call awaited before the
 * next, and the refusals are gathered into a single log line. The callable carries the connection,
 * path and cookie, so releasing needs nothing else kept alive.
 */
#include "screen_saver_inhibition.h"

#include <QDBusMessage>
#include <QDBusPendingCall>
#include <QStringList>

#include <qcoro/qcorodbuspendingcall.h>

#include "display_sleep_log.h"

namespace {

const QString service = QStringLiteral("org.freedesktop.ScreenSaver");
const QString interface = QStringLiteral("org.freedesktop.ScreenSaver");

QString describe(const QDBusMessage &reply)
{
    // Anything that is not an error here is a reply of the wrong shape, so its signature is what
    // helps to diagnose it.
    if (reply.type() == QDBusMessage::ErrorMessage)
        return reply.errorName() + QStringLiteral(" ") + reply.errorMessage();
    return QStringLiteral("an answer that is not a cookie (%1)").arg(reply.signature());
}

// Parameters are taken by value because the release does not await this task: the coroutine
// outlives the call, and references would dangle after the first suspension.
QCoro::Task<> uninhibit(QDBusConnection bus, QString path, uint cookie)
{
    QDBusMessage call = QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("UnInhibit"));
    call << cookie;
    const QDBusPendingCall pending = bus.asyncCall(call);
    const QDBusMessage reply = co_await pending;
    // Nothing else to do: the service also lets go when this connection closes.
    if (reply.type() == QDBusMessage::ErrorMessage)
        logDisplaySleep(QStringLiteral("The screen saver did not take back cookie %1: %2")
                            .arg(QString::number(cookie), describe(reply)));
}

} // namespace

QCoro::Task<BusInhibitor::Release> inhibitScreenSaver(QDBusConnection bus, QString application,
                                                      QString reason)
{
    if (!bus.isConnected()) {
        logDisplaySleep(QStringLiteral("No session bus: the screen saver is not asked to hold off"));
        co_return BusInhibitor::Release();
    }
    const QStringList paths{QStringLiteral("/org/freedesktop/ScreenSaver"), QStringLiteral("/ScreenSaver")};
    QStringList refusals;
    for (const QString &path : paths) {
        QDBusMessage call =
            QDBusMessage::createMethodCall(service, path, interface, QStringLiteral("Inhibit"));
        call << application << reason;
        const QDBusPendingCall pending = bus.asyncCall(call);
        const QDBusMessage reply = co_await pending;
        // The signature "u" means exactly one unsigned 32-bit value, so constFirst() has an
        // argument to read.
        if (reply.type() == QDBusMessage::ReplyMessage && reply.signature() == u"u") {
            const uint cookie = reply.arguments().constFirst().toUInt();
            logDisplaySleep(QStringLiteral("The screen saver holds off (cookie %1)").arg(cookie));
            // Captures copies: `path` refers to an element of a list that goes away with this
            // coroutine.
            co_return [bus, path, cookie] {
                logDisplaySleep(QStringLiteral("The screen saver may start again (cookie %1)").arg(cookie));
                uninhibit(bus, path, cookie);
            };
        }
        // Other errors, such as an unknown object path, go on to the next path.
        refusals.append(path + QStringLiteral(": ") + describe(reply));
        // Nobody owns the name: no other path would answer.
        if (reply.errorName() == u"org.freedesktop.DBus.Error.ServiceUnknown")
            break;
    }
    logDisplaySleep(QStringLiteral("The screen saver does not hold off: ") +
                    refusals.join(QStringLiteral("; ")));
    co_return BusInhibitor::Release();
}
