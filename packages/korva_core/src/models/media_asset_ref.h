#pragma once

#include <QJsonObject>
#include <QString>
#include <QtGlobal>

#include "utils/ordered_json.h"

/// @brief One file the master announces in its media manifest.
///
/// `filename` names the file in the cache and on the master's /api/media/; `originalPath` is how the
/// brand identity refers to it (possibly a full path on the master, "/" or "\" separated);
/// `relativeUrl` is where to download it (a path on the master, or a full URL); `sha256` and
/// `sizeBytes` describe the expected content.
class MediaAssetRef {
public:
    struct Fields {
        QString filename;
        QString sha256;
        qint64 sizeBytes = 0;
        QString relativeUrl;
        QString originalPath;

        bool operator==(const Fields &) const = default;
    };

    MediaAssetRef() = default;
    explicit MediaAssetRef(Fields fields)
        : m(std::move(fields))
    {
    }

    const QString &filename() const { return m.filename; }
    const QString &sha256() const { return m.sha256; }
    qint64 sizeBytes() const { return m.sizeBytes; }
    const QString &relativeUrl() const { return m.relativeUrl; }
    const QString &originalPath() const { return m.originalPath; }
    const Fields &fields() const { return m; }

    /// Worth handing to the cache: a file name or an original path that is not blank.
    bool isUsable() const;

    /// Never fails: texts take the text form of any non-null value; "size_bytes" is a JSON integer
    /// as is, else its text form read as a decimal integer, else 0 (2048.5 gives 0; Qt's JSON holds
    /// 2048.0 as the integer 2048).
    static MediaAssetRef fromJson(const QJsonObject &map);
    /// The five keys in field order.
    OrderedJsonObject toJson() const;

    bool operator==(const MediaAssetRef &) const = default;

private:
    Fields m;
};
