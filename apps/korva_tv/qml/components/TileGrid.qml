import QtQuick
import Korva.Tv

// Tiles of a column laid out by a computed grid: fixed tile height, spacing in both directions,
// only the visible tiles built, scrolling when the rows do not fit. The view is one spacing wider
// than its tiles (at the end edge), since each cell carries the spacing after its tile.
GridView {
    id: grid

    required property tvTileGridLayout layout

    readonly property real tileWidth: Math.max(0, cellWidth - layout.spacing)

    cellWidth: width / Math.max(1, layout.columns)
    cellHeight: layout.tileHeight + layout.spacing
    boundsBehavior: Flickable.StopAtBounds
    interactive: contentHeight > height
    clip: true
}
