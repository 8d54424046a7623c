/*
 * Fetches a JSON manifest with one size-limited GET and decides whether it announces something
 * newer than the running version and build. checkForUpdates() lets one check run at a time and
 * reports the result; runCheck() does the work and leaves its outcome in m_availableUpdate, which
 * the download step reads later. Both are coroutines that the updater may not outlive, so after a
 * co_await they test a QPointer before touching members again.
 */
#include <QJsonDocument>
#include <QJsonObject>
#include <QNetworkAccessManager>
#include <QUrl>

#include "bounded_http_exchange.h"
#include "korva_desktop_updater.h"
#include "korva_update_network_access.h"

namespace {

/// A manifest is a few kilobytes; anything much larger is not one.
constexpr qint64 maxManifestBytes = qint64(1024) * 1024;

// The "+" part is cut first, then the "-" part, so "1.4.0-beta+7" gives 1, 4, 0 and ranks equal to
// "1.4.0".
QList<qint64> semverComponents(const QString &version)
{
    const QString core = version.section(QLatin1Char('+'), 0, 0).section(QLatin1Char('-'), 0, 0).trimmed();
    QList<qint64> components;
    const QStringList numbers = core.split(QLatin1Char('.'));
    for (const QString &number : numbers)
        components.append(number.toLongLong()); // 0 when it does not parse
    return components;
}

} // namespace

QCoro::Task<std::optional<KorvaDesktopUpdateInfo>> KorvaDesktopUpdater::checkForUpdates()
{
    if (m_disposed)
        co_return std::nullopt;
    if (m_isChecking) {
        // GCC 12 moves from a member named in co_return: hand back a copy.
        std::optional<KorvaDesktopUpdateInfo> known = m_availableUpdate;
        co_return known;
    }
    QPointer<KorvaDesktopUpdater> self(this);
    m_isChecking = true;
    notify();

    QCoro::Task<bool> check = runCheck();
    const bool fetched = co_await check;
    if (!self)
        co_return std::nullopt;
    m_isChecking = false;
    notify();
    // runCheck() returns false only for an unusable manifest URL. After a network or manifest
    // failure it returns true, and an update found earlier is returned again.
    if (m_disposed || !fetched)
        co_return std::nullopt;
    std::optional<KorvaDesktopUpdateInfo> found = m_availableUpdate;
    co_return found;
}

QCoro::Task<bool> KorvaDesktopUpdater::runCheck()
{
    const QUrl url(m_manifestUrl, QUrl::StrictMode);
    if (!url.isValid() || url.scheme().isEmpty())
        co_return false;
    QPointer<KorvaDesktopUpdater> self(this);
    QPointer<QNetworkAccessManager> access = m_services.createNetworkAccess(this);
    m_checkAccess = access;

    QCoro::Task<BoundedHttpAnswer> exchange =
        BoundedHttp::send(access, KorvaUpdateNetworkAccess::anonymousRequest(url), QByteArrayLiteral("GET"),
                          {}, m_timing.checkTimeout, maxManifestBytes);
    const BoundedHttpAnswer answer = co_await exchange;
    if (access)
        access->deleteLater();
    if (!self || m_disposed)
        co_return true;
    // Leaving here keeps m_availableUpdate as it was; only a manifest that parses may replace or
    // clear it.
    if (!answer.isAnswered() || answer.status != 200)
        co_return true;

    QJsonParseError parseError;
    const QJsonDocument document = QJsonDocument::fromJson(answer.body, &parseError);
    if (parseError.error != QJsonParseError::NoError || !document.isObject())
        co_return true;
    KorvaDesktopUpdateInfo info;
    try {
        info = KorvaDesktopUpdateInfo::fromManifest(document.object(), m_appId);
    } catch (const KorvaDesktopManifestError &) {
        co_return true;
    }

    const int order = compareSemver(info.version, m_currentVersion);
    // The build number only breaks ties: 1.2.0 build 8 beats 1.2.0 build 7, but 1.1.9 build 99
    // does not.
    const bool newer = order > 0 || (order == 0 && info.buildNumber > m_currentBuildNumber);
    if (newer && info.downloadUrl) {
        m_statusMessage = QStringLiteral("Mise à jour v") + info.version + QStringLiteral(" disponible.");
        m_availableUpdate = std::move(info);
    } else {
        m_availableUpdate.reset();
    }
    co_return true;
}

int KorvaDesktopUpdater::compareSemver(const QString &a, const QString &b)
{
    const QList<qint64> left = semverComponents(a);
    const QList<qint64> right = semverComponents(b);
    // Three components count, and a missing one reads as 0: "1.2" equals "1.2.0". Comparing
    // numbers rather than text puts 1.10.0 above 1.9.0.
    for (qsizetype i = 0; i < 3; ++i) {
        const qint64 x = left.value(i, 0);
        const qint64 y = right.value(i, 0);
        if (x != y)
            return x > y ? 1 : -1;
    }
    return 0;
}
