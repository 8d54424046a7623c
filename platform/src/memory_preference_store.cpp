/*
 * Keeps typed preferences as QVariants in memory, with every read going through find and every
 * write through checkWritable, so that failReads and failWrites throw before m_values is touched.
 */
#include "memory_preference_store.h"

const QVariant *MemoryPreferenceStore::find(const QString &key) const
{
    if (failReads)
        throw PreferenceStoreError(QStringLiteral("read refused"));
    const auto it = m_values.constFind(key);
    // Points into m_values, so it must not be kept across an insert or remove; the readers below
    // copy the value out at once.
    return it == m_values.constEnd() ? nullptr : &*it;
}

void MemoryPreferenceStore::checkWritable() const
{
    if (failWrites)
        throw PreferenceStoreError(QStringLiteral("write refused"));
}

bool MemoryPreferenceStore::contains(const QString &key) const
{
    // Holds for a value of any type, so the typed getter may still throw; failReads throws here
    // too.
    return find(key) != nullptr;
}

std::optional<QString> MemoryPreferenceStore::string(const QString &key) const
{
    const QVariant *value = find(key);
    if (!value)
        return std::nullopt;
    // Without this check QVariant would convert: a stored integer 5 would read as the text "5".
    if (value->typeId() != QMetaType::QString)
        throw PreferenceStoreError(QStringLiteral("%1 is not a text").arg(key));
    return value->toString();
}

std::optional<qint64> MemoryPreferenceStore::integer(const QString &key) const
{
    const QVariant *value = find(key);
    if (!value)
        return std::nullopt;
    if (value->typeId() != QMetaType::LongLong && value->typeId() != QMetaType::Int)
        throw PreferenceStoreError(QStringLiteral("%1 is not an integer").arg(key));
    return value->toLongLong();
}

std::optional<bool> MemoryPreferenceStore::boolean(const QString &key) const
{
    const QVariant *value = find(key);
    if (!value)
        return std::nullopt;
    if (value->typeId() != QMetaType::Bool)
        throw PreferenceStoreError(QStringLiteral("%1 is not a boolean").arg(key));
    return value->toBool();
}

void MemoryPreferenceStore::setString(const QString &key, const QString &value)
{
    checkWritable();
    m_values.insert(key, value);
}

void MemoryPreferenceStore::setInteger(const QString &key, qint64 value)
{
    checkWritable();
    // Stored as LongLong, which integer() accepts; replacing a text this way makes string() throw
    // for that key.
    m_values.insert(key, QVariant::fromValue(value));
}

void MemoryPreferenceStore::setBoolean(const QString &key, bool value)
{
    checkWritable();
    m_values.insert(key, value);
}

void MemoryPreferenceStore::remove(const QString &key)
{
    checkWritable();
    // An absent key is no error.
    m_values.remove(key);
}
