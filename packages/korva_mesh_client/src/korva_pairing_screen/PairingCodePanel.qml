import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Ui
import Korva.Mesh

// The 6-digit code the master shows, asked for when the master wants it. A code the master refused is
// told as an error, in the screen's error notice; the first request for it only explains.
PairingCard {
    id: panel

    required property KorvaPairingScreenState pairingState
    readonly property alias codeField: codeField
    readonly property color tone: KorvaPairingPalette.warning
    readonly property bool busy: pairingState.busy

    stroke: tone
    strokeWidth: 2
    implicitHeight: column.implicitHeight + 2 * 24

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24 }
        spacing: 14

        PairingPanelTitle {
            objectName: "korva_pairing_code_title"
            iconName: "pin"
            tone: panel.tone
            text: panel.pairingState.pinPanelTitle
        }
        PairingErrorNotice {
            objectName: "korva_pairing_code_error"
            visible: message.length > 0
            message: panel.pairingState.pinPanelError
            iconName: "error"
            Layout.fillWidth: true
        }
        PairingBodyText {
            objectName: "korva_pairing_code_explanation"
            text: panel.pairingState.pinPanelExplanation
            visible: text.length > 0
        }

        PairingTextField {
            id: codeField
            objectName: "korva_pairing_code_field"
            text: panel.pairingState.pinText
            onTextEdited: panel.pairingState.pinText = text
            onAccepted: panel.pairingState.submitManualConnection(true)
            awake: panel.pairingState.animationsAwake
            hint: "000000"
            maximumLength: 6
            validator: RegularExpressionValidator { regularExpression: /[0-9]{0,6}/ }
            inputMethodHints: Qt.ImhDigitsOnly
            horizontalAlignment: TextInput.AlignHCenter
            font: KorvaTypography.tabularFigures(34, Font.Bold, 14)
            implicitHeight: 68
            Accessible.name: "Code d'appairage"
            Layout.fillWidth: true
            Layout.maximumWidth: 360
        }

        GridLayout {
            id: buttons
            readonly property real spacing: 12
            columns: KorvaPairingLayout.fitsSideBySide(submit.implicitWidth, cancel.implicitWidth, spacing, column.width) ? 2 : 1
            columnSpacing: spacing
            rowSpacing: spacing
            Layout.fillWidth: true

            PairingButton {
                id: submit
                objectName: "korva_pairing_code_submit_btn"
                kind: "filled"
                iconName: "lock_open"
                label: "Valider le code et connecter"
                running: panel.busy
                awake: panel.pairingState.animationsAwake
                minimumHeight: 52
                enabled: !panel.busy
                onClicked: panel.pairingState.submitManualConnection(true)
                Layout.fillWidth: buttons.columns === 1
            }
            PairingButton {
                id: cancel
                objectName: "korva_pairing_code_cancel_btn"
                label: "Annuler"
                minimumHeight: 52
                enabled: !panel.busy
                onClicked: panel.pairingState.cancelPinPanel()
                Layout.fillWidth: buttons.columns === 1
            }
        }
    }
}
