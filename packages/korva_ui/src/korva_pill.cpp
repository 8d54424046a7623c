/*
 * Paints a fully rounded bar in one call, with an optional outline kept inside the item's box. A
 * setter that gets the value already held returns early, so bindings that write it again cause
 * neither a signal nor a repaint.
 */
#include "korva_pill.h"

#include <algorithm>
#include <QPainter>

KorvaPill::KorvaPill(QQuickItem *parent)
    : QQuickPaintedItem(parent)
{
    setAntialiasing(true);
}

void KorvaPill::setColor(const QColor &color)
{
    if (m_color == color)
        return;
    m_color = color;
    Q_EMIT appearanceChanged();
    update();
}

void KorvaPill::setBorderColor(const QColor &color)
{
    if (m_borderColor == color)
        return;
    m_borderColor = color;
    Q_EMIT appearanceChanged();
    update();
}

void KorvaPill::setBorderWidth(double width)
{
    if (m_borderWidth == width)
        return;
    m_borderWidth = width;
    Q_EMIT appearanceChanged();
    update();
}

void KorvaPill::paint(QPainter *painter)
{
    const QRectF box(0, 0, width(), height());
    if (box.isEmpty())
        return;
    painter->setRenderHint(QPainter::Antialiasing);
    const bool outlined = m_borderWidth > 0 && m_borderColor.alpha() > 0;
    // Half the height is the widest useful outline: in a box 10 high a border of 8 becomes 5, the
    // shape is inset by 2.5 and the strokes from top and bottom meet in the middle.
    const double pen = outlined ? std::min(m_borderWidth, box.height() / 2) : 0;
    // The outline inside the box, as a Rectangle's border.
    const QRectF shape = box.adjusted(pen / 2, pen / 2, -pen / 2, -pen / 2);
    const double radius = shape.height() / 2;
    painter->setPen(outlined ? QPen(m_borderColor, pen) : QPen(Qt::NoPen));
    painter->setBrush(m_color);
    painter->drawRoundedRect(shape, radius, radius);
}
