import QtQuick
import Korva.Ui
import Korva.Mesh

// The status dot: a small disc; while pulsing, a ring grows out of it and fades, over and over.
Item {
    id: dot

    property color color: KorvaPairingPalette.accent
    property bool pulsing: false
    /// The ring's progress, 0 to 1; back to 0 when the pulse stops.
    property real progress: 0
    readonly property bool animating: pulsing && !KorvaMotion.reduced

    implicitWidth: KorvaPairingLayout.dotFrame
    implicitHeight: KorvaPairingLayout.dotFrame

    onAnimatingChanged: if (!animating) progress = 0

    NumberAnimation on progress {
        from: 0
        to: 1
        duration: KorvaPairingLayout.pulseDurationMs
        loops: Animation.Infinite
        running: dot.animating
    }

    Rectangle {
        objectName: "korva_pairing_status_ring"
        anchors.centerIn: parent
        visible: dot.animating
        width: KorvaPairingLayout.pulseRingDiameter(dot.progress)
        height: width
        radius: width / 2
        color: "transparent"
        border.width: 1.5
        border.color: dot.color
        opacity: KorvaPairingLayout.pulseRingOpacity(dot.progress)
    }
    Rectangle {
        anchors.centerIn: parent
        width: KorvaPairingLayout.dotSize
        height: width
        radius: width / 2
        color: dot.color
    }
}
