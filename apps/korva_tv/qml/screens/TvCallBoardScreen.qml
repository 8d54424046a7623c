import QtQuick
import QtQuick.Controls
import Korva.Ui
import Korva.Mesh
import Korva.Tv

// The board while connected: header, stage (departure board or idle slideshow) and ticker.
FocusScope {
    id: screen

    required property KorvaSatelliteClient client
    required property TvBoardController controller
    readonly property tvBoardLayoutMetrics metrics: TvBoardLayout.metrics(width, height)
    readonly property alias presenter: presenter
    readonly property alias settingsDialog: settingsDialog
    /// Kept free at the end of the header for what lies over the screen there (the update pill).
    property real headerEndInset: 0

    function openSettingsDialog() {
        if (!settingsDialog.opened && !settingsDialog.visible)
            settingsDialog.open()
    }

    focus: true
    Component.onDestruction: controller.dispose()

    TvBoardPresenter {
        id: presenter
        controller: screen.controller
    }

    Rectangle {
        anchors.fill: parent
        color: TvAppTheme.scaffoldBackground
    }

    TvBurnInGuard {
        id: burnIn
        objectName: "tv_burn_in_guard"
        enabled: screen.controller ? screen.controller.burnInProtection : false
        reducedMotion: KorvaMotion.reduced
        spotlightActive: presenter.liveSpotlight
        boardRevision: presenter.boardRevision
    }

    FocusScope {
        id: boardFocus
        objectName: "tv_board_focus"
        anchors.fill: parent
        focus: true
        transform: Translate { x: burnIn.offsetX; y: burnIn.offsetY }

        Keys.onPressed: (event) => {
            switch (TvBoardKeys.intentFor(event.key, event.modifiers)) {
            case TvBoardKeys.OpenSettings:
                screen.openSettingsDialog()
                event.accepted = true
                break
            case TvBoardKeys.Refresh:
                presenter.refreshSnapshot()
                event.accepted = true
                break
            default:
                event.accepted = false
            }
        }

        TvEditorialHeader {
            id: header
            objectName: "tv_editorial_header"
            anchors { left: parent.left; right: parent.right; top: parent.top }
            height: screen.metrics.headerHeight
            opacity: burnIn.staticOpacity
            metrics: screen.metrics
            board: presenter
            mediaResolver: screen.client
            endInset: screen.headerEndInset
            onOpenSettings: screen.openSettingsDialog()
        }

        KeyedCrossSwitch {
            id: stageSwitch
            objectName: "tv_stage_switch"
            anchors { left: parent.left; right: parent.right; top: header.bottom; bottom: ticker.top }
            key: presenter.showsDiaporama ? "tv_idle_diaporama_stage" : "tv_departure_board_stage"
            sourceComponent: presenter.showsDiaporama ? idleStage : departureStage
            duration: KorvaMotion.duration(TvBoardLayout.stageCrossFadeMs)
            enterEasing: Easing.OutCubic
            exitEasing: Easing.InCubic
        }

        TvSyncedTickerBar {
            id: ticker
            objectName: "tv_ticker_bar"
            anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
            height: screen.metrics.tickerHeight
            opacity: burnIn.staticOpacity
            metrics: screen.metrics
            board: presenter
        }
    }

    Component {
        id: departureStage
        DepartureBoardStage { metrics: screen.metrics; board: presenter }
    }
    Component {
        id: idleStage
        IdleDiaporamaStage { metrics: screen.metrics; board: presenter; mediaResolver: screen.client }
    }

    TvSettingsDialog {
        id: settingsDialog
        client: screen.client
        controller: screen.controller
        onClosed: boardFocus.forceActiveFocus()
    }
}
