#pragma once

#include <QColor>
#include <QImage>
#include <QObject>
#include <QQuickImageProvider>
#include <QUrl>

#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

/// @brief Serves image://korva-corner/RADIUS/AARRGGBB: the part of a RADIUS-sided square outside its
/// quarter disc (the top-left corner), in the colour given, antialiased.
///
/// Laid over the corners of a rectangle on a plain background, four of them round it off: no clipping
/// mask, so both scene graphs draw it as four small textures whatever moves underneath.
class KorvaCornerCapProvider : public QQuickImageProvider {
public:
    KorvaCornerCapProvider()
        : QQuickImageProvider(QQuickImageProvider::Image)
    {
    }
    QImage requestImage(const QString &id, QSize *size, const QSize &requestedSize) override;

    /// The cap at this many pixels a side (the radius times the device pixel ratio).
    static QImage render(int side, const QColor &color);
    static QString name() { return QStringLiteral("korva-corner"); }
};

/// @brief The caps' sources for QML; registers the provider with the engine that uses it.
class KorvaCornerCaps : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON

public:
    /// Empty for no radius or a transparent colour.
    Q_INVOKABLE static QUrl source(double radius, const QColor &color);

    static KorvaCornerCaps *create(QQmlEngine *engine, QJSEngine *);

private:
    explicit KorvaCornerCaps(QQmlEngine *engine);
};
