import QtQuick
import Korva.Ui

// The number of orders in a column header: tinted (preparing) or solid (ready).
Rectangle {
    id: badge

    property int count: 0
    property color accent: "#10B981"
    property bool solid: false
    property real textSize: 18

    implicitHeight: Math.round(textSize * 1.7)
    implicitWidth: Math.max(implicitHeight * 1.25, label.implicitWidth + textSize * 1.2)
    radius: height / 2
    color: solid ? accent : Qt.rgba(accent.r, accent.g, accent.b, 0.16)
    border.width: solid ? 0 : 1
    border.color: Qt.rgba(accent.r, accent.g, accent.b, 0.45)

    Text {
        id: label
        anchors.centerIn: parent
        text: badge.count
        font.family: KorvaFonts.text
        font.weight: Font.Black
        font.pixelSize: badge.textSize
        color: badge.solid ? "#052E1C" : badge.accent
    }
}
