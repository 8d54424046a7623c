import QtQuick
import Korva.Ui
import Korva.Tv

// The ready tickets, in green: the spotlight order in the hero card, the others as tiles below it
// (a page of them at a time when they do not all fit; the hero stays).
BoardColumnFrame {
    id: column

    required property TvBoardPresenter board

    readonly property TvOrderListModel secondary: board.secondaryReadyModel
    readonly property tvReadyStageLayout stage: TvBoardLayout.readyStage(metrics, bodyItem.width, bodyItem.height,
                                                                        secondary.count)
    readonly property real gridTop: stage.inset + stage.heroHeight + stage.gap
    readonly property tvTileGridLayout gridLayout: TvBoardLayout.secondaryGrid(
        metrics, bodyItem.width - 2 * stage.inset, bodyItem.height - gridTop - stage.inset, secondary.count)

    objectName: "tv_ready_column"
    accent: TvBoardLayout.readyGreen
    iconName: "notifications_active"
    title: "PRÊT À RETIRER"
    count: board.readyCount
    solidCount: true
    countObjectName: "tv_ready_count"
    pageIndicator: grid.pager.indicatorText
    pageIndicatorObjectName: "tv_ready_page_indicator"
    color: "#05130E"
    border.color: Qt.rgba(16 / 255, 185 / 255, 129 / 255, 0.28)
    bandColor: "#082019"

    HeroSpotlightCard {
        id: hero
        visible: column.board.hasSpotlight
        x: column.stage.inset
        y: column.stage.inset
        width: parent.width - 2 * column.stage.inset
        height: column.stage.heroHeight
        metrics: column.metrics
        fillsStage: column.stage.heroFillsStage
        live: column.board.liveSpotlight
        contentKey: column.board.spotlightContentKey
        orderNumber: column.board.spotlightOrderNumber
        channelBadge: column.board.spotlightChannelBadge
        statusLabel: column.board.spotlightStatusLabel
    }

    TileGrid {
        id: grid
        objectName: "tv_ready_grid"
        visible: column.board.hasSpotlight && column.secondary.count > 0
        anchors {
            left: parent.left; right: parent.right; top: parent.top; bottom: parent.bottom
            leftMargin: column.stage.inset; topMargin: column.gridTop; bottomMargin: column.stage.inset
            // One spacing more than the tiles need: GridView counts its columns from whole cells.
            rightMargin: column.stage.inset - column.gridLayout.spacing
        }
        layout: column.gridLayout
        model: column.secondary
        delegate: Item {
            id: cell
            required property string orderId
            required property string orderNumber
            required property string channelBadge
            required property bool recentlyReady
            required property bool pulsesOnShow
            required property bool recalled
            width: GridView.view.cellWidth
            height: GridView.view.cellHeight
            SecondaryReadyTile {
                objectName: "tv_ready_tile_" + cell.orderId
                anchors { left: parent.left; top: parent.top }
                width: cell.GridView.view.tileWidth
                height: column.gridLayout.tileHeight
                metrics: column.metrics
                orderNumber: cell.orderNumber
                channelBadge: cell.channelBadge
                recentlyReady: cell.recentlyReady
                pulsesOnShow: cell.pulsesOnShow
                recalled: cell.recalled
                onPulseShown: column.board.notePulseShown(cell.orderId)
            }
        }
    }

    ColumnEmptyState {
        visible: !column.board.hasSpotlight
        anchors.fill: parent
        metrics: column.metrics
        iconName: "room_service"
        iconOutlined: true
        accent: TvBoardLayout.readyGreen
        title: "Aucune commande prête"
        hint: "Votre numéro apparaîtra ici dès que votre commande sera prête au comptoir."
    }
}
