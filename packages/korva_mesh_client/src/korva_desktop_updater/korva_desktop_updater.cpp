#include "korva_desktop_updater.h"

KorvaDesktopUpdater::KorvaDesktopUpdater(QObject *parent)
    : QObject(parent)
{
}

KorvaDesktopUpdater::~KorvaDesktopUpdater()
{
    dispose();
}

void KorvaDesktopUpdater::start()
{
    if (m_disposed || m_started)
        return;
    m_started = true;
}

void KorvaDesktopUpdater::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    QObject::disconnect(this, &KorvaDesktopUpdater::changed, nullptr, nullptr);
}
