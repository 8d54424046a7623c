#pragma once

#include <optional>
#include <QString>

/// @brief The version and build a macOS bundle's Info.plist declares.
struct KorvaBundleVersion {
    /// CFBundleShortVersionString, trimmed; "" when absent.
    QString shortVersion;
    /// CFBundleVersion as a decimal integer; none when absent or not a number.
    std::optional<qint64> build;

    static KorvaBundleVersion fromInfoPlist(const QString &plistText);

    /// Raises a running build's version and build to this bundle's when they are newer: a newer
    /// short version takes its build too (when above 0), the same one the greater build; "" and
    /// "0.0.0" change nothing.
    void raise(QString &version, qint64 &buildNumber) const;
};

namespace KorvaBundlePaths {

/// The bundle an executable runs from: its path up to and including ".app" when it lies under
/// ".app/Contents/MacOS/"; none otherwise.
std::optional<QString> bundleOf(const QString &executablePath);

/// Where an update is installed: the running bundle, or "/Applications/<bundle name>" when the
/// executable is not in a bundle, runs translocated ("/AppTranslocation/") or from a disk image
/// ("/Volumes/...").
QString installTarget(const QString &executablePath, const QString &bundleName);

} // namespace KorvaBundlePaths
