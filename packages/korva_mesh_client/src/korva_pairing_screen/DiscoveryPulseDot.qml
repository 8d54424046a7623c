import QtQuick
import Korva.Ui
import Korva.Mesh

// The status dot: a small disc; while pulsing, a ring grows out of it and fades, over and over, in steps.
Item {
    id: dot

    property color color: KorvaPairingPalette.accent
    property bool pulsing: false
    /// False rests the pulse: the screen is covered, or nobody has been around it for a while.
    property bool awake: true
    /// The ring's progress, 0 to 1; back to 0 when the pulse stops.
    readonly property real progress: pulse.progress
    readonly property bool animating: pulsing && awake && !KorvaMotion.reduced

    implicitWidth: KorvaPairingLayout.dotFrame
    implicitHeight: KorvaPairingLayout.dotFrame

    KorvaSteppedCycle {
        id: pulse
        steps: KorvaPairingLayout.pulseSteps
        stepMs: KorvaPairingLayout.pulseStepMs
        restMs: KorvaPairingLayout.pulseRestMs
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
