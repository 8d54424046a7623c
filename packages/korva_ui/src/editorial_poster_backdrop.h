#pragma once

#include <QColor>
#include <QImage>
#include <QQuickItem>
#include <QSize>

#include <QtQml/qqmlregistration.h>

/// @brief A slide poster's ground: a diagonal gradient from the top-left corner to the bottom-right one
/// through three evenly spaced colours, under a soft round light near the top-right corner.
///
/// Painted once into a picture for the item's size and colours (again on a resize or a new colour) and
/// drawn as one texture: a gradient rectangle would be painted again by the software scene graph on
/// every frame the slideshow animates above it.
class EditorialPosterBackdrop : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor startColor READ startColor WRITE setStartColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor middleColor READ middleColor WRITE setMiddleColor NOTIFY colorsChanged)
    Q_PROPERTY(QColor endColor READ endColor WRITE setEndColor NOTIFY colorsChanged)

public:
    explicit EditorialPosterBackdrop(QQuickItem *parent = nullptr);

    const QColor &startColor() const { return m_start; }
    void setStartColor(const QColor &color);
    const QColor &middleColor() const { return m_middle; }
    void setMiddleColor(const QColor &color);
    const QColor &endColor() const { return m_end; }
    void setEndColor(const QColor &color);

    /// The picture, `pixels` in size; opaque when the three colours are.
    static QImage render(const QSize &pixels, const QColor &start, const QColor &middle, const QColor &end);

Q_SIGNALS:
    void colorsChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;

private:
    void setColor(QColor &member, const QColor &color);

    QColor m_start = Qt::black;
    QColor m_middle = Qt::black;
    QColor m_end = Qt::black;
    /// The colours changed since the picture on screen was painted.
    bool m_stale = true;
    QSize m_renderedPixels;
};
