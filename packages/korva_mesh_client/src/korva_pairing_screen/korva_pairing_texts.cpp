/*
 * Chooses the French wording and the dot colour of the pairing screen from the connection state,
 * the error fields and what the user has typed or selected. The functions keep nothing between
 * calls, so equal arguments give equal results. One verdict links three of them: the result of
 * pinRefused is the refused argument of pinPanelExplanation and pinPanelError, which lets a
 * message appear as explanation or as error, never as both.
 */
#include "korva_pairing_texts.h"

#include "korva_pairing_palette.h"

namespace KorvaPairingTexts {

QString badgeSubtitle(SatelliteAppType type)
{
    switch (type) {
    case SatelliteAppType::kds:
        return QStringLiteral("Écran de préparation cuisine synchronisé sur le réseau local.");
    case SatelliteAppType::kiosk:
        return QStringLiteral("Borne de commande en libre-service reliée à la caisse principale.");
    case SatelliteAppType::tv:
    case SatelliteAppType::tvBrowser:
        return QStringLiteral("Tableau d'appel des commandes en temps réel pour vos clients.");
    case SatelliteAppType::waiter:
        return QStringLiteral("Prise de commande mobile en salle reliée à la caisse principale.");
    }
    // Reached only by a value outside the cases above, which gets a null string.
    return {};
}

QString statusLabel(SatelliteConnectionState state, const QString &storeName)
{
    switch (state) {
    case SatelliteConnectionState::disconnected:
        return QStringLiteral("En attente de connexion");
    case SatelliteConnectionState::discovering:
        return QStringLiteral("Recherche des caisses Korva POS sur le LAN…");
    case SatelliteConnectionState::authenticating:
        return QStringLiteral("Connexion à la caisse principale…");
    case SatelliteConnectionState::connected:
        return QStringLiteral("Connecté à ") + storeName;
    case SatelliteConnectionState::pairingRequired:
        return QStringLiteral("Code d'appairage requis");
    case SatelliteConnectionState::revoked:
        return QStringLiteral("Terminal révoqué par la caisse");
    }
    return {};
}

QColor statusColor(SatelliteConnectionState state)
{
    switch (state) {
    case SatelliteConnectionState::disconnected:
        return KorvaPairingPalette::idleColor();
    case SatelliteConnectionState::discovering:
    case SatelliteConnectionState::authenticating:
        return KorvaPairingPalette::accentColor();
    case SatelliteConnectionState::connected:
        return KorvaPairingPalette::connectedColor();
    case SatelliteConnectionState::pairingRequired:
        return KorvaPairingPalette::warningColor();
    case SatelliteConnectionState::revoked:
        return KorvaPairingPalette::dangerColor();
    }
    // A state outside the cases looks like disconnected.
    return KorvaPairingPalette::idleColor();
}

bool statusDotPulses(SatelliteConnectionState state)
{
    // The same two states that statusColor paints in the accent colour, so the dot pulses while a
    // search or a login is under way and rests otherwise.
    return state == SatelliteConnectionState::discovering ||
           state == SatelliteConnectionState::authenticating;
}

QString scanResult(qsizetype found)
{
    // Zero and negative counts share the no-master line, so the wording below starts at 1.
    if (found < 1)
        return scanFoundNone;
    // Noun and participle agree in French, so the one suffix goes in twice: "s" from 2 upwards,
    // nothing for 1.
    const QLatin1StringView plural(found > 1 ? "s" : "");
    return QString::number(found) + QStringLiteral(" caisse") + plural + QStringLiteral(" détectée") +
           plural + QStringLiteral(" sur le réseau LAN.");
}

QString pinPanelTitle(const std::optional<QString> &selectedStoreName, const QString &ipText)
{
    const QString prefix = QStringLiteral("Appairage sécurisé · ");
    // The test is for a selection, not for text: a selected store wins over a typed address even
    // when its name is empty.
    if (selectedStoreName)
        return prefix + *selectedStoreName;
    // Trimmed first, so a field holding only spaces counts as empty.
    const QString ip = ipText.trimmed();
    return prefix + (ip.isEmpty() ? QStringLiteral("la caisse principale") : ip);
}

bool pinRefused(SatelliteConnectionState state, const QString &errorCode, const QString &errorMessage,
                bool codeSent)
{
    // Without a visible message there is no refusal, even with the error code set, since
    // pinPanelError would have nothing to show.
    if (state != SatelliteConnectionState::pairingRequired || errorMessage.trimmed().isEmpty())
        return false;
    // With another error code and codeSent false this is a first request, and its message goes to
    // pinPanelExplanation.
    return errorCode == u"INVALID_PAIRING_CODE" || codeSent;
}

QString pinPanelExplanation(SatelliteConnectionState state, const QString &errorMessage, bool refused)
{
    if (refused)
        return {};
    if (state == SatelliteConnectionState::pairingRequired && !errorMessage.isEmpty())
        return errorMessage;
    return QStringLiteral(
        "Saisissez le code d'appairage à 6 chiffres affiché dans Korva POS › Écrans Connectés.");
}

QString pinPanelError(const QString &errorMessage, bool refused)
{
    // Trimmed as in pinRefused, so a refusal found there leaves some text here.
    return refused ? errorMessage.trimmed() : QString();
}

QString shortDeviceId(const QString &deviceId)
{
    return deviceId.left(8).toUpper();
}

QString connectButtonLabel(bool busy)
{
    return busy ? QStringLiteral("Connexion en cours…") : QStringLiteral("Connecter à la caisse");
}

QString scanButtonLabel(bool scanning)
{
    return scanning ? QStringLiteral("Scan LAN (/24)…") : QStringLiteral("Scan réseau LAN (/24)");
}

} // namespace KorvaPairingTexts
