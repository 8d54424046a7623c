#pragma once
// What the benchmarks that start Korva TV as a process share: a folder of its own for every run (home,
// settings file, data, cache and runtime folders, no session bus nor system bus, no sound server, no
// update checks, nothing but loopback) and a free loopback port for korva-master-sim.

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QHostAddress>
#include <QProcessEnvironment>
#include <QTcpServer>
#include <QTcpSocket>
#include <QTemporaryDir>
#include <QThread>

namespace bench {

/// Home, settings file, data, cache and runtime folders under one temporary folder.
class Sandbox {
public:
    Sandbox()
    {
        for (const char *sub : {"home", "config", "data", "cache", "runtime"})
            QDir().mkpath(path(QLatin1StringView(sub)));
        QFile::setPermissions(path(QStringLiteral("runtime")),
                              QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ExeOwner);
        m_cache = path(QStringLiteral("cache"));
    }
    bool isValid() const { return m_dir.isValid(); }
    QString path(const QString &name) const { return m_dir.filePath(name); }

    /// The caches (XDG_CACHE_HOME) from now on: a new, empty folder; the settings, data and home stay.
    QString freshCache()
    {
        m_cache = path(QStringLiteral("cache-%1").arg(++m_caches));
        QDir().mkpath(m_cache);
        return m_cache;
    }
    QString cache() const { return m_cache; }

    QProcessEnvironment environment() const
    {
        QProcessEnvironment environment = QProcessEnvironment::systemEnvironment();
        for (const char *name :
             {"DBUS_SESSION_BUS_ADDRESS", "SESSION_MANAGER", "QT_QPA_PLATFORM", "QT_QUICK_BACKEND",
              "QSG_RHI_BACKEND", "QT_QPA_UPDATE_IDLE_TIME", "KORVA_SETTINGS_FILE", "KORVA_REDUCE_MOTION"})
            environment.remove(QLatin1StringView(name));
        environment.insert(QStringLiteral("HOME"), path(QStringLiteral("home")));
        environment.insert(QStringLiteral("XDG_CONFIG_HOME"), path(QStringLiteral("config")));
        environment.insert(QStringLiteral("XDG_DATA_HOME"), path(QStringLiteral("data")));
        environment.insert(QStringLiteral("XDG_CACHE_HOME"), m_cache);
        environment.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
        environment.insert(QStringLiteral("KORVA_SETTINGS_FILE"), settingsFile());
        environment.insert(QStringLiteral("KORVA_DISABLE_UPDATE_CHECKS"), QStringLiteral("1"));
        environment.insert(QStringLiteral("KORVA_SCAN_PREFIXES"), QStringLiteral("127.0.1"));
        // The display sleep guard finds no logind to ask.
        environment.insert(QStringLiteral("DBUS_SYSTEM_BUS_ADDRESS"),
                           QStringLiteral("unix:path=") + path(QStringLiteral("no-system-bus")));
        // No sound server to reach, none started: the chime falls back to the platform's alert.
        environment.insert(QStringLiteral("PULSE_SERVER"),
                           QStringLiteral("unix:") + path(QStringLiteral("no-sound-server")));
        return environment;
    }
    QString settingsFile() const { return path(QStringLiteral("settings.ini")); }
    QString log(const QString &name) const { return path(name + QStringLiteral(".log")); }

private:
    QTemporaryDir m_dir;
    QString m_cache;
    int m_caches = 0;
};

inline quint16 freeLoopbackPort()
{
    QTcpServer server;
    if (!server.listen(QHostAddress::LocalHost, 0))
        return 0;
    return server.serverPort();
}

/// Whether something accepts connections on the loopback port within the time.
inline bool waitForPort(quint16 port, int timeoutMs)
{
    QElapsedTimer clock;
    clock.start();
    while (clock.elapsed() < timeoutMs) {
        QTcpSocket socket;
        socket.connectToHost(QHostAddress::LocalHost, port);
        if (socket.waitForConnected(200))
            return true;
        QThread::msleep(100);
    }
    return false;
}

} // namespace bench
