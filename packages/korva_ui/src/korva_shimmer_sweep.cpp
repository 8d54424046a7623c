/*
 * Lights the opaque parts of another item with a moving white band. Activation, a new source or a
 * resize starts an asynchronous grab, whose result becomes the mask; the showing flag is then
 * worked out from the active state, the mask and the opacity. While it is set, each paint crops
 * the mask to this item, composes the band over it and uploads the result as a texture. Moving the
 * band repaints from the stored mask without a new grab.
 */
#include "korva_shimmer_sweep.h"

#include <algorithm>
#include <QLinearGradient>
#include <QPainter>
#include <QQuickItemGrabResult>
#include <QQuickWindow>
#include <QSGImageNode>

namespace {

QColor white(double opacity)
{
    QColor color(Qt::white);
    color.setAlphaF(float(std::clamp(opacity, 0.0, 1.0)));
    return color;
}

} // namespace

KorvaShimmerSweep::KorvaShimmerSweep(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents);
}

KorvaShimmerSweep::~KorvaShimmerSweep() = default;

void KorvaShimmerSweep::setSource(QQuickItem *source)
{
    if (m_source == source)
        return;
    // Without this, resizing the former source would still start grabs of the new one. On the
    // first call the handles are empty and disconnecting them does nothing.
    disconnect(m_widthWatch);
    disconnect(m_heightWatch);
    m_source = source;
    if (source) {
        // A picture of the old size would light the wrong pixels.
        const auto regrab = [this] {
            if (m_active)
                grabSource();
        };
        m_widthWatch = connect(source, &QQuickItem::widthChanged, this, regrab);
        m_heightWatch = connect(source, &QQuickItem::heightChanged, this, regrab);
    }
    Q_EMIT sourceChanged();
    if (m_active)
        grabSource();
}

void KorvaShimmerSweep::setActive(bool active)
{
    if (m_active == active)
        return;
    m_active = active;
    Q_EMIT activeChanged();
    if (active)
        grabSource();
    else
        release();
}

void KorvaShimmerSweep::setPosition(double position)
{
    if (m_position == position)
        return;
    m_position = position;
    Q_EMIT positionChanged();
    if (m_showing)
        update();
}

void KorvaShimmerSweep::setBandOpacity(double opacity)
{
    if (m_bandOpacity == opacity)
        return;
    m_bandOpacity = opacity;
    Q_EMIT bandOpacityChanged();
    updateShowing();
    if (m_showing)
        update();
}

QImage KorvaShimmerSweep::compose(const QImage &mask, double position, double opacity)
{
    QImage band(mask.size(), QImage::Format_ARGB32_Premultiplied);
    band.fill(Qt::transparent);
    // Written as a negation so that a NaN opacity also ends here with a transparent band.
    if (band.isNull() || !(opacity > 0))
        return band;
    const double width = band.width();
    const double height = band.height();
    const auto at = [width, height](double x, double y) {
        return QPointF((x + 1) / 2 * width, (y + 1) / 2 * height);
    };
    // With a 200 by 100 mask and position 0 the gradient runs from (65, 35) to (135, 65). Beyond
    // those ends it stays transparent.
    QLinearGradient gradient(at(position - 0.35, -0.3), at(position + 0.35, 0.3));
    // Transparent white, not transparent black: the band's edges must not darken what they cross.
    gradient.setColorAt(0, white(0));
    gradient.setColorAt(0.5, white(opacity));
    gradient.setColorAt(1, white(0));
    QPainter painter(&band);
    painter.fillRect(band.rect(), gradient);
    // Multiplies the band by the mask's alpha, so the mask's colours have no influence.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, mask);
    return band;
}

QImage KorvaShimmerSweep::maskUnderSelf() const
{
    if (!m_source || m_source->width() <= 0 || m_source->height() <= 0)
        return QImage();
    // The picture is the source's box at the picture's own resolution.
    const QRectF inSource = mapRectToItem(m_source, boundingRect());
    // Pixels per item unit: a mask 200 pixels wide for a source 100 wide gives 2.
    const double sx = m_mask.width() / m_source->width();
    const double sy = m_mask.height() / m_source->height();
    const QRect pixels =
        QRectF(inSource.x() * sx, inSource.y() * sy, inSource.width() * sx, inSource.height() * sy)
            .toAlignedRect();
    // Where this item reaches beyond the source, the copy is padded with transparent pixels, so no
    // light falls there.
    return pixels == m_mask.rect() ? m_mask : m_mask.copy(pixels);
}

void KorvaShimmerSweep::grabSource()
{
    m_grab.reset();
    if (!m_source || !m_source->window() || m_source->width() <= 0 || m_source->height() <= 0)
        return;
    m_grab = m_source->grabToImage();
    if (!m_grab)
        return;
    QQuickItemGrabResult *grab = m_grab.data();
    connect(grab, &QQuickItemGrabResult::ready, this, [this, grab] {
        // A result that was replaced by a later grab, or that arrives after deactivation, must not
        // become the mask.
        if (m_grab.data() != grab || !m_active)
            return;
        m_mask = grab->image().convertToFormat(QImage::Format_ARGB32_Premultiplied);
        m_grab.reset();
        updateShowing();
        update();
    });
}

void KorvaShimmerSweep::release()
{
    m_grab.reset();
    m_mask = QImage();
    updateShowing();
    update();
}

void KorvaShimmerSweep::updateShowing()
{
    const bool showing = m_active && !m_mask.isNull() && m_bandOpacity > 0;
    if (m_showing == showing)
        return;
    m_showing = showing;
    Q_EMIT showingChanged();
}

QSGNode *KorvaShimmerSweep::updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *)
{
    // The scene graph leaves the old node to this function: it has to be deleted before null is
    // returned.
    if (!m_showing || width() <= 0 || height() <= 0) {
        delete oldNode;
        return nullptr;
    }
    const QImage band = compose(maskUnderSelf(), m_position, m_bandOpacity);
    QSGTexture *texture = band.isNull() ? nullptr : window()->createTextureFromImage(band);
    if (!texture) {
        delete oldNode;
        return nullptr;
    }
    auto *node = static_cast<QSGImageNode *>(oldNode);
    if (!node) {
        node = window()->createImageNode();
        node->setFiltering(QSGTexture::Linear);
    }
    // The node's own release of a replaced texture differs between Qt versions: replaced here.
    QSGTexture *previous = node->texture();
    // Ownership is off during the swap so that the node cannot delete the old texture itself; it
    // is deleted once below. A new node has no texture, and deleting null is harmless.
    node->setOwnsTexture(false);
    node->setTexture(texture);
    node->setOwnsTexture(true);
    delete previous;
    node->setRect(boundingRect());
    return node;
}
