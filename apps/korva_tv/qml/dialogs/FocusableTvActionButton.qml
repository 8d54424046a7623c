import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Ui

// A remote-friendly button: an icon and a label, disabled while it has no action.
AbstractButton {
    id: control

    property string iconName
    property string label
    property color accent: "#10B981"
    /// The function run on activation; none disables the button.
    property var handler: null
    property bool destructive: false
    /// Fills the width its layout gives it.
    property bool expand: false
    /// A 48 × 48 square with only the icon.
    property bool iconOnly: false
    /// Slightly smaller side margins.
    property bool narrow: false

    readonly property color tone: destructive ? "#EF4444" : accent
    readonly property real sidePadding: iconOnly ? 0 : (narrow ? 12 : 16)

    enabled: typeof handler === "function"
    opacity: enabled ? 1 : 0.55
    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    text: label

    implicitWidth: iconOnly ? 48 : Math.max(48, row.implicitWidth + 2 * sidePadding)
    implicitHeight: 48
    Layout.fillWidth: expand && !iconOnly
    Layout.preferredWidth: iconOnly ? 48 : -1
    Layout.preferredHeight: 48

    Accessible.role: Accessible.Button
    Accessible.name: label
    ToolTip.text: label
    ToolTip.visible: label.length > 0 && (hovered || (iconOnly && activeFocus))
    ToolTip.delay: hovered ? 500 : 0

    onClicked: if (typeof handler === "function") handler()

    // A button disabled under the focus (while its action runs) takes the focus back once it is usable
    // again, unless the user has moved on meanwhile.
    property bool _focusLostToDisable: false
    onEnabledChanged: {
        if (!enabled) {
            _focusLostToDisable = activeFocus
            return
        }
        const current = Window.activeFocusItem
        if (_focusLostToDisable && (!current || !current.activeFocusOnTab))
            forceActiveFocus(Qt.OtherFocusReason)
        _focusLostToDisable = false
    }

    background: TvSettingsFocusFrame {
        focused: control.activeFocus
        fill: control.destructive ? Qt.rgba(0.937, 0.267, 0.267, 0.10) : (control.down ? "#1C2638" : "#172131")
        focusedFill: Qt.rgba(control.tone.r, control.tone.g, control.tone.b, control.destructive ? 0.30 : 0.22)
        stroke: control.destructive ? Qt.rgba(0.937, 0.267, 0.267, 0.45) : "#2A3850"
        focusStroke: control.tone
    }

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        RowLayout {
            id: row
            anchors.centerIn: parent
            width: Math.min(implicitWidth, control.width - 2 * control.sidePadding)
            spacing: 8

            KorvaIcon {
                name: control.iconName
                size: 22
                color: control.tone
                Layout.alignment: Qt.AlignVCenter
            }
            Label {
                visible: !control.iconOnly
                text: control.label
                elide: Text.ElideRight
                // Set rather than natural, so that it follows a right-to-left layout once cut short.
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 15
                font.weight: Font.DemiBold
                color: control.destructive ? "#FCA5A5" : "#F8FAFC"
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
            }
        }
    }
}
