import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Mesh

// The live status: the dot and what the client is doing.
RowLayout {
    id: row

    required property KorvaPairingScreenState pairingState
    property real fontSize: 16

    spacing: 10

    DiscoveryPulseDot {
        objectName: "korva_pairing_status_dot"
        color: row.pairingState.statusColor
        pulsing: row.pairingState.dotPulses
        awake: row.pairingState.animationsAwake
        Layout.alignment: Qt.AlignVCenter
    }
    Label {
        objectName: "korva_pairing_status_label"
        text: row.pairingState.statusLabel
        horizontalAlignment: Text.AlignLeft
        color: KorvaPairingPalette.textPrimary
        font.pixelSize: row.fontSize
        font.weight: Font.DemiBold
        wrapMode: Text.Wrap
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
    }
}
