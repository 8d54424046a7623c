import QtQuick
import Korva.Ui
import Korva.Tv

// What a column shows with no order: an icon tile over a title and a hint, scrollable when cramped.
Flickable {
    id: empty

    required property tvBoardLayoutMetrics metrics
    property string iconName
    property bool iconOutlined: false
    property color accent: TvBoardLayout.readyGreen
    property string title
    property string hint

    // Smaller in a short body, so that the texts stay in view.
    readonly property real tileSide: Math.max(32, Math.min(metrics.isSmallStage ? 52 : (metrics.isCompact ? 68 : 88),
                                                           height * 0.3))

    contentWidth: width
    contentHeight: Math.max(height, content.implicitHeight + 2 * metrics.columnInset)
    boundsBehavior: Flickable.StopAtBounds
    clip: true

    Column {
        id: content
        width: Math.min(empty.width - 2 * empty.metrics.columnInset, 560)
        anchors.horizontalCenter: parent.horizontalCenter
        y: Math.max(empty.metrics.columnInset, (empty.height - implicitHeight) / 2)
        spacing: empty.metrics.isSmallStage ? 8 : 14

        Rectangle {
            anchors.horizontalCenter: parent.horizontalCenter
            width: empty.tileSide
            height: empty.tileSide
            radius: empty.tileSide * 0.26
            color: Qt.rgba(empty.accent.r, empty.accent.g, empty.accent.b, 0.12)
            border.width: 1
            border.color: Qt.rgba(empty.accent.r, empty.accent.g, empty.accent.b, 0.35)
            KorvaIcon {
                anchors.centerIn: parent
                name: empty.iconName
                outlined: empty.iconOutlined
                size: empty.tileSide * 0.52
                color: empty.accent
            }
        }
        Text {
            width: parent.width
            text: empty.title
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.family: KorvaFonts.text
            font.weight: Font.Bold
            font.pixelSize: empty.metrics.columnTitleSize * 1.1
            color: "#F8FAFC"
        }
        Text {
            width: parent.width
            text: empty.hint
            horizontalAlignment: Text.AlignHCenter
            wrapMode: Text.WordWrap
            font.family: KorvaFonts.text
            font.pixelSize: Math.max(12, empty.metrics.columnTitleSize * 0.72)
            color: "#94A3B8"
            lineHeight: 1.15
        }
    }
}
