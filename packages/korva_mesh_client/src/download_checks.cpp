/*
 * Vets a download's file name and digest with checks that keep no state. sha256Matches hashes the
 * device and hands the hex to digestMatches, which does the comparing. Both let a blank expected
 * digest through, so a true result alone does not prove that a digest was given.
 */
#include "download_checks.h"

#include <QCryptographicHash>
#include <QDir>
#include <QIODevice>

namespace KorvaDownloadChecks {

bool isPlainFileName(const QString &name)
{
    if (name.isEmpty() || name == u"." || name == u".." || name.contains(QLatin1Char('/')) ||
        name.contains(QLatin1Char('\\')))
        return false;
    if (QDir::isAbsolutePath(name))
        return false;
    for (const QChar c : name) {
        if (c.unicode() < 0x20 || c.category() == QChar::Other_Control)
            return false;
    }
    return true;
}

bool digestMatches(const QByteArray &actualHex, const QString &expected)
{
    const QByteArray wanted = expected.trimmed().toLower().toLatin1();
    if (wanted.isEmpty())
        return true;
    const qsizetype length = std::max(actualHex.size(), wanted.size());
    unsigned difference = actualHex.size() == wanted.size() ? 0 : 1;
    for (qsizetype i = 0; i < length; ++i) {
        const unsigned a = i < actualHex.size() ? uchar(actualHex.at(i)) : 0;
        // Past its end each side reads a filler; 0x100 lies outside a byte, so a missing expected
        // character differs from any actual one.
        const unsigned b = i < wanted.size() ? uchar(wanted.at(i)) : 0x100;
        difference |= a ^ b;
    }
    return difference == 0;
}

bool sha256Matches(QIODevice *device, const QString &expected)
{
    // Tested before the device, so a blank digest passes even with a null device.
    if (expected.trimmed().isEmpty())
        return true;
    QCryptographicHash hash(QCryptographicHash::Sha256);
    if (!device || !hash.addData(device))
        return false;
    return digestMatches(hash.result().toHex(), expected);
}

} // namespace KorvaDownloadChecks
