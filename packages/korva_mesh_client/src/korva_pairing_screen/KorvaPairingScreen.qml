import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Ui
import Korva.Mesh

// The screen shown while the satellite is not connected: find the master POS and pair with it, or
// show the demo. Wide, an identity rail beside the connection stage; compact, one scrolling column.
FocusScope {
    id: screen

    required property KorvaSatelliteClient client
    /// Something the host put over the screen (a dialog): its animations rest meanwhile.
    property bool covered: false
    /// Kept free above the stage (the update pill lies in that corner).
    property real stageTopInset: 0
    readonly property alias pairingState: pairingState
    readonly property bool wide: KorvaPairingLayout.isWide(width)
    readonly property real padding: wide ? 32 : 16

    /// Gives the focus to one of the state's focus targets ("pin", "retry", "master", "scan").
    function focusTarget(target) {
        switch (target) {
        case "pin":
            stage.focusPin()
            break
        case "retry":
            stage.focusRetry()
            break
        case "master":
            if (!stage.focusFirstMaster())
                stage.focusScan()
            break
        default:
            stage.focusScan()
        }
    }
    /// True while the user has not moved the focus away from where the screen put it.
    function focusIsUntouched() {
        const current = Window.activeFocusItem
        return !current || current === screen || current === stage.scanButton || !screen.activeFocus
    }

    focus: true
    // On the next turn, once the stage exists. A timer of the screen's own, not Qt.callLater: a call
    // queued that way still runs when the screen was let go within the same turn (the board replacing
    // it at once).
    Component.onCompleted: initialFocusLater.restart()

    Timer {
        id: initialFocusLater
        interval: 0
        onTriggered: screen.focusTarget(pairingState.initialFocusTarget)
    }

    KorvaPairingScreenState {
        id: pairingState
        client: screen.client
        // What it watches to rest the screen's animations: covered, hidden or left alone.
        view: screen
        covered: screen.covered
    }

    Connections {
        target: pairingState
        function onFocusRequested(target) { screen.focusTarget(target) }
        function onFirstMasterFound() {
            if (screen.focusIsUntouched())
                stage.focusFirstMaster()
        }
    }

    Rectangle {
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0.0; color: KorvaPairingPalette.backgroundTop }
            GradientStop { position: 1.0; color: KorvaPairingPalette.backgroundBottom }
        }
    }

    // Compact: a thin accent bar across the top.
    Rectangle {
        id: topBar
        visible: !screen.wide
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: visible ? 4 : 0
        color: KorvaPairingPalette.accent
    }

    Item {
        id: content
        objectName: "korva_pairing_content"
        anchors { top: topBar.bottom; bottom: parent.bottom; horizontalCenter: parent.horizontalCenter }
        width: KorvaPairingLayout.contentWidth(screen.width)

        readonly property real gap: 32
        readonly property real rowWidth: width - 2 * screen.padding
        readonly property real sideWidth: KorvaPairingLayout.sidePanelWidth(rowWidth, gap)
        readonly property real stageWidth: screen.wide ? KorvaPairingLayout.stageWidth(rowWidth, gap) : rowWidth

        Loader {
            objectName: "korva_pairing_rail"
            active: screen.wide
            visible: active
            anchors { left: parent.left; top: parent.top; bottom: parent.bottom; margins: screen.padding }
            width: content.sideWidth
            sourceComponent: Component {
                PairingIdentityRail { pairingState: screen.pairingState }
            }
        }

        Flickable {
            id: stageScroller
            objectName: "korva_pairing_stage"
            // Wide, the stage's own column; the scroll bar sits in the outer padding.
            anchors { right: parent.right; top: parent.top; bottom: parent.bottom }
            width: content.stageWidth + screen.padding * (screen.wide ? 1 : 2)
            contentHeight: stageColumn.implicitHeight + stageColumn.y + screen.padding
            boundsBehavior: Flickable.StopAtBounds
            clip: true
            // Dragging the column puts any on-screen keyboard away.
            onMovementStarted: Qt.inputMethod.hide()
            ScrollBar.vertical: ScrollBar { policy: ScrollBar.AsNeeded }

            ColumnLayout {
                id: stageColumn
                anchors { left: parent.left; leftMargin: screen.wide ? 0 : screen.padding }
                y: Math.max(screen.padding, screen.stageTopInset)
                width: content.stageWidth
                spacing: 16

                Loader {
                    active: !screen.wide
                    visible: active
                    sourceComponent: Component {
                        PairingCompactHeader { pairingState: screen.pairingState }
                    }
                    Layout.fillWidth: true
                    Layout.bottomMargin: 4
                }
                PairingStageContent {
                    id: stage
                    pairingState: screen.pairingState
                    screenWidth: screen.width
                    Layout.fillWidth: true
                }
            }
        }

        // A remote has no wheel: the stage follows the focus below and above the fold.
        KorvaFocusReveal {
            flickable: stageScroller
            margin: 24
            duration: KorvaMotion.duration(180)
        }
    }
}
