// The update manifest as the updater reads it, and the Info.plist and version texts it compares. A
// wrongly typed manifest may only throw its own error; a download URL kept is http(s), a plain http
// one only with a digest; the archive's name stays one plain file name; versions compare both ways.
#include <QUrl>

#include "fuzz_support.h"
#include "korva_bundle_version.h"
#include "korva_desktop_updater.h"

namespace {

void checkUpdate(const KorvaDesktopUpdateInfo &update)
{
    if (update.downloadUrl) {
        const QString &url = *update.downloadUrl;
        if (!url.startsWith(u"https://") && !(url.startsWith(u"http://") && update.sha256))
            KorvaFuzz::fail("a kept URL is https, or http with a digest");
        const QString name = KorvaDesktopUpdater::archiveFileName(KorvaDesktopAppId::tv, 1, url);
        if (name.contains(u'/') || name.contains(u'\\') || name == u".." || name.contains(QChar(0)))
            KorvaFuzz::fail("the archive is one plain file name");
    }
    if (update.sha256 && (update.sha256->isEmpty() || *update.sha256 != update.sha256->toLower()))
        KorvaFuzz::fail("a kept digest is lower-case and not blank");
    if (update.bannerKey() != update.version + u'+' + QString::number(update.buildNumber))
        KorvaFuzz::fail("the banner key is the version and the build");
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t *data, size_t size)
{
    const QString text = KorvaFuzz::text(data, size);
    const KorvaBundleVersion bundle = KorvaBundleVersion::fromInfoPlist(text);
    QString version = QStringLiteral("2.1.5");
    qint64 build = 88;
    bundle.raise(version, build);
    if (KorvaDesktopUpdater::compareSemver(version, QStringLiteral("2.1.5")) < 0)
        KorvaFuzz::fail("the bundle never lowers the running version");

    const qsizetype cut = text.indexOf(u'\n');
    const QString left = text.left(cut < 0 ? text.size() : cut);
    const QString right = cut < 0 ? QString() : text.mid(cut + 1);
    if (KorvaDesktopUpdater::compareSemver(left, right) != -KorvaDesktopUpdater::compareSemver(right, left))
        KorvaFuzz::fail("comparing versions is antisymmetric");

    const std::optional<QJsonDocument> document = KorvaFuzz::json(data, size);
    if (!document || !document->isObject())
        return 0;
    try {
        checkUpdate(KorvaDesktopUpdateInfo::fromManifest(document->object(), KorvaDesktopAppId::tv));
    } catch (const KorvaDesktopManifestError &) {
        // A wrongly typed section: the check keeps its previous result.
    }
    return 0;
}
