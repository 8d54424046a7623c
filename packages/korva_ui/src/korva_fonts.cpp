/*
 * Loads the font files from the application's resources once, then sets the text family's
 * fallbacks and the default font.
 */
#include "korva_fonts.h"

#include <QDirIterator>
#include <QFont>
#include <QFontDatabase>
#include <QGuiApplication>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcKorvaFonts, "korva.fonts")

bool KorvaFonts::registerBundledFonts()
{
    static bool registered = false;
    static bool complete = false;
    if (registered)
        return complete;
    // Set before loading, so a failed attempt is not repeated and later calls return its result.
    registered = true;
    complete = true;

    QDirIterator fonts(QStringLiteral(":/korva/fonts"), QDir::Files);
    int loaded = 0;
    while (fonts.hasNext()) {
        const QString path = fonts.next();
        if (QFontDatabase::addApplicationFont(path) < 0) {
            qCWarning(lcKorvaFonts) << "Unable to load the bundled font" << path;
            complete = false;
        } else {
            ++loaded;
        }
    }
    // An empty or absent font directory counts as a failure too.
    complete = complete && loaded > 0;
    QFont::insertSubstitutions(textFamily(),
                               {QStringLiteral("Noto Sans Arabic"), QStringLiteral("Noto Color Emoji")});
    // Needs the QGuiApplication to exist at the first call, since later calls return before this
    // point.
    if (qobject_cast<QGuiApplication *>(QCoreApplication::instance())) {
        QFont font(textFamily());
        font.setStyleStrategy(QFont::PreferAntialias);
        QGuiApplication::setFont(font);
    }
    return complete;
}
