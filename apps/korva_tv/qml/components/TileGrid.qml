import QtQuick
import Korva.Ui
import Korva.Tv

// Tiles of a column laid out by a computed grid: fixed tile height, spacing in both directions.
// When the orders need more rows than fit, the grid shows a page of whole rows at a time and its
// pager turns the pages by itself, each page cross-fading into the next (at once under reduced
// motion). Each page is a view over that page's orders only, so only the tiles shown are built, and
// a tile keeps its delegate while its order stays on the page. A page's view is one spacing wider
// than its tiles (at the end edge), since each cell carries the spacing after its tile.
Item {
    id: grid

    required property tvTileGridLayout layout
    required property TvOrderListModel model
    required property Component delegate
    readonly property alias pager: tilePager
    // True while one page fades into the next.
    readonly property alias turning: pages.transitioning

    TvTilePager {
        id: tilePager
        pageCount: grid.layout.pageCount
        tilesPerPage: grid.layout.tilesPerPage
    }

    KeyedCrossSwitch {
        id: pages
        objectName: grid.objectName + "_pages"
        anchors.fill: parent
        key: "page " + tilePager.currentPage
        // Captured by each page, so the outgoing one keeps its orders while it fades.
        payload: ({ firstTile: tilePager.firstTile })
        duration: KorvaMotion.duration(tilePager.crossFadeMs)
        // Both pages stay nearly opaque through the middle: the tile frames, in the same places on
        // both, do not dim while the numbers change.
        enterEasing: Easing.OutCubic
        exitEasing: Easing.InCubic
        sourceComponent: page
    }

    Component {
        id: page
        GridView {
            property alias firstTile: pageModel.firstTile
            readonly property real tileWidth: Math.max(0, cellWidth - grid.layout.spacing)

            cellWidth: width / Math.max(1, grid.layout.columns)
            cellHeight: grid.layout.tileHeight + grid.layout.rowSpacing
            interactive: false
            // A tile that leaves the page serves the one that comes onto it: an order change builds
            // no tile (a scrolling grid had the next one ready in its cache).
            reuseItems: true
            model: TvTilePageModel {
                id: pageModel
                source: grid.model
                tileLimit: grid.layout.tilesPerPage
            }
            delegate: grid.delegate
        }
    }
}
