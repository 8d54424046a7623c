/*
 * Cuts pictures to rounded squares and serves them to QML through an image provider. source packs
 * a picture's URL and radius into a provider URL; requestImage gets the part after the provider's
 * name back as an id, which requestFromId unpacks and load reads and passes to cut. source and
 * requestFromId must agree on the id's format, so change them together.
 */
#include "kiosk_rounded_picture.h"

#include <algorithm>
#include <QImageReader>
#include <QPainter>
#include <QPainterPath>

QImage KioskRoundedPicture::cut(const QImage &picture, double radiusFraction)
{
    if (picture.isNull())
        return {};
    const int side = std::max(picture.width(), picture.height());
    QImage result(side, side, QImage::Format_ARGB32_Premultiplied);
    result.fill(Qt::transparent);
    QPainter painter(&result);
    // Centres the picture along its shorter side: 300 by 200 goes at (0, 50) in a square of 300.
    painter.drawImage((side - picture.width()) / 2, (side - picture.height()) / 2, picture);

    // Only what the shape covers stays, with its antialiased edge.
    QImage shape(side, side, QImage::Format_ARGB32_Premultiplied);
    shape.fill(Qt::transparent);
    {
        // The block ends this painter before the finished shape is drawn onto the result.
        QPainter shapePainter(&shape);
        shapePainter.setRenderHint(QPainter::Antialiasing);
        const double radius = std::clamp(radiusFraction, 0.0, 0.5) * side;
        QPainterPath path;
        path.addRoundedRect(QRectF(0, 0, side, side), radius, radius);
        shapePainter.fillPath(path, Qt::black);
    }
    // DestinationIn multiplies what is already painted by the shape's alpha, so the black fill's
    // colour never shows.
    painter.setCompositionMode(QPainter::CompositionMode_DestinationIn);
    painter.drawImage(0, 0, shape);
    painter.end();
    return result;
}

QUrl KioskRoundedPicture::source(const QUrl &picture, double radiusFraction)
{
    if (!picture.isLocalFile() && picture.scheme() != u"qrc")
        return {};
    // The URL-safe alphabet has no slash, so the first slash in an id always ends the fraction,
    // whatever the path contains.
    const QByteArray encoded = picture.toString(QUrl::FullyEncoded)
                                   .toUtf8()
                                   .toBase64(QByteArray::Base64UrlEncoding | QByteArray::OmitTrailingEquals);
    return QUrl(QStringLiteral("image://%1/%2/%3")
                    .arg(KioskRoundedPictureProvider::name(),
                         QString::number(std::clamp(radiusFraction, 0.0, 0.5), 'f', 4),
                         QString::fromLatin1(encoded)));
}

std::optional<KioskRoundedPicture::Request> KioskRoundedPicture::requestFromId(const QString &id)
{
    const qsizetype slash = id.indexOf(QLatin1Char('/'));
    // Refuses an id without a slash as well as one with nothing before it.
    if (slash <= 0)
        return std::nullopt;
    bool fractionOk = false;
    const double fraction = id.left(slash).toDouble(&fractionOk);
    const auto decoded = QByteArray::fromBase64Encoding(id.mid(slash + 1).toLatin1(),
                                                        QByteArray::Base64UrlEncoding |
                                                            QByteArray::AbortOnBase64DecodingErrors);
    if (!fractionOk || fraction < 0 || fraction > 0.5 || !decoded)
        return std::nullopt;
    const QUrl url(QString::fromUtf8(*decoded), QUrl::StrictMode);
    if (url.isLocalFile())
        return Request{url.toLocalFile(), fraction};
    // A qrc URL's path starts with a slash, so qrc:/a/b.png becomes :/a/b.png, the form
    // QImageReader opens.
    if (url.scheme() == u"qrc" && !url.path().isEmpty())
        return Request{QLatin1Char(':') + url.path(), fraction};
    return std::nullopt;
}

QImage KioskRoundedPicture::load(const Request &request)
{
    QImageReader reader(request.path);
    const QSize natural = reader.size();
    // The scaled size has to be set before reading. 4000 by 2000 is read as 1024 by 512; smaller
    // pictures are not enlarged, and one whose size is not known beforehand is read at full size.
    if (natural.isValid() && std::max(natural.width(), natural.height()) > largestSide)
        reader.setScaledSize(natural.scaled(largestSide, largestSide, Qt::KeepAspectRatio));
    return cut(reader.read(), request.radiusFraction);
}

QImage KioskRoundedPictureProvider::requestImage(const QString &id, QSize *size, const QSize &)
{
    // An id that is refused and a picture that cannot be read both end as a null image. The
    // requested size is ignored, so the caller gets the size cut produced.
    const std::optional<KioskRoundedPicture::Request> request = KioskRoundedPicture::requestFromId(id);
    QImage image = request ? KioskRoundedPicture::load(*request) : QImage();
    if (size)
        *size = image.size();
    return image;
}
