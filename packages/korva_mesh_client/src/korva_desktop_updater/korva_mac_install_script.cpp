#include "korva_mac_install_script.h"

QString KorvaMacInstallScriptValues::defaultPathLine()
{
    return QStringLiteral("export PATH=\"/usr/bin:/bin:/usr/sbin:/sbin:/opt/homebrew/bin:/usr/local/bin\"");
}

QString korvaShellSingleQuoted(const QString &text)
{
    QString quoted = text;
    quoted.replace(QLatin1Char('\''), QStringLiteral("'\\''"));
    return QLatin1Char('\'') + quoted + QLatin1Char('\'');
}

QString korvaMacInstallScript(const KorvaMacInstallScriptValues &values)
{
    Q_UNUSED(values);
    return {}; // TODO
}
