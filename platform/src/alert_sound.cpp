#include "alert_sound.h"

#include <QApplication>

#ifdef KORVA_PLATFORM_MAC
void korvaMacBeep();
#endif

void AlertSound::play()
{
#ifdef KORVA_PLATFORM_MAC
    korvaMacBeep();
#else
    // Only a widgets application reaches the platform's beep; without one there is nothing to play.
    if (qobject_cast<QApplication *>(QCoreApplication::instance()))
        QApplication::beep();
#endif
}
