import QtQuick
import QtQuick.Controls
import Korva.Ui
import Korva.Mesh

// A thin bar in the tone: filled to its value, or a sweeping piece while the length is unknown. The
// same in every style, and still under reduced motion.
ProgressBar {
    id: bar

    property color tone: KorvaPairingPalette.connected

    padding: 0
    implicitHeight: 6

    background: Rectangle {
        implicitWidth: 200
        implicitHeight: 6
        radius: 3
        color: KorvaPairingPalette.line
    }

    contentItem: Item {
        implicitHeight: 6
        clip: true

        Rectangle {
            visible: !bar.indeterminate
            anchors.left: parent.left
            width: bar.position * parent.width
            height: parent.height
            radius: 3
            color: bar.tone
        }
        Rectangle {
            id: sweep
            visible: bar.indeterminate
            width: parent.width * 0.3
            height: parent.height
            radius: 3
            color: bar.tone
            x: (parent.width - width) / 2

            NumberAnimation on x {
                running: bar.indeterminate && bar.visible && !KorvaMotion.reduced
                from: -sweep.width
                to: sweep.parent.width
                duration: 1200
                loops: Animation.Infinite
            }
        }
    }
}
