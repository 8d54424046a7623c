#pragma once

#include <optional>
#include <QColor>
#include <QString>

#include "models/satellite_mesh_models.h"

/// @brief What the pairing screen says, decided from the client's state and the screen's own fields.
namespace KorvaPairingTexts {

// The screen's own messages.
inline const QString invalidPayload = QStringLiteral(
    "Code de jumelage invalide. Collez le code JSON Korva, un lien korva://pair ou une adresse IP:Port.");
inline const QString missingIp =
    QStringLiteral("Saisissez l'adresse IP locale de la caisse principale (ex. 192.168.1.42).");
inline const QString portOutOfRange = QStringLiteral("Le port réseau doit être compris entre 1 et 65535.");
inline const QString pinIncomplete =
    QStringLiteral("Saisissez les 6 chiffres du code d'appairage affiché sur Korva POS.");
inline const QString clipboardEmpty = QStringLiteral("Le presse-papiers est vide.");
inline const QString unrecognisedPaste =
    QStringLiteral("Format de code de jumelage non reconnu. Collez le JSON Korva ou une adresse IP:Port.");
inline const QString scanRunning = QStringLiteral("Analyse du sous-réseau LAN (/24) en cours…");
inline const QString scanFoundNone = QStringLiteral(
    "Aucune caisse détectée sur ce sous-réseau. Saisissez son IP ou collez le code de jumelage.");

/// The line under the app's name in the identity rail.
QString badgeSubtitle(SatelliteAppType type);

/// The live status row.
QString statusLabel(SatelliteConnectionState state, const QString &storeName);
QColor statusColor(SatelliteConnectionState state);
bool statusDotPulses(SatelliteConnectionState state);

/// "1 caisse détectée sur le réseau LAN.", "3 caisses détectées …", or the no-master line.
QString scanResult(qsizetype found);

/// "Appairage sécurisé · " and the store, else the typed address, else "la caisse principale".
QString pinPanelTitle(const std::optional<QString> &selectedStoreName, const QString &ipText);
/// Whether the master, asking for the code, has refused one: it says the code is wrong
/// (INVALID_PAIRING_CODE), or it asks again, with its message, for the code it was just sent. A first
/// request for the code, before any was sent, is no refusal.
bool pinRefused(SatelliteConnectionState state, const QString &errorCode, const QString &errorMessage,
                bool codeSent);
/// The master's message while it asks for the code, else the standing instruction; "" while the
/// message is a refusal, which the panel shows as an error instead.
QString pinPanelExplanation(SatelliteConnectionState state, const QString &errorMessage,
                            bool refused = false);
/// The master's refusal of the code, "" for none.
QString pinPanelError(const QString &errorMessage, bool refused);

/// The first 8 characters in upper case; a shorter id whole.
QString shortDeviceId(const QString &deviceId);

/// The connect button's label and the subnet scan button's.
QString connectButtonLabel(bool busy);
QString scanButtonLabel(bool scanning);

} // namespace KorvaPairingTexts
