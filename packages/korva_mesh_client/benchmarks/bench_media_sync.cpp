// A manifest whose files are all cached already: what each snapshot costs, against hashing the files alone.
#include <QCoreApplication>
#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QRandomGenerator>
#include <QStandardPaths>
#include <QTemporaryDir>

#include <qcoro/qcorotask.h>

#include "benchmark_support.h"
#include "master_simulator.h"
#include "media_cache_service.h"

namespace {

constexpr int assetCount = 50;
// Has to stay a multiple of 4, because the fill below writes whole 32-bit words: 262144 bytes make
// 65536 words, and a remainder would stay uninitialized.
constexpr qsizetype assetBytes = 256 * 1024;

} // namespace

// Exits with 1 as soon as the setup fails, so no timing is printed for a cache that was not
// completely filled.
int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    QStandardPaths::setTestModeEnabled(true);

    // The master's folder: 50 pictures' worth of bytes, the same every run.
    QTemporaryDir served;
    QTemporaryDir support;
    // The fixed seed makes the bytes, and so their hashes, repeat from run to run.
    QRandomGenerator bytesSource(20241221);
    for (int i = 0; i < assetCount; ++i) {
        QByteArray bytes(assetBytes, Qt::Uninitialized);
        bytesSource.fillRange(reinterpret_cast<quint32 *>(bytes.data()), bytes.size() / 4);
        // The number is padded to two digits, giving slide_00.jpg to slide_49.jpg. The file closes
        // at the end of each pass, so its bytes are on disk before the master starts.
        QFile file(
            QDir(served.path()).filePath(QStringLiteral("slide_%1.jpg").arg(i, 2, 10, QLatin1Char('0'))));
        if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size()) {
            std::fprintf(stderr, "cannot write %s\n", qPrintable(file.fileName()));
            return 1;
        }
    }
    MasterSimConfig config = MasterSimConfig::forTests();
    config.mediaDirectory = served.path();
    MasterSimulator master(config);
    QString error;
    if (!master.start(&error)) {
        std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
        return 1;
    }
    const QString token =
        master.issueLeaseToken(QStringLiteral("bench"), QStringLiteral("TV App-BNCH"), QStringLiteral("tv"));
    const KorvaMediaCacheService::Headers headers{{"Authorization", "Bearer " + token.toUtf8()}};
    QList<MediaAssetRef> assets;
    for (const QJsonValue &entry : master.mediaManifest())
        assets.append(MediaAssetRef::fromJson(entry.toObject()));

    KorvaMediaCacheService service;
    service.applicationSupportDirectory = support.path();
    // This untimed sync fills the empty cache. Exactly one request per asset is required;
    // otherwise the timed syncs might include downloads.
    const int downloaded = QCoro::waitFor(service.syncManifest(assets, headers, master.baseUrl()));
    if (downloaded != assetCount || master.requests().size() != assetCount) {
        std::fprintf(stderr, "the first sync cached %d of %d files in %lld requests\n", downloaded,
                     assetCount, static_cast<long long>(master.requests().size()));
        return 1;
    }
    // Forgets the 50 downloads, so that the count taken after the timing covers the cached syncs
    // alone.
    master.clearRequests();

    QStringList cachedFiles;
    // Keeps the order of the assets, since the hashing below pairs path i with the checksum of
    // asset i.
    for (const MediaAssetRef &asset : std::as_const(assets))
        cachedFiles.append(QDir(*service.cacheDirectory()).filePath(asset.filename()));

    int present = 0;
    int matching = 0;
    const auto [sync, hashing] = interleavedMedianNanoseconds(
        21, [&] { present = QCoro::waitFor(service.syncManifest(assets, headers, master.baseUrl())); },
        [&] {
            // Starts again in each round; without this, two rounds would count 100 matches instead
            // of 50.
            matching = 0;
            for (qsizetype i = 0; i < cachedFiles.size(); ++i) {
                QFile file(cachedFiles.at(i));
                QCryptographicHash hash(QCryptographicHash::Sha256);
                // A file that cannot be opened or read counts as not matching, which makes the
                // exit code 1.
                if (file.open(QIODevice::ReadOnly) && hash.addData(&file) &&
                    QString::fromLatin1(hash.result().toHex()) == assets.at(i).sha256())
                    ++matching;
            }
        });
    const qsizetype requests = master.requests().size();

    std::printf("(%d assets of %lld KiB cached; %d present after each sync, %d matching by hashing alone)\n",
                assetCount, static_cast<long long>(assetBytes / 1024), present, matching);
    const bool fast = reportRatio("syncManifest, 50 cached assets vs read + SHA-256 alone", double(sync),
                                  double(hashing), 2.0);
    const bool quiet = requests == 0;
    std::printf("%-60s %8lld        (target 0)  %s\n", "network requests during the cached syncs",
                static_cast<long long>(requests), quiet ? "ok" : "MISSED");
    // Speed alone is not enough: with 49 of 50 files present, the result is 1 even when both
    // targets are met.
    return fast && quiet && present == assetCount && matching == assetCount ? 0 : 1;
}
