/*
 * Supplies fixed colours to QML as constant properties, each read straight from the member of the
 * same name. The colours with a meaning exist twice: as static functions, which C++ can call
 * without an instance, and as members initialised from those functions, so both give the same
 * value. The surface and text colours exist as members only.
 */
#pragma once

#include <QColor>
#include <QObject>

#include <QtQml/qqmlregistration.h>

class QJSEngine;
class QQmlEngine;

/// @brief The pairing screen's dark theme: the colours that carry a meaning, and the surfaces.
class KorvaPairingPalette : public QObject {
    Q_OBJECT
    QML_ELEMENT
    QML_SINGLETON
    Q_PROPERTY(QColor accent MEMBER accent CONSTANT)
    Q_PROPERTY(QColor connected MEMBER connected CONSTANT)
    Q_PROPERTY(QColor warning MEMBER warning CONSTANT)
    Q_PROPERTY(QColor danger MEMBER danger CONSTANT)
    Q_PROPERTY(QColor idle MEMBER idle CONSTANT)
    Q_PROPERTY(QColor backgroundTop MEMBER backgroundTop CONSTANT)
    Q_PROPERTY(QColor backgroundBottom MEMBER backgroundBottom CONSTANT)
    Q_PROPERTY(QColor panel MEMBER panel CONSTANT)
    Q_PROPERTY(QColor card MEMBER card CONSTANT)
    Q_PROPERTY(QColor cardRaised MEMBER cardRaised CONSTANT)
    Q_PROPERTY(QColor field MEMBER field CONSTANT)
    Q_PROPERTY(QColor line MEMBER line CONSTANT)
    Q_PROPERTY(QColor textPrimary MEMBER textPrimary CONSTANT)
    Q_PROPERTY(QColor textSecondary MEMBER textSecondary CONSTANT)
    Q_PROPERTY(QColor textMuted MEMBER textMuted CONSTANT)

public:
    static QColor accentColor() { return {0x25, 0x63, 0xEB}; }
    static QColor connectedColor() { return {0x10, 0xB9, 0x81}; }
    static QColor warningColor() { return {0xF5, 0x9E, 0x0B}; }
    static QColor dangerColor() { return {0xEF, 0x44, 0x44}; }
    static QColor idleColor() { return {0x64, 0x74, 0x8B}; }

    // CONSTANT promises QML that these values stay put: a later write to a member would reach no
    // binding.
    QColor accent = accentColor();
    QColor connected = connectedColor();
    QColor warning = warningColor();
    QColor danger = dangerColor();
    QColor idle = idleColor();
    QColor backgroundTop{0x0B, 0x12, 0x20};
    QColor backgroundBottom{0x07, 0x0B, 0x11};
    QColor panel{0x0E, 0x15, 0x23};
    QColor card{0x11, 0x19, 0x28};
    QColor cardRaised{0x18, 0x23, 0x37};
    QColor field{0x0A, 0x10, 0x1B};
    QColor line{0x1F, 0x2A, 0x3C};
    QColor textPrimary{0xF8, 0xFA, 0xFC};
    QColor textSecondary{0x94, 0xA3, 0xB8};
    // Equal to idleColor() but written out separately, so changing one leaves the other as it is.
    QColor textMuted{0x64, 0x74, 0x8B};

    // Makes a new object without a parent at each call and keeps no pointer to it.
    static KorvaPairingPalette *create(QQmlEngine *, QJSEngine *) { return new KorvaPairingPalette; }
};
