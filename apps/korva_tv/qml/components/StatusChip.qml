import QtQuick
import Korva.Ui

// A pill with an optional icon and a one-line label, at most maximumWidth wide.
Rectangle {
    id: chip

    property string iconName
    property string text
    property color ink: "#F8FAFC"
    property real textSize: 16
    property real maximumWidth: 10000

    readonly property real sidePadding: textSize * 0.8
    readonly property real iconSpace: iconName.length > 0 ? icon.width + textSize * 0.45 : 0

    implicitHeight: Math.round(textSize * 2.1)
    // Rounded up so that a label that fits is never elided by a fraction of a pixel.
    implicitWidth: Math.min(maximumWidth, Math.ceil(2 * sidePadding + iconSpace + label.implicitWidth) + 1)
    radius: height / 2

    KorvaIcon {
        id: icon
        visible: chip.iconName.length > 0
        x: chip.sidePadding
        anchors.verticalCenter: parent.verticalCenter
        name: chip.iconName
        size: chip.textSize * 1.35
        color: chip.ink
    }
    Text {
        id: label
        x: chip.sidePadding + chip.iconSpace
        width: chip.width - x - chip.sidePadding
        anchors.verticalCenter: parent.verticalCenter
        text: chip.text
        elide: Text.ElideRight
        maximumLineCount: 1
        font.family: KorvaFonts.text
        font.weight: Font.ExtraBold
        font.pixelSize: chip.textSize
        font.letterSpacing: chip.textSize * 0.06
        color: chip.ink
    }
}
