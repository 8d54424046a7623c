/*
 * Turns a logo's size, presence and frame style into the numbers QML draws it with. forLogo fills
 * one value object per call, and roundedSource later reads the padding and clip radius from that
 * object to ask KioskRoundedPicture for a picture cut to shape. The metrics singleton registers
 * the matching image provider in its constructor, so it has to exist before such a picture is
 * loaded.
 */
#include "kiosk_brand_logo_geometry.h"

#include <algorithm>
#include <QQmlEngine>

#include "kiosk_rounded_picture.h"

namespace {
QColor withAlpha(Qt::GlobalColor color, double opacity)
{
    QColor result(color);
    result.setAlphaF(float(opacity));
    return result;
}
} // namespace

KioskBrandLogoGeometry KioskBrandLogoGeometry::forLogo(double size, bool hasLogo, const QString &frameStyle)
{
    KioskBrandLogoGeometry g;
    g.size = size;
    g.frame = frameStyle == u"none"     ? FrameKind::None
              : frameStyle == u"circle" ? FrameKind::Circle
                                        : FrameKind::RoundedSquare;
    // Only a missing logo without a frame gets the larger share: at size 100 the emblem is 72, in
    // the other cases 56.
    g.emblemSize = (!hasLogo && g.frame == FrameKind::None ? 0.72 : 0.56) * size;
    const double cornerRadius = std::clamp(0.22 * size, 8.0, 26.0);

    switch (g.frame) {
    case FrameKind::None:
        return g;
    case FrameKind::Circle:
        g.frameRadius = size / 2;
        if (hasLogo) {
            g.innerPadding = std::clamp(0.1 * size, 3.0, 12.0);
            // At size 100 the padding is 10 and the radius 40, half the inner side of 80, so the
            // clip stays a circle. At size 6 or less the padding takes the whole half and the
            // floor holds the radius at 0.
            g.clipRadius = std::max(0.0, size / 2 - g.innerPadding);
        }
        break;
    case FrameKind::RoundedSquare:
        g.frameRadius = cornerRadius;
        if (hasLogo) {
            g.innerPadding = std::clamp(0.08 * size, 3.0, 10.0);
            g.clipRadius = std::clamp(cornerRadius - 2, 4.0, 24.0);
        }
        break;
    }
    // A logo sits on a dark ground; the emblem alone on a light veil.
    const bool circle = g.frame == FrameKind::Circle;
    g.fillColor = hasLogo ? withAlpha(Qt::black, circle ? 0.35 : 0.32) : withAlpha(Qt::white, 0.14);
    g.borderColor = withAlpha(Qt::white, hasLogo && circle ? 0.38 : 0.32);
    g.borderWidth = !hasLogo ? 1.2 : circle ? 1.5 : 1.3;
    return g;
}

QString KioskBrandLogoMetrics::announcedName(const QString &title, const QString &brandName)
{
    const QString trimmedTitle = title.trimmed();
    return trimmedTitle.isEmpty() ? brandName.trimmed() : trimmedTitle;
}

double KioskBrandLogoMetrics::unframedWidth(double size, double maxWidthFactor, const QSizeF &picture)
{
    // QSizeF is empty when either side is 0 or less, so the division below has a height above 0.
    if (picture.isEmpty())
        return size;
    return std::min(size * picture.width() / picture.height(), std::max(0.0, maxWidthFactor) * size);
}

QUrl KioskBrandLogoGeometry::roundedSource(const QUrl &picture, bool animated) const
{
    const double side = size - 2 * innerPadding;
    if (!framed() || animated || side <= 0)
        return {};
    // The radius goes over as a share of the inner side: a circle of size 100 gives 40 / 80 = 0.5.
    // The check on side above also keeps this division from a zero divisor.
    return KioskRoundedPicture::source(picture, clipRadius / side);
}

KioskBrandLogoMetrics::KioskBrandLogoMetrics(QQmlEngine *engine)
{
    // The engine owns the provider once it is added. One already registered under this name is
    // kept.
    if (engine && !engine->imageProvider(KioskRoundedPictureProvider::name()))
        engine->addImageProvider(KioskRoundedPictureProvider::name(), new KioskRoundedPictureProvider);
}

KioskBrandLogoMetrics *KioskBrandLogoMetrics::create(QQmlEngine *engine, QJSEngine *)
{
    return new KioskBrandLogoMetrics(engine);
}
