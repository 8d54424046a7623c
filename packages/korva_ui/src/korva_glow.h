#pragma once

#include <optional>
#include <QColor>
#include <QImage>
#include <QObject>
#include <QQuickImageProvider>
#include <QSize>
#include <QUrl>

#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

/// @brief The light of a soft glow around a rounded rectangle, as a picture: the same falloff as
/// Qt5Compat's RectangularGlow, without a shader, so that the software scene graph draws it too.
///
/// The glow reaches `margin` beyond each side of the item. Its light only changes within `ramp` of the
/// glow's outer edge, so a picture of 2 × border + 1 pixels, stretched as a nine-patch, draws it at
/// any size; an item too small for that gets a picture of its own size (border 0).
class KorvaGlowGeometry {
    Q_GADGET
    QML_VALUE_TYPE(korvaGlowGeometry)
    Q_PROPERTY(QUrl source MEMBER source CONSTANT)
    Q_PROPERTY(double margin MEMBER margin CONSTANT)
    Q_PROPERTY(int border MEMBER border CONSTANT)

public:
    /// What the picture holds; `size` 0 × 0 for the nine-patch.
    struct Picture {
        /// Pixels from the glow's outer edge to where its light is full.
        double ramp = 0;
        double spread = 0;
        QColor color;
        QSize size{0, 0};

        bool operator==(const Picture &) const = default;
    };

    /// For an item of that size, with RectangularGlow's glowRadius, spread (0 to 1) and cornerRadius.
    static KorvaGlowGeometry forItem(const QSizeF &item, double glowRadius, double spread,
                                     double cornerRadius, const QColor &color);

    /// The provider's id for a picture, and back; none for an id that names no picture.
    static QString pictureId(const Picture &picture);
    static std::optional<Picture> pictureFromId(const QString &id);
    /// The picture itself, premultiplied.
    static QImage render(const Picture &picture);

    /// image://korva-glow/... ; empty when there is nothing to draw.
    QUrl source;
    /// How far the glow reaches beyond each side of the item.
    double margin = 0;
    /// The nine-patch border of the picture; 0: the picture has the glow's own size.
    int border = 0;
    Picture picture;

    bool operator==(const KorvaGlowGeometry &) const = default;
};

/// @brief Serves image://korva-glow/ pictures, made on request (a few hundred pixels; cached by Qt Quick).
class KorvaGlowImageProvider : public QQuickImageProvider {
public:
    KorvaGlowImageProvider()
        : QQuickImageProvider(QQuickImageProvider::Image)
    {
    }
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    static QString name() { return QStringLiteral("korva-glow"); }
};

/// @brief The glow's arithmetic for QML; registers the picture provider with the engine that uses it.
class KorvaGlow : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// Not static: QML makes the singleton (and so the provider) before calling it.
    Q_INVOKABLE KorvaGlowGeometry geometry(double width, double height, double glowRadius, double spread,
                                           double cornerRadius, const QColor &color) const
    {
        return KorvaGlowGeometry::forItem(QSizeF(width, height), glowRadius, spread, cornerRadius, color);
    }

    static KorvaGlow *create(QQmlEngine *engine, QJSEngine *);

private:
    /// Registers the provider; no default constructor, so that QML makes the singleton with create().
    explicit KorvaGlow(QQmlEngine *engine);
};
