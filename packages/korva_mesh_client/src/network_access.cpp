/*
 * Aborts a manager's child replies first and defers its deletion, so handlers run by an abort
 * still find it alive.
 */
#include "network_access.h"

#include <QNetworkAccessManager>
#include <QNetworkReply>

void closeNetworkAccessManager(QPointer<QNetworkAccessManager> &manager)
{
    if (!manager)
        return;
    const auto replies = manager->findChildren<QNetworkReply *>();
    for (QNetworkReply *reply : replies)
        reply->abort();
    manager->deleteLater();
    manager = nullptr;
}
