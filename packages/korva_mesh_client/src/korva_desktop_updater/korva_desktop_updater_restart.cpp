#include "korva_desktop_updater.h"

QCoro::Task<bool> KorvaDesktopUpdater::restartToUpdate()
{
    co_return false; // TODO
}
