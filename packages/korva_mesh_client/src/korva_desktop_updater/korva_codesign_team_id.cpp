/*
 * Finds a bundle's signing team by running codesign and parsing its report. read blocks until the
 * process ends or its time is up, fromReport picks out the line, and isTeamId decides on the
 * value's shape, so the caller gets a well-formed ID or none.
 */
#include "korva_codesign_team_id.h"

#include <QProcess>
#include <QRegularExpression>

namespace KorvaCodesignTeamId {

bool isTeamId(const QString &text)
{
    static const QRegularExpression shape(QStringLiteral("^[A-Z0-9]{10}$"));
    return shape.match(text).hasMatch();
}

std::optional<QString> fromReport(const QString &codesignReport)
{
    // Multiline mode lets ^ and $ match at each line of the report, not just at its two ends.
    static const QRegularExpression line(QStringLiteral("^TeamIdentifier=(.*)$"),
                                         QRegularExpression::MultilineOption);
    const QRegularExpressionMatch match = line.match(codesignReport);
    if (!match.hasMatch())
        return std::nullopt;
    const QString team = match.captured(1).trimmed();
    if (!isTeamId(team))
        return std::nullopt;
    return team;
}

std::optional<QString> read(const QString &bundlePath)
{
    QProcess codesign;
    codesign.start(QStringLiteral("/usr/bin/codesign"),
                   {QStringLiteral("-dv"), QStringLiteral("--verbose=2"), bundlePath});
    // Also false when codesign could not be started, so that case returns none here too.
    if (!codesign.waitForFinished(10000)) {
        codesign.kill();
        codesign.waitForFinished(1000);
        return std::nullopt;
    }
    if (codesign.exitStatus() != QProcess::NormalExit || codesign.exitCode() != 0)
        return std::nullopt;
    // codesign writes its report on the error stream.
    return fromReport(QString::fromUtf8(codesign.readAllStandardError()));
}

} // namespace KorvaCodesignTeamId
