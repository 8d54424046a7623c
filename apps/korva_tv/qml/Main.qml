import QtQuick
import QtQuick.Controls
import QtQuick.Controls.Material
import Korva.Ui
import Korva.Mesh
import Korva.Tv

ApplicationWindow {
    id: window

    required property KorvaTvApp app

    title: "Korva TV"
    width: 1280
    height: 720
    minimumWidth: 480
    minimumHeight: 320
    visible: true
    locale: app.locale
    font.family: KorvaFonts.text

    color: TvAppTheme.scaffoldBackground
    Behavior on color { ColorAnimation { duration: KorvaMotion.duration(TvAppTheme.themeChangeDuration) } }

    Material.theme: Material.Dark
    Material.primary: TvAppTheme.primary
    Material.accent: TvAppTheme.primary
    Material.background: TvAppTheme.surface
    Material.foreground: TvAppTheme.onSurface

    /// A 4K TV shows the 1080p layout twice as large instead of a quarter-size board.
    readonly property real uiScale: TvBoardLayout.uiScale(width, height)

    Item {
        objectName: "tv_logical_root"
        width: window.width / window.uiScale
        height: window.height / window.uiScale
        scale: window.uiScale
        transformOrigin: Item.TopLeft
        LayoutMirroring.enabled: window.app.rightToLeft
        LayoutMirroring.childrenInherit: true

        // Every screen sits under the update pill, which opens the update dialog.
        KorvaDesktopUpdateHost {
            id: updateHost
            objectName: "tv_update_host"
            anchors.fill: parent
            focus: true
            updater: window.app.updater
            uiScale: window.uiScale

            // A new key means a new screen: the old one is destroyed with its state.
            Loader {
                id: home
                objectName: "tv_home"
                anchors.fill: parent
                focus: true
                sourceComponent: window.app.homeScreenKey === "tv_call_board_screen" ? callBoard : pairing
            }
        }
    }

    Component {
        id: pairing
        KorvaPairingScreen {
            objectName: "tv_pairing_screen"
            client: window.app.client
            stageTopInset: updateHost.coveredTopHeight
        }
    }

    Component {
        id: callBoard
        TvCallBoardScreen {
            id: boardScreen
            objectName: "tv_call_board_screen"
            client: window.app.client
            // One controller per connected period, owned (and disposed) by its screen.
            controller: window.app.createBoardController(window.app.client, boardScreen)
            headerEndInset: updateHost.coveredEndWidth
        }
    }
}
