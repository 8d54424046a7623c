/*
 * Draws corner caps on request and builds the URLs that ask for them. source() writes radius and
 * colour into the id that requestImage() splits again, so the two must change together.
 */
#include "korva_corner_caps.h"

#include <cmath>
#include <QPainter>
#include <QPainterPath>
#include <QQmlEngine>

QImage KorvaCornerCapProvider::render(int side, const QColor &color)
{
    if (side <= 0 || !color.isValid())
        return QImage();
    QImage image(side, side, QImage::Format_ARGB32_Premultiplied);
    image.fill(Qt::transparent);
    QPainter painter(&image);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath outside;
    outside.addRect(0, 0, side, side);
    QPainterPath disc;
    // Centred on the image's bottom-right corner, so only the disc's top-left quarter lies inside
    // the square.
    disc.addEllipse(QRectF(0, 0, 2.0 * side, 2.0 * side));
    painter.fillPath(outside.subtracted(disc), color);
    return image;
}

QImage KorvaCornerCapProvider::requestImage(const QString &id, QSize *size, const QSize &requestedSize)
{
    const QStringList parts = id.split(QLatin1Char('/'));
    bool ok = false;
    const double radius = parts.size() == 2 ? parts.first().toDouble(&ok) : 0;
    // A missing second part leaves a lone '#', an invalid colour, for which render() returns a
    // null image.
    const QColor color = QColor::fromString(u'#' + parts.value(1));
    int side = ok ? int(std::ceil(radius)) : 0;
    // The cap is square, so the requested width alone replaces the side taken from the radius.
    if (requestedSize.width() > 0)
        side = requestedSize.width();
    QImage image = ok && side <= 1024 ? render(side, color) : QImage();
    if (size)
        *size = image.size();
    return image;
}

QUrl KorvaCornerCaps::source(double radius, const QColor &color)
{
    if (!(radius > 0) || !color.isValid() || color.alpha() == 0)
        return QUrl();
    // Radius 12 in opaque white ends in 12.00/ffffffff; the '#' is dropped because it would start
    // a URL fragment.
    return QUrl(QStringLiteral("image://%1/%2/%3")
                    .arg(KorvaCornerCapProvider::name(), QString::number(radius, 'f', 2),
                         color.name(QColor::HexArgb).mid(1)));
}

KorvaCornerCaps::KorvaCornerCaps(QQmlEngine *engine)
{
    if (engine && !engine->imageProvider(KorvaCornerCapProvider::name()))
        engine->addImageProvider(KorvaCornerCapProvider::name(), new KorvaCornerCapProvider);
}

KorvaCornerCaps *KorvaCornerCaps::create(QQmlEngine *engine, QJSEngine *)
{
    return new KorvaCornerCaps(engine);
}
