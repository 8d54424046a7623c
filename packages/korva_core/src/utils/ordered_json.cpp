/*
 * Builds an object as a list of entries, each holding a value and the compact JSON text rendered
 * for it at insertion. The insert overloads differ in how they get that text and all end in put.
 * toJson joins the stored texts in list order, while toJsonObject rebuilds from the values and
 * loses that order. A nested object is stored as a snapshot, so changing it afterwards does not
 * reach its parent.
 */
#include "utils/ordered_json.h"

#include <QJsonArray>
#include <QJsonDocument>

namespace {

QByteArray writeScalar(const QJsonValue &value)
{
    // QJsonDocument writes only arrays and objects: wrap the value and drop the brackets.
    const QByteArray wrapped = QJsonDocument(QJsonArray{value}).toJson(QJsonDocument::Compact);
    // The number 5 is written as [5], and cutting the first and last byte leaves 5.
    return wrapped.mid(1, wrapped.size() - 2);
}

} // namespace

OrderedJsonObject &OrderedJsonObject::insert(const QString &key, const QJsonValue &value)
{
    return put(key, value, writeScalar(value));
}

OrderedJsonObject &OrderedJsonObject::insert(const QString &key, const OrderedJsonObject &object)
{
    return put(key, object.toJsonObject(), object.toJson());
}

OrderedJsonObject &OrderedJsonObject::insert(const QString &key, const QList<OrderedJsonObject> &array)
{
    QJsonArray values;
    QByteArray text("[");
    for (qsizetype i = 0; i < array.size(); ++i) {
        if (i > 0)
            text += ',';
        text += array[i].toJson();
        values.append(array[i].toJsonObject());
    }
    return put(key, values, text + ']');
}

OrderedJsonObject &OrderedJsonObject::put(const QString &key, const QJsonValue &value, const QByteArray &text)
{
    // A repeated key is overwritten where it stands and keeps its first place: a, b, then a again
    // still writes a before b.
    for (Entry &entry : m_entries) {
        if (entry.key == key) {
            entry.value = value;
            entry.text = text;
            return *this;
        }
    }
    m_entries.append({key, value, text});
    return *this;
}

QStringList OrderedJsonObject::keys() const
{
    QStringList result;
    result.reserve(m_entries.size());
    for (const Entry &entry : m_entries)
        result.append(entry.key);
    return result;
}

QJsonValue OrderedJsonObject::value(const QString &key) const
{
    for (const Entry &entry : m_entries) {
        if (entry.key == key)
            return entry.value;
    }
    return QJsonValue(QJsonValue::Undefined);
}

QJsonObject OrderedJsonObject::toJsonObject() const
{
    QJsonObject object;
    for (const Entry &entry : m_entries)
        object.insert(entry.key, entry.value);
    return object;
}

QByteArray OrderedJsonObject::toJson() const
{
    QByteArray text("{");
    for (qsizetype i = 0; i < m_entries.size(); ++i) {
        if (i > 0)
            text += ',';
        // The key takes the same path as a text value, which gives it quotes and escapes.
        text += writeScalar(m_entries[i].key);
        text += ':';
        text += m_entries[i].text;
    }
    return text + '}';
}
