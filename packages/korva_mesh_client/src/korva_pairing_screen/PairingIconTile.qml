import QtQuick
import Korva.Ui
import Korva.Mesh

// An icon in a rounded square tinted with its tone (the app's television, a master's till, ...).
Rectangle {
    id: tile

    property string iconName: "connected_tv"
    property color tone: KorvaPairingPalette.accent
    property real size: 56
    property real iconSize: size * 0.52

    implicitWidth: size
    implicitHeight: size
    radius: size * 0.28
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.16)
    border.width: 1
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.32)

    KorvaIcon {
        anchors.centerIn: parent
        name: tile.iconName
        size: tile.iconSize
        color: tile.tone
    }
}
