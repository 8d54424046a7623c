#pragma once

#include <memory>
#include <QList>
#include <QLocale>

class QTranslator;

/// @brief Qt's own translations of its standard components, and the text direction, for a locale.
class QtTranslations {
public:
    QtTranslations();
    ~QtTranslations();

    /// Replaces the installed catalogues with the locale's; returns how many were found.
    int apply(const QLocale &locale);

private:
    void removeInstalled();

    QList<std::shared_ptr<QTranslator>> m_installed;
};
