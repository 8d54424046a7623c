import QtQuick
import Korva.Ui

// One slide's picture, or its poster when it has none; a picture that may not cover the box lies
// over the poster darkened. The owner drives the Ken Burns motion through kenBurnsScale and
// kenBurnsShift while the slide is the current one.
Item {
    id: visual

    property kioskSlide slide
    property bool compact: false
    property QtObject resolver: null
    property real kenBurnsScale: 1
    property real kenBurnsShift: 0

    component Poster: EditorialGradientPoster {
        slide: visual.slide
        compact: visual.compact
    }

    Loader {
        anchors.fill: parent
        active: !visual.slide.hasMedia || visual.slide.dimsPosterBehindMedia
        sourceComponent: Item {
            Poster { anchors.fill: parent }
            Rectangle {
                objectName: "kiosk_diaporama_poster_dim"
                anchors.fill: parent
                visible: visual.slide.hasMedia
                color: Qt.rgba(0, 0, 0, 0.34)
            }
        }
    }

    KioskMediaSurface {
        objectName: "kiosk_diaporama_media"
        width: visual.width
        height: visual.height
        visible: visual.slide.hasMedia
        path: visual.slide.hasMedia ? visual.slide.imagePath : ""
        resolver: visual.resolver
        fit: visual.slide.mediaFit
        alignment: visual.slide.mediaAlignment
        fallback: visual.slide.dimsPosterBehindMedia ? null : posterComponent
        scale: visual.kenBurnsScale
        x: visual.kenBurnsShift
    }

    Component {
        id: posterComponent
        Poster {}
    }
}
