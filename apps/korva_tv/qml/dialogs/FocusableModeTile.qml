import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Ui

// One display mode to choose: tinted with the accent while it is the current mode, white-framed under the focus.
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
        fill: tile.selected ? Qt.rgba(tile.accent.r, tile.accent.g, tile.accent.b, 0.16) : "#141C2A"
        focusedFill: tile.selected ? Qt.rgba(tile.accent.r, tile.accent.g, tile.accent.b, 0.24) : "#1A2436"
        stroke: tile.selected ? tile.accent : "#243044"
        strokeWidth: tile.selected ? 2 : 1
        focusStroke: "#FFFFFF"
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
