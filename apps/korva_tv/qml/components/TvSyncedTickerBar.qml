import QtQuick
import Korva.Ui
import Korva.Tv

// The band under the stage: one line of welcome or brand text, and the reconnection badge while the
// link to the master is down.
Rectangle {
    id: ticker

    required property tvBoardLayoutMetrics metrics
    required property TvBoardPresenter board

    objectName: "tv_ticker_bar"
    implicitHeight: metrics.tickerHeight
    color: "#0B1119"

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: 1
        color: Qt.rgba(1, 1, 1, 0.06)
    }

    Row {
        id: row
        anchors {
            left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
            leftMargin: ticker.metrics.pageInset; rightMargin: ticker.metrics.pageInset
        }
        spacing: ticker.metrics.isSmallStage ? 8 : 14

        Rectangle {
            id: mark
            anchors.verticalCenter: parent.verticalCenter
            width: 4
            height: ticker.metrics.tickerTextSize * 1.3
            radius: 2
            color: ticker.board.brandAccent
        }
        Text {
            objectName: "tv_ticker_text"
            anchors.verticalCenter: parent.verticalCenter
            width: row.width - mark.width - row.spacing - (badge.visible ? badge.width + row.spacing : 0)
            text: ticker.board.tickerMessage
            // Explicit, so that a mirrored layout puts the text against its leading edge.
            horizontalAlignment: Text.AlignLeft
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: KorvaFonts.text
            font.weight: Font.Medium
            font.pixelSize: ticker.metrics.tickerTextSize
            color: "#CBD5E1"
        }
        StatusChip {
            id: badge
            objectName: "tv_ticker_reconnecting_badge"
            visible: !ticker.board.isConnected
            anchors.verticalCenter: parent.verticalCenter
            height: Math.min(implicitHeight, ticker.height - 8)
            maximumWidth: TvBoardLayout.reconnectBadgeMaxWidth(ticker.metrics.width)
            iconName: "sync"
            text: TvBoardLayout.reconnectBadgeText(ticker.metrics.width, ticker.board.silentSeconds)
            textSize: ticker.metrics.tickerTextSize * 0.85
            ink: "#1F1300"
            color: TvBoardLayout.preparingAmber
        }
    }
}
