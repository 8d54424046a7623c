#pragma once

#include <QNetworkRequest>
#include <QUrl>

class QNetworkAccessManager;
class QObject;

/// @brief How the updater talks to the update server: anonymous, with nothing remembered between requests.
namespace KorvaUpdateNetworkAccess {

/// A manager whose cookie jar keeps nothing and that answers no authentication challenge.
QNetworkAccessManager *create(QObject *parent);

/// A GET of `url` without its user info, cookies or reused credentials, whatever the manager.
QNetworkRequest anonymousRequest(QUrl url);

} // namespace KorvaUpdateNetworkAccess
