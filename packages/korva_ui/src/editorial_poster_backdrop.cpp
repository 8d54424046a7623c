/*
 * Paints a three-colour gradient and a highlight into an image and shows it as a scene graph
 * texture. The setters and geometryChange only request an update; updatePaintNode then compares
 * m_stale and the pixel size with what was last painted, and calls render only when one of them
 * differs. Otherwise the existing texture is kept and just its rectangle is refreshed.
 */
#include "editorial_poster_backdrop.h"

#include <cmath>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickWindow>
#include <QRadialGradient>
#include <QSGImageNode>

#include "editorial_poster_geometry.h"

EditorialPosterBackdrop::EditorialPosterBackdrop(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

void EditorialPosterBackdrop::setStartColor(const QColor &color)
{
    setColor(m_start, color);
}

void EditorialPosterBackdrop::setMiddleColor(const QColor &color)
{
    setColor(m_middle, color);
}

void EditorialPosterBackdrop::setEndColor(const QColor &color)
{
    setColor(m_end, color);
}

void EditorialPosterBackdrop::setColor(QColor &member, const QColor &color)
{
    if (member == color)
        return;
    member = color;
    m_stale = true;
    Q_EMIT colorsChanged();
    update();
}

void EditorialPosterBackdrop::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    // The picture depends on the size alone, so a mere move needs no new paint.
    if (newGeometry.size() != oldGeometry.size())
        update();
}

QImage EditorialPosterBackdrop::render(const QSize &pixels, const QColor &start, const QColor &middle,
                                       const QColor &end)
{
    if (pixels.isEmpty())
        return QImage();
    // One translucent colour is enough to need an alpha channel; with three opaque ones the image
    // can do without it.
    const bool opaque = start.alpha() == 255 && middle.alpha() == 255 && end.alpha() == 255;
    QImage image(pixels, opaque ? QImage::Format_RGB32 : QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    const QSizeF box(pixels);
    QLinearGradient diagonal(QPointF(0, 0), QPointF(box.width(), box.height()));
    diagonal.setColorAt(0, start);
    diagonal.setColorAt(0.5, middle);
    diagonal.setColorAt(1, end);
    painter.fillRect(image.rect(), diagonal);

    const double radius = EditorialPosterGeometry::highlightRadius(box);
    if (radius > 0) {
        QRadialGradient light(EditorialPosterGeometry::highlightCentre(box), radius);
        QColor white(Qt::white);
        white.setAlphaF(float(EditorialPosterGeometry::highlightOpacity));
        light.setColorAt(0, white);
        white.setAlphaF(0);
        light.setColorAt(1, white);
        // Nothing beyond the radius: only the circle's square is painted.
        const QPointF centre = light.center();
        // For a 1000 by 400 image the radius is 420 and the centre (840, 110), so the square runs
        // from (420, -310) to (1260, 530) and is cut to (420, 0)-(1000, 400).
        const QRectF reach(centre - QPointF(radius, radius), QSizeF(2 * radius, 2 * radius));
        painter.fillRect(reach.intersected(QRectF(image.rect())), light);
    }
    return image;
}

QSGNode *EditorialPosterBackdrop::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    auto *node = static_cast<QSGImageNode *>(oldNode);
    const double ratio = window()->effectiveDevicePixelRatio();
    // Rounded up so that a fractional size is still fully covered: 100.5 wide at a ratio of 1.5
    // gives 150.75, hence 151 pixels.
    const QSize pixels(int(std::ceil(width() * ratio)), int(std::ceil(height() * ratio)));
    if (pixels.isEmpty()) {
        delete node;
        return nullptr;
    }
    if (!node) {
        node = window()->createImageNode();
        node->setFiltering(QSGTexture::Linear);
        // A new node has no texture yet, so it must be painted even if colours and size match the
        // last picture, as when the item was empty for a while.
        m_stale = true;
    }
    if (m_stale || pixels != m_renderedPixels) {
        QSGTexture *texture = window()->createTextureFromImage(render(pixels, m_start, m_middle, m_end));
        if (!texture) {
            delete node;
            return nullptr;
        }
        m_stale = false;
        m_renderedPixels = pixels;
        // The node's own release of a replaced texture differs between Qt versions: replaced here.
        QSGTexture *previous = node->texture();
        // Ownership is dropped first so that setTexture cannot free the old texture, which is
        // deleted below. It is then taken back, so the new texture goes with the node.
        node->setOwnsTexture(false);
        node->setTexture(texture);
        node->setOwnsTexture(true);
        delete previous;
    }
    node->setRect(boundingRect());
    return node;
}
