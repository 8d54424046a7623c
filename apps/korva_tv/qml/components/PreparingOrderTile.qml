import QtQuick
import Korva.Ui
import Korva.Tv

// One ticket in preparation: its number large, its channel under it when the tile is tall enough.
Rectangle {
    id: tile

    required property tvBoardLayoutMetrics metrics
    required property string orderNumber
    required property string channelBadge

    readonly property bool showsBadge: TvBoardLayout.preparingTileShowsBadge(height) && channelBadge.length > 0

    radius: metrics.isSmallStage ? 8 : 12
    color: "#151D29"
    border.width: 1
    border.color: Qt.rgba(245 / 255, 158 / 255, 11 / 255, 0.18)
    clip: true

    // The fill between the rounded corners as a plain opaque rectangle: what lies under it is skipped
    // by the software scene graph.
    Rectangle {
        x: tile.radius
        y: tile.border.width + 1
        width: tile.width - 2 * tile.radius
        height: tile.height - 2 * y
        color: tile.color
    }

    Rectangle {
        anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
        width: tile.metrics.isSmallStage ? 4 : 5
        color: TvBoardLayout.preparingAmber
    }

    Column {
        anchors {
            left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
            leftMargin: tile.metrics.isSmallStage ? 10 : 16; rightMargin: tile.metrics.isSmallStage ? 8 : 12
        }
        spacing: 2

        BoardNumberText {
            objectName: "tv_preparing_tile_number"
            width: parent.width
            height: Math.min(tile.height - 8, tile.metrics.preparingNumberSize * 1.15)
            maximumSize: tile.metrics.preparingNumberSize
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
            font.pixelSize: Math.max(11, tile.metrics.preparingNumberSize * 0.22)
            font.letterSpacing: 1.2
            font.capitalization: Font.AllUppercase
            color: "#94A3B8"
        }
    }
}
