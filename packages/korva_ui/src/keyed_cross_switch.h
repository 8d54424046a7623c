#pragma once

#include <QEasingCurve>
#include <QHash>
#include <QList>
#include <QPointer>
#include <QQmlComponent>
#include <QQuickItem>
#include <QVariantMap>

class QParallelAnimationGroup;

/// @brief Shows one instance of a component per key; a new key cross-fades to a fresh instance.
///
/// The outgoing instance stays on screen while it fades out and the incoming one fades in (and may
/// grow from enterScale to full size). The switch happens when the item is next polished, after every
/// binding of the same change has settled, so a payload and a key that change together never show
/// the new payload on the outgoing instance. The incoming instance may also come in from the side
/// (enterShift, a fraction of the width); with mirrorExit the outgoing one leaves the way the incoming
/// one enters, in reverse (to enterScale and enterShift). A duration of 0 switches at once. With
/// reuseInstances, an instance that has faded out is kept hidden and serves the next key (its payload
/// reapplied) instead of building a new one: for stateless content that must enter without a build's cost.
class KeyedCrossSwitch : public QQuickItem {
    Q_OBJECT
    QML_ELEMENT
    Q_PROPERTY(QString key READ key WRITE setKey NOTIFY keyChanged)
    Q_PROPERTY(QQmlComponent *sourceComponent READ sourceComponent WRITE setSourceComponent NOTIFY
                   sourceComponentChanged)
    Q_PROPERTY(QVariantMap payload READ payload WRITE setPayload NOTIFY payloadChanged)
    Q_PROPERTY(int duration MEMBER m_duration NOTIFY timingChanged)
    Q_PROPERTY(double enterScale MEMBER m_enterScale NOTIFY timingChanged)
    Q_PROPERTY(double enterShift MEMBER m_enterShift NOTIFY timingChanged)
    Q_PROPERTY(bool mirrorExit MEMBER m_mirrorExit NOTIFY timingChanged)
    Q_PROPERTY(int enterEasing MEMBER m_enterEasing NOTIFY timingChanged)
    Q_PROPERTY(int exitEasing MEMBER m_exitEasing NOTIFY timingChanged)
    Q_PROPERTY(int scaleEasing MEMBER m_scaleEasing NOTIFY timingChanged)
    Q_PROPERTY(bool reuseInstances MEMBER m_reuseInstances NOTIFY timingChanged)
    Q_PROPERTY(QQuickItem *current READ current NOTIFY currentChanged)
    Q_PROPERTY(bool transitioning READ transitioning NOTIFY transitioningChanged)
    Q_PROPERTY(int switchCount READ switchCount NOTIFY currentChanged)

public:
    explicit KeyedCrossSwitch(QQuickItem *parent = nullptr);
    ~KeyedCrossSwitch() override;

    const QString &key() const { return m_key; }
    void setKey(const QString &key);
    QQmlComponent *sourceComponent() const { return m_component; }
    void setSourceComponent(QQmlComponent *component);
    const QVariantMap &payload() const { return m_payload; }
    void setPayload(const QVariantMap &payload);

    QQuickItem *current() const { return m_current; }
    bool transitioning() const { return !m_outgoing.isEmpty(); }
    /// How many instances have been created: a replayed entry counts one more.
    int switchCount() const { return m_switchCount; }

Q_SIGNALS:
    void keyChanged();
    void sourceComponentChanged();
    void payloadChanged();
    void timingChanged();
    void currentChanged();
    void transitioningChanged();

protected:
    void updatePolish() override;
    void geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry) override;
    void componentComplete() override;

private:
    void switchToFreshInstance();
    void applyPayload(QQuickItem *item) const;
    void fitToSelf(QQuickItem *item) const;
    void retire(QQuickItem *item, bool animated);
    void finishOutgoing(QQuickItem *item);
    QQuickItem *takeSpare();
    QQuickItem *createInstance();

    QString m_key;
    QString m_shownKey;
    QPointer<QQmlComponent> m_component;
    QPointer<QQmlComponent> m_shownComponent;
    QVariantMap m_payload;
    int m_duration = 300;
    double m_enterScale = 1.0;
    double m_enterShift = 0.0;
    bool m_mirrorExit = false;
    /// QEasingCurve::Type values, which are also QML's Easing values.
    int m_enterEasing = QEasingCurve::Linear;
    int m_exitEasing = QEasingCurve::Linear;
    int m_scaleEasing = QEasingCurve::OutCubic;
    QPointer<QQuickItem> m_current;
    QPointer<QParallelAnimationGroup> m_enterAnimation;
    QList<QPointer<QQuickItem>> m_outgoing;
    bool m_reuseInstances = false;
    QPointer<QQuickItem> m_spare;
    QPointer<QQmlComponent> m_spareComponent;
    /// The component each live instance was built from, so a spare only serves that component.
    QHash<QQuickItem *, QPointer<QQmlComponent>> m_sourceOf;
    int m_switchCount = 0;
};
