import QtQuick
import Korva.Ui
import Korva.Tv

// The quiet-period stage: the first promotional slide's gradient and title, framed.
Item {
    id: stage

    required property tvBoardLayoutMetrics metrics
    required property TvBoardPresenter board

    objectName: "tv_idle_diaporama_stage"

    Rectangle {
        id: frame
        anchors {
            fill: parent
            leftMargin: stage.metrics.pageInset; rightMargin: stage.metrics.pageInset
            topMargin: stage.metrics.idleStageVerticalInset; bottomMargin: stage.metrics.idleStageVerticalInset
        }
        radius: TvBoardLayout.idleStageBorderRadius
        clip: true
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: stage.board.idleGradientStart }
            GradientStop { position: 1; color: stage.board.idleGradientEnd }
        }

        Item {
            objectName: "tv_idle_diaporama_player"
            anchors {
                fill: parent
                leftMargin: stage.metrics.idlePaddingLeft; rightMargin: stage.metrics.idlePaddingRight
                topMargin: stage.metrics.idlePaddingTop; bottomMargin: stage.metrics.idlePaddingBottom
            }

            Column {
                anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter }
                spacing: stage.metrics.isSmallStage ? 8 : 18

                Text {
                    width: parent.width
                    text: stage.board.idleSlideTitle
                    wrapMode: Text.WordWrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    font.family: KorvaFonts.text
                    font.weight: Font.Black
                    font.pixelSize: stage.metrics.isSmallStage ? 30 : (stage.metrics.isCompact ? 54 : 78)
                    color: "#FFFFFF"
                }
                Text {
                    visible: text.length > 0
                    width: parent.width
                    text: stage.board.idleSlideSubtitle
                    wrapMode: Text.WordWrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                    font.family: KorvaFonts.text
                    font.weight: Font.Medium
                    font.pixelSize: stage.metrics.isSmallStage ? 15 : (stage.metrics.isCompact ? 22 : 30)
                    color: Qt.rgba(1, 1, 1, 0.85)
                }
            }
        }
    }
}
