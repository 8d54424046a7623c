#pragma once

#include <QObject>

#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

/// @brief Whether animations should take no time, as the platform (or KORVA_REDUCE_MOTION) asks.
class KorvaMotion : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(bool reduced READ reduced CONSTANT)

public:
    explicit KorvaMotion(QObject *parent = nullptr);

    bool reduced() const { return m_reduced; }
    /// A duration, or zero under reduced motion.
    Q_INVOKABLE int duration(int milliseconds) const { return m_reduced ? 0 : milliseconds; }

    static KorvaMotion *create(QQmlEngine *, QJSEngine *) { return new KorvaMotion; }

private:
    bool m_reduced;
};
