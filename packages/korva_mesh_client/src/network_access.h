#pragma once

#include <QPointer>

class QNetworkAccessManager;

/// Aborts every request still running on the manager and releases it; safe to call twice.
void closeNetworkAccessManager(QPointer<QNetworkAccessManager> &manager);
