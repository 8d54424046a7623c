import QtQuick
import Korva.Ui
import Korva.Tv

// The quiet-period stage: the restaurant's promotional slideshow in a rounded frame.
Item {
    id: stage

    required property tvBoardLayoutMetrics metrics
    required property TvBoardPresenter board
    /// The satellite client: resolves the slides' media to cached files.
    property QtObject mediaResolver: null

    objectName: "tv_idle_diaporama_stage"

    KioskDiaporamaPlayer {
        objectName: "tv_idle_diaporama_player"
        anchors {
            fill: parent
            leftMargin: stage.metrics.pageInset; rightMargin: stage.metrics.pageInset
            topMargin: stage.metrics.idleStageVerticalInset; bottomMargin: stage.metrics.idleStageVerticalInset
        }
        deck: stage.board.idleDeck
        resolver: stage.mediaResolver
        compact: stage.metrics.isSmallStage
        borderRadius: TvBoardLayout.idleStageBorderRadius
        backgroundColor: TvAppTheme.scaffoldBackground
        paddingLeft: stage.metrics.idlePaddingLeft
        paddingTop: stage.metrics.idlePaddingTop
        paddingRight: stage.metrics.idlePaddingRight
        paddingBottom: stage.metrics.idlePaddingBottom
    }
}
