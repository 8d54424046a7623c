import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Ui
import Korva.Mesh

// A master found on the LAN. Activating it connects (or asks for the code first); highlighted (focused
// or hovered) it lifts its surface and fills its chip.
PairingFocusableButton {
    id: card

    // One row of the masters model: its key is the address shown, "ip:port".
    required property string key
    required property string storeName
    required property bool pairingCodeRequired
    readonly property string address: key
    property color accent: KorvaPairingPalette.accent
    property bool busy: false
    property bool compact: false

    // A disabled card keeps no highlight, even under a pointer that was already there.
    readonly property bool highlighted: enabled && (activeFocus || hovered)
    readonly property color chipInk: highlighted ? KorvaColorUtils.contrastInkOn(accent) : accent

    enabled: !busy
    opacity: enabled ? 1 : 0.55
    text: storeName
    padding: compact ? 12 : 16
    // Its layout gives it the width; a fixed hint keeps the compact form (chosen from the width) out of it.
    implicitWidth: 480
    implicitHeight: Math.max(72, implicitContentHeight + topPadding + bottomPadding)

    Accessible.role: Accessible.Button
    Accessible.name: storeName + ", " + address

    background: Rectangle {
        radius: 16
        color: card.highlighted ? KorvaPairingPalette.cardRaised : KorvaPairingPalette.card
        border.width: card.activeFocus ? 3 : 1
        border.color: card.activeFocus ? card.accent
                    : card.highlighted ? Qt.rgba(card.accent.r, card.accent.g, card.accent.b, 0.5)
                    : KorvaPairingPalette.line
        Behavior on color { ColorAnimation { duration: KorvaMotion.duration(200) } }
        Behavior on border.color { ColorAnimation { duration: KorvaMotion.duration(120) } }
    }

    contentItem: RowLayout {
        spacing: card.compact ? 12 : 16

        PairingIconTile {
            objectName: "korva_master_card_icon"
            iconName: card.pairingCodeRequired ? "lock" : "point_of_sale"
            tone: card.accent
            size: card.compact ? 40 : 48
            Layout.alignment: Qt.AlignVCenter
        }

        ColumnLayout {
            spacing: 3
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            Label {
                text: card.storeName
                horizontalAlignment: Text.AlignLeft
                color: KorvaPairingPalette.textPrimary
                font.pixelSize: card.compact ? 16 : 18
                font.weight: Font.ExtraBold
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
            Label {
                text: card.address
                horizontalAlignment: Text.AlignLeft
                color: KorvaPairingPalette.textSecondary
                font: KorvaTypography.tabularFigures(card.compact ? 13 : 15, Font.Medium)
                elide: Text.ElideRight
                maximumLineCount: 1
                Layout.fillWidth: true
            }
        }

        Rectangle {
            id: chip
            objectName: "korva_master_card_chip"
            readonly property bool filled: card.highlighted

            implicitWidth: card.compact ? 44 : Math.min(140, chipRow.implicitWidth + 32)
            implicitHeight: 44
            radius: 12
            color: filled ? card.accent : Qt.rgba(card.accent.r, card.accent.g, card.accent.b, 0.16)
            Behavior on color { ColorAnimation { duration: KorvaMotion.duration(120) } }
            Layout.alignment: Qt.AlignVCenter

            Accessible.role: Accessible.Button
            Accessible.name: "Connecter"
            ToolTip.text: "Connecter"
            // On hover only: a remote's focus already says what OK does, and a bubble would cover the row above.
            ToolTip.visible: card.compact && card.hovered
            ToolTip.delay: 500

            RowLayout {
                id: chipRow
                anchors.centerIn: parent
                width: Math.min(implicitWidth, chip.width - 16)
                spacing: 6
                Label {
                    visible: !card.compact
                    text: "Connecter"
                    horizontalAlignment: Text.AlignLeft
                    color: card.chipInk
                    font.pixelSize: 15
                    font.weight: Font.Bold
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                KorvaIcon {
                    // Points the way of reading.
                    name: card.LayoutMirroring.enabled ? "arrow_back" : "arrow_forward"
                    size: 20
                    color: card.chipInk
                }
            }
        }
    }
}
