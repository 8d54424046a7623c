#include "korva_desktop_updater.h"

QCoro::Task<bool> KorvaDesktopUpdater::downloadUpdate(std::function<void(double)> onProgress)
{
    Q_UNUSED(onProgress);
    co_return false; // TODO
}

QCoro::Task<bool> KorvaDesktopUpdater::verifyFileSha256(QString filePath, QString expected)
{
    Q_UNUSED(filePath);
    Q_UNUSED(expected);
    co_return false; // TODO
}
