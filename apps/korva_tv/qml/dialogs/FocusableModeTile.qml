import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Ui

// One display mode to choose. The current mode shows a tinted fill and a check mark in its trailing top
// corner; the frame's ring is the focus's alone, so that the current mode never reads as a second focus.
AbstractButton {
    id: tile

    property int mode: 0
    property string iconName
    property string label
    property bool selected: false
    property color accent: "#10B981"
    /// Called with the tile's mode.
    property var handler: null
    /// Icon beside the label instead of above it, for stacked tiles.
    property bool horizontal: false

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    text: label
    implicitHeight: horizontal ? 54 : 72
    implicitWidth: content.implicitWidth + 32
    Layout.minimumHeight: 50

    Accessible.role: Accessible.RadioButton
    Accessible.name: label
    Accessible.checked: selected

    onClicked: if (typeof handler === "function") handler(mode)

    background: TvSettingsFocusFrame {
        focused: tile.activeFocus
        fill: tile.selected ? Qt.rgba(tile.accent.r, tile.accent.g, tile.accent.b, 0.14) : "#141C2A"
        focusedFill: tile.selected ? Qt.rgba(tile.accent.r, tile.accent.g, tile.accent.b, 0.22) : "#1A2436"
        stroke: "#243044"
        focusStroke: "#FFFFFF"

        Rectangle {
            objectName: "tv_settings_mode_check"
            visible: tile.selected
            // In the corner of a tall tile; level with the label in a stacked one.
            anchors { right: parent.right; rightMargin: tile.horizontal ? 14 : 8 }
            y: tile.horizontal ? (parent.height - height) / 2 : 8
            width: 22
            height: 22
            radius: 11
            color: tile.accent
            KorvaIcon {
                anchors.centerIn: parent
                name: "check"
                size: 16
                color: KorvaColorUtils.contrastInkOn(tile.accent)
            }
        }
    }

    contentItem: Item {
        GridLayout {
            id: content
            anchors.centerIn: parent
            width: Math.min(implicitWidth, tile.width - 24)
            flow: tile.horizontal ? GridLayout.LeftToRight : GridLayout.TopToBottom
            columnSpacing: 12
            rowSpacing: 4

            KorvaIcon {
                name: tile.iconName
                size: 26
                color: tile.selected ? tile.accent : "#CBD5E1"
                Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
            }
            Label {
                text: tile.label
                elide: Text.ElideRight
                horizontalAlignment: Text.AlignHCenter
                font.pixelSize: 16
                font.weight: tile.selected ? Font.Bold : Font.Medium
                color: tile.selected ? "#FFFFFF" : "#CBD5E1"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignHCenter | Qt.AlignVCenter
            }
        }
    }
}
