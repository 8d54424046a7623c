#pragma once

#include <QColor>
#include <QObject>
#include <QVariant>

#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

/// @brief Colour arithmetic shared by the branded screens.
class KorvaColorUtils : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// WCAG 2 relative luminance of the sRGB colour, 0 to 1; NaN for an invalid colour.
    static double relativeLuminance(const QColor &color);
    /// Dark slate on light backgrounds (luminance above 0.42), white otherwise and for an invalid colour.
    static QColor contrastInkOn(const QColor &background);
    /// For QML: takes a color or a colour text; anything unreadable gives white.
    Q_INVOKABLE QColor contrastInkOn(const QVariant &background) const;

    static QColor darkInk() { return QColor(0x0F, 0x17, 0x2A); }

    static KorvaColorUtils *create(QQmlEngine *, QJSEngine *) { return new KorvaColorUtils; }
};
