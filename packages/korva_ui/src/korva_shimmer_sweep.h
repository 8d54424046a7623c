#pragma once

#include <QImage>
#include <QPointer>
#include <QQuickItem>
#include <QSharedPointer>

#include <QtQml/qqmlregistration.h>

class QQuickItemGrabResult;

/// @brief A band of light swept across an item, lit only where the item has pixels of its own.
///
/// What a shader mask would do, done where both scene graphs can: when the sweep becomes active the
/// source item is grabbed once (again if it changes size), and each frame the band is painted over
/// that picture's pixels alone (source-in) and drawn as one texture above the source. The band is a
/// linear gradient across the item's box (-1 to +1 on each axis) from (position - 0.35, -0.3) to
/// (position + 0.35, 0.3): transparent, white at bandOpacity, transparent. Inactive or at opacity 0 it
/// draws nothing and keeps no picture. Place it over the region of the source it lights.
class KorvaShimmerSweep : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QQuickItem *source READ source WRITE setSource NOTIFY sourceChanged)
    Q_PROPERTY(bool active READ active WRITE setActive NOTIFY activeChanged)
    Q_PROPERTY(double position READ position WRITE setPosition NOTIFY positionChanged)
    Q_PROPERTY(double bandOpacity READ bandOpacity WRITE setBandOpacity NOTIFY bandOpacityChanged)
    Q_PROPERTY(bool showing READ showing NOTIFY showingChanged)

public:
    explicit KorvaShimmerSweep(QQuickItem *parent = nullptr);
    ~KorvaShimmerSweep() override;

    QQuickItem *source() const { return m_source; }
    void setSource(QQuickItem *source);
    bool active() const { return m_active; }
    void setActive(bool active);
    double position() const { return m_position; }
    void setPosition(double position);
    double bandOpacity() const { return m_bandOpacity; }
    void setBandOpacity(double opacity);
    /// The band is on screen: active, visible, and the source's picture has arrived.
    bool showing() const { return m_showing; }

    /// The band over `mask`'s own pixels (its alpha), at the mask's size; premultiplied.
    static QImage compose(const QImage &mask, double position, double opacity);

Q_SIGNALS:
    void sourceChanged();
    void activeChanged();
    void positionChanged();
    void bandOpacityChanged();
    void showingChanged();

protected:
    QSGNode *updatePaintNode(QSGNode *oldNode, UpdatePaintNodeData *) override;

private:
    /// The source's picture under this item only.
    QImage maskUnderSelf() const;
    void grabSource();
    void release();
    void updateShowing();

    QPointer<QQuickItem> m_source;
    QMetaObject::Connection m_widthWatch;
    QMetaObject::Connection m_heightWatch;
    bool m_active = false;
    double m_position = 0;
    double m_bandOpacity = 0;
    bool m_showing = false;
    QSharedPointer<QQuickItemGrabResult> m_grab;
    QImage m_mask;
};
