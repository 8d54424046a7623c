#pragma once

#include <optional>
#include <QImage>
#include <QQuickImageProvider>
#include <QUrl>

/// @brief A framed brand picture cut to its frame's shape once, in C++, instead of masked with a shader
/// on every frame: the software scene graph draws it as it draws any picture.
///
/// Served as image://korva-rounded/FRACTION/SOURCE, where FRACTION is the corner radius as a share of the
/// side (0.5: a circle) and SOURCE the picture's URL in base64url. Only what can be read here is served:
/// a local file or an application asset.
class KioskRoundedPicture {
public:
    /// Longer pictures are read down to this side.
    static constexpr int largestSide = 1024;

    /// The picture centred in a square of its longer side, cut to a rounded square whose corner radius
    /// is `radiusFraction` of that side (0.5 and beyond: a circle), transparent around; premultiplied.
    static QImage cut(const QImage &picture, double radiusFraction);

    /// The provider's URL for a picture at that URL (file: or qrc:); empty for any other picture.
    static QUrl source(const QUrl &picture, double radiusFraction);

    struct Request {
        /// A local path or a resource path (":/...").
        QString path;
        double radiusFraction = 0;
    };
    /// What a provider id asks for; none for an id that names nothing readable here.
    static std::optional<Request> requestFromId(const QString &id);
    /// Reads and cuts; a null image when the picture cannot be read.
    static QImage load(const Request &request);
};

/// @brief Serves image://korva-rounded/ pictures, read and cut off the GUI thread.
class KioskRoundedPictureProvider : public QQuickImageProvider {
public:
    KioskRoundedPictureProvider()
        : QQuickImageProvider(QQuickImageProvider::Image,
                              QQmlImageProviderBase::ForceAsynchronousImageLoading)
    {
    }
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    static QString name() { return QStringLiteral("korva-rounded"); }
};
