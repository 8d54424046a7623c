#include "settings_preference_store.h"

namespace {

std::unique_ptr<QSettings> userSettings()
{
    const QString file = qEnvironmentVariable("KORVA_SETTINGS_FILE");
    if (!file.isEmpty())
        return std::make_unique<QSettings>(file, QSettings::IniFormat);
    return std::make_unique<QSettings>(QStringLiteral("Korva"), QStringLiteral("Korva TV"));
}

QString statusText(QSettings::Status status)
{
    return status == QSettings::AccessError ? QStringLiteral("preference store not accessible")
                                            : QStringLiteral("preference store unreadable");
}

} // namespace

SettingsPreferenceStore::SettingsPreferenceStore()
    : m_settings(userSettings())
{
}

SettingsPreferenceStore::SettingsPreferenceStore(const QString &iniFile)
    : m_settings(std::make_unique<QSettings>(iniFile, QSettings::IniFormat))
{
}

QString SettingsPreferenceStore::fileName() const
{
    return m_settings->fileName();
}

bool SettingsPreferenceStore::isWritable() const
{
    return m_settings->isWritable() && m_settings->status() == QSettings::NoError;
}

std::optional<QVariant> SettingsPreferenceStore::read(const QString &key) const
{
    if (m_settings->status() != QSettings::NoError)
        throw PreferenceStoreError(statusText(m_settings->status()));
    if (!m_settings->contains(key))
        return std::nullopt;
    return m_settings->value(key);
}

bool SettingsPreferenceStore::contains(const QString &key) const
{
    return read(key).has_value();
}

std::optional<QString> SettingsPreferenceStore::string(const QString &key) const
{
    const auto value = read(key);
    if (!value)
        return std::nullopt;
    if (!value->canConvert<QString>())
        throw PreferenceStoreError(QStringLiteral("%1 is not a text").arg(key));
    return value->toString();
}

std::optional<qint64> SettingsPreferenceStore::integer(const QString &key) const
{
    const auto value = read(key);
    if (!value)
        return std::nullopt;
    // INI files keep every value as text: an integer must read back as one.
    bool ok = false;
    const qint64 number = value->toLongLong(&ok);
    if (!ok)
        throw PreferenceStoreError(QStringLiteral("%1 is not an integer").arg(key));
    return number;
}

std::optional<bool> SettingsPreferenceStore::boolean(const QString &key) const
{
    const auto value = read(key);
    if (!value)
        return std::nullopt;
    if (value->typeId() == QMetaType::Bool)
        return value->toBool();
    const QString text = value->toString();
    if (text == u"true" || text == u"false")
        return text == u"true";
    throw PreferenceStoreError(QStringLiteral("%1 is not a boolean").arg(key));
}

bool SettingsPreferenceStore::holds(const QString &key, const QVariant &value) const
{
    // With nothing pending, sync() only rereads the file when it changed on disk: the comparison is
    // with what is stored, also when another process wrote it.
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError || !m_settings->contains(key))
        return false;
    const QVariant stored = m_settings->value(key);
    // INI files read every value back as text.
    return stored == value ||
           (stored.typeId() == QMetaType::QString && stored.toString() == value.toString());
}

void SettingsPreferenceStore::write(const QString &key, const QVariant &value)
{
    // A write takes the lock file and syncs the file to disk (tens of milliseconds on a busy disk), and
    // the client saves its unchanged master at every connection: a value already stored is left alone.
    if (holds(key, value))
        return;
    m_settings->setValue(key, value);
    commit();
}

void SettingsPreferenceStore::setString(const QString &key, const QString &value)
{
    write(key, value);
}

void SettingsPreferenceStore::setInteger(const QString &key, qint64 value)
{
    write(key, value);
}

void SettingsPreferenceStore::setBoolean(const QString &key, bool value)
{
    write(key, value);
}

void SettingsPreferenceStore::remove(const QString &key)
{
    m_settings->sync();
    if (m_settings->status() == QSettings::NoError && !m_settings->contains(key))
        return;
    m_settings->remove(key);
    commit();
}

void SettingsPreferenceStore::commit()
{
    m_settings->sync();
    if (m_settings->status() != QSettings::NoError)
        throw PreferenceStoreError(statusText(m_settings->status()));
}
