#pragma once

#include <optional>
#include <QString>

/// @brief The signing team of a macOS bundle, as "codesign -dv" reports it.
namespace KorvaCodesignTeamId {

/// The "TeamIdentifier=" value of codesign's report; none when missing, "not set" (ad hoc) or not
/// shaped like a Team ID (ten letters and digits), so that it can be put in a requirement as it is.
std::optional<QString> fromReport(const QString &codesignReport);

/// Ten capital letters and digits, as Apple hands them out.
bool isTeamId(const QString &text);

/// Runs "/usr/bin/codesign -dv --verbose=2" on the bundle; none when it cannot run or finds no team.
std::optional<QString> read(const QString &bundlePath);

} // namespace KorvaCodesignTeamId
