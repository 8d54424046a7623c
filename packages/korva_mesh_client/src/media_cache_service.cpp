#include "media_cache_service.h"

#include <QDir>
#include <QDirIterator>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QStandardPaths>
#include <QUrl>

#include "bounded_http_exchange.h"
#include "network_access.h"

Q_LOGGING_CATEGORY(lcKorvaMediaCache, "korva.media_cache")

namespace {
void logMediaCache(const QString &line)
{
    qCDebug(lcKorvaMediaCache).noquote() << QStringLiteral("[KorvaMediaCache] ") + line;
}

bool isRemoteUrl(const QString &text)
{
    return text.startsWith(u"http://", Qt::CaseInsensitive) || text.startsWith(u"https://", Qt::CaseInsensitive);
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
    dispose();
}

QString KorvaMediaCacheService::extractBasename(const QString &text)
{
    QString trimmed = text.trimmed();
    if (trimmed.isEmpty())
        return {};
    trimmed = trimmed.section(QLatin1Char('?'), 0, 0).section(QLatin1Char('#'), 0, 0);
    static const QRegularExpression separators(QStringLiteral("[/\\\\]"));
    const QStringList pieces = trimmed.split(separators, Qt::SkipEmptyParts);
    if (pieces.isEmpty())
        return {};
    const QString last = pieces.last();
    return last == u"." || last == u".." ? QString() : last;
}

QString KorvaMediaCacheService::normalizeBaseUrl(const QString &baseUrl)
{
    QString normalized = baseUrl.trimmed();
    while (normalized.endsWith(QLatin1Char('/')))
        normalized.chop(1);
    return normalized;
}

std::optional<QString> KorvaMediaCacheService::resolveMediaPath(const std::optional<QString> &raw,
                                                                const std::optional<QString> &baseUrlOverride)
{
    if (!raw)
        return std::nullopt;
    const QString text = raw->trimmed();
    if (text.isEmpty())
        return std::nullopt;

    const QString known = m_aliases.value(text);
    if (!known.isEmpty())
        return known;
    const QString name = extractBasename(text);
    if (!name.isEmpty()) {
        const QString knownByName = m_aliases.value(name);
        if (!knownByName.isEmpty())
            return knownByName;
    }

    if (isRemoteUrl(text) || text.startsWith(u"assets/") || text.startsWith(u"packages/"))
        return text;

    // A file that arrived in an earlier run, or under another name: checked on disk once, then a look-up.
    if (m_cacheDirectory && !name.isEmpty()) {
        const QString cached = QDir(*m_cacheDirectory).filePath(name);
        if (QFileInfo(cached).isFile()) {
            m_aliases.insert(name, cached);
            m_aliases.insert(text, cached);
            return cached;
        }
    }
    if (QFileInfo(text).isFile())
        return text;

    const QString overridden = baseUrlOverride ? normalizeBaseUrl(*baseUrlOverride) : QString();
    const QString baseUrl = !overridden.isEmpty() ? overridden : m_lastBaseUrl.value_or(QString());
    if (baseUrl.isEmpty())
        return text;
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
    m_cacheDirectory = directory;
    indexExistingFiles();
    co_return std::optional<QString>(m_cacheDirectory);
}

void KorvaMediaCacheService::indexExistingFiles()
{
    QDirIterator files(*m_cacheDirectory, QDir::Files | QDir::Hidden | QDir::NoSymLinks);
    while (files.hasNext()) {
        const QString path = files.next();
        const QString name = extractBasename(path);
        if (!name.isEmpty() && !name.endsWith(QStringLiteral(".part")))
            m_aliases.insert(name, path);
    }
}

void KorvaMediaCacheService::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    closeNetworkAccessManager(m_httpClient);
}
