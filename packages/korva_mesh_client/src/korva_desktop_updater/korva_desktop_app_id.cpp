/*
 * Turns an application id into its fixed names; a value outside the enum gives an empty string,
 * and a bare ".app" as bundle name.
 */
#include "korva_desktop_app_id.h"

QString korvaDesktopAppKey(KorvaDesktopAppId app)
{
    switch (app) {
    case KorvaDesktopAppId::tv:
        return QStringLiteral("tv");
    }
    return {};
}

QString korvaDesktopAppDisplayName(KorvaDesktopAppId app)
{
    switch (app) {
    case KorvaDesktopAppId::tv:
        return QStringLiteral("Korva TV");
    }
    return {};
}

QString korvaDesktopAppBundleName(KorvaDesktopAppId app)
{
    return korvaDesktopAppDisplayName(app) + QStringLiteral(".app");
}
