import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Ui
import Korva.Mesh

// The connection stage, top to bottom: what went wrong, the code panel, the masters found, the manual
// form and the demo.
ColumnLayout {
    id: stage

    required property KorvaPairingScreenState pairingState
    /// The screen's width, which decides the compact card and the narrow form.
    property real screenWidth: width

    readonly property bool busy: pairingState.busy
    readonly property alias scanButton: scanButton

    function focusPin() { if (pinPanel.item) pinPanel.item.codeField.forceActiveFocus(Qt.OtherFocusReason) }
    function focusRetry() { if (banner.item) banner.item.retryButton.forceActiveFocus(Qt.OtherFocusReason) }
    function focusFirstMaster() {
        const card = cards.itemAt(0)
        if (card && card.enabled)
            card.forceActiveFocus(Qt.OtherFocusReason)
        return card !== null
    }
    function focusScan() { scanButton.forceActiveFocus(Qt.OtherFocusReason) }

    spacing: 16

    // What is not shown does not exist: the remote's focus search and the tree stay small.
    Loader {
        id: banner
        active: stage.pairingState.showRevocationBanner
        visible: active
        sourceComponent: Component {
            RevocationBanner {
                objectName: "korva_pairing_revoked_banner"
                pairingState: stage.pairingState
            }
        }
        Layout.fillWidth: true
    }
    Loader {
        active: stage.pairingState.clientNotice.length > 0
        visible: active
        sourceComponent: Component {
            PairingErrorNotice {
                objectName: "korva_pairing_client_error"
                message: stage.pairingState.clientNotice
            }
        }
        Layout.fillWidth: true
    }
    Loader {
        active: stage.pairingState.formError.length > 0
        visible: active
        sourceComponent: Component {
            PairingErrorNotice {
                objectName: "korva_pairing_form_error"
                message: stage.pairingState.formError
            }
        }
        Layout.fillWidth: true
    }
    Loader {
        id: pinPanel
        active: stage.pairingState.showPinPanel
        visible: active
        sourceComponent: Component {
            PairingCodePanel {
                objectName: "korva_pairing_code_panel"
                pairingState: stage.pairingState
            }
        }
        Layout.fillWidth: true
    }

    GridLayout {
        id: mastersHeading

        readonly property real gap: 16

        columns: KorvaPairingLayout.fitsSideBySide(headingLabel.implicitWidth, headingButtons.implicitWidth, gap,
                                                   stage.width) ? 2 : 1
        columnSpacing: gap
        rowSpacing: 8
        Layout.fillWidth: true
        Layout.topMargin: 4

        PairingSectionHeading {
            id: headingLabel
            text: "CAISSES PRINCIPALES DÉTECTÉES"
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
        }
        GridLayout {
            id: headingButtons
            columns: KorvaPairingLayout.fitsSideBySide(refreshButton.implicitWidth, scanButton.implicitWidth,
                                                       columnSpacing, stage.width) ? 2 : 1
            columnSpacing: 8
            rowSpacing: 8
            Layout.alignment: Qt.AlignVCenter | (mastersHeading.columns === 2 ? Qt.AlignRight : Qt.AlignLeft)

            PairingButton {
                id: refreshButton
                objectName: "korva_pairing_refresh_btn"
                kind: "text"
                iconName: "radar"
                label: "Actualiser"
                fontSize: 15
                minimumHeight: 44
                enabled: !stage.busy
                onClicked: stage.pairingState.refreshDiscovery()
            }
            PairingButton {
                id: scanButton
                objectName: "korva_subnet_scan_btn"
                iconName: "lan"
                label: stage.pairingState.scanButtonLabel
                running: stage.pairingState.scanning
                awake: stage.pairingState.animationsAwake
                fontSize: 15
                minimumHeight: 44
                enabled: !stage.busy && !stage.pairingState.scanning
                onClicked: stage.pairingState.runSubnetScan()
            }
        }
    }

    PairingBodyText {
        objectName: "korva_pairing_scan_status"
        text: stage.pairingState.scanStatus
        visible: text.length > 0
    }

    Repeater {
        id: cards
        model: stage.pairingState.masters
        delegate: FocusableMasterCard {
            objectName: "korva_master_card_" + key
            busy: stage.busy
            compact: KorvaPairingLayout.isCompactCard(stage.screenWidth, width)
            onClicked: stage.pairingState.connectToDiscovered(key)
            Layout.fillWidth: true
        }
    }
    EmptyDiscoveryCard {
        objectName: "korva_pairing_empty_discovery"
        visible: cards.count === 0
        Layout.fillWidth: true
    }

    PairingDivider {
        Layout.topMargin: 12
    }
    PairingSectionHeading {
        text: "CONNEXION MANUELLE (IP LOCALE)"
        Layout.fillWidth: true
        Layout.topMargin: 4
    }
    ManualEntryForm {
        pairingState: stage.pairingState
        narrow: KorvaPairingLayout.isNarrowForm(stage.screenWidth)
        Layout.fillWidth: true
    }

    // The board without any master, for showing the product offline.
    PairingButton {
        objectName: "korva_demo_mode_btn"
        iconName: "play_circle"
        label: "Mode Démo (Aperçu hors ligne)"
        minimumHeight: 48
        enabled: !stage.busy
        onClicked: stage.pairingState.enterDemo()
        Layout.topMargin: 4
    }
}
