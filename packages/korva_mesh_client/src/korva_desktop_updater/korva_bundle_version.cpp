/*
 * Reads the version and build from a bundle's property list text, merges them into a running
 * build's numbers, and works out from an executable's path where an update goes. raise takes its
 * order from KorvaDesktopUpdater::compareSemver, and installTarget relies on bundleOf to find the
 * bundle.
 */
#include "korva_bundle_version.h"

#include <QRegularExpression>

#include "korva_desktop_updater.h"

namespace {

QString firstString(const QString &plistText, const QString &key)
{
    // The key is escaped so that it matches literally; only white space may stand between it and
    // its string element.
    const QRegularExpression pattern(QStringLiteral("<key>") + QRegularExpression::escape(key) +
                                     QStringLiteral("</key>\\s*<string>([^<]+)</string>"));
    const QRegularExpressionMatch match = pattern.match(plistText);
    return match.hasMatch() ? match.captured(1).trimmed() : QString();
}

} // namespace

KorvaBundleVersion KorvaBundleVersion::fromInfoPlist(const QString &plistText)
{
    KorvaBundleVersion bundle;
    bundle.shortVersion = firstString(plistText, QStringLiteral("CFBundleShortVersionString"));
    bool ok = false;
    const qint64 build = firstString(plistText, QStringLiteral("CFBundleVersion")).toLongLong(&ok);
    // toLongLong gives 0 on failure, so without this test a missing or dotted build such as 1.2.3
    // would be stored as 0 instead of none.
    if (ok)
        bundle.build = build;
    return bundle;
}

void KorvaBundleVersion::raise(QString &version, qint64 &buildNumber) const
{
    if (shortVersion.isEmpty() || shortVersion == QLatin1String("0.0.0"))
        return;
    const int order = KorvaDesktopUpdater::compareSemver(shortVersion, version);
    if (order > 0) {
        version = shortVersion;
        // The build follows the newer version even downwards: 1.2.0 build 40 raised by 1.3.0 build
        // 7 becomes 1.3.0 build 7.
        if (build && *build > 0)
            buildNumber = *build;
    } else if (order == 0 && build) {
        buildNumber = std::max(buildNumber, *build);
    }
}

namespace KorvaBundlePaths {

std::optional<QString> bundleOf(const QString &executablePath)
{
    const QLatin1StringView inside(".app/Contents/MacOS/");
    const qsizetype at = executablePath.indexOf(inside);
    if (at < 0)
        return std::nullopt;
    // The 4 keeps ".app": in /Applications/X.app/Contents/MacOS/X the match is at 15, and left(19)
    // gives /Applications/X.app.
    return executablePath.left(at + 4);
}

QString installTarget(const QString &executablePath, const QString &bundleName)
{
    const QString fallback = QStringLiteral("/Applications/") + bundleName;
    const std::optional<QString> bundle = bundleOf(executablePath);
    if (!bundle)
        return fallback;
    // A quarantined copy or a mounted disk image vanishes after the restart: install where it belongs.
    if (bundle->contains(QLatin1String("/AppTranslocation/")) ||
        bundle->startsWith(QLatin1String("/Volumes/")))
        return fallback;
    return *bundle;
}

} // namespace KorvaBundlePaths
