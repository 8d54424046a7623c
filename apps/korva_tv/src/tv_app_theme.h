/*
 * Gives QML one singleton to read the palette and a duration from. Each property is bound straight
 * to a public field whose initialiser sets its value. Being CONSTANT, the properties have no
 * change signal, so a field altered after QML has read it would not refresh the bindings.
 */
#pragma once

#include <QColor>
#include <QObject>

#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

/// @brief The dark theme's colours; everything else is Qt Quick Controls' dark Material default.
class TvAppTheme : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor scaffoldBackground MEMBER scaffoldBackground CONSTANT)
    Q_PROPERTY(QColor primary MEMBER primary CONSTANT)
    Q_PROPERTY(QColor onPrimary MEMBER onPrimary CONSTANT)
    Q_PROPERTY(QColor secondary MEMBER secondary CONSTANT)
    Q_PROPERTY(QColor onSecondary MEMBER onSecondary CONSTANT)
    Q_PROPERTY(QColor error MEMBER error CONSTANT)
    Q_PROPERTY(QColor onError MEMBER onError CONSTANT)
    Q_PROPERTY(QColor surface MEMBER surface CONSTANT)
    Q_PROPERTY(QColor onSurface MEMBER onSurface CONSTANT)
    Q_PROPERTY(QColor background MEMBER background CONSTANT)
    Q_PROPERTY(QColor onBackground MEMBER onBackground CONSTANT)
    Q_PROPERTY(int themeChangeDuration MEMBER themeChangeDuration CONSTANT)

public:
    // Red, green and blue in that order, alpha left opaque: these bytes make #070B11.
    QColor scaffoldBackground{0x07, 0x0B, 0x11};
    QColor primary{0x10, 0xB9, 0x81};
    QColor onPrimary{Qt::black};
    QColor secondary{0xF5, 0x9E, 0x0B};
    QColor onSecondary{Qt::black};
    QColor error{0xEF, 0x44, 0x44};
    QColor onError{Qt::black};
    QColor surface{0x0F, 0x15, 0x20};
    QColor onSurface{Qt::white};
    QColor background{0x12, 0x12, 0x12};
    QColor onBackground{Qt::white};
    int themeChangeDuration = 200;

    // Has the factory signature Qt defines for QML singletons; each call makes a new object
    // without a parent.
    static TvAppTheme *create(QQmlEngine *, QJSEngine *) { return new TvAppTheme; }
};
