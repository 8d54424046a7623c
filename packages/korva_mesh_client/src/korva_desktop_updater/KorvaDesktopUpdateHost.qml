import QtQuick
import Korva.Mesh

// Wraps the home screen: while the updater has a build to offer, the update pill lies over the top
// end corner of the screen (the top right, the top left in a right-to-left layout) and opens the
// update dialog.
FocusScope {
    id: host

    property KorvaDesktopUpdater updater
    /// How much the window scales the screen (a 4K TV shows the 1080p layout twice as large): the
    /// dialog, in the window's overlay, scales itself by as much.
    property real uiScale: 1
    /// The screen it wraps.
    default property alias content: screenLayer.data
    readonly property alias dialog: dialog
    /// How much of the top end corner the pill covers (0 without it): the screen keeps its own
    /// controls out of it.
    readonly property real coveredTopHeight: pill.visible ? pill.height + 2 * KorvaDesktopUpdateLayout.pillTopMargin : 0
    readonly property real coveredEndWidth: pill.visible ? pill.width + 2 * KorvaDesktopUpdateLayout.pillEndMargin : 0

    FocusScope {
        id: screenLayer
        objectName: "korva_desktop_update_screen_layer"
        anchors.fill: parent
        focus: true
    }

    KorvaDesktopUpdateBanner {
        id: banner
        updater: host.updater
    }

    KorvaDesktopUpdatePill {
        id: pill
        banner: banner
        visible: banner.shown
        anchors.top: parent.top
        anchors.topMargin: KorvaDesktopUpdateLayout.pillTopMargin
        anchors.right: parent.right
        anchors.rightMargin: KorvaDesktopUpdateLayout.pillEndMargin
        onOpenRequested: dialog.open()
        // The pill goes with its close glyph: the focus goes back to the screen.
        onDismissed: screenLayer.forceActiveFocus(Qt.OtherFocusReason)
    }

    KorvaDesktopUpdateDialog {
        id: dialog
        updater: host.updater
        uiScale: host.uiScale
    }
}
