#pragma once

#include <QHash>
#include <QVariant>

#include "preference_store.h"

/// @brief Preferences held in memory, for tests; can be told to fail.
class MemoryPreferenceStore final : public PreferenceStore {
public:
    bool contains(const QString &key) const override;
    std::optional<QString> string(const QString &key) const override;
    std::optional<qint64> integer(const QString &key) const override;
    std::optional<bool> boolean(const QString &key) const override;

    void setString(const QString &key, const QString &value) override;
    void setInteger(const QString &key, qint64 value) override;
    void setBoolean(const QString &key, bool value) override;
    void remove(const QString &key) override;

    /// Every value, for assertions.
    const QHash<QString, QVariant> &values() const { return m_values; }
    /// Stores a value of any type, as another program might have left it.
    void setRaw(const QString &key, const QVariant &value) { m_values.insert(key, value); }

    bool failReads = false;
    bool failWrites = false;

private:
    const QVariant *find(const QString &key) const;
    void checkWritable() const;

    QHash<QString, QVariant> m_values;
};
