#pragma once

#include <QColor>
#include <QQuickPaintedItem>

#include <QtQml/qqmlregistration.h>

/// @brief A pill: a rectangle with fully rounded ends, filled and optionally outlined.
///
/// Painted once for its size and colours and drawn as one picture. A scaled Rectangle is drawn by the
/// software scene graph as corner pictures and fills that meet on fractional pixels, which leaves a
/// seam across a pill while it scales.
class KorvaPill : public QQuickPaintedItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QColor color READ color WRITE setColor NOTIFY appearanceChanged)
    Q_PROPERTY(QColor borderColor READ borderColor WRITE setBorderColor NOTIFY appearanceChanged)
    Q_PROPERTY(double borderWidth READ borderWidth WRITE setBorderWidth NOTIFY appearanceChanged)

public:
    explicit KorvaPill(QQuickItem *parent = nullptr);

    const QColor &color() const { return m_color; }
    void setColor(const QColor &color);
    const QColor &borderColor() const { return m_borderColor; }
    void setBorderColor(const QColor &color);
    double borderWidth() const { return m_borderWidth; }
    void setBorderWidth(double width);

    void paint(QPainter *painter) override;

Q_SIGNALS:
    void appearanceChanged();

private:
    QColor m_color = Qt::transparent;
    QColor m_borderColor = Qt::transparent;
    double m_borderWidth = 0;
};
