import QtQuick
import QtQuick.Controls
import Korva.Ui
import Korva.Mesh

// A text field of the pairing screen: tabular text, an optional icon at its start, and a hint that
// stays while the field is empty, focused or not (the style's own placeholder hides in a centred field).
// Up and Down leave it along the focus chain, since a remote's arrows cannot leave a text field otherwise.
TextField {
    id: field

    property string iconName
    property string hint
    property real fontSize: 18
    /// False stops the cursor's blink: the screen is covered, or nobody has been around it for a while.
    property bool awake: true

    implicitHeight: 52
    topPadding: 0
    bottomPadding: 0
    leftPadding: iconName.length > 0 ? 48 : 16
    rightPadding: 16
    verticalAlignment: TextInput.AlignVCenter
    // Set rather than natural, so that it follows a right-to-left layout (digits alone would stay left).
    horizontalAlignment: TextInput.AlignLeft
    font: KorvaTypography.tabularFigures(fontSize, Font.Medium)
    color: KorvaPairingPalette.textPrimary
    selectionColor: KorvaPairingPalette.accent
    selectedTextColor: KorvaColorUtils.contrastInkOn(KorvaPairingPalette.accent)
    selectByMouse: true
    Accessible.description: hint

    Keys.onUpPressed: field.nextItemInFocusChain(false).forceActiveFocus(Qt.BacktabFocusReason)
    Keys.onDownPressed: field.nextItemInFocusChain(true).forceActiveFocus(Qt.TabFocusReason)

    // Two states and nothing between: a frame at each change only. Resting, the cursor stays shown.
    cursorDelegate: Rectangle {
        objectName: "korva_pairing_field_cursor"
        readonly property alias blinking: blink.running
        width: 2
        color: KorvaPairingPalette.accent
        visible: field.cursorVisible
        opacity: blink.step === 0 ? 1 : 0
        KorvaSteppedCycle {
            id: blink
            steps: 2
            stepMs: KorvaPairingLayout.cursorBlinkMs
            running: field.cursorVisible && field.awake && !KorvaMotion.reduced
        }
    }

    background: Rectangle {
        radius: 12
        color: KorvaPairingPalette.field
        border.width: field.activeFocus ? 2 : 1
        border.color: field.activeFocus ? KorvaPairingPalette.accent : KorvaPairingPalette.line
        Behavior on border.color { ColorAnimation { duration: KorvaMotion.duration(120) } }

        KorvaIcon {
            visible: field.iconName.length > 0
            anchors { left: parent.left; leftMargin: 14; verticalCenter: parent.verticalCenter }
            name: field.iconName
            size: 22
            color: field.activeFocus ? KorvaPairingPalette.accent : KorvaPairingPalette.textMuted
        }
        Text {
            objectName: "korva_pairing_field_hint"
            anchors { fill: parent; leftMargin: field.leftPadding; rightMargin: field.rightPadding }
            visible: field.length === 0 && field.preeditText.length === 0
            text: field.hint
            font: field.font
            color: KorvaPairingPalette.textMuted
            horizontalAlignment: field.horizontalAlignment
            verticalAlignment: Text.AlignVCenter
            elide: Text.ElideRight
        }
    }
}
