/*
 * Builds the French labels of the update pill and dialog from a version, a build number, a
 * progress or the installing state.
 */
#include "korva_desktop_update_texts.h"

#include <cmath>

namespace KorvaDesktopUpdateTexts {

QString pillLabel(const QString &version)
{
    return QStringLiteral("MàJ v") + version;
}

int percent(double progress)
{
    // std::round takes halves away from zero, as the status line has always counted.
    return static_cast<int>(std::round(progress * 100));
}

QString downloadProgress(double progress)
{
    return QStringLiteral("Téléchargement : ") + QString::number(percent(progress)) + QLatin1Char('%');
}

QString headerTitle(const QString &version)
{
    return QStringLiteral("Korva TV v") + version;
}

QString currentVersionLine(const QString &version, qint64 buildNumber)
{
    return QStringLiteral("Version actuelle : v") + version + QStringLiteral(" (Build ") +
           QString::number(buildNumber) + QLatin1Char(')');
}

QString installLabel(bool installing)
{
    // The parameter hides the constant of the same name, so that one needs its namespace; without
    // it the bool itself would be named here.
    return installing ? KorvaDesktopUpdateTexts::installing : install;
}

} // namespace KorvaDesktopUpdateTexts
