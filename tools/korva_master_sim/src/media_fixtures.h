#pragma once

#include <QByteArray>
#include <QJsonArray>
#include <QJsonObject>
#include <QString>
#include <QStringList>

/// @brief Brand media the simulator serves: still pictures, an animated GIF and an animated WebP, written
/// into a folder, with the media manifest that announces them.
///
/// Everything is drawn with QPainter on QImage (no text, so a QCoreApplication is enough). The output
/// is deterministic: the same build writes the same bytes every time.
class MediaFixtures {
public:
    MediaFixtures() = delete;

    /// Writes the files into `directory` (created if missing; existing files of the same names are
    /// replaced) and returns the manifest: one JSON object per file with the keys, in this order,
    /// "filename", "sha256" (lower-case hex of the file's bytes), "size_bytes" (integer),
    /// "relative_url" ("/api/media/" + the file name, percent-encoded), "original_path"
    /// (a path as the master's brand identity would name it, e.g. "media/brand/logo.png").
    /// Returns an empty array (and the error in *error when given) when the folder cannot be written.
    static QJsonArray generate(const QString &directory, QString *error = nullptr);
    /// The manifest of the files already in `directory` (same keys), for a folder given by the user.
    /// Lists the regular, non-hidden files at its top level, sorted by name; unreadable files are left out.
    static QJsonArray manifestOf(const QString &directory);
    /// The manifest entry announcing `bytes` as `name`; the original path defaults to the one
    /// generate() gives that name (else "media/brand/" + name).
    static QJsonObject manifestEntryFor(const QString &name, const QByteArray &bytes,
                                        const QString &originalPath = {});
    /// File names generate() writes.
    static QStringList generatedFileNames();

    /// The keys of a manifest entry, in the order they are announced.
    static QStringList manifestKeys();
    /// The manifest as compact JSON with each object's keys in manifestKeys() order (QJsonObject keeps
    /// its keys sorted, so QJsonDocument cannot); keys outside that list follow, sorted.
    static QByteArray toJson(const QJsonArray &manifest);

    /// Frames in the animated GIF and in the animated WebP.
    static constexpr int gifFrameCount = 8;
    static constexpr int webpFrameCount = 12;
    /// How long each animation frame shows, in milliseconds.
    static constexpr int frameDurationMs = 100;
};
