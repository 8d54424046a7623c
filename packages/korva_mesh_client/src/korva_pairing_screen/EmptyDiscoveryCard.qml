import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Mesh

// Shown while no master is known: the screen is listening, and what to check.
PairingCard {
    implicitHeight: row.implicitHeight + 2 * 20

    RowLayout {
        id: row
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 20 }
        spacing: 18

        PairingIconTile {
            iconName: "wifi_tethering"
            size: 52
            Layout.alignment: Qt.AlignTop
        }
        ColumnLayout {
            spacing: 6
            Layout.fillWidth: true
            Label {
                text: "Écoute du réseau local en cours…"
                horizontalAlignment: Text.AlignLeft
                color: KorvaPairingPalette.textPrimary
                font.pixelSize: 18
                font.weight: Font.Bold
                wrapMode: Text.Wrap
                Layout.fillWidth: true
            }
            PairingBodyText {
                text: "Assurez-vous que Korva POS est lancé sur la caisse principale et connecté au même réseau Wi-Fi ou Ethernet, ou saisissez son adresse IP ci-dessous."
            }
        }
    }
}
