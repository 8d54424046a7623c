import QtQuick
import Korva.Ui

// Background of every focus stop of the settings dialog. On a TV seen from across the room the focus must
// read at a glance, so a focused control gets a thick border and a soft ring outside it: the one look
// nothing else in the dialog takes.
Rectangle {
    id: frame

    property bool focused: false
    property color fill: "#141C2A"
    property color focusedFill: fill
    property color stroke: "#243044"
    property color focusStroke: "#10B981"
    property real strokeWidth: 1

    radius: 14
    color: focused ? focusedFill : fill
    border.width: focused ? 2 : strokeWidth
    border.color: focused ? focusStroke : stroke

    Behavior on color { ColorAnimation { duration: KorvaMotion.duration(140) } }
    Behavior on border.color { ColorAnimation { duration: KorvaMotion.duration(140) } }

    Rectangle {
        objectName: "tv_settings_focus_ring"
        anchors.fill: parent
        anchors.margins: -4
        radius: frame.radius + 4
        color: "transparent"
        border.width: 3
        border.color: Qt.rgba(frame.focusStroke.r, frame.focusStroke.g, frame.focusStroke.b, 0.32)
        opacity: frame.focused ? 1 : 0
        Behavior on opacity { NumberAnimation { duration: KorvaMotion.duration(140) } }
    }
}
