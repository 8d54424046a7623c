#pragma once

#include <QByteArray>
#include <QString>

/// @brief Tells whether a slide's media is animated (a GIF or an animated WebP).
///
/// Remote and bundled WebP files are judged by their name; local ones by the first 512 bytes of
/// the file, read synchronously: call it when a slide is prepared, not per frame.
class AnimatedMediaDetector {
public:
    AnimatedMediaDetector() = delete;

    /// A null or blank path is false; every file-system failure is false.
    static bool isAnimatedMediaPath(const QString &path);
    /// RIFF....WEBP followed, anywhere in the bytes given, by an ANIM or ANMF chunk tag.
    static bool hasAnimatedWebpHeader(const QByteArray &bytes);

    /// How much of a local file the detector reads.
    static constexpr qint64 headerScanBytes = 512;
};
