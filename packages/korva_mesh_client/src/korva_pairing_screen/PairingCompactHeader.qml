import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Ui
import Korva.Mesh

// The compact layout's header: the app, this device's name and the live status, in one card.
PairingCard {
    id: header

    required property KorvaPairingScreenState pairingState

    implicitHeight: column.implicitHeight + 2 * 18

    ColumnLayout {
        id: column
        anchors { left: parent.left; right: parent.right; top: parent.top; margins: 18 }
        spacing: 14

        RowLayout {
            objectName: "korva_pairing_badge"
            spacing: 14
            Layout.fillWidth: true

            PairingIconTile { size: 46 }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    objectName: "korva_pairing_badge_title"
                    text: header.pairingState.badgeTitle
                    horizontalAlignment: Text.AlignLeft
                    color: KorvaPairingPalette.textPrimary
                    font.pixelSize: 22
                    font.weight: Font.ExtraBold
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Layout.fillWidth: true
                }
                Label {
                    text: header.pairingState.deviceName
                    horizontalAlignment: Text.AlignLeft
                    color: KorvaPairingPalette.textMuted
                    font: KorvaTypography.tabularFigures(14, Font.Medium)
                    elide: Text.ElideRight
                    maximumLineCount: 1
                    Layout.fillWidth: true
                }
            }
        }

        PairingStatusRow {
            pairingState: header.pairingState
            Layout.fillWidth: true
        }
    }
}
