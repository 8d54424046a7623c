import QtQuick
import Korva.Mesh

// The frame of every card and panel of the pairing screen.
Rectangle {
    property color stroke: KorvaPairingPalette.line
    property real strokeWidth: 1

    radius: 18
    color: KorvaPairingPalette.card
    border.width: strokeWidth
    border.color: stroke
}
