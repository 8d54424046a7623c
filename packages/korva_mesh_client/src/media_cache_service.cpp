#include "media_cache_service.h"

#include <filesystem>
#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QNetworkRequest>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>
#include <system_error>
#include <vector>

#ifdef Q_OS_UNIX
#include <unistd.h>
#endif

#include "bounded_http_exchange.h"
#include "download_checks.h"
#include "network_access.h"

Q_LOGGING_CATEGORY(lcKorvaMediaCache, "korva.media_cache")

namespace {
// Without noquote(), QDebug would put the line in quotes and escape characters in it.
void logMediaCache(const QString &line)
{
    qCDebug(lcKorvaMediaCache).noquote() << QStringLiteral("[KorvaMediaCache] ") + line;
}

bool isRemoteUrl(const QString &text)
{
    return text.startsWith(u"http://", Qt::CaseInsensitive) ||
           text.startsWith(u"https://", Qt::CaseInsensitive);
}

// The encoded form is pure ASCII, so the Latin-1 conversion loses nothing: "a b.png" becomes
// "a%20b.png".
QString percentEncoded(const QString &name)
{
    return QString::fromLatin1(QUrl::toPercentEncoding(name));
}

// Gives -1 for other schemes, so isSameOrigin treats two such URLs without a port as having equal
// ports.
int defaultPort(const QString &scheme)
{
    return scheme == u"https" ? 443 : scheme == u"http" ? 80 : -1;
}
} // namespace

KorvaMediaCacheService::KorvaMediaCacheService(QObject *parent)
    : QObject(parent)
    , applicationSupportDirectory(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
    , m_httpClient(BoundedHttp::createManager(this))
{
}

KorvaMediaCacheService::~KorvaMediaCacheService()
{
    // QCoro resumes a download on its reply's finished() in a later turn of the event loop: the
    // aborted replies (children of the HTTP client) must outlive this object, or those downloads,
    // and the syncs awaiting them, would never end.
    if (m_httpClient)
        m_httpClient->setParent(nullptr);
    // The manager has no parent any more, so the deferred deletion started here is what frees it.
    dispose();
}

// Splits on both kinds of slash and skips empty pieces: "/media/a.png?v=2" gives "a.png", and
// "photos/" gives "photos".
QString KorvaMediaCacheService::extractBasename(const QString &text)
{
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    // Cut before the split, so that a slash inside a query is not taken for a separator:
    // "a.png?from=/x/y" still gives "a.png".
    trimmed = trimmed.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0);
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList pieces = trimmed.split(separators, Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return {};
    const QString last = pieces.last();
    return last == u"." || last == u".." ? QString() : last;
}

bool KorvaMediaCacheService::verifySha256(const QByteArray &bytes, const QString &expected)
{
    return KorvaDownloadChecks::digestMatches(
        QCryptographicHash::hash(bytes, QCryptographicHash::Sha256).toHex(), expected);
}

bool KorvaMediaCacheService::verifySha256(QIODevice *device, const QString &expected)
{
    return KorvaDownloadChecks::sha256Matches(device, expected);
}

QString KorvaMediaCacheService::cacheFileName(const MediaAssetRef &asset)
{
    const QString name =
        extractBasename(asset.filename().isEmpty() ? asset.originalPath() : asset.filename());
    return KorvaDownloadChecks::isPlainFileName(name) ? name : QString();
}

QString KorvaMediaCacheService::downloadUrl(const MediaAssetRef &asset, const QString &baseUrl)
{
    const QString name = cacheFileName(asset);
    if (name.isEmpty())
        return {};
    QString url = asset.relativeUrl().trimmed();
    if (url.isEmpty())
        url = QStringLiteral("/api/media/") + percentEncoded(name);
    if (isRemoteUrl(url))
        return url;
    return normalizeBaseUrl(baseUrl) + (url.startsWith(QLatin1Char('/')) ? QString() : QStringLiteral("/")) +
           url;
}

bool KorvaMediaCacheService::isSameOrigin(const QString &url, const QString &baseUrl)
{
    const QUrl a(url);
    const QUrl b(normalizeBaseUrl(baseUrl));
    if (!a.isValid() || !b.isValid() || a.host().isEmpty())
        return false;
    // The port comparison uses this scheme's default for both URLs, which holds because it is
    // reached after the schemes have proved equal. The second host needs no emptiness test: it
    // must equal the first, which is not empty.
    const QString scheme = a.scheme().toLower();
    return scheme == b.scheme().toLower() && a.host().compare(b.host(), Qt::CaseInsensitive) == 0 &&
           a.port(defaultPort(scheme)) == b.port(defaultPort(scheme));
}

QString KorvaMediaCacheService::normalizeBaseUrl(const QString &baseUrl)
{
    QString normalized = baseUrl.trimmed();
    while (normalized.endsWith(QLatin1Char('/')))
        normalized.chop(1);
    return normalized;
}

// Tries the cheapest and most local source first: known aliases, then texts usable as they stand,
// then the cache directory, then a local path, and last a URL on the master. The order matters,
// since the first match is returned.
std::optional<QString> KorvaMediaCacheService::resolveMediaPath(const std::optional<QString> &raw,
                                                                const std::optional<QString> &baseUrlOverride)
{
    if (!raw)
        return std::nullopt;
    const QString text = raw->trimmed();
    if (text.isEmpty())
        return std::nullopt;

    // The whole text is looked up before its base name, so an exact reference wins when two assets
    // share a base name.
    const QString known = m_aliases.value(text);
    if (!known.isEmpty())
        return known;
    const QString name = extractBasename(text);
    if (!name.isEmpty()) {
        const QString knownByName = m_aliases.value(name);
        if (!knownByName.isEmpty())
            return knownByName;
    }

    // Comes after the alias look-ups, so a full URL whose file is already cached is shown from
    // disk.
    if (isRemoteUrl(text) || text.startsWith(u"assets/") || text.startsWith(u"packages/"))
        return text;

    // A file that arrived in an earlier run, or under another name: checked on disk once, then a look-up.
    if (m_cacheDirectory && !name.isEmpty()) {
        // The name is a single component and neither "." nor "..", so this path lies directly in
        // the cache directory.
        const QString cached = QDir(*m_cacheDirectory).filePath(name);
        if (QFileInfo(cached).isFile()) {
            m_aliases.insert(name, cached);
            // Stored under the whole text as well, so the next call ends at the first look-up.
            m_aliases.insert(text, cached);
            return cached;
        }
    }
    if (QFileInfo(text).isFile())
        return text;

    // An override that is blank or made of slashes alone normalises to nothing and gives way to
    // the last known base.
    const QString overridden = baseUrlOverride ? normalizeBaseUrl(*baseUrlOverride) : QString();
    const QString baseUrl = !overridden.isEmpty() ? overridden : m_lastBaseUrl.value_or(QString());
    if (baseUrl.isEmpty())
        return text;
    // Such a path is appended as it stands, query included. Other texts are reduced to their base
    // name: "photos/a b.png" becomes "/api/media/a%20b.png" on the base.
    if (text.startsWith(u"/api/media/"))
        return baseUrl + text;
    if (!name.isEmpty())
        return baseUrl + QStringLiteral("/api/media/") + QString::fromLatin1(QUrl::toPercentEncoding(name));
    return text;
}

QCoro::Task<std::optional<QString>> KorvaMediaCacheService::ensureCacheDirectory()
{
    if (m_disposed)
        co_return std::nullopt;
    if (m_cacheDirectory) {
        // Does nothing when the directory exists. Its result is not checked here: if the directory
        // is still missing, storeAtomically reports it when it cannot open its file.
        QDir().mkpath(*m_cacheDirectory);
        // Return copies: QCoro 0.8 moves from a non-const lvalue given to co_return.
        co_return std::optional<QString>(m_cacheDirectory);
    }
    if (applicationSupportDirectory.isEmpty()) {
        logMediaCache(QStringLiteral("Unable to initialize cache directory: no application data directory"));
        co_return std::nullopt;
    }
    const QString directory = QDir(applicationSupportDirectory).filePath(QStringLiteral("korva_media_cache"));
    if (!QDir().mkpath(directory)) {
        logMediaCache(QStringLiteral("Unable to initialize cache directory: cannot create ") + directory);
        co_return std::nullopt;
    }
    // Set before indexing, because indexExistingFiles dereferences it.
    m_cacheDirectory = directory;
    indexExistingFiles();
    ++m_revision;
    co_return std::optional<QString>(m_cacheDirectory);
}

void KorvaMediaCacheService::indexExistingFiles()
{
    // Without the Subdirectories flag the walk stays on the top level, where the cache keeps its
    // files. Symbolic links are skipped.
    QDirIterator files(*m_cacheDirectory, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString name = extractBasename(path);
        // A ".part" file is left from a write that never reached its rename, so it may be
        // incomplete and must not be offered to a screen.
        if (!name.isEmpty() && !name.endsWith(QStringLiteral(".part")))
            m_aliases.insert(name, path);
    }
}

QCoro::Task<int> KorvaMediaCacheService::syncManifest(QList<MediaAssetRef> assets, Headers headers,
                                                      QString baseUrl)
{
    if (m_disposed || assets.isEmpty())
        co_return 0;
    QPointer<KorvaMediaCacheService> self(this);
    rememberBaseUrl(baseUrl);
    co_await ensureCacheDirectory();
    int present = 0;
    // A few at a time: each answer is held whole in memory until it is checked and written.
    for (qsizetype start = 0; start < assets.size(); start += batchSize) {
        if (!self || m_disposed)
            co_return present;
        std::vector<QCoro::Task<std::optional<QString>>> batch;
        for (qsizetype i = start; i < std::min(start + batchSize, assets.size()); ++i)
            batch.push_back(downloadAsset(assets.at(i), headers, baseUrl));
        for (auto &download : batch) {
            const std::optional<QString> path = co_await download;
            if (path && !path->isEmpty())
                ++present;
        }
    }
    co_return present;
}

QCoro::Task<std::optional<QString>> KorvaMediaCacheService::downloadAsset(MediaAssetRef asset,
                                                                          Headers headers, QString baseUrl)
{
    if (m_disposed)
        co_return std::nullopt;
    const QString base = normalizeBaseUrl(baseUrl);
    if (base.isEmpty())
        co_return std::nullopt;
    m_lastBaseUrl = base;
    const QString name = cacheFileName(asset);
    if (name.isEmpty())
        co_return std::nullopt;

    QPointer<KorvaMediaCacheService> self(this);
    const std::optional<QString> directory = co_await ensureCacheDirectory();
    if (!self || m_disposed || !directory)
        co_return std::nullopt;
    const QString target = QDir(*directory).filePath(name);
    const QString expectedDigest = asset.sha256().trimmed().toLower();
    if (isValidCachedFile(target, asset, expectedDigest)) {
        registerAssetAliases(asset, target);
        co_return target;
    }

    const QString url = downloadUrl(asset, base);
    QNetworkRequest request{QUrl(url)};
    // The lease opens the master's doors only: a file hosted elsewhere gets no header of ours.
    if (isSameOrigin(url, base)) {
        for (const auto &[header, value] : headers)
            request.setRawHeader(header, value);
    }
    const qint64 limit =
        asset.sizeBytes() > 0 ? std::min(asset.sizeBytes(), maxDownloadBytes) : maxDownloadBytes;
    const BoundedHttpAnswer answer = co_await BoundedHttp::send(
        m_httpClient, request, QByteArrayLiteral("GET"), {}, downloadTimeout, limit);
    if (!self || m_disposed)
        co_return std::nullopt;
    // A refusal says more by its status than by its size: its body was never wanted anyway.
    const bool refusedTooLarge =
        answer.outcome == BoundedHttpAnswer::Outcome::tooLarge && answer.status != 0 && answer.status != 200;
    if (!answer.isAnswered() && !refusedTooLarge) {
        // Qt's own silence time-out may win the race with the deadline; both say the same here.
        const QString why = answer.outcome == BoundedHttpAnswer::Outcome::timedOut
                                ? QStringLiteral("no whole answer within %1 ms").arg(downloadTimeout.count())
                                : answer.error;
        logMediaCache(QStringLiteral("Download failed for ") + name + QStringLiteral(": ") + why);
        co_return std::nullopt;
    }
    if (answer.status != 200) {
        logMediaCache(QStringLiteral("HTTP %1 downloading %2 from %3").arg(answer.status).arg(name, url));
        co_return std::nullopt;
    }
    if (!verifySha256(answer.body, expectedDigest)) {
        logMediaCache(QStringLiteral("SHA-256 verification failed for ") + name);
        co_return std::nullopt;
    }
    const QString problem = storeAtomically(target, answer.body);
    if (!problem.isEmpty()) {
        logMediaCache(QStringLiteral("Download failed for ") + name + QStringLiteral(": ") + problem);
        co_return std::nullopt;
    }
    ++m_revision;
    registerAssetAliases(asset, target);
    co_return target;
}

bool KorvaMediaCacheService::isValidCachedFile(const QString &path, const MediaAssetRef &asset,
                                               const QString &expectedDigest)
{
    const QFileInfo info(path);
    if (!info.isFile())
        return false;
    if (!expectedDigest.isEmpty()) {
        // Hashes the file from disk on each call, so a copy damaged since its download is noticed
        // and fetched again.
        QFile file(path);
        return file.open(QIODevice::ReadOnly) && verifySha256(&file, expectedDigest);
    }
    return asset.sizeBytes() > 0 ? info.size() == asset.sizeBytes() : info.size() > 0;
}

QString KorvaMediaCacheService::storeAtomically(const QString &target, const QByteArray &bytes)
{
    const QString pendingPath = target + QStringLiteral(".part");
    QFile pending(pendingPath);
    const auto abandon = [&pending](const QString &why) {
        pending.close();
        pending.remove();
        return why;
    };
    if (!pending.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return QStringLiteral("cannot write ") + pendingPath + QStringLiteral(": ") + pending.errorString();
    if (pending.write(bytes) != bytes.size() || !pending.flush())
        return abandon(QStringLiteral("cannot write ") + pendingPath + QStringLiteral(": ") +
                       pending.errorString());
#ifdef Q_OS_UNIX
    // On disk before it takes the old file's place: a power cut must not leave an empty picture.
    if (::fsync(pending.handle()) != 0)
        return abandon(QStringLiteral("cannot flush ") + pendingPath);
#endif
    pending.close();
    // Renamed over the old file in one step (never removed first), so a failure keeps the old one.
    std::error_code error;
    std::filesystem::rename(QFileInfo(pendingPath).filesystemFilePath(),
                            QFileInfo(target).filesystemFilePath(), error);
    if (error)
        return abandon(QStringLiteral("cannot replace ") + target + QStringLiteral(": ") +
                       QString::fromStdString(error.message()));
    return {};
}

// Points each name a screen may use for the asset at its file. The revision moves when a key is
// new or its path differs, so registering the same asset twice leaves it unchanged the second
// time.
void KorvaMediaCacheService::registerAssetAliases(const MediaAssetRef &asset, const QString &path)
{
    const auto set = [this, &path](const QString &key) {
        if (key.isEmpty())
            return;
        auto known = m_aliases.find(key);
        if (known == m_aliases.end()) {
            m_aliases.insert(key, path);
            ++m_revision;
        } else if (*known != path) {
            *known = path;
            ++m_revision;
        }
    };
    set(extractBasename(asset.filename()));
    set(asset.filename().trimmed());
    set(asset.originalPath().trimmed());
    set(extractBasename(asset.originalPath()));
    set(asset.relativeUrl().trimmed());
}

void KorvaMediaCacheService::dispose()
{
    if (m_disposed)
        return;
    // Set before the requests are aborted, so that a download resumed by its abort already finds
    // the service disposed.
    m_disposed = true;
    closeNetworkAccessManager(m_httpClient);
}
