import QtQuick
import Korva.Ui
import Korva.Tv

// A ready ticket other than the spotlight one.
Rectangle {
    id: tile

    required property tvBoardLayoutMetrics metrics
    required property string orderNumber
    required property string channelBadge
    /// Turned ready a moment ago: a dot stays while it is new.
    property bool recentlyReady: false
    /// The border pulses once when the tile shows, the first time only.
    property bool pulsesOnShow: false
    /// Left uncollected and called again.
    property bool recalled: false

    signal pulseShown()

    readonly property bool showsBadge: TvBoardLayout.readyTileShowsBadge(height) && channelBadge.length > 0
    readonly property real restingBorder: metrics.isSmallStage ? 1.5 : 2
    /// 0 at rest, 1 at the height of the pulse.
    property real pulse: 0

    radius: metrics.isSmallStage ? 10 : 14
    color: "#0B2219"
    border.width: restingBorder + pulse * restingBorder
    border.color: Qt.tint(Qt.rgba(16 / 255, 185 / 255, 129 / 255, 0.55), Qt.rgba(52 / 255, 211 / 255, 153 / 255, pulse))
    clip: true

    function pulseOnce() {
        if (!pulsesOnShow)
            return
        newPulse.restart()
        pulseShown()
    }
    // On the next turn: a cell given another row takes its values one by one, and the pulse must be
    // told for the order the tile shows once they have all landed. A timer of the tile's own, not
    // Qt.callLater: a call queued that way still ran after the view had let go of the tile within the
    // same turn (a busy counter while the pages turn), and crashed the application.
    onPulsesOnShowChanged: if (pulsesOnShow) pulseLater.restart()
    Component.onCompleted: if (pulsesOnShow) pulseLater.restart()

    Timer {
        id: pulseLater
        interval: 0
        onTriggered: tile.pulseOnce()
    }

    // The fill between the rounded corners (and inside the widest pulse) as a plain opaque rectangle:
    // what lies under it is skipped by the software scene graph.
    Rectangle {
        x: tile.radius
        y: 2 * tile.restingBorder + 1
        width: tile.width - 2 * tile.radius
        height: tile.height - 2 * y
        color: tile.color
    }

    SequentialAnimation {
        id: newPulse
        objectName: "tv_ready_tile_pulse"
        // Under reduced motion the dot alone says it.
        NumberAnimation {
            target: tile; property: "pulse"; from: 0; to: 1
            duration: KorvaMotion.duration(TvBoardLayout.newMarkPulseMs / 2); easing.type: Easing.OutCubic
        }
        NumberAnimation {
            target: tile; property: "pulse"; to: 0
            duration: KorvaMotion.duration(TvBoardLayout.newMarkPulseMs / 2); easing.type: Easing.InOutCubic
        }
    }

    Rectangle {
        objectName: "tv_ready_tile_new_dot"
        visible: tile.recentlyReady
        anchors { top: parent.top; right: parent.right; margins: tile.metrics.isSmallStage ? 6 : 10 }
        width: tile.metrics.isSmallStage ? 8 : 11
        height: width
        radius: width / 2
        color: TvBoardLayout.liveBorder
    }

    Rectangle {
        objectName: "tv_ready_tile_recall_mark"
        visible: tile.recalled
        anchors { top: parent.top; left: parent.left; margins: tile.metrics.isSmallStage ? 5 : 8 }
        width: recallText.implicitWidth + 2 * height / 3
        height: recallText.implicitHeight + 4
        radius: height / 2
        color: TvBoardLayout.recallAmber
        Text {
            id: recallText
            anchors.centerIn: parent
            text: TvBoardLayout.recallMark
            font.family: KorvaFonts.text
            font.weight: Font.Bold
            font.pixelSize: tile.metrics.isSmallStage ? 11 : Math.max(13, Math.min(20, tile.metrics.readyNumberSize * 0.24))
            color: "#1F1300"
        }
    }

    Column {
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 10 }
        spacing: 2

        BoardNumberText {
            width: parent.width
            height: Math.min(tile.height - 8, tile.metrics.readyNumberSize * 1.15)
            // At most 64 px: QPainter keeps glyphs up to that size in its cache, and the software scene
            // graph fills larger ones outline by outline on every frame.
            maximumSize: Math.min(tile.metrics.readyNumberSize, 64)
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
