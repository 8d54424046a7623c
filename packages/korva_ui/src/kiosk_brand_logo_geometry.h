#pragma once

#include <QColor>
#include <QObject>
#include <QSizeF>
#include <QUrl>

#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

/// @brief The frame, padding, clipping and emblem size of a brand logo of a given size.
class KioskBrandLogoGeometry {
    Q_GADGET
    QML_VALUE_TYPE(kioskBrandLogoGeometry)
    Q_PROPERTY(FrameKind frame MEMBER frame CONSTANT)
    Q_PROPERTY(bool framed READ framed CONSTANT)
    Q_PROPERTY(bool circle READ circle CONSTANT)
    Q_PROPERTY(double size MEMBER size CONSTANT)
    Q_PROPERTY(double frameRadius MEMBER frameRadius CONSTANT)
    Q_PROPERTY(double innerPadding MEMBER innerPadding CONSTANT)
    Q_PROPERTY(double clipRadius MEMBER clipRadius CONSTANT)
    Q_PROPERTY(QColor fillColor MEMBER fillColor CONSTANT)
    Q_PROPERTY(QColor borderColor MEMBER borderColor CONSTANT)
    Q_PROPERTY(double borderWidth MEMBER borderWidth CONSTANT)
    Q_PROPERTY(double emblemSize MEMBER emblemSize CONSTANT)

public:
    enum class FrameKind { None, Circle, RoundedSquare };
    Q_ENUM(FrameKind)

    /// "none" and "circle" name their frames; any other style is a rounded square.
    static KioskBrandLogoGeometry forLogo(double size, bool hasLogo, const QString &frameStyle);

    /// A framed still picture from a file or the application's assets, cut to the clip shape
    /// (KioskRoundedPicture); empty for a picture drawn as it is: unframed, moving or remote.
    QUrl roundedSource(const QUrl &picture, bool animated) const;

    bool framed() const { return frame != FrameKind::None; }
    bool circle() const { return frame == FrameKind::Circle; }

    FrameKind frame = FrameKind::None;
    double size = 0;
    /// Half the size for a circle, the corner radius for a rounded square.
    double frameRadius = 0;
    /// Between the frame and a framed logo; 0 without a logo.
    double innerPadding = 0;
    /// The corner radius the logo is clipped with inside the padding (a circle: half its side).
    double clipRadius = 0;
    QColor fillColor = Qt::transparent;
    QColor borderColor = Qt::transparent;
    double borderWidth = 0;
    /// The emblem drawn without a logo, or while the logo is missing.
    double emblemSize = 0;

    bool operator==(const KioskBrandLogoGeometry &) const = default;
};

/// @brief The brand logo's arithmetic, for QML.
class KioskBrandLogoMetrics : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    Q_INVOKABLE static KioskBrandLogoGeometry geometry(double size, bool hasLogo, const QString &frameStyle)
    {
        return KioskBrandLogoGeometry::forLogo(size, hasLogo, frameStyle);
    }
    /// Set when not blank.
    Q_INVOKABLE static bool hasLogo(const QString &logoPath) { return !logoPath.trimmed().isEmpty(); }
    /// The trimmed title, else the trimmed brand name; "" announces nothing.
    Q_INVOKABLE static QString announcedName(const QString &title, const QString &brandName);
    /// An unframed logo is `size` high and as wide as its aspect asks, at most maxWidthFactor × size;
    /// a square while the picture's size is unknown.
    Q_INVOKABLE static double unframedWidth(double size, double maxWidthFactor, const QSizeF &picture);
    /// A framed still picture from a file or the application's assets, cut to the frame's clip shape
    /// (KioskRoundedPicture); empty for a picture drawn as it is: unframed, moving or remote. Not
    /// static: QML makes the singleton (and so the provider) before calling it.
    Q_INVOKABLE QUrl roundedSource(const QUrl &picture, bool animated,
                                   const KioskBrandLogoGeometry &geometry) const
    {
        return geometry.roundedSource(picture, animated);
    }

    static KioskBrandLogoMetrics *create(QQmlEngine *engine, QJSEngine *);

private:
    /// Registers the rounded pictures' provider; no default constructor, so that QML makes the
    /// singleton with create().
    explicit KioskBrandLogoMetrics(QQmlEngine *engine);
};
