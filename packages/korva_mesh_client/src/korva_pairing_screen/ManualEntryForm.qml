import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Ui
import Korva.Mesh

// Connecting by hand: a pasted pairing code, or the master's address and port.
PairingCard {
    id: form

    required property KorvaPairingScreenState pairingState
    /// Under 420 pixels of screen the paste button shrinks to a square.
    property bool narrow: false
    readonly property bool busy: pairingState.busy

    implicitHeight: column.implicitHeight + 2 * column.margin

    ColumnLayout {
        id: column

        readonly property real margin: 22

        anchors { left: parent.left; right: parent.right; top: parent.top; margins: margin }
        spacing: 10

        PairingFieldLabel { text: "Code de jumelage (JSON / QR ou IP:Port)" }
        Item {
            implicitHeight: pasteButton.implicitHeight
            Layout.fillWidth: true

            PairingTextField {
                objectName: "korva_pairing_payload_field"
                anchors { left: parent.left; right: pasteButton.left; rightMargin: 10; verticalCenter: parent.verticalCenter }
                text: form.pairingState.payloadText
                onTextEdited: form.pairingState.payloadText = text
                onAccepted: form.pairingState.submitManualConnection(false)
                awake: form.pairingState.animationsAwake
                iconName: "qr_code_2"
                hint: "{\"korva_pair\":1,...} ou 192.168.1.42:8089"
                inputMethodHints: Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                Accessible.name: "Code de jumelage"
            }
            PairingButton {
                id: pasteButton
                objectName: "korva_paste_pairing_code_btn"
                anchors { right: parent.right; verticalCenter: parent.verticalCenter }
                iconName: "content_paste"
                label: "Coller"
                iconOnly: form.narrow
                minimumHeight: form.narrow ? 48 : 52
                enabled: !form.busy
                onClicked: form.pairingState.pastePairingPayload()
            }
        }

        PairingDivider {
            Layout.topMargin: 8
            Layout.bottomMargin: 6
        }

        Item {
            id: addressRow

            readonly property real spacing: 12

            implicitHeight: Math.max(ipColumn.implicitHeight, portColumn.implicitHeight)
            Layout.fillWidth: true

            ColumnLayout {
                id: ipColumn
                anchors { left: parent.left; top: parent.top }
                width: KorvaPairingLayout.ipColumnWidth(addressRow.width, addressRow.spacing)
                spacing: 10
                PairingFieldLabel { text: "Adresse IP de la caisse" }
                PairingTextField {
                    objectName: "korva_pairing_ip_field"
                    text: form.pairingState.ipText
                    onTextEdited: form.pairingState.ipText = text
                    onAccepted: portField.forceActiveFocus(Qt.TabFocusReason)
                    awake: form.pairingState.animationsAwake
                    hint: "192.168.1.42"
                    inputMethodHints: Qt.ImhPreferNumbers | Qt.ImhNoAutoUppercase | Qt.ImhNoPredictiveText
                    Accessible.name: "Adresse IP de la caisse"
                    Layout.fillWidth: true
                }
            }
            ColumnLayout {
                id: portColumn
                anchors { right: parent.right; top: parent.top }
                width: KorvaPairingLayout.portColumnWidth(addressRow.width, addressRow.spacing)
                spacing: 10
                PairingFieldLabel { text: "Port" }
                PairingTextField {
                    id: portField
                    objectName: "korva_pairing_port_field"
                    text: form.pairingState.portText
                    onTextEdited: form.pairingState.portText = text
                    onAccepted: form.pairingState.submitManualConnection(false)
                    awake: form.pairingState.animationsAwake
                    hint: "8089"
                    maximumLength: 5
                    validator: RegularExpressionValidator { regularExpression: /[0-9]{0,5}/ }
                    inputMethodHints: Qt.ImhDigitsOnly
                    Accessible.name: "Port"
                    Layout.fillWidth: true
                }
            }
        }

        PairingButton {
            objectName: "korva_pairing_connect_btn"
            kind: "filled"
            iconName: "link"
            label: form.pairingState.connectButtonLabel
            running: form.busy
            awake: form.pairingState.animationsAwake
            enabled: !form.busy
            minimumHeight: 54
            fontSize: 17
            onClicked: form.pairingState.submitManualConnection(false)
            Layout.fillWidth: true
            Layout.topMargin: 8
        }
    }
}
