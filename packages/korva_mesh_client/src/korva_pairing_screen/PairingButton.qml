import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Ui
import Korva.Mesh

// A button of the pairing screen: "filled" with its tone, "outlined", or "text" (no frame at rest).
// Focused, it shows its tone's border and, unless filled, a background tinted with it.
PairingFocusableButton {
    id: control

    property string kind: "outlined"
    property string iconName
    property string label
    property color tone: KorvaPairingPalette.accent
    /// The icon's colour on an outlined or text button.
    property color iconColor: tone
    /// A spinner instead of the icon.
    property bool running: false
    /// False holds the spinner still: the screen is covered, or nobody has been around it for a while.
    property bool awake: true
    /// A square with only the icon; the label becomes its tooltip.
    property bool iconOnly: false
    property real minimumHeight: 48
    property real fontSize: 16

    readonly property bool filled: kind === "filled"
    readonly property color ink: filled ? KorvaColorUtils.contrastInkOn(tone) : KorvaPairingPalette.textPrimary

    text: label
    padding: 0
    leftPadding: iconOnly ? 0 : 18
    rightPadding: iconOnly ? 0 : 20
    implicitWidth: iconOnly ? minimumHeight : implicitContentWidth + leftPadding + rightPadding
    implicitHeight: minimumHeight
    // A running action keeps its look: the spinner says why it cannot be pressed.
    opacity: enabled || running ? 1 : 0.5

    Accessible.role: Accessible.Button
    Accessible.name: label
    ToolTip.text: label
    ToolTip.visible: iconOnly && label.length > 0 && (hovered || activeFocus)
    ToolTip.delay: hovered ? 500 : 0

    background: Rectangle {
        radius: 12
        color: {
            if (control.filled)
                return control.down ? Qt.darker(control.tone, 1.15) : control.tone
            if (control.activeFocus || control.down)
                return Qt.rgba(control.tone.r, control.tone.g, control.tone.b, 0.18)
            if (control.hovered && control.enabled)
                return Qt.rgba(control.tone.r, control.tone.g, control.tone.b, 0.10)
            return control.kind === "text" ? "transparent" : KorvaPairingPalette.card
        }
        border.width: control.activeFocus ? 2 : (control.kind === "outlined" ? 1 : 0)
        border.color: control.activeFocus ? (control.filled ? KorvaPairingPalette.textPrimary : control.tone)
                                          : KorvaPairingPalette.line
        Behavior on color { ColorAnimation { duration: KorvaMotion.duration(120) } }
    }

    contentItem: Item {
        implicitWidth: row.implicitWidth
        implicitHeight: row.implicitHeight

        RowLayout {
            id: row
            anchors.centerIn: parent
            width: Math.min(implicitWidth, control.availableWidth)
            spacing: 10

            Item {
                implicitWidth: 22
                implicitHeight: 22
                visible: control.iconName.length > 0 || control.running
                Layout.alignment: Qt.AlignVCenter
                KorvaIcon {
                    anchors.centerIn: parent
                    visible: !control.running
                    name: control.iconName
                    size: 22
                    color: control.filled ? control.ink : control.iconColor
                }
                PairingSpinner {
                    anchors.centerIn: parent
                    visible: control.running
                    awake: control.awake
                    size: 18
                    color: control.filled ? control.ink : control.iconColor
                }
            }
            Label {
                visible: !control.iconOnly
                text: control.label
                elide: Text.ElideRight
                font.pixelSize: control.fontSize
                font.weight: Font.DemiBold
                color: control.ink
                Layout.fillWidth: true
                Layout.alignment: Qt.AlignVCenter
            }
        }
    }
}
