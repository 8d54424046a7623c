/*
 * Turns the client's connection state into a French title and detail line, computed afresh on each
 * read with nothing cached. The client's changed signal is forwarded as this object's own, which
 * makes QML read all the properties again. Without a client the texts are empty and nothing is
 * being searched for.
 */
#include "korva_connection_status.h"


KorvaConnectionStatus::KorvaConnectionStatus(QObject *parent) : QObject(parent) {}

void KorvaConnectionStatus::setClient(KorvaSatelliteClient *client)
{
    if (m_client == client)
        return;
    // The former client's signal is dropped first, or it would go on refreshing a screen that now
    // shows another client. On the first call the connection is empty and this does nothing.
    QObject::disconnect(m_subscription);
    m_client = client;
    if (client)
        m_subscription = connect(client, &KorvaSatelliteClient::changed, this, &KorvaConnectionStatus::changed);
    // The texts depend on which client is set, so bindings are refreshed at once, also when it is
    // set to null.
    Q_EMIT changed();
}

QString KorvaConnectionStatus::title() const
{
    if (!m_client)
        return {};
    switch (m_client->state()) {
    case SatelliteConnectionState::disconnected:
        return QStringLiteral("Hors ligne");
    case SatelliteConnectionState::discovering:
        return QStringLiteral("Recherche de la caisse…");
    case SatelliteConnectionState::authenticating:
        return QStringLiteral("Connexion à la caisse…");
    case SatelliteConnectionState::connected:
        return QStringLiteral("Connecté");
    case SatelliteConnectionState::pairingRequired:
        return QStringLiteral("Code d'appairage requis");
    case SatelliteConnectionState::revoked:
        return QStringLiteral("Appareil révoqué");
    }
    // Reached only by a value outside the cases above; with no default label, the compiler can
    // warn when a new state is left out.
    return {};
}

QString KorvaConnectionStatus::detail() const
{
    if (!m_client)
        return {};
    // An error message from the client takes precedence over the text of every state, even
    // connected.
    if (!m_client->errorMessageText().isEmpty())
        return m_client->errorMessageText();
    switch (m_client->state()) {
    case SatelliteConnectionState::disconnected:
        return QStringLiteral("Aucune caisse Korva POS n'est reliée à cet écran.");
    case SatelliteConnectionState::discovering:
        return QStringLiteral("Korva TV écoute les caisses Korva POS du réseau local.");
    case SatelliteConnectionState::authenticating:
        // While authenticating, the detail names the register being contacted, as its address and
        // port.
        return m_client->masterIpText() + QLatin1Char(':') + QString::number(m_client->masterPort());
    case SatelliteConnectionState::connected:
        return m_client->storeName();
    case SatelliteConnectionState::pairingRequired:
        return QStringLiteral("Saisissez le code à 6 chiffres affiché sur la caisse.");
    case SatelliteConnectionState::revoked:
        return QStringLiteral("La caisse a retiré cet écran.");
    }
    return {};
}

bool KorvaConnectionStatus::isSearching() const
{
    // Both discovering and authenticating count as searching; waiting for a pairing code does not,
    // as that is up to the user.
    return m_client && (m_client->state() == SatelliteConnectionState::discovering ||
                        m_client->state() == SatelliteConnectionState::authenticating);
}
