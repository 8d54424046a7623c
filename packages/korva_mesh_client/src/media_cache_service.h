#pragma once

#include <chrono>
#include <optional>
#include <QByteArray>
#include <QHash>
#include <QList>
#include <QObject>
#include <QPair>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

#include "models/media_asset_ref.h"

class QIODevice;
class QNetworkAccessManager;

/// @brief Local copies of the master's media files, and what the screens display them from.
///
/// Files live flat under "korva_media_cache" in the per-user application data directory, each
/// under its base name; a download in progress is written next to it with ".part" appended.
class KorvaMediaCacheService : public QObject {
    Q_OBJECT
public:
    /// HTTP header names and values, as KorvaSatelliteClient::authHeaders gives them.
    using Headers = QList<QPair<QByteArray, QByteArray>>;

    explicit KorvaMediaCacheService(QObject *parent = nullptr);
    ~KorvaMediaCacheService() override;

    /// The cache directory, created on first use and again if it vanished; none once disposed or
    /// when it cannot be created (logged, and tried again on the next call).
    QCoro::Task<std::optional<QString>> ensureCacheDirectory();

    /// Brings every asset into the cache, at most `batchSize` downloads at a time, in manifest
    /// order; the number of assets present and valid afterwards. 0 once disposed.
    QCoro::Task<int> syncManifest(QList<MediaAssetRef> assets, Headers headers, QString baseUrl);
    /// The cached file of the asset: the one already there when it still matches, else a fresh
    /// download. None on any failure (logged) and once disposed. `headers` go to the master's own
    /// origin only: a full URL elsewhere is fetched without them.
    QCoro::Task<std::optional<QString>> downloadAsset(MediaAssetRef asset, Headers headers, QString baseUrl);

    /// True when the expected digest (hexadecimal, any case, blanks around) is blank or is the
    /// SHA-256 of the bytes.
    static bool verifySha256(const QByteArray &bytes, const QString &expected);
    /// The same for what remains to be read from `device`, read piece by piece.
    static bool verifySha256(QIODevice *device, const QString &expected);

    /// The last path component of a name, path or URL, without query and fragment; "" for none.
    static QString extractBasename(const QString &text);
    /// Trimmed, without trailing slashes.
    static QString normalizeBaseUrl(const QString &baseUrl);
    /// The name an asset is cached under: the base name of its file name (else of its original
    /// path); "" when there is none or it is not a plain file name (".", "..", control characters).
    static QString cacheFileName(const MediaAssetRef &asset);
    /// Where an asset is downloaded from: its relative URL (else "/api/media/" and its cache name,
    /// percent-encoded), on the base URL unless it is already a full http(s) URL; "" without a name.
    static QString downloadUrl(const MediaAssetRef &asset, const QString &baseUrl);
    /// Same scheme, host and port (the scheme's default port when none is given).
    static bool isSameOrigin(const QString &url, const QString &baseUrl);

    /// What a screen displays a media reference from: a cached file, an application asset, a
    /// remote URL, a local path or the master's media URL; none for a null or blank reference.
    /// The base URL override wins over the last one a sync or download was given. Synchronous:
    /// a file found in the cache is remembered, so later calls are look-ups.
    std::optional<QString> resolveMediaPath(const std::optional<QString> &raw,
                                            const std::optional<QString> &baseUrlOverride = std::nullopt);

    /// Remembers the base URL a sync or download was given, normalised.
    void rememberBaseUrl(const QString &baseUrl) { m_lastBaseUrl = normalizeBaseUrl(baseUrl); }
    const std::optional<QString> &lastBaseUrl() const { return m_lastBaseUrl; }

    const std::optional<QString> &cacheDirectory() const { return m_cacheDirectory; }
    const QHash<QString, QString> &aliases() const { return m_aliases; }
    bool isDisposed() const { return m_disposed; }
    /// Moves on whenever what resolveMediaPath answers may have changed: a file written, the cache's
    /// files indexed, a name newly pointing at a file. Equal before and after a sync: nothing to redraw.
    quint64 revision() const { return m_revision; }

    /// Idempotent. Downloads in flight then give none; resolveMediaPath keeps answering.
    void dispose();

    /// Where the cache directory is made; the per-user application data directory by default.
    QString applicationSupportDirectory;
    /// The whole of one download, headers to last byte.
    std::chrono::milliseconds downloadTimeout{std::chrono::seconds(15)};
    /// No download grows beyond this, whatever the manifest announces.
    qint64 maxDownloadBytes = qint64(64) * 1024 * 1024;
    static constexpr int batchSize = 4;

private:
    void indexExistingFiles();
    void registerAssetAliases(const MediaAssetRef &asset, const QString &path);
    /// The cached file is the asset's: its digest, else its size, else not empty.
    static bool isValidCachedFile(const QString &path, const MediaAssetRef &asset,
                                  const QString &expectedDigest);
    /// Writes the bytes beside the target, then renames them over it; "" when done, else why not.
    static QString storeAtomically(const QString &target, const QByteArray &bytes);

    QPointer<QNetworkAccessManager> m_httpClient;
    std::optional<QString> m_cacheDirectory;
    std::optional<QString> m_lastBaseUrl;
    QHash<QString, QString> m_aliases;
    bool m_disposed = false;
    quint64 m_revision = 0;
};
