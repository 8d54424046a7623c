import QtQuick
import QtQuick.Controls
import Korva.Ui
import Korva.Mesh

// The update pill: a green dot and the new version on a dark pill. Tapping it, or OK on it, asks for
// the update dialog; an optional update adds a close glyph, a focus stop of its own, that hides the
// pill for that build.
FocusScope {
    id: pill

    required property KorvaDesktopUpdateBanner banner
    readonly property color tone: KorvaPairingPalette.connected

    signal openRequested()
    signal dismissed()

    objectName: "korva_desktop_update_banner"
    implicitWidth: openButton.implicitWidth
    implicitHeight: 36

    KorvaRectangularGlow {
        anchors.fill: parent
        anchors.topMargin: 2
        anchors.bottomMargin: -2
        glowRadius: 8
        cornerRadius: height / 2 + glowRadius
        color: Qt.rgba(0, 0, 0, 0.35)
    }

    PairingFocusableButton {
        id: openButton
        objectName: "korva_desktop_update_pill"
        anchors.fill: parent
        implicitWidth: implicitContentWidth + leftPadding + rightPadding
        padding: 0
        // Room at the end for the close glyph laid over the pill; a control's padding is not mirrored.
        readonly property real startPadding: 12
        readonly property real endPadding: dismissButton.visible ? dismissButton.width + 8 : 14
        leftPadding: mirrored ? endPadding : startPadding
        rightPadding: mirrored ? startPadding : endPadding
        text: pill.banner.label
        Accessible.role: Accessible.Button
        Accessible.name: pill.banner.label

        onClicked: pill.openRequested()

        background: KorvaPill {
            color: openButton.down ? KorvaPairingPalette.cardRaised : KorvaPairingPalette.card
            borderWidth: openButton.activeFocus ? 2 : 1
            borderColor: openButton.activeFocus ? pill.tone
                       : openButton.hovered ? Qt.rgba(pill.tone.r, pill.tone.g, pill.tone.b, 0.5)
                       : KorvaPairingPalette.line
        }

        contentItem: Row {
            spacing: 8
            Rectangle {
                anchors.verticalCenter: parent.verticalCenter
                width: 8
                height: 8
                radius: 4
                color: pill.tone
            }
            Label {
                anchors.verticalCenter: parent.verticalCenter
                text: pill.banner.label
                font.family: KorvaFonts.text
                font.pixelSize: 14
                font.weight: Font.DemiBold
                color: KorvaPairingPalette.textPrimary
            }
        }
    }

    PairingFocusableButton {
        id: dismissButton
        objectName: "korva_desktop_update_dismiss"
        visible: pill.banner.dismissible
        anchors.right: parent.right
        anchors.rightMargin: 4
        anchors.verticalCenter: parent.verticalCenter
        width: 28
        height: 28
        padding: 0
        text: "Masquer"
        Accessible.role: Accessible.Button
        Accessible.name: text

        onClicked: {
            pill.banner.dismiss()
            pill.dismissed()
        }

        background: Rectangle {
            radius: width / 2
            color: dismissButton.activeFocus || dismissButton.down
                   ? Qt.rgba(pill.tone.r, pill.tone.g, pill.tone.b, 0.22)
                   : dismissButton.hovered ? KorvaPairingPalette.cardRaised : "transparent"
            border.width: dismissButton.activeFocus ? 2 : 0
            border.color: pill.tone
        }
        contentItem: KorvaIcon {
            name: "close"
            size: 16
            color: dismissButton.activeFocus ? KorvaPairingPalette.textPrimary : KorvaPairingPalette.textSecondary
        }
    }
}
