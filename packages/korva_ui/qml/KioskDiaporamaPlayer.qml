import QtQuick
import Korva.Ui

// The restaurant's promotional slides as a full-bleed slideshow: each slide's picture or poster, a
// darkening gradient, its text block at the bottom-left and, with several slides, the position dots.
// Slides advance by themselves; a dot jumps to its slide. Only the current slide and, while they
// switch, the outgoing one exist.
Item {
    id: player

    property kioskSlideDeck deck
    /// Any object with an invokable resolveMediaPath(text), such as the satellite client.
    property QtObject resolver: null
    property bool compact: false
    property real paddingLeft: 0
    property real paddingTop: 0
    property real paddingRight: 0
    property real paddingBottom: 0
    property real borderRadius: 0
    /// The plain colour around the player, which its rounded corners show.
    property color backgroundColor: "black"
    property bool reducedMotion: KorvaMotion.reduced
    property alias timeScale: diaporama.timeScale
    /// The running state, for whoever needs to see inside (tests, benchmarks).
    readonly property alias state: diaporama
    // The moving picture and an entering slide reach past the edges.
    clip: true

    readonly property kioskDiaporamaLayout layout: KioskDiaporamaMetrics.forSpace(width, height, compact,
        paddingLeft, paddingTop, paddingRight, paddingBottom, diaporama.count)

    KioskDiaporamaState {
        id: diaporama
        deck: player.deck
        resolver: player.resolver
        reducedMotion: player.reducedMotion
        view: player
    }

    KeyedCrossSwitch {
        id: slideSwitch
        objectName: "kiosk_diaporama_switch"
        anchors.fill: parent
        key: diaporama.current.visualKey
        sourceComponent: slideVisual
        payload: ({ slide: diaporama.current, compact: player.compact, resolver: player.resolver })
        duration: player.reducedMotion ? 0 : 520
        enterEasing: Easing.OutCubic
        exitEasing: Easing.InCubic
        scaleEasing: Easing.OutCubic
        enterScale: diaporama.current.enterScale
        enterShift: diaporama.current.enterShift
        mirrorExit: true
    }

    Component {
        id: slideVisual
        KioskSlideVisual {
            id: visual
            // The outgoing slide keeps the motion where it was; the current one follows the state.
            readonly property bool live: slide.visualKey === diaporama.current.visualKey
            Binding on kenBurnsScale {
                when: visual.live
                value: diaporama.kenBurnsScale
                restoreMode: Binding.RestoreNone
            }
            Binding on kenBurnsShift {
                when: visual.live
                value: diaporama.kenBurnsDriftFactor * player.layout.kenBurnsDrift
                restoreMode: Binding.RestoreNone
            }
        }
    }

    Rectangle {
        objectName: "kiosk_diaporama_shade"
        anchors.fill: parent
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(0, 0, 0, diaporama.current.overlayTopOpacity) }
            GradientStop { position: 0.42; color: Qt.rgba(0, 0, 0, diaporama.current.overlayMiddleOpacity) }
            GradientStop { position: 1; color: Qt.rgba(0, 0, 0, diaporama.current.overlayBottomOpacity) }
        }
    }

    Item {
        id: textBox
        anchors {
            fill: parent
            leftMargin: player.layout.insetLeft; topMargin: player.layout.insetTop
            rightMargin: player.layout.insetRight; bottomMargin: player.layout.insetBottom
        }

        KioskMotionTitle {
            objectName: "kiosk_diaporama_title"
            anchors { left: parent.left; bottom: parent.bottom }
            width: Math.min(player.layout.textMaxWidth, textBox.width)
            availableHeight: Math.max(0, textBox.height)
            slide: diaporama.current
            animationKey: diaporama.current.animationKey
            compact: player.layout.compact
            reducedMotion: player.reducedMotion
        }
    }

    KioskDiaporamaDots {
        objectName: "kiosk_diaporama_dots"
        anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom }
        visible: player.layout.showsDots
        layout: player.layout
        count: diaporama.count
        currentIndex: diaporama.currentIndex
        selectedColor: diaporama.current.primaryColor
        animationDuration: player.reducedMotion ? 0 : 240
        onChosen: (index) => diaporama.goToSlide(index)
    }

    KorvaRoundedCorners {
        anchors.fill: parent
        radius: player.borderRadius
        backgroundColor: player.backgroundColor
    }

    Component.onDestruction: diaporama.dispose()
}
