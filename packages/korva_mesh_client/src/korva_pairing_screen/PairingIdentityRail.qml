import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Ui
import Korva.Mesh

// The wide layout's side panel: which app this is, what it is doing and who it is on the network.
// The accent shows along the leading edge, following the rounded corners.
Rectangle {
    id: rail

    required property KorvaPairingScreenState pairingState

    radius: 24
    color: KorvaPairingPalette.accent

    Rectangle {
        id: body
        anchors { fill: parent; leftMargin: 5 }
        radius: rail.radius
        color: KorvaPairingPalette.panel
        border.width: 1
        border.color: KorvaPairingPalette.line
    }

    Flickable {
        id: scroller
        anchors.fill: body
        contentHeight: column.height + 2 * column.margin
        boundsBehavior: Flickable.StopAtBounds
        clip: true
        ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

        ColumnLayout {
            id: column

            readonly property real margin: 32

            anchors { left: parent.left; leftMargin: margin }
            y: margin
            width: scroller.width - 2 * margin
            // The identity rows sit at the bottom when there is room.
            height: Math.max(implicitHeight, scroller.height - 2 * margin)
            spacing: 0

            PairingSectionHeading {
                text: "KORVA SUITE · RÉSEAU LOCAL"
                font.pixelSize: 12
                font.letterSpacing: 2.6
                Layout.fillWidth: true
            }

            ColumnLayout {
                objectName: "korva_pairing_badge"
                spacing: 0
                Layout.topMargin: 36
                Layout.fillWidth: true

                PairingIconTile { size: 56 }
                Label {
                    objectName: "korva_pairing_badge_title"
                    text: rail.pairingState.badgeTitle
                    horizontalAlignment: Text.AlignLeft
                    color: KorvaPairingPalette.textPrimary
                    font.pixelSize: 40
                    font.weight: Font.ExtraBold
                    elide: Text.ElideRight
                    Layout.topMargin: 22
                    Layout.fillWidth: true
                }
                PairingBodyText {
                    text: rail.pairingState.badgeSubtitle
                    font.pixelSize: 17
                    lineHeight: 1.3
                    Layout.topMargin: 8
                }
            }

            PairingDivider {
                Layout.topMargin: 32
            }

            PairingStatusRow {
                pairingState: rail.pairingState
                Layout.topMargin: 28
                Layout.fillWidth: true
            }

            Item { Layout.fillHeight: true }

            ColumnLayout {
                spacing: 16
                Layout.topMargin: 32
                Layout.fillWidth: true

                PairingIdentityRow {
                    objectName: "korva_pairing_terminal_row"
                    label: "TERMINAL"
                    value: rail.pairingState.deviceName
                }
                PairingIdentityRow {
                    objectName: "korva_pairing_identifier_row"
                    label: "IDENTIFIANT"
                    value: rail.pairingState.deviceIdShort
                }
                PairingIdentityRow {
                    objectName: "korva_pairing_discovery_row"
                    label: "DÉCOUVERTE UDP"
                    value: rail.pairingState.discoveryPortText
                }
            }
        }
    }
}
