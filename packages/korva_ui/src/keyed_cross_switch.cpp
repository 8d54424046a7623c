/*
 * Swaps instances of a QML component as the key or component changes, and otherwise forwards the
 * payload to the current one. The setters only store their value and ask for a polish;
 * updatePolish compares it with m_shownKey and m_shownComponent, the values of the last switch. A
 * switch takes the spare or builds an instance, then retires the previous one. Once that has left,
 * finishOutgoing keeps it as the single spare or deletes it.
 */
#include "keyed_cross_switch.h"

#include <QParallelAnimationGroup>
#include <QPropertyAnimation>
#include <QQmlContext>
#include <QQmlEngine>

KeyedCrossSwitch::KeyedCrossSwitch(QQuickItem *parent)
    : QQuickItem(parent)
{
    setFlag(ItemHasContents, false);
}

KeyedCrossSwitch::~KeyedCrossSwitch()
{
    // Children (instances and animations) go with the item; nothing may call back into it meanwhile.
    if (m_enterAnimation)
        m_enterAnimation->stop();
}

void KeyedCrossSwitch::setKey(const QString &key)
{
    if (key == m_key)
        return;
    m_key = key;
    Q_EMIT keyChanged();
    polish();
}

void KeyedCrossSwitch::setSourceComponent(QQmlComponent *component)
{
    if (component == m_component)
        return;
    m_component = component;
    Q_EMIT sourceComponentChanged();
    polish();
}

void KeyedCrossSwitch::setPayload(const QVariantMap &payload)
{
    if (payload == m_payload)
        return;
    m_payload = payload;
    Q_EMIT payloadChanged();
    polish();
}

void KeyedCrossSwitch::componentComplete()
{
    QQuickItem::componentComplete();
    polish();
}

void KeyedCrossSwitch::updatePolish()
{
    // Properties set during creation may polish early; componentComplete asks again once all
    // initial values are in.
    if (!isComponentComplete())
        return;
    // A missing current instance also counts as a change, so if creation failed, the next polish
    // tries again.
    if (!m_current || m_key != m_shownKey || m_component != m_shownComponent) {
        switchToFreshInstance();
        return;
    }
    applyPayload(m_current);
}

void KeyedCrossSwitch::geometryChange(const QRectF &newGeometry, const QRectF &oldGeometry)
{
    QQuickItem::geometryChange(newGeometry, oldGeometry);
    fitToSelf(m_current);
    for (const QPointer<QQuickItem> &item : std::as_const(m_outgoing))
        fitToSelf(item);
}

void KeyedCrossSwitch::switchToFreshInstance()
{
    // The first instance has nothing to replace, so it appears without a transition.
    const bool animated = m_duration > 0 && m_current;
    QQuickItem *previous = m_current;
    m_shownKey = m_key;
    m_shownComponent = m_component;
    m_current = nullptr;

    QQuickItem *item = takeSpare();
    if (!item)
        item = createInstance();
    if (item) {
        // The spare slot is emptied before the previous instance is retired, so that one can take
        // its place even when the switch is immediate.
        m_spare = nullptr;
        m_current = item;
        m_sourceOf.insert(item, m_component);
        ++m_switchCount;
    }

    if (previous)
        retire(previous, animated);
    if (m_current && animated) {
        m_current->setOpacity(0);
        m_current->setTransformOrigin(QQuickItem::Center);
        m_current->setScale(m_enterScale);
        // The shift is a fraction of the width: 0.2 in an item 500 wide starts at x = 100, a
        // negative value starts on the left.
        m_current->setX(m_enterShift * width());
        if (m_enterAnimation)
            m_enterAnimation->stop();
        auto *group = new QParallelAnimationGroup(m_current);
        auto *fade = new QPropertyAnimation(m_current, "opacity", group);
        fade->setStartValue(0.0);
        fade->setEndValue(1.0);
        fade->setDuration(m_duration);
        fade->setEasingCurve(QEasingCurve::Type(m_enterEasing));
        if (m_enterScale != 1.0) {
            auto *grow = new QPropertyAnimation(m_current, "scale", group);
            grow->setStartValue(m_enterScale);
            grow->setEndValue(1.0);
            grow->setDuration(m_duration);
            grow->setEasingCurve(QEasingCurve::Type(m_scaleEasing));
        }
        if (m_enterShift != 0.0) {
            auto *glide = new QPropertyAnimation(m_current, "x", group);
            glide->setStartValue(m_enterShift * width());
            glide->setEndValue(0.0);
            glide->setDuration(m_duration);
            glide->setEasingCurve(QEasingCurve::Type(m_enterEasing));
        }
        m_enterAnimation = group;
        group->start(QAbstractAnimation::DeleteWhenStopped);
    }
    Q_EMIT currentChanged();
}

QQuickItem *KeyedCrossSwitch::takeSpare()
{
    if (!m_reuseInstances || !m_spare || m_spareComponent != m_component)
        return nullptr;
    // A spare still carries the end state of its exit: opacity 0 and, with mirrorExit, a changed
    // scale and x.
    m_spare->setOpacity(1);
    m_spare->setScale(1);
    m_spare->setX(0);
    applyPayload(m_spare);
    fitToSelf(m_spare);
    m_spare->setVisible(true);
    return m_spare;
}

QQuickItem *KeyedCrossSwitch::createInstance()
{
    if (!m_component || !m_component->isReady())
        return nullptr;
    QQmlContext *context = m_component->creationContext() ? m_component->creationContext() : qmlContext(this);
    QObject *created = m_component->beginCreate(context);
    auto *item = qobject_cast<QQuickItem *>(created);
    if (!item) {
        if (created) {
            // A creation that was begun has to be completed even when the object is no item and is
            // deleted right after.
            m_component->completeCreate();
            delete created;
        }
        return nullptr;
    }
    // Keeps the JavaScript garbage collector from deleting an instance that this class deletes
    // itself.
    QQmlEngine::setObjectOwnership(item, QQmlEngine::CppOwnership);
    item->setParent(this);
    item->setParentItem(this);
    // Set between beginCreate and completeCreate, so bindings and Component.onCompleted already
    // see the payload.
    applyPayload(item);
    m_component->completeCreate();
    fitToSelf(item);
    return item;
}

void KeyedCrossSwitch::retire(QQuickItem *item, bool animated)
{
    if (!animated) {
        finishOutgoing(item);
        return;
    }
    m_outgoing.append(item);
    auto *group = new QParallelAnimationGroup(item);
    const auto animate = [&](const char *property, const QVariant &from, const QVariant &to) {
        auto *animation = new QPropertyAnimation(item, property, group);
        animation->setStartValue(from);
        animation->setEndValue(to);
        animation->setDuration(m_duration);
        animation->setEasingCurve(QEasingCurve::Type(m_exitEasing));
    };
    // Starts from the current opacity, so an instance retired halfway through its entry fades from
    // there without a jump.
    animate("opacity", item->opacity(), 0.0);
    if (m_mirrorExit && m_enterScale != 1.0) {
        item->setTransformOrigin(QQuickItem::Center);
        animate("scale", item->scale(), m_enterScale);
    }
    if (m_mirrorExit && m_enterShift != 0.0)
        animate("x", item->x(), m_enterShift * width());
    // The group is a child of the item, so an item destroyed early takes its animation with it.
    connect(group, &QAbstractAnimation::finished, this, [this, item] { finishOutgoing(item); });
    group->start(QAbstractAnimation::DeleteWhenStopped);
    Q_EMIT transitioningChanged();
}

void KeyedCrossSwitch::finishOutgoing(QQuickItem *item)
{
    m_outgoing.removeAll(item);
    // Also drops entries whose item was destroyed in the meantime, which would otherwise keep
    // transitioning true.
    m_outgoing.removeAll(nullptr);
    item->setVisible(false);
    // Taking the entry out keeps no key for an item about to be deleted; a reused spare is entered
    // again at its next switch.
    const QPointer<QQmlComponent> source = m_sourceOf.take(item);
    if (m_reuseInstances && !m_spare && source) {
        m_spare = item;
        m_spareComponent = source;
    } else {
        // Deferred because this may run from the finished signal of an animation the item owns.
        item->deleteLater();
    }
    Q_EMIT transitioningChanged();
}

void KeyedCrossSwitch::applyPayload(QQuickItem *item) const
{
    if (!item)
        return;
    for (auto it = m_payload.cbegin(); it != m_payload.cend(); ++it) {
        const QByteArray name = it.key().toUtf8();
        // Payload keys the item does not declare are skipped, since setProperty would add them as
        // dynamic properties. Equal values are not written again.
        if (item->metaObject()->indexOfProperty(name.constData()) >= 0 &&
            item->property(name.constData()) != it.value())
            item->setProperty(name.constData(), it.value());
    }
}

void KeyedCrossSwitch::fitToSelf(QQuickItem *item) const
{
    if (!item)
        return;
    item->setPosition(QPointF(0, 0));
    item->setSize(size());
}
