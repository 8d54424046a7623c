#pragma once

#include <QObject>

#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

/// @brief The fonts bundled into the application, named so that nothing falls back to the system's.
///
/// "Korva Inter" is Inter with tabular digits as its default digits; Arabic falls back to the bundled
/// Noto Sans Arabic, emoji to Noto Color Emoji.
class KorvaFonts : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QString text READ textFamily CONSTANT)
    Q_PROPERTY(QString icons READ iconFamily CONSTANT)
    Q_PROPERTY(QString outlinedIcons READ outlinedIconFamily CONSTANT)

public:
    static QString textFamily() { return QStringLiteral("Korva Inter"); }
    static QString iconFamily() { return QStringLiteral("Material Icons Round"); }
    /// For the few glyphs drawn in the outlined style.
    static QString outlinedIconFamily() { return QStringLiteral("Material Icons Outlined"); }

    /// Loads the bundled fonts and makes the text face the application's default. Idempotent.
    /// Returns false (and logs) when one of them cannot be loaded.
    static bool registerBundledFonts();

    static KorvaFonts *create(QQmlEngine *, QJSEngine *) { return new KorvaFonts; }
};
