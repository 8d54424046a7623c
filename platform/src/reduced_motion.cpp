#include "reduced_motion.h"

#include <QProcess>
#include <QStandardPaths>

#ifdef KORVA_PLATFORM_MAC
bool korvaMacPrefersReducedMotion();
#endif

namespace {

std::optional<bool> gnomeSetting()
{
    const QString gsettings = QStandardPaths::findExecutable(QStringLiteral("gsettings"));
    if (gsettings.isEmpty())
        return std::nullopt;
    QProcess process;
    process.start(gsettings, {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.interface"),
                              QStringLiteral("enable-animations")});
    if (!process.waitForFinished(1000) || process.exitCode() != 0) {
        process.kill();
        return std::nullopt;
    }
    return ReducedMotion::fromGnomeEnableAnimations(QString::fromUtf8(process.readAllStandardOutput()));
}

} // namespace

std::optional<bool> ReducedMotion::fromOverride(const QString &value)
{
    const QString text = value.trimmed().toLower();
    if (text == u"1" || text == u"true" || text == u"yes")
        return true;
    if (text == u"0" || text == u"false" || text == u"no")
        return false;
    return std::nullopt;
}

std::optional<bool> ReducedMotion::fromGnomeEnableAnimations(const QString &gsettingsOutput)
{
    const QString text = gsettingsOutput.trimmed();
    if (text == u"false")
        return true;
    if (text == u"true")
        return false;
    return std::nullopt;
}

bool ReducedMotion::systemPrefersReducedMotion()
{
    if (const auto forced = fromOverride(qEnvironmentVariable("KORVA_REDUCE_MOTION")))
        return *forced;
#ifdef KORVA_PLATFORM_MAC
    return korvaMacPrefersReducedMotion();
#else
    return gnomeSetting().value_or(false);
#endif
}
