import QtQuick
import Korva.Ui
import Korva.Tv

// A ready ticket other than the spotlight one.
Rectangle {
    id: tile

    required property tvBoardLayoutMetrics metrics
    required property string orderNumber
    required property string channelBadge

    readonly property bool showsBadge: TvBoardLayout.readyTileShowsBadge(height) && channelBadge.length > 0

    radius: metrics.isSmallStage ? 10 : 14
    color: "#0B2219"
    border.width: metrics.isSmallStage ? 1.5 : 2
    border.color: Qt.rgba(16 / 255, 185 / 255, 129 / 255, 0.55)
    clip: true

    Column {
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 10 }
        spacing: 2

        BoardNumberText {
            width: parent.width
            height: Math.min(tile.height - 8, tile.metrics.readyNumberSize * 1.15)
            maximumSize: tile.metrics.readyNumberSize
            text: tile.orderNumber
        }
        Text {
            visible: tile.showsBadge
            width: parent.width
            text: tile.channelBadge
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: KorvaFonts.text
            font.weight: Font.Bold
            font.pixelSize: Math.max(11, tile.metrics.readyNumberSize * 0.2)
            font.letterSpacing: 1.4
            font.capitalization: Font.SmallCaps
            color: TvBoardLayout.readyGreen
        }
    }
}
