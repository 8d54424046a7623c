#include "korva_desktop_update_info.h"

KorvaDesktopUpdateInfo KorvaDesktopUpdateInfo::fromManifest(const QJsonObject &manifest,
                                                            KorvaDesktopAppId app)
{
    Q_UNUSED(manifest);
    Q_UNUSED(app);
    return {}; // TODO
}

QString KorvaDesktopUpdateInfo::bannerKey() const
{
    return version + QLatin1Char('+') + QString::number(buildNumber);
}
