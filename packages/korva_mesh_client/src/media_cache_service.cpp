#include "media_cache_service.h"

#include <QDir>
#include <QDirIterator>
#include <QLoggingCategory>
#include <QNetworkAccessManager>
#include <QRegularExpression>
#include <QStandardPaths>

#include "network_access.h"

Q_LOGGING_CATEGORY(lcKorvaMediaCache, "korva.media_cache")

namespace {
void logMediaCache(const QString &line)
{
    qCDebug(lcKorvaMediaCache).noquote() << QStringLiteral("[KorvaMediaCache] ") + line;
}
} // namespace

KorvaMediaCacheService::KorvaMediaCacheService(QObject *parent)
    : QObject(parent)
    , applicationSupportDirectory(QStandardPaths::writableLocation(QStandardPaths::AppDataLocation))
    , m_httpClient(new QNetworkAccessManager(this))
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
