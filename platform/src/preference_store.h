#pragma once

#include <optional>
#include <QString>
#include <stdexcept>

/// @brief A failure of the preference store (unreadable file, value of another type, ...).
class PreferenceStoreError : public std::runtime_error {
public:
    explicit PreferenceStoreError(const QString &message)
        : std::runtime_error(message.toStdString())
    {
    }
    QString message() const { return QString::fromStdString(what()); }
};

/// @brief The platform's key-value store for text, integer and boolean preferences.
///
/// Reads give none for an absent key; every failure throws PreferenceStoreError.
class PreferenceStore {
public:
    virtual ~PreferenceStore();

    virtual bool contains(const QString &key) const = 0;
    virtual std::optional<QString> string(const QString &key) const = 0;
    virtual std::optional<qint64> integer(const QString &key) const = 0;
    virtual std::optional<bool> boolean(const QString &key) const = 0;

    virtual void setString(const QString &key, const QString &value) = 0;
    virtual void setInteger(const QString &key, qint64 value) = 0;
    virtual void setBoolean(const QString &key, bool value) = 0;
    virtual void remove(const QString &key) = 0;
};
