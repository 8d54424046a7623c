import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Ui
import Korva.Mesh

// The available update over a darkened barrier: the new version, its changelog, and the install that
// downloads, verifies and restarts. Its focus stops, "Plus tard" and the install button, are reached
// with the arrows; OK presses. An optional update's dialog closes with Back, Escape or a tap outside;
// a mandatory one's only by installing.
Popup {
    id: dialog

    property alias updater: dialogState.updater
    readonly property alias updateState: dialogState
    readonly property color tone: KorvaPairingPalette.connected

    /// The overlay is not scaled with the window's content: the dialog applies the screen's scale itself.
    property real uiScale: 1

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: KorvaDesktopUpdateLayout.dialogWidth(parent ? parent.width / uiScale : 0)
    height: Math.min(implicitHeight, KorvaDesktopUpdateLayout.dialogMaximumHeight(parent ? parent.height / uiScale : 0))
    scale: uiScale
    // The overlay centres the scaled box already; scaling it about its centre would shift it again.
    transformOrigin: uiScale > 1 ? Popup.TopLeft : Popup.Center
    padding: 24
    modal: true
    dim: true
    focus: true
    closePolicy: dialogState.dismissible ? Popup.CloseOnEscape | Popup.CloseOnPressOutside : Popup.NoAutoClose
    font.family: KorvaFonts.text

    KorvaDesktopUpdateDialogState {
        id: dialogState
    }

    onAboutToShow: dialogState.open = true
    onOpened: installButton.forceActiveFocus(Qt.OtherFocusReason)
    onAboutToHide: dialogState.open = false

    enter: Transition {
        NumberAnimation { property: "opacity"; from: 0; to: 1; duration: KorvaMotion.duration(160) }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; to: 0; duration: KorvaMotion.duration(120) }
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0.01, 0.02, 0.04, 0.74)
    }

    background: Rectangle {
        objectName: "korva_desktop_update_dialog"
        radius: 20
        color: KorvaPairingPalette.panel
        border.width: 1
        border.color: KorvaPairingPalette.line
    }

    contentItem: ColumnLayout {
        spacing: 16
        visible: dialogState.hasUpdate
        // Popups live in the window's overlay, outside the mirrored screen: mirror them here.
        LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
        LayoutMirroring.childrenInherit: true
        Accessible.role: Accessible.Dialog
        Accessible.name: dialogState.headerTitle

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Back && dialogState.dismissible) {
                dialog.close()
                event.accepted = true
            }
        }

        RowLayout {
            spacing: 14
            Layout.fillWidth: true

            PairingIconTile {
                iconName: "system_update"
                tone: dialog.tone
                size: 44
                Layout.alignment: Qt.AlignTop
            }
            ColumnLayout {
                spacing: 2
                Layout.fillWidth: true
                Label {
                    objectName: "korva_desktop_update_version"
                    text: dialogState.headerTitle
                    // Set rather than natural, so that every text follows a right-to-left layout.
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    font.pixelSize: 20
                    font.weight: Font.Bold
                    color: KorvaPairingPalette.textPrimary
                    Layout.fillWidth: true
                }
                Label {
                    objectName: "korva_desktop_update_current_version"
                    text: dialogState.currentVersionLine
                    horizontalAlignment: Text.AlignLeft
                    elide: Text.ElideRight
                    font: KorvaTypography.tabularFigures(13, Font.Normal)
                    color: KorvaPairingPalette.textSecondary
                    Layout.fillWidth: true
                }
            }
        }

        Label {
            objectName: "korva_desktop_update_title"
            text: dialogState.title
            horizontalAlignment: Text.AlignLeft
            wrapMode: Text.Wrap
            maximumLineCount: 3
            elide: Text.ElideRight
            font.pixelSize: 16
            font.weight: Font.DemiBold
            color: KorvaPairingPalette.textPrimary
            Layout.fillWidth: true
        }

        ListView {
            id: changelog
            objectName: "korva_desktop_update_changelog"
            visible: count > 0
            model: dialogState.changelog
            spacing: 8
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height
            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: Math.min(contentHeight, KorvaDesktopUpdateLayout.changelogMaximumHeight)
            Layout.maximumHeight: KorvaDesktopUpdateLayout.changelogMaximumHeight
            Layout.minimumHeight: Math.min(contentHeight, 40)

            ScrollBar.vertical: ScrollBar {
                policy: changelog.interactive ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                padding: 2
                contentItem: Rectangle {
                    implicitWidth: 4
                    radius: 2
                    color: KorvaPairingPalette.line
                }
            }

            delegate: RowLayout {
                required property string modelData
                width: ListView.view.width - 12
                spacing: 10
                Rectangle {
                    width: 6
                    height: 6
                    radius: 3
                    color: dialog.tone
                    // On the first line's middle.
                    Layout.alignment: Qt.AlignTop
                    Layout.topMargin: 7
                }
                Label {
                    text: modelData
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    font.pixelSize: 14
                    color: KorvaPairingPalette.textSecondary
                    Layout.fillWidth: true
                }
            }
        }

        ColumnLayout {
            visible: dialogState.installing || dialogState.statusText.length > 0
            spacing: 8
            Layout.fillWidth: true

            KorvaDesktopUpdateProgressBar {
                objectName: "korva_desktop_update_progress"
                visible: dialogState.installing
                value: dialogState.progress
                indeterminate: dialogState.indeterminate
                tone: dialog.tone
                Layout.fillWidth: true
            }
            Label {
                objectName: "korva_desktop_update_status"
                visible: text.length > 0
                text: dialogState.statusText
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                font.pixelSize: 13
                color: dialogState.statusColor
                Layout.fillWidth: true
            }
        }

        // Aligned to the end: laid out from the end, the install button first.
        Flow {
            spacing: 10
            layoutDirection: Qt.RightToLeft
            Layout.fillWidth: true

            PairingButton {
                id: installButton
                objectName: "korva_desktop_update_install_btn"
                kind: "filled"
                tone: dialog.tone
                iconName: "restart_alt"
                label: dialogState.installLabel
                running: dialogState.installing
                enabled: !dialogState.installing
                minimumHeight: KorvaDesktopUpdateLayout.installButtonHeight
                onClicked: dialogState.install()
            }
            PairingButton {
                objectName: "korva_desktop_update_later_btn"
                visible: dialogState.showLater
                kind: "text"
                tone: dialog.tone
                label: dialogState.laterLabel
                onClicked: dialog.close()
            }
        }
    }
}
