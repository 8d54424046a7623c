#pragma once

#include <QFont>
#include <QObject>
#include <QtNumeric>

#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

/// @brief Text faces whose digits all have the same width, for numbers that change in place.
///
/// Qt 6.4 cannot switch on the "tnum" feature: "Korva Inter" carries tabular digits as its
/// default ones instead. Line height is a property of Text, not of the font: set it there.
class KorvaTypography : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// A weight outside 1–1000 and a NaN letter spacing stay unset (inherited).
    Q_INVOKABLE static QFont tabularFigures(double pixelSize, int weight = -1,
                                            double letterSpacing = qQNaN());

    static KorvaTypography *create(QQmlEngine *, QJSEngine *) { return new KorvaTypography; }
};

/// @brief The shared colour and text tokens of the branded screens.
class KorvaPalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// Tabular figures at the black weight (900), nothing else set.
    Q_INVOKABLE static QFont tabularFigures(double pixelSize);

    static KorvaPalette *create(QQmlEngine *, QJSEngine *) { return new KorvaPalette; }
};
