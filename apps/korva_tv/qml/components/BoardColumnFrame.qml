import QtQuick
import Korva.Ui
import Korva.Tv

// A board column: a rounded panel with its header band (stripe, icon, title, page, count) over its body.
Rectangle {
    id: frame

    required property tvBoardLayoutMetrics metrics
    property color accent: TvBoardLayout.readyGreen
    property string iconName
    property string title
    property int count: 0
    property bool solidCount: false
    property string countObjectName
    // "2/3" while the column's grid pages; empty (and nothing shown) when its orders all fit.
    property string pageIndicator
    property string pageIndicatorObjectName
    property color bandColor: "#121A25"
    default property alias body: bodyArea.data
    readonly property alias bodyItem: bodyArea

    radius: metrics.isSmallStage ? 12 : (metrics.isCompact ? 16 : 20)
    clip: true
    border.width: 1

    // The fill between the rounded corners, as a plain opaque rectangle of the same colour: the
    // software scene graph then skips what lies under it (a rounded rectangle never hides anything).
    Rectangle {
        x: frame.radius
        y: frame.border.width + 1
        width: frame.width - 2 * frame.radius
        height: frame.height - 2 * y
        color: frame.color
    }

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
                       - (pageLabel.visible ? pageLabel.width + bandRow.spacing : 0)
                anchors.verticalCenter: parent.verticalCenter
                text: frame.title
                // Explicit, so that a mirrored layout puts the text against its leading edge.
                horizontalAlignment: Text.AlignLeft
                font.family: KorvaFonts.text
                font.weight: Font.ExtraBold
                font.pixelSize: frame.metrics.columnTitleSize
                font.letterSpacing: frame.metrics.columnTitleSize * 0.08
                // A narrow band that also shows the page indicator: a slightly smaller title rather
                // than a cut one; elided only below 80 %.
                fontSizeMode: Text.HorizontalFit
                minimumPixelSize: Math.floor(frame.metrics.columnTitleSize * 0.8)
                color: "#F8FAFC"
                elide: Text.ElideRight
                maximumLineCount: 1
            }
            Text {
                id: pageLabel
                objectName: frame.pageIndicatorObjectName
                visible: frame.pageIndicator.length > 0
                anchors.verticalCenter: parent.verticalCenter
                text: frame.pageIndicator
                font: KorvaTypography.tabularFigures(frame.metrics.columnTitleSize * 0.85, Font.Bold)
                color: "#94A3B8"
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
