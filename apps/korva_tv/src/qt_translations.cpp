/*
 * Loads Qt's own message catalogues for a locale and registers them with the application, after
 * withdrawing the previous set, so that two languages are never installed together. The list keeps
 * the translators alive for as long as the application holds raw pointers to them.
 */
#include "qt_translations.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QTranslator>

QtTranslations::QtTranslations() = default;

QtTranslations::~QtTranslations()
{
    removeInstalled();
}

void QtTranslations::removeInstalled()
{
    for (const auto &translator : std::as_const(m_installed))
        QCoreApplication::removeTranslator(translator.get());
    m_installed.clear();
}

int QtTranslations::apply(const QLocale &locale)
{
    removeInstalled();
    QLocale::setDefault(locale);
    // The layout direction belongs to QGuiApplication, so a run with a bare QCoreApplication skips
    // it.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance()))
        QGuiApplication::setLayoutDirection(locale.textDirection());

    const QString directory = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
    for (const QString &catalogue : {QStringLiteral("qtbase"), QStringLiteral("qtdeclarative")}) {
        auto translator = std::make_shared<QTranslator>();
        // A catalogue counts once it has both loaded and installed; otherwise its translator dies
        // at the end of this pass. The result is therefore 0, 1 or 2.
        if (translator->load(locale, catalogue, QStringLiteral("_"), directory) &&
            QCoreApplication::installTranslator(translator.get()))
            m_installed.append(translator);
    }
    return int(m_installed.size());
}
