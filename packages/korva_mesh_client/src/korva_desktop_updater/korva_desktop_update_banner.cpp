/*
 * Presents an updater's state as a pill without keeping a copy: the getters ask the updater
 * afresh, and its changed signal is passed on as the banner's own. The updater is held by a
 * QPointer, so once it is destroyed the getters answer false or empty.
 */
#include "korva_desktop_update_banner.h"

#include "korva_desktop_update_texts.h"
#include "korva_desktop_updater.h"

KorvaDesktopUpdateBanner::KorvaDesktopUpdateBanner(QObject *parent)
    : QObject(parent)
{
}

void KorvaDesktopUpdateBanner::setUpdater(KorvaDesktopUpdater *updater)
{
    if (m_updater == updater)
        return;
    // Otherwise the previous updater would still fire changed here after the switch.
    QObject::disconnect(m_subscription);
    m_updater = updater;
    if (updater)
        m_subscription =
            connect(updater, &KorvaDesktopUpdater::changed, this, &KorvaDesktopUpdateBanner::changed);
    Q_EMIT changed();
}

bool KorvaDesktopUpdateBanner::shown() const
{
    return m_updater && m_updater->shouldShowBanner();
}

QString KorvaDesktopUpdateBanner::label() const
{
    return m_updater && m_updater->availableUpdate()
               ? KorvaDesktopUpdateTexts::pillLabel(m_updater->availableUpdate()->version)
               : QString();
}

bool KorvaDesktopUpdateBanner::dismissible() const
{
    return m_updater && m_updater->availableUpdate() && !m_updater->availableUpdate()->mandatory;
}

void KorvaDesktopUpdateBanner::dismiss()
{
    if (m_updater)
        m_updater->dismissBanner();
}
