#pragma once

#include <optional>

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

#include <qcoro/qcorotask.h>

class QNetworkAccessManager;

/// @brief Local copies of the master's media files, and what the screens display them from.
///
/// Files live flat under "korva_media_cache" in the per-user application data directory.
class KorvaMediaCacheService : public QObject {
    Q_OBJECT
public:
    explicit KorvaMediaCacheService(QObject *parent = nullptr);
    ~KorvaMediaCacheService() override;

    /// The cache directory, created on first use and again if it vanished; none once disposed or
    /// when it cannot be created (logged, and tried again on the next call).
    QCoro::Task<std::optional<QString>> ensureCacheDirectory();

    /// The last path component of a name, path or URL, without query and fragment; "" for none.
    static QString extractBasename(const QString &text);
    /// Trimmed, without trailing slashes.
    static QString normalizeBaseUrl(const QString &baseUrl);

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

    /// Idempotent.
    void dispose();

    /// Where the cache directory is made; the per-user application data directory by default.
    QString applicationSupportDirectory;

private:
    void indexExistingFiles();

    QPointer<QNetworkAccessManager> m_httpClient;
    std::optional<QString> m_cacheDirectory;
    std::optional<QString> m_lastBaseUrl;
    QHash<QString, QString> m_aliases;
    bool m_disposed = false;
};
