import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Ui
import Korva.Mesh

// The master has revoked this device: say so, and offer to try again or to pick another master.
PairingCard {
    id: banner

    required property KorvaPairingScreenState pairingState
    readonly property alias retryButton: retry
    readonly property color tone: KorvaPairingPalette.danger

    stroke: tone
    strokeWidth: 2
    clip: true
    implicitHeight: column.implicitHeight + 2 * 24

    // The stripe along the leading edge.
    Rectangle {
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: 6
        color: banner.tone
    }

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 24; leftMargin: 30 }
        spacing: 12

        PairingPanelTitle {
            iconName: "gpp_bad"
            tone: banner.tone
            text: "Appareil révoqué par la caisse principale"
        }
        PairingBodyText {
            objectName: "korva_pairing_revoked_message"
            text: banner.pairingState.revocationMessage
            visible: text.length > 0
        }

        Flow {
            spacing: 12
            Layout.fillWidth: true
            Layout.topMargin: 4

            // Always enabled: the way out of a revocation, even while another attempt runs.
            PairingButton {
                id: retry
                objectName: "korva_pairing_retry_btn"
                kind: "filled"
                tone: banner.tone
                iconName: "refresh"
                label: "Réessayer"
                onClicked: banner.pairingState.retryCurrentMaster()
            }
            PairingButton {
                objectName: "korva_pairing_change_master_btn"
                iconName: "swap_horiz"
                iconColor: KorvaPairingPalette.textSecondary
                label: "Changer de caisse"
                onClicked: banner.pairingState.resetAndSearchAgain()
            }
        }
    }
}
