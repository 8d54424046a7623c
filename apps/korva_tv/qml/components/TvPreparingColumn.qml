import QtQuick
import Korva.Ui
import Korva.Tv

// The tickets still being prepared, in amber, oldest first (a page of them at a time when they do not
// all fit).
BoardColumnFrame {
    id: column

    required property TvOrderListModel orders

    objectName: "tv_preparing_column"
    accent: TvBoardLayout.preparingAmber
    iconName: "timelapse"
    title: "EN PRÉPARATION"
    count: orders.count
    countObjectName: "tv_preparing_count"
    pageIndicator: grid.pager.indicatorText
    pageIndicatorObjectName: "tv_preparing_page_indicator"
    color: "#0E141D"
    border.color: Qt.rgba(1, 1, 1, 0.07)
    bandColor: "#131B27"

    readonly property tvTileGridLayout gridLayout: TvBoardLayout.preparingGrid(metrics, bodyItem.width,
                                                                               bodyItem.height, orders.count)

    TileGrid {
        id: grid
        objectName: "tv_preparing_grid"
        visible: column.orders.count > 0
        anchors.fill: parent
        anchors.margins: column.gridLayout.inset
        // One spacing more than the tiles need: GridView counts its columns from whole cells.
        anchors.rightMargin: column.gridLayout.inset - column.gridLayout.spacing
        layout: column.gridLayout
        model: column.orders
        delegate: Item {
            id: cell
            required property string orderId
            required property string orderNumber
            required property string channelBadge
            width: GridView.view.cellWidth
            height: GridView.view.cellHeight
            PreparingOrderTile {
                objectName: "tv_preparing_tile_" + cell.orderId
                anchors { left: parent.left; top: parent.top }
                width: cell.GridView.view.tileWidth
                height: column.gridLayout.tileHeight
                metrics: column.metrics
                orderNumber: cell.orderNumber
                channelBadge: cell.channelBadge
            }
        }
    }

    ColumnEmptyState {
        visible: column.orders.count === 0
        anchors.fill: parent
        metrics: column.metrics
        iconName: "restaurant_menu"
        accent: TvBoardLayout.preparingAmber
        title: "Aucune commande en préparation"
        hint: "Les prochains numéros apparaîtront ici automatiquement."
    }
}
