/*
 * Streams the update archive into a new file in the temporary directory, checks it, and records
 * its path for the restart step. downloadUpdate() joins a running download, reuses a finished one
 * or starts fetchArchive(). That coroutine shares an ArchiveSink with the handler that writes the
 * chunks: the handler records an error and aborts, and the coroutine, woken when the reply
 * finishes, turns the error into a status message. Disposal can happen at a co_await or inside a
 * callback, so the updater is tested again after these.
 */
#include <memory>
#include <QFile>
#include <QFileInfo>
#include <QNetworkAccessManager>
#include <QNetworkReply>
#include <QUrl>

#include <qcoro/qcoronetworkreply.h>
#include <qcoro/qcorosignal.h>

#include "download_checks.h"
#include "korva_desktop_updater.h"
#include "korva_update_network_access.h"

namespace {

/// The archive being written as the answer arrives, and what went wrong with it.
struct ArchiveSink {
    QFile file;
    /// Only a file this download created is ever deleted.
    bool created = false;
    // Set once the head has passed and the file is open, so acceptAnswer() does not run again for
    // later chunks.
    bool accepted = false;
    qint64 received = 0;
    // 0 means the length is unknown: there is then no real progress figure and no completeness
    // check.
    qint64 total = 0;
    // The first failure is kept: later steps run only while this is empty.
    std::optional<QString> error;

    // Clearing `created` makes a second call harmless, which matters because both
    // m_abandonDownload and the coroutine may discard the same sink.
    void discard()
    {
        if (file.isOpen())
            file.close();
        if (created)
            QFile::remove(file.fileName());
        created = false;
    }
};

/// Checks the head of the answer and opens the archive; the reason in French when it is refused.
std::optional<QString> acceptAnswer(QNetworkReply *reply, ArchiveSink &sink)
{
    const int status = reply->attribute(QNetworkRequest::HttpStatusCodeAttribute).toInt();
    // Without an HTTP answer the attribute is missing and reads as 0, so the network error is the
    // reason to show.
    if (status == 0)
        return reply->errorString();
    if (status != 200)
        return QStringLiteral("Code HTTP ") + QString::number(status);
    const QString contentType = reply->header(QNetworkRequest::ContentTypeHeader).toString();
    // A web page served with status 200 is not an archive.
    if (contentType.contains(QLatin1String("text/html"), Qt::CaseInsensitive))
        return QStringLiteral("Fichier de mise à jour introuvable sur le serveur.");
    bool known = false;
    const qint64 length = reply->header(QNetworkRequest::ContentLengthHeader).toLongLong(&known);
    sink.total = known && length > 0 ? length : 0;
    // A name already taken is not this download's to overwrite, nor to delete afterwards.
    if (!sink.file.open(QIODevice::WriteOnly | QIODevice::NewOnly))
        return sink.file.errorString();
    sink.created = true;
    sink.accepted = true;
    return std::nullopt;
}

} // namespace

QCoro::Task<bool> KorvaDesktopUpdater::downloadUpdate(std::function<void(double)> onProgress)
{
    if (m_disposed)
        co_return false;
    QPointer<KorvaDesktopUpdater> self(this);
    if (m_isDownloading) {
        // The dialog opened again while its first download goes on: wait for that one.
        // Bound to a name: GCC 12 mishandles an awaitable built inside the co_await expression.
        auto ended = qCoro(this, &KorvaDesktopUpdater::downloadEnded);
        const bool ready = co_await ended;
        // `self` is tested first, since reading m_disposed needs a living updater.
        co_return self && !m_disposed && ready;
    }
    // A finished archive is reused only while its banner key matches the current update and the
    // file still exists.
    if (m_availableUpdate && m_downloadedPath && m_downloadedFor == m_availableUpdate->bannerKey() &&
        QFileInfo(*m_downloadedPath).isFile())
        co_return true;
    QCoro::Task<bool> fetch = fetchArchive(std::move(onProgress));
    const bool ready = co_await fetch;
    // Wakes the callers waiting above, after a failure as well as a success; without it they would
    // stay suspended.
    if (self)
        Q_EMIT downloadEnded(ready);
    co_return ready;
}

QCoro::Task<bool> KorvaDesktopUpdater::fetchArchive(std::function<void(double)> onProgress)
{
    if (!m_availableUpdate || !m_availableUpdate->downloadUrl || m_availableUpdate->downloadUrl->isEmpty()) {
        setStatusMessage(QStringLiteral("Aucun lien de téléchargement disponible pour cette plateforme."));
        co_return false;
    }
    // A copy, because a check that runs during the download can replace or reset
    // m_availableUpdate.
    const KorvaDesktopUpdateInfo update = *m_availableUpdate;
    QPointer<KorvaDesktopUpdater> self(this);
    m_isDownloading = true;
    m_downloadProgress = 0;
    m_downloadedPath.reset();
    m_statusMessage = QStringLiteral("Téléchargement de ") + korvaDesktopAppDisplayName(m_appId) +
                      QStringLiteral(" v") + update.version + QStringLiteral("…");
    notify();

    auto sink = std::make_shared<ArchiveSink>();
    sink->file.setFileName(m_services.temporaryDirectory + QLatin1Char('/') +
                           archiveFileName(m_appId, m_services.nowMsSinceEpoch(), *update.downloadUrl));
    // The weak pointer keeps this stored callback from prolonging the sink's life. The error is
    // set before the file is discarded, so chunks that still arrive are ignored.
    m_abandonDownload = [weakSink = std::weak_ptr<ArchiveSink>(sink)] {
        if (const std::shared_ptr<ArchiveSink> abandoned = weakSink.lock()) {
            abandoned->error = QStringLiteral("téléchargement interrompu.");
            abandoned->discard();
        }
    };
    QPointer<QNetworkAccessManager> access = m_services.createNetworkAccess(this);
    m_downloadAccess = access;
    QPointer<QNetworkReply> reply =
        access->get(KorvaUpdateNetworkAccess::anonymousRequest(QUrl(*update.downloadUrl)));

    // Each chunk goes to the file as it arrives: the archive is never held in memory.
    connect(reply, &QNetworkReply::readyRead, reply, [this, self, reply, sink, onProgress] {
        if (!self || !reply || sink->error)
            return;
        if (!sink->accepted) {
            sink->error = acceptAnswer(reply, *sink);
            if (sink->error) {
                reply->abort();
                return;
            }
        }
        const QByteArray chunk = reply->readAll();
        // A short write, as on a full disk, ends the download instead of leaving a gap in the
        // archive.
        if (sink->file.write(chunk) != chunk.size()) {
            sink->error = sink->file.errorString();
            reply->abort();
            return;
        }
        sink->received += chunk.size();
        // With no known length the progress stays at 0.5 and onProgress is not called. With 30 MB
        // received of 120 MB it is 0.25.
        if (sink->total < 1) {
            m_downloadProgress = 0.5;
        } else {
            m_downloadProgress = std::clamp(double(sink->received) / double(sink->total), 0.0, 1.0);
            if (onProgress)
                onProgress(m_downloadProgress);
        }
        // The callback may have disposed of the updater, or deleted it.
        if (self)
            notify();
    });

    // A reply that has already finished will not emit finished() again, so only a running one is
    // waited for.
    if (reply && !reply->isFinished()) {
        QCoro::Task<bool> finished = qCoro(reply.data()).waitForFinished();
        co_await finished;
    }
    if (access)
        access->deleteLater();
    // With the updater gone, only the sink and other locals may be used.
    if (!self) {
        sink->discard();
        co_return false;
    }
    m_abandonDownload = {};
    if (m_disposed || !reply) {
        sink->discard();
        endDownload(QStringLiteral("Échec du téléchargement : téléchargement interrompu."));
        co_return false;
    }

    if (!sink->error && !sink->accepted)
        sink->error = acceptAnswer(reply, *sink); // an empty answer has no chunk
    // Checked after the sink's own error, so that the cancellation caused by abort() does not hide
    // the real reason.
    if (!sink->error && reply->error() != QNetworkReply::NoError)
        sink->error = reply->errorString();
    // Content-Length counts encoded bytes while `received` counts what readAll() returned, so the
    // two are compared only when no Content-Encoding is given. 900 bytes received of 1000 is then
    // a failure.
    if (!sink->error && sink->total > 0 && sink->received < sink->total &&
        reply->rawHeader("Content-Encoding").isEmpty())
        sink->error =
            QStringLiteral("réponse incomplète (%1 octets sur %2)").arg(sink->received).arg(sink->total);
    // QFile buffers writes, so a full disk may only show up here.
    if (!sink->error && !sink->file.flush())
        sink->error = sink->file.errorString();
    if (sink->error) {
        sink->discard();
        endDownload(QStringLiteral("Échec du téléchargement : ") + *sink->error);
        co_return false;
    }
    // Closed before verifyFileSha256() opens the same path; the file name stays available for
    // discard() and m_downloadedPath.
    sink->file.close();

    if (update.sha256) {
        setStatusMessage(QStringLiteral("Vérification cryptographique SHA-256…"));
        QCoro::Task<bool> verification = verifyFileSha256(sink->file.fileName(), *update.sha256);
        const bool intact = co_await verification;
        if (!self) {
            sink->discard();
            co_return false;
        }
        if (m_disposed) {
            sink->discard();
            endDownload(QStringLiteral("Échec du téléchargement : téléchargement interrompu."));
            co_return false;
        }
        if (!intact) {
            sink->discard();
            endDownload(QStringLiteral("Échec de vérification d'intégrité (SHA-256 invalide)."));
            co_return false;
        }
    }

    // The path and its key are set together because the reuse test in downloadUpdate() needs both.
    // m_isDownloading is cleared before notify() so that listeners see the finished state.
    m_downloadedPath = sink->file.fileName();
    m_downloadedFor = update.bannerKey();
    m_downloadProgress = 1;
    m_statusMessage = QStringLiteral("Téléchargement prêt. Redémarrage…");
    m_isDownloading = false;
    notify();
    co_return true;
}

// Resets only the updater's state, so callers discard the sink themselves beforehand.
void KorvaDesktopUpdater::endDownload(const QString &statusMessage)
{
    m_downloadedPath.reset();
    m_isDownloading = false;
    m_statusMessage = statusMessage;
    notify();
}

// The strings are taken by value so that the coroutine frame owns them. A file that cannot be
// opened gives false, like a hash that differs.
QCoro::Task<bool> KorvaDesktopUpdater::verifyFileSha256(QString filePath, QString expected)
{
    if (expected.trimmed().isEmpty())
        co_return true;
    QFile file(filePath);
    co_return file.open(QIODevice::ReadOnly) && KorvaDownloadChecks::sha256Matches(&file, expected);
}
