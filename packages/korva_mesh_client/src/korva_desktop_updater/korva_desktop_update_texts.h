#pragma once

#include <QColor>
#include <QString>

/// @brief What the update pill and the update dialog say.
namespace KorvaDesktopUpdateTexts {

inline const QString downloadStarting = QStringLiteral("Téléchargement de la mise à jour…");
inline const QString installingAndRestarting = QStringLiteral("Installation & redémarrage automatique…");
/// When the updater gives no reason of its own.
inline const QString downloadFailed = QStringLiteral("Échec du téléchargement de la mise à jour.");
inline const QString restartFailed = QStringLiteral("Échec du lancement de l'installation.");
inline const QString later = QStringLiteral("Plus tard");
inline const QString install = QStringLiteral("Installer & Redémarrer");
inline const QString installing = QStringLiteral("Installation…");

/// The red of an error line.
inline const QColor errorColor{0xDC, 0x26, 0x26};

/// "MàJ v2.2.0".
QString pillLabel(const QString &version);
/// The progress 0–1 as a whole percentage, halves away from zero (0.005 → 1, 0.004 → 0).
int percent(double progress);
/// "Téléchargement : 46%".
QString downloadProgress(double progress);
/// "Korva TV v2.2.0".
QString headerTitle(const QString &version);
/// "Version actuelle : v2.1.0 (Build 80)".
QString currentVersionLine(const QString &version, qint64 buildNumber);
QString installLabel(bool installing);

} // namespace KorvaDesktopUpdateTexts
