import QtQuick
import Korva.Ui

// A soft light around a rounded rectangle, with the properties and the falloff of Qt5Compat's
// RectangularGlow, drawn from a small picture stretched as a nine-patch: both scene graphs draw it,
// the software one included, and it costs a textured rectangle per frame. Fill the item it surrounds.
Item {
    id: root

    /// How far the light reaches beyond the item.
    property real glowRadius: 0
    /// 0 to 1: how much the light is strengthened near the item's edges.
    property real spread: 0
    property color color: "white"
    property real cornerRadius: glowRadius
    readonly property korvaGlowGeometry geometry: KorvaGlow.geometry(width, height, glowRadius, spread, cornerRadius, color)

    BorderImage {
        objectName: "korva_rectangular_glow_picture"
        x: -root.geometry.margin
        y: -root.geometry.margin
        width: Math.round(root.width + 2 * root.geometry.margin)
        height: Math.round(root.height + 2 * root.geometry.margin)
        source: root.geometry.source
        border.left: root.geometry.border
        border.right: root.geometry.border
        border.top: root.geometry.border
        border.bottom: root.geometry.border
        smooth: true
    }
}
