#pragma once

#include <QByteArray>
#include <QString>

class QIODevice;

/// @brief What every download is checked against before it is kept: the name it is stored under and
/// the digest its publisher gave.
namespace KorvaDownloadChecks {

/// One path component that no file system or terminal reads as anything else: not empty, "." or
/// "..", no "/" or "\", no control character, and not what QDir takes for a path of its own
/// (":logo.png" is one of the application's resources, "C:logo.png" a drive on Windows).
bool isPlainFileName(const QString &name);

/// True when `expected` (hexadecimal, any case, blanks around) is blank or is `actualHex`; every
/// character is compared, wherever the first difference lies.
bool digestMatches(const QByteArray &actualHex, const QString &expected);

/// The same for the SHA-256 of what remains to be read from `device`, read piece by piece; false when
/// it cannot be read. A blank digest reads nothing.
bool sha256Matches(QIODevice *device, const QString &expected);

} // namespace KorvaDownloadChecks
