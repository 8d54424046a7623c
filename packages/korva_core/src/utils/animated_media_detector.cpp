/*
 * Decides from the name whether media is animated, and opens a file only when the name ends in a
 * local WebP. GIF names are accepted without touching the file; a local WebP has its first bytes
 * passed to hasAnimatedWebpHeader.
 */
#include "utils/animated_media_detector.h"

#include <QFile>
#include <QFileInfo>

bool AnimatedMediaDetector::isAnimatedMediaPath(const QString &path)
{
    const QString trimmed = path.trimmed();
    if (trimmed.isEmpty())
        return false;
    const QString lower = trimmed.toLower();
    // The second test finds an extension followed by a query, as in "promo.gif?v=2".
    if (lower.endsWith(u".gif") || lower.contains(u".gif?"))
        return true;
    if (!lower.endsWith(u".webp") && !lower.contains(u".webp?"))
        return false;

    // Remote files and application assets cannot be opened here: their name has to tell.
    if (trimmed.startsWith(u"http://") || trimmed.startsWith(u"https://") || trimmed.startsWith(u"assets/"))
        return lower.contains(u"anim") || lower.contains(u"video") || lower.contains(u"clip");

    // The trimmed path is used, not the lower-cased one, because file names can be case-sensitive.
    // Directories are refused here.
    if (!QFileInfo(trimmed).isFile())
        return false;
    QFile file(trimmed);
    if (!file.open(QIODevice::ReadOnly))
        return false;
    const QByteArray head = file.read(headerScanBytes);
    // Closed before judging, whatever the read gave.
    file.close();
    return hasAnimatedWebpHeader(head);
}

bool AnimatedMediaDetector::hasAnimatedWebpHeader(const QByteArray &bytes)
{
    // Twelve bytes of RIFF header plus one four-byte tag make 16, the least that can hold a match.
    if (bytes.size() < 16)
        return false;
    if (!bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WEBP")
        return false;
    // Every offset is tried instead of following chunk sizes, so tags are found without parsing
    // chunks.
    for (qsizetype i = 12; i + 4 <= bytes.size(); ++i) {
        const QByteArrayView tag(bytes.constData() + i, 4);
        if (tag == "ANIM" || tag == "ANMF")
            return true;
    }
    return false;
}
