#pragma once

#include <memory>
#include <QSettings>

#include "preference_store.h"

/// @brief Preferences in QSettings: organisation "Korva", application "Korva TV" (plist on macOS).
///
/// KORVA_SETTINGS_FILE names an INI file to use instead, for isolated runs.
class SettingsPreferenceStore final : public PreferenceStore {
public:
    /// The user's store, or the file named by KORVA_SETTINGS_FILE.
    SettingsPreferenceStore();
    /// An INI file of its own (tests, isolated runs).
    explicit SettingsPreferenceStore(const QString &iniFile);

    QString fileName() const;
    /// False when the store cannot be written (read-only file, no home directory).
    bool isWritable() const;

    bool contains(const QString &key) const override;
    std::optional<QString> string(const QString &key) const override;
    std::optional<qint64> integer(const QString &key) const override;
    std::optional<bool> boolean(const QString &key) const override;

    void setString(const QString &key, const QString &value) override;
    void setInteger(const QString &key, qint64 value) override;
    void setBoolean(const QString &key, bool value) override;
    void remove(const QString &key) override;

private:
    std::optional<QVariant> read(const QString &key) const;
    /// Whether the store already holds this value for the key.
    bool holds(const QString &key, const QVariant &value) const;
    void write(const QString &key, const QVariant &value);
    void commit();

    std::unique_ptr<QSettings> m_settings;
};
