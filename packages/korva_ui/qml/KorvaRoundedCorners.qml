import QtQuick
import Korva.Ui

// Rounds off the corners of whatever lies under it by covering them with the background's colour.
// Fill the rounded box with it, on top of its content.
Item {
    id: root

    property real radius: 0
    /// The plain colour around the box.
    property color backgroundColor: "black"
    readonly property url capSource: KorvaCornerCaps.source(radius, backgroundColor)

    component Cap: Image {
        width: root.radius
        height: root.radius
        source: root.capSource
        sourceSize: Qt.size(Math.ceil(root.radius * Screen.devicePixelRatio), Math.ceil(root.radius * Screen.devicePixelRatio))
        visible: root.capSource.toString() !== ""
        smooth: true
    }

    Cap { anchors { left: parent.left; top: parent.top } }
    Cap { anchors { right: parent.right; top: parent.top } mirror: true }
    Cap { anchors { left: parent.left; bottom: parent.bottom } mirrorVertically: true }
    Cap { anchors { right: parent.right; bottom: parent.bottom } mirror: true; mirrorVertically: true }
}
