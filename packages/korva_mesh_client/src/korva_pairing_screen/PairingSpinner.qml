import QtQuick
import QtQuick.Shapes
import Korva.Ui
import Korva.Mesh

// A small arc turning in steps, in place of a button's icon while its action runs.
Item {
    id: spinner

    property color color: "white"
    property real size: 20
    property real lineWidth: 2.5
    /// False holds the arc still: the screen is covered, or nobody has been around it for a while.
    property bool awake: true
    readonly property bool turning: visible && awake && !KorvaMotion.reduced

    implicitWidth: size
    implicitHeight: size

    KorvaSteppedCycle {
        id: turn
        steps: KorvaPairingLayout.spinnerSteps
        stepMs: KorvaPairingLayout.spinnerStepMs
        running: spinner.turning
    }

    Shape {
        id: arc
        objectName: "korva_pairing_spinner_arc"
        anchors.fill: parent
        rotation: KorvaPairingLayout.spinnerAngle(turn.step)
        ShapePath {
            strokeColor: spinner.color
            strokeWidth: spinner.lineWidth
            fillColor: "transparent"
            capStyle: ShapePath.RoundCap
            PathAngleArc {
                centerX: spinner.size / 2
                centerY: spinner.size / 2
                radiusX: (spinner.size - spinner.lineWidth) / 2
                radiusY: (spinner.size - spinner.lineWidth) / 2
                startAngle: -90
                sweepAngle: 270
            }
        }
    }
}
