/*
 * Holds the current locale and signals real changes, until dispose() freezes it for good.
 */
#include "korva_locale.h"

KorvaLocaleNotifier::KorvaLocaleNotifier(QLocale initial, QObject *parent)
    : QObject(parent)
    , m_locale(std::move(initial))
{
}

void KorvaLocaleNotifier::setLocale(const QLocale &locale)
{
    if (m_disposed || locale == m_locale)
        return;
    // Stored before the signal, so a listener reading locale() gets the new value.
    m_locale = locale;
    Q_EMIT changed();
}

void KorvaLocaleNotifier::dispose()
{
    if (m_disposed)
        return;
    m_disposed = true;
    QObject::disconnect(this, &KorvaLocaleNotifier::changed, nullptr, nullptr);
}

std::optional<QLocale> KorvaLocaleNotifier::fromStoredPreference(const std::optional<QString> &stored)
{
    const QString value = stored.value_or(QString()).trimmed().toLower();
    if (value.isEmpty())
        return std::nullopt;
    // " AR_ma " was reduced to "ar_ma" and gives ar-MA; "en" gives fr-FR.
    return value.startsWith(QStringLiteral("ar")) ? arabic() : french();
}
