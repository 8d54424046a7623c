#include "korva_glow.h"

#include <algorithm>
#include <cmath>
#include <QQmlEngine>
#include <vector>

namespace {

double smoothStep(double edge, double x)
{
    if (edge <= 0)
        return x > 0 ? 1 : 0;
    const double t = std::clamp(x / edge, 0.0, 1.0);
    return t * t * (3 - 2 * t);
}

double linearStep(double from, double to, double x)
{
    if (to <= from)
        return x >= from ? 1 : 0;
    return std::clamp((x - from) / (to - from), 0.0, 1.0);
}

/// The light across one axis of `length` pixels: full beyond `ramp` from both ends, eased towards them.
std::vector<double> axisLight(int length, double ramp)
{
    std::vector<double> light(size_t(std::max(0, length)));
    for (int i = 0; i < length; ++i)
        light[size_t(i)] = smoothStep(ramp, std::min(i + 0.5, length - i - 0.5));
    return light;
}

} // namespace

KorvaGlowGeometry KorvaGlowGeometry::forItem(const QSizeF &item, double glowRadius, double spread,
                                             double cornerRadius, const QColor &color)
{
    KorvaGlowGeometry g;
    if (item.isEmpty() || !color.isValid() || color.alpha() == 0)
        return g;
    const double radius = std::max(0.0, glowRadius);
    const double strength = std::clamp(spread, 0.0, 1.0);
    // RectangularGlow's own limits: the corner at most half the item's shorter side plus the glow.
    const double corner = std::clamp(cornerRadius, 0.0, std::min(item.width(), item.height()) / 2 + radius);
    g.margin = radius + corner;
    // Rounded as the provider's id writes them, so that the picture's border is the one given here.
    g.picture.ramp = std::round(((1 - strength) * (1 - strength) * radius + 2 * corner) * 1000) / 1000;
    g.picture.spread = std::round(strength * 10000) / 10000;
    // As the id carries it: eight bits a channel.
    g.picture.color = QColor::fromRgba(color.rgba());

    const QSizeF glow(item.width() + 2 * g.margin, item.height() + 2 * g.margin);
    const int border = int(std::ceil(g.picture.ramp));
    if (glow.width() >= 2 * border + 1 && glow.height() >= 2 * border + 1)
        g.border = border;
    else
        g.picture.size = QSize(int(std::ceil(glow.width())), int(std::ceil(glow.height())));
    g.source =
        QUrl(QStringLiteral("image://%1/%2").arg(KorvaGlowImageProvider::name(), pictureId(g.picture)));
    return g;
}

QString KorvaGlowGeometry::pictureId(const Picture &picture)
{
    // No '#' in a URL's path: the colour's hex digits alone.
    return QStringLiteral("%1/%2/%3/%4x%5")
        .arg(QString::number(picture.ramp, 'f', 3), QString::number(picture.spread, 'f', 4),
             picture.color.name(QColor::HexArgb).mid(1), QString::number(picture.size.width()),
             QString::number(picture.size.height()));
}

std::optional<KorvaGlowGeometry::Picture> KorvaGlowGeometry::pictureFromId(const QString &id)
{
    const QStringList parts = id.split(QLatin1Char('/'));
    if (parts.size() != 4)
        return std::nullopt;
    bool rampOk = false;
    bool spreadOk = false;
    Picture picture;
    picture.ramp = parts[0].toDouble(&rampOk);
    picture.spread = parts[1].toDouble(&spreadOk);
    picture.color = QColor::fromString(QLatin1Char('#') + parts[2]);
    const QStringList size = parts[3].split(QLatin1Char('x'));
    bool widthOk = false;
    bool heightOk = false;
    if (size.size() == 2)
        picture.size = QSize(size[0].toInt(&widthOk), size[1].toInt(&heightOk));
    // A picture of its own size is at most 8K by 8K.
    constexpr int largest = 8192;
    if (!rampOk || !spreadOk || !widthOk || !heightOk || !picture.color.isValid() || picture.ramp < 0 ||
        picture.ramp > largest / 2 || picture.spread < 0 || picture.spread > 1 || picture.size.width() < 0 ||
        picture.size.height() < 0 || picture.size.width() > largest || picture.size.height() > largest)
        return std::nullopt;
    return picture;
}

QImage KorvaGlowGeometry::render(const Picture &picture)
{
    const int border = int(std::ceil(picture.ramp));
    const QSize size = picture.size.isEmpty() ? QSize(2 * border + 1, 2 * border + 1) : picture.size;
    QImage image(size, QImage::Format_ARGB32_Premultiplied);
    const std::vector<double> across = axisLight(size.width(), picture.ramp);
    const std::vector<double> down = axisLight(size.height(), picture.ramp);
    // As RectangularGlow's shader: the two axes' light multiplied, then the spread strengthens it near
    // the item, and the colour (premultiplied) is scaled by its square.
    const double edge = picture.spread / 2;
    const double alpha = picture.color.alphaF();
    const double red = picture.color.redF() * alpha;
    const double green = picture.color.greenF() * alpha;
    const double blue = picture.color.blueF() * alpha;
    for (int y = 0; y < size.height(); ++y) {
        auto *line = reinterpret_cast<QRgb *>(image.scanLine(y));
        for (int x = 0; x < size.width(); ++x) {
            const double light = linearStep(edge, 1 - edge, across[size_t(x)] * down[size_t(y)]);
            const double k = 255 * light * light;
            line[x] = qRgba(int(std::lround(red * k)), int(std::lround(green * k)),
                            int(std::lround(blue * k)), int(std::lround(alpha * k)));
        }
    }
    return image;
}

QImage KorvaGlowImageProvider::requestImage(const QString &id, QSize *size, const QSize &)
{
    const std::optional<KorvaGlowGeometry::Picture> picture = KorvaGlowGeometry::pictureFromId(id);
    QImage image = picture ? KorvaGlowGeometry::render(*picture) : QImage();
    if (size)
        *size = image.size();
    return image;
}

KorvaGlow::KorvaGlow(QQmlEngine *engine)
{
    if (engine && !engine->imageProvider(KorvaGlowImageProvider::name()))
        engine->addImageProvider(KorvaGlowImageProvider::name(), new KorvaGlowImageProvider);
}

KorvaGlow *KorvaGlow::create(QQmlEngine *engine, QJSEngine *)
{
    return new KorvaGlow(engine);
}
