#pragma once

#include <optional>
#include <QLocale>
#include <QObject>

/// @brief The user-interface locale of the application (fr-FR or ar-MA); notifies when it changes.
class KorvaLocaleNotifier : public QObject {
    Q_OBJECT
public:
    explicit KorvaLocaleNotifier(QLocale initial, QObject *parent = nullptr);

    const QLocale &locale() const { return m_locale; }
    /// Notifies only when the locale differs from the current one; ignored once disposed.
    void setLocale(const QLocale &locale);
    /// Idempotent: releases the listeners.
    void dispose();

    static QLocale french() { return QLocale(QLocale::French, QLocale::France); }
    static QLocale arabic() { return QLocale(QLocale::Arabic, QLocale::Morocco); }

    /// The locale a stored "pos_app_locale" asks for: ar-MA for anything starting with "ar" (any case,
    /// blanks around), fr-FR for any other text; none when absent or blank.
    static std::optional<QLocale> fromStoredPreference(const std::optional<QString> &stored);

Q_SIGNALS:
    void changed();

private:
    QLocale m_locale;
    bool m_disposed = false;
};
