#pragma once

#include <QByteArray>
#include <QJsonObject>
#include <QJsonValue>
#include <QList>
#include <QString>
#include <QStringList>

/// @brief A JSON object that keeps its keys in insertion order when written.
///
/// QJsonObject sorts its keys; stored tokens and the master's requests keep the writers' order.
class OrderedJsonObject {
public:
    OrderedJsonObject &insert(const QString &key, const QJsonValue &value);
    OrderedJsonObject &insert(const QString &key, const OrderedJsonObject &object);
    OrderedJsonObject &insert(const QString &key, const QList<OrderedJsonObject> &array);

    QStringList keys() const;
    QJsonValue value(const QString &key) const;
    QJsonObject toJsonObject() const;
    /// Compact JSON text, non-ASCII characters written as UTF-8.
    QByteArray toJson() const;

private:
    struct Entry {
        QString key;
        QJsonValue value;
        QByteArray text;
    };
    OrderedJsonObject &put(const QString &key, const QJsonValue &value, const QByteArray &text);

    QList<Entry> m_entries;
};
