#include "korva_bundle_version.h"

KorvaBundleVersion KorvaBundleVersion::fromInfoPlist(const QString &plistText)
{
    Q_UNUSED(plistText);
    return {}; // TODO
}

void KorvaBundleVersion::raise(QString &version, qint64 &buildNumber) const
{
    Q_UNUSED(version);
    Q_UNUSED(buildNumber);
}

namespace KorvaBundlePaths {

std::optional<QString> bundleOf(const QString &executablePath)
{
    Q_UNUSED(executablePath);
    return std::nullopt;
}

QString installTarget(const QString &executablePath, const QString &bundleName)
{
    Q_UNUSED(executablePath);
    return QStringLiteral("/Applications/") + bundleName;
}

} // namespace KorvaBundlePaths
