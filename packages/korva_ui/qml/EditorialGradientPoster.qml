import QtQuick
import Korva.Ui

// A slide's poster when it has no picture, and under a picture as its fallback: the slide's gradient
// under a soft light, and its glyph large and faint past the top-right corner (clip it in the owner).
// The ground is one picture painted in C++, drawn as a texture on both scene graphs; the glyph's
// place comes from EditorialPosterMetrics.
Item {
    id: root

    property kioskSlide slide
    property bool compact: false

    readonly property editorialPosterGeometry geometry: EditorialPosterMetrics.geometry(width, height, compact)

    EditorialPosterBackdrop {
        objectName: "editorial_poster_backdrop"
        anchors.fill: parent
        startColor: root.slide.gradientStart
        middleColor: root.slide.gradientMiddle
        endColor: root.slide.gradientEnd
    }

    KorvaIcon {
        objectName: "editorial_poster_glyph"
        x: root.geometry.glyphX
        y: root.geometry.glyphY
        width: root.geometry.glyphSize
        height: root.geometry.glyphSize
        size: root.geometry.glyphSize
        name: root.slide.posterGlyph
        outlined: root.slide.posterGlyphOutlined
        color: root.geometry.glyphColor
    }
}
