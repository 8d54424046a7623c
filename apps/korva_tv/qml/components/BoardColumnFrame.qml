import QtQuick
import Korva.Ui
import Korva.Tv

// A board column: a rounded panel with its header band (stripe, icon, title, count) over its body.
Rectangle {
    id: frame

    required property tvBoardLayoutMetrics metrics
    property color accent: TvBoardLayout.readyGreen
    property string iconName
    property string title
    property int count: 0
    property bool solidCount: false
    property string countObjectName
    property color bandColor: "#121A25"
    default property alias body: bodyArea.data
    readonly property alias bodyItem: bodyArea

    radius: metrics.isSmallStage ? 12 : (metrics.isCompact ? 16 : 20)
    clip: true
    border.width: 1

    Rectangle {
        id: band
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: frame.metrics.columnHeaderHeight
        color: frame.bandColor

        Rectangle {
            anchors { left: parent.left; top: parent.top; bottom: parent.bottom }
            width: frame.metrics.isSmallStage ? 4 : 6
            color: frame.accent
        }

        Row {
            id: bandRow
            anchors {
                left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter
                leftMargin: frame.metrics.columnInset + 4; rightMargin: frame.metrics.columnInset
            }
            spacing: Math.round(frame.metrics.columnTitleSize * 0.6)

            KorvaIcon {
                id: bandIcon
                name: frame.iconName
                size: frame.metrics.columnTitleSize * 1.45
                color: frame.accent
                anchors.verticalCenter: parent.verticalCenter
            }
            Text {
                width: bandRow.width - bandIcon.width - countBadge.width - 2 * bandRow.spacing
                anchors.verticalCenter: parent.verticalCenter
                text: frame.title
                // Explicit, so that a mirrored layout puts the text against its leading edge.
                horizontalAlignment: Text.AlignLeft
                font.family: KorvaFonts.text
                font.weight: Font.ExtraBold
                font.pixelSize: frame.metrics.columnTitleSize
                font.letterSpacing: frame.metrics.columnTitleSize * 0.08
                color: "#F8FAFC"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            CountBadge {
                id: countBadge
                objectName: frame.countObjectName
                anchors.verticalCenter: parent.verticalCenter
                count: frame.count
                accent: frame.accent
                solid: frame.solidCount
                textSize: frame.metrics.columnTitleSize * 0.95
            }
        }
    }

    Item {
        id: bodyArea
        anchors { left: parent.left; right: parent.right; top: band.bottom; bottom: parent.bottom }
    }
}
