/*
 * Copies the first order numbers of a client's two counter lists into string lists for QML. It
 * does so when a client is set and whenever that client reports a change, and stays silent if both
 * lists come out as before.
 */
#include "tv_board_preview.h"

namespace {
QStringList numbersOf(const QList<KitchenOrder> &orders)
{
    QStringList numbers;
    for (const KitchenOrder &order : orders) {
        // Keeps the client's order: of 15 orders, the first 12 numbers remain.
        if (numbers.size() == TvBoardPreview::shownPerList)
            break;
        numbers.append(order.orderNumber());
    }
    return numbers;
}
} // namespace

TvBoardPreview::TvBoardPreview(QObject *parent) : QObject(parent) {}

void TvBoardPreview::setClient(KorvaSatelliteClient *client)
{
    if (m_client == client)
        return;
    // Cut before the switch, so that the former client can no longer trigger a refresh.
    QObject::disconnect(m_subscription);
    m_client = client;
    if (client)
        m_subscription = connect(client, &KorvaSatelliteClient::changed, this, &TvBoardPreview::refresh);
    refresh();
}

void TvBoardPreview::refresh()
{
    const QStringList preparing = m_client ? numbersOf(m_client->counterPreparingOrders()) : QStringList();
    const QStringList ready = m_client ? numbersOf(m_client->counterReadyOrders()) : QStringList();
    if (preparing == m_preparing && ready == m_ready)
        return;
    m_preparing = preparing;
    m_ready = ready;
    Q_EMIT changed();
}
