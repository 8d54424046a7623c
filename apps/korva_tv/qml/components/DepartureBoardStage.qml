import QtQuick
import Korva.Tv

// The two order columns: side by side from 720 wide (preparing first), stacked below (ready on top).
Item {
    id: stage

    required property tvBoardLayoutMetrics metrics
    required property TvBoardPresenter board

    readonly property rect preparingRect: metrics.preparingColumnRect(Qt.size(width, height))
    readonly property rect readyRect: metrics.readyColumnRect(Qt.size(width, height))

    objectName: "tv_departure_board_stage"

    // Mirrored by hand: these are computed positions, not anchors.
    TvPreparingColumn {
        x: stage.LayoutMirroring.enabled ? stage.width - stage.preparingRect.x - width : stage.preparingRect.x
        y: stage.preparingRect.y
        width: stage.preparingRect.width
        height: stage.preparingRect.height
        metrics: stage.metrics
        orders: stage.board.preparingModel
    }
    TvReadyColumn {
        x: stage.LayoutMirroring.enabled ? stage.width - stage.readyRect.x - width : stage.readyRect.x
        y: stage.readyRect.y
        width: stage.readyRect.width
        height: stage.readyRect.height
        metrics: stage.metrics
        board: stage.board
    }
}
