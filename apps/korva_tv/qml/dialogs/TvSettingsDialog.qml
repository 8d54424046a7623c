import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Ui
import Korva.Mesh
import Korva.Tv

// The board's settings over a darkened barrier: the chime, the display mode and the link to the master.
// Every control is a focus stop that a TV remote reaches with the arrows; OK presses it.
Popup {
    id: dialog

    property KorvaSatelliteClient client
    property TvBoardController controller
    readonly property TvSettingsPanel panel: settings

    /// The overlay is not scaled with the window's content: the dialog applies the same scale itself.
    readonly property real uiScale: parent ? TvBoardLayout.uiScale(parent.width, parent.height) : 1
    readonly property real windowWidth: parent ? parent.width / uiScale : 0
    readonly property real windowHeight: parent ? parent.height / uiScale : 0
    readonly property bool compact: settings.isCompactWidth(windowWidth)
    /// A short window: the title bar and the footer tighten to leave the body some room.
    readonly property bool shortWindow: settings.isShortHeight(windowHeight)
    readonly property size maximumSize: settings.panelMaximumSize(windowWidth, windowHeight)
    readonly property color accent: settings.accent
    readonly property real sidePadding: compact ? 16 : 24

    parent: Overlay.overlay
    anchors.centerIn: parent
    width: maximumSize.width
    height: Math.min(maximumSize.height, implicitHeight)
    padding: 0
    scale: uiScale
    // The overlay centres the scaled box already; scaling it about its centre would shift it again.
    transformOrigin: uiScale > 1 ? Popup.TopLeft : Popup.Center
    modal: true
    dim: true
    focus: true
    closePolicy: Popup.CloseOnEscape | Popup.CloseOnPressOutside
    font.family: KorvaFonts.text

    TvSettingsPanel {
        id: settings
        client: dialog.client
        controller: dialog.controller
        onCloseRequested: dialog.close()
    }

    onAboutToShow: {
        settings.isOpen = true
        body.contentY = 0
        audioCard.focus = true
    }
    onOpened: audioCard.forceActiveFocus()
    onClosed: settings.isOpen = false

    enter: Transition {
        ParallelAnimation {
            NumberAnimation { property: "opacity"; from: 0; to: 1; duration: KorvaMotion.duration(180) }
            NumberAnimation {
                property: "scale"; from: 0.96 * dialog.uiScale; to: dialog.uiScale
                duration: KorvaMotion.duration(220); easing.type: Easing.OutCubic
            }
        }
    }
    exit: Transition {
        NumberAnimation { property: "opacity"; to: 0; duration: KorvaMotion.duration(140) }
    }

    Overlay.modal: Rectangle {
        color: Qt.rgba(0.01, 0.02, 0.04, 0.74)
    }

    background: Rectangle {
        objectName: "tv_settings_dialog"
        radius: 24
        color: "#0D131D"
        border.width: 1
        border.color: Qt.rgba(1, 1, 1, 0.09)

        // A thin line of the brand's colour along the top, so the panel reads as the restaurant's.
        Rectangle {
            anchors { top: parent.top; horizontalCenter: parent.horizontalCenter; topMargin: 1 }
            width: parent.width * 0.5
            height: 2
            radius: 1
            gradient: Gradient {
                orientation: Gradient.Horizontal
                GradientStop { position: 0; color: "transparent" }
                GradientStop { position: 0.5; color: dialog.accent }
                GradientStop { position: 1; color: "transparent" }
            }
        }
    }

    contentItem: ColumnLayout {
        spacing: 0
        // Popups live in the window's overlay, outside the mirrored screen: mirror them here.
        LayoutMirroring.enabled: Qt.application.layoutDirection === Qt.RightToLeft
        LayoutMirroring.childrenInherit: true
        Accessible.role: Accessible.Dialog
        Accessible.name: "Paramètres Korva TV"

        Keys.onPressed: (event) => {
            if (event.key === Qt.Key_Back) {
                dialog.close()
                event.accepted = true
            }
        }

        // ---- title bar ----
        RowLayout {
            spacing: 14
            Layout.fillWidth: true
            Layout.leftMargin: dialog.sidePadding
            Layout.rightMargin: dialog.sidePadding
            Layout.topMargin: dialog.shortWindow ? 11 : (dialog.compact ? 14 : 18)
            Layout.bottomMargin: dialog.shortWindow ? 10 : (dialog.compact ? 12 : 14)

            Rectangle {
                implicitWidth: 44
                implicitHeight: 44
                radius: 12
                color: Qt.rgba(dialog.accent.r, dialog.accent.g, dialog.accent.b, 0.14)
                border.width: 1
                border.color: Qt.rgba(dialog.accent.r, dialog.accent.g, dialog.accent.b, 0.35)
                KorvaIcon {
                    anchors.centerIn: parent
                    name: "tv"
                    size: 26
                    color: dialog.accent
                }
            }

            ColumnLayout {
                spacing: 3
                Layout.fillWidth: true
                Label {
                    objectName: "tv_settings_title"
                    text: "Paramètres Korva TV"
                    elide: Text.ElideRight
                    // Set rather than natural, so that every text follows a right-to-left layout.
                    horizontalAlignment: Text.AlignLeft
                    font.pixelSize: dialog.compact ? 20 : 22
                    font.weight: Font.Bold
                    color: "#F8FAFC"
                    Layout.fillWidth: true
                }
                Label {
                    text: "Navigation télécommande (flèches + OK) ou clavier"
                    horizontalAlignment: Text.AlignLeft
                    wrapMode: Text.Wrap
                    maximumLineCount: dialog.shortWindow ? 1 : 2
                    elide: Text.ElideRight
                    font.pixelSize: 13
                    color: "#7C8BA1"
                    Layout.fillWidth: true
                }
            }

            FocusableTvActionButton {
                objectName: "tv_settings_close_btn"
                iconName: "close"
                label: "Fermer"
                accent: dialog.accent
                iconOnly: dialog.compact
                narrow: true
                handler: () => dialog.close()
                Layout.alignment: Qt.AlignTop
            }
        }

        Rectangle {
            implicitHeight: 1
            color: "#1A2333"
            Layout.fillWidth: true
        }

        // ---- body ----
        Flickable {
            id: body
            objectName: "tv_settings_body"

            Layout.fillWidth: true
            Layout.fillHeight: true
            Layout.preferredHeight: contentHeight
            Layout.minimumHeight: Math.min(contentHeight, 64)
            contentWidth: width
            contentHeight: sections.implicitHeight + 2 * sections.y
            clip: true
            boundsBehavior: Flickable.StopAtBounds
            interactive: contentHeight > height

            ScrollBar.vertical: ScrollBar {
                policy: body.contentHeight > body.height ? ScrollBar.AlwaysOn : ScrollBar.AlwaysOff
                padding: 3
                contentItem: Rectangle {
                    implicitWidth: 4
                    radius: 2
                    color: "#334155"
                }
            }

            // A remote has no wheel: the body follows the focus when it moves below or above the fold.
            KorvaFocusReveal {
                flickable: body
                margin: 16
                duration: KorvaMotion.duration(180)
            }

            ColumnLayout {
                id: sections
                x: dialog.sidePadding
                y: 16
                width: body.width - 2 * dialog.sidePadding
                spacing: 10

                TvSettingsSectionTitle {
                    text: "SIGNAL SONORE"
                    accent: dialog.accent
                }

                GridLayout {
                    columns: dialog.compact ? 1 : 2
                    columnSpacing: 12
                    rowSpacing: 10
                    Layout.fillWidth: true

                    FocusableToggleCard {
                        id: audioCard
                        objectName: "tv_settings_audio_toggle"
                        partsName: "tv_settings_audio"
                        settingOn: settings.audioChimeEnabled
                        accent: dialog.accent
                        title: settings.audioTitle
                        subtitle: settings.audioSubtitle
                        handler: () => settings.toggleAudioChime()
                        Layout.fillWidth: true
                    }
                    FocusableTvActionButton {
                        objectName: "tv_settings_test_chime_btn"
                        iconName: "volume_up"
                        label: "Tester"
                        accent: dialog.accent
                        expand: dialog.compact
                        handler: () => settings.testChime()
                        Layout.fillHeight: !dialog.compact
                    }
                }

                // Each on its own row: their titles are long, and read at a glance from across a room.
                ColumnLayout {
                    spacing: 10
                    Layout.fillWidth: true

                    FocusableToggleCard {
                        objectName: "tv_settings_voice_toggle"
                        partsName: "tv_settings_voice"
                        settingOn: settings.voiceCallsEnabled
                        iconOn: "record_voice_over"
                        iconOff: "voice_over_off"
                        accent: dialog.accent
                        title: settings.voiceTitle
                        subtitle: settings.voiceSubtitle
                        handler: () => settings.toggleVoiceCalls()
                        Layout.fillWidth: true
                    }
                    FocusableToggleCard {
                        objectName: "tv_settings_recall_toggle"
                        partsName: "tv_settings_recall"
                        settingOn: settings.recallEnabled
                        iconOn: "notification_important"
                        iconOff: "notifications_paused"
                        accent: dialog.accent
                        title: settings.recallTitle
                        subtitle: settings.recallSubtitle
                        handler: () => settings.toggleRecall()
                        Layout.fillWidth: true
                    }
                }

                TvSettingsSectionTitle {
                    text: "MODE D'AFFICHAGE"
                    accent: dialog.accent
                    Layout.topMargin: 8
                }

                GridLayout {
                    columns: dialog.compact ? 1 : 3
                    columnSpacing: 12
                    rowSpacing: 10
                    Layout.fillWidth: true

                    Repeater {
                        model: [
                            { mode: 0, key: "auto", icon: "auto_awesome_mosaic", label: "Automatique" },
                            { mode: 1, key: "board", icon: "view_column", label: "Tableau seul" },
                            { mode: 2, key: "diaporama", icon: "slideshow", label: "Diaporama" }
                        ]
                        delegate: FocusableModeTile {
                            required property var modelData
                            objectName: "tv_settings_mode_" + modelData.key
                            mode: modelData.mode
                            iconName: modelData.icon
                            label: modelData.label
                            selected: settings.displayMode === modelData.mode
                            accent: dialog.accent
                            horizontal: dialog.compact
                            handler: (mode) => settings.selectMode(mode)
                            Layout.fillWidth: true
                            Layout.preferredWidth: 1
                        }
                    }
                }

                RowLayout {
                    spacing: 8
                    Layout.fillWidth: true
                    KorvaIcon {
                        name: "info"
                        outlined: true
                        size: 18
                        color: "#64748B"
                        Layout.alignment: Qt.AlignTop
                        Layout.topMargin: 1
                    }
                    Label {
                        objectName: "tv_settings_mode_description"
                        text: settings.modeDescription
                        horizontalAlignment: Text.AlignLeft
                        wrapMode: Text.Wrap
                        font.pixelSize: 14
                        color: "#94A3B8"
                        Layout.fillWidth: true
                    }
                }

                TvSettingsSectionTitle {
                    text: "CAISSE PRINCIPALE (LAN)"
                    accent: dialog.accent
                    Layout.topMargin: 8
                }

                TvSettingsMasterCard {
                    objectName: "tv_settings_master_card"
                    panel: settings
                    compact: dialog.compact
                    Layout.fillWidth: true
                }
            }
        }

        Rectangle {
            implicitHeight: 1
            color: "#1A2333"
            Layout.fillWidth: true

            // Fades over the body's edges tell that more lies beyond the fold.
            Rectangle {
                anchors { left: parent.left; right: parent.right; bottom: parent.top }
                height: 28
                visible: body.contentY + body.height < body.contentHeight - 1
                gradient: Gradient {
                    GradientStop { position: 0; color: "transparent" }
                    GradientStop { position: 1; color: "#0D131D" }
                }
            }
            Rectangle {
                anchors { left: parent.left; right: parent.right }
                y: -body.height
                height: 20
                visible: body.contentY > 1
                gradient: Gradient {
                    GradientStop { position: 0; color: "#0D131D" }
                    GradientStop { position: 1; color: "transparent" }
                }
            }
        }

        // ---- footer ----
        GridLayout {
            columns: dialog.compact ? 1 : 2
            columnSpacing: 12
            rowSpacing: dialog.shortWindow ? 8 : 10
            Layout.fillWidth: true
            Layout.margins: dialog.shortWindow ? 10 : (dialog.compact ? 14 : 16)
            Layout.leftMargin: dialog.sidePadding
            Layout.rightMargin: dialog.sidePadding

            FocusableTvActionButton {
                objectName: "tv_settings_refresh_btn"
                iconName: "refresh"
                label: settings.refreshLabel
                accent: dialog.accent
                expand: true
                handler: settings.refreshing ? null : () => settings.handleRefresh()
                Layout.preferredWidth: 1
            }
            FocusableTvActionButton {
                objectName: "tv_settings_disconnect_btn"
                iconName: "link_off"
                label: settings.disconnectLabel
                accent: dialog.accent
                destructive: true
                expand: true
                handler: settings.disconnecting ? null : () => settings.handleDisconnect()
                Layout.preferredWidth: 1
            }
        }
    }
}
