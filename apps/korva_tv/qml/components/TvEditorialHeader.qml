import QtQuick
import Korva.Ui
import Korva.Tv

// The band above the stage: the restaurant's logo and name, the local-network dot, date and clock,
// and the discreet settings button.
Rectangle {
    id: header

    required property tvBoardLayoutMetrics metrics
    required property TvBoardPresenter board
    required property QtObject mediaResolver
    property alias settingsButton: settingsButton
    /// Kept free at the end of the header: the update pill lies there.
    property real endInset: 0

    signal openSettings()

    readonly property color statusColor: board.isConnected ? TvBoardLayout.readyGreen : TvBoardLayout.preparingAmber

    implicitHeight: metrics.headerHeight
    color: "#0B1119"

    Rectangle {
        anchors { left: parent.left; right: parent.right; top: parent.top }
        height: header.metrics.isSmallStage ? 2 : 3
        color: header.board.brandAccent
    }
    Rectangle {
        anchors { left: parent.left; right: parent.right; bottom: parent.bottom }
        height: 1
        color: Qt.rgba(1, 1, 1, 0.06)
    }

    Row {
        id: trailing
        anchors {
            right: parent.right; rightMargin: header.metrics.pageInset + header.endInset
            verticalCenter: parent.verticalCenter
        }
        spacing: header.metrics.isSmallStage ? 10 : 16

        Text {
            objectName: "tv_header_date"
            visible: !header.metrics.isNarrow
            anchors.verticalCenter: parent.verticalCenter
            text: header.board.dateText
            font.family: KorvaFonts.text
            font.weight: Font.DemiBold
            font.pixelSize: header.metrics.dateSize
            color: "#94A3B8"
        }
        Rectangle {
            visible: !header.metrics.isNarrow
            anchors.verticalCenter: parent.verticalCenter
            width: 1
            height: header.metrics.clockSize
            color: Qt.rgba(1, 1, 1, 0.16)
        }
        Text {
            objectName: "tv_header_clock"
            anchors.verticalCenter: parent.verticalCenter
            text: header.board.clockText
            font.family: KorvaFonts.text
            font.weight: Font.Black
            font.pixelSize: header.metrics.clockSize
            color: "#F8FAFC"
        }
        DiscreetTvSettingsButton {
            id: settingsButton
            anchors.verticalCenter: parent.verticalCenter
            side: TvBoardLayout.settingsButtonSize(header.metrics)
            accent: header.board.brandAccent
            onClicked: header.openSettings()
        }
    }

    Row {
        id: leading
        anchors {
            left: parent.left; leftMargin: header.metrics.pageInset
            right: trailing.left; rightMargin: header.metrics.isSmallStage ? 10 : 20
            verticalCenter: parent.verticalCenter
        }
        spacing: header.metrics.isSmallStage ? 10 : 16

        KioskBrandLogo {
            id: logo
            anchors.verticalCenter: parent.verticalCenter
            logoPath: header.board.logoPath
            frameStyle: "none"
            emblemIcon: header.board.emblemIcon
            emblemOutlined: header.board.emblemOutlined
            brandName: header.board.brandName
            title: header.board.brandTitle
            size: header.metrics.logoSize
            maxWidthFactor: TvBoardLayout.logoMaxWidthFactor(header.metrics)
            resolver: header.mediaResolver
        }
        Text {
            objectName: "tv_header_title"
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, leading.width - logo.width - lanDot.width - 2 * leading.spacing)
            text: header.board.brandTitle
            elide: Text.ElideRight
            maximumLineCount: 1
            font.family: KorvaFonts.text
            font.weight: Font.ExtraBold
            font.pixelSize: header.metrics.brandTitleSize
            color: "#F8FAFC"
        }
        Item {
            id: lanDot
            objectName: "tv_header_lan_dot"
            anchors.verticalCenter: parent.verticalCenter
            width: header.metrics.isSmallStage ? 10 : 12
            height: width
            Accessible.role: Accessible.Indicator
            Accessible.name: header.board.lanDotLabel

            Rectangle {
                anchors.centerIn: parent
                width: parent.width * 2.2
                height: width
                radius: width / 2
                color: header.statusColor
                opacity: 0.22
            }
            Rectangle {
                anchors.fill: parent
                radius: width / 2
                color: header.statusColor
            }
        }
    }
}
