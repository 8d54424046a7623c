#pragma once

#include <QColor>
#include <QObject>
#include <QPointF>
#include <QSizeF>

#include <QtQml/qqmlregistration.h>

/// @brief Where a slide poster's glyph and light go in a box of a given size.
///
/// The glyph sticks out past the box's top-right corner (the owner clips it); the highlight is a
/// round light centred at (0.68, -0.45) of the box (-1 to +1 on each axis), with a radius of 1.05 of
/// the box's shorter side, so that it stays round whatever the box's aspect.
class EditorialPosterGeometry {
    Q_GADGET
    QML_VALUE_TYPE(editorialPosterGeometry)
    Q_PROPERTY(double glyphSize MEMBER glyphSize CONSTANT)
    Q_PROPERTY(double glyphX MEMBER glyphX CONSTANT)
    Q_PROPERTY(double glyphY MEMBER glyphY CONSTANT)
    Q_PROPERTY(QColor glyphColor MEMBER glyphColor CONSTANT)

public:
    static EditorialPosterGeometry forBox(const QSizeF &box, bool compact);

    static QPointF highlightCentre(const QSizeF &box);
    static double highlightRadius(const QSizeF &box);
    /// The highlight's white at its centre.
    static constexpr double highlightOpacity = 0.16;

    /// The glyph's box (its side is its pixel size) from the poster's top-left corner.
    double glyphSize = 0;
    double glyphX = 0;
    double glyphY = 0;
    QColor glyphColor;

    bool operator==(const EditorialPosterGeometry &) const = default;
};

/// @brief The poster's arithmetic, for QML.
class EditorialPosterMetrics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    Q_INVOKABLE static EditorialPosterGeometry geometry(double width, double height, bool compact)
    {
        return EditorialPosterGeometry::forBox(QSizeF(width, height), compact);
    }
};
