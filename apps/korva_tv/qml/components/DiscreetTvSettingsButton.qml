import QtQuick
import QtQuick.Controls
import Korva.Ui
import Korva.Tv

// The header's way into the settings: nearly invisible until focused or hovered.
AbstractButton {
    id: button

    property color accent: TvBoardLayout.readyGreen
    property real side: 48
    readonly property bool highlighted: activeFocus || hovered
    readonly property int lookDuration: KorvaMotion.duration(TvBoardLayout.settingsButtonAnimationMs)

    objectName: "tv_settings_button"
    implicitWidth: side
    implicitHeight: side
    // A click must not move the focus here: only the arrows and Tab do.
    focusPolicy: Qt.TabFocus
    hoverEnabled: true
    opacity: highlighted ? 1 : TvBoardLayout.settingsButtonIdleOpacity
    Behavior on opacity { NumberAnimation { duration: button.lookDuration } }

    Accessible.role: Accessible.Button
    Accessible.name: "Paramètres de l'écran TV"
    ToolTip.visible: hovered
    ToolTip.delay: 600
    ToolTip.text: "Paramètres TV (Menu / M)"

    // Enter and Select are this button's own while it has the focus.
    Keys.onReturnPressed: button.clicked()
    Keys.onEnterPressed: button.clicked()

    background: Rectangle {
        radius: button.side * 0.28
        color: button.highlighted ? "#1A2330" : "transparent"
        border.width: button.activeFocus ? 2 : 0
        border.color: button.accent
        Behavior on color { ColorAnimation { duration: button.lookDuration } }
    }
    contentItem: KorvaIcon {
        name: "tune"
        size: button.side * 0.5
        color: "#E2E8F0"
    }
}
