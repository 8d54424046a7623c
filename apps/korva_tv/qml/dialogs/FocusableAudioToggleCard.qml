import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Korva.Ui

// The chime setting as one focus stop: the whole card toggles it; its switch only shows it.
AbstractButton {
    id: card

    property bool chimeEnabled: true
    property color accent: "#10B981"
    /// Called to flip the setting.
    property var handler: null
    property string title
    property string subtitle

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    text: title
    padding: 12
    // The icon's side is a little tighter than the switch's, on either side in a right-to-left layout.
    leftPadding: mirrored ? 16 : 14
    rightPadding: mirrored ? 14 : 16
    implicitWidth: row.implicitWidth + leftPadding + rightPadding
    implicitHeight: Math.max(56, row.implicitHeight + topPadding + bottomPadding)

    Accessible.role: Accessible.CheckBox
    Accessible.name: title
    Accessible.description: subtitle
    Accessible.checked: chimeEnabled

    onClicked: if (typeof handler === "function") handler()

    background: TvSettingsFocusFrame {
        focused: card.activeFocus
        fill: "#141C2A"
        focusedFill: "#182233"
        focusStroke: card.accent
    }

    contentItem: RowLayout {
        id: row
        spacing: 14

        Rectangle {
            implicitWidth: 44
            implicitHeight: 44
            radius: 12
            color: card.chimeEnabled ? Qt.rgba(0.063, 0.725, 0.506, 0.16) : Qt.rgba(1, 1, 1, 0.05)
            Layout.alignment: Qt.AlignVCenter
            KorvaIcon {
                anchors.centerIn: parent
                name: card.chimeEnabled ? "notifications_active" : "notifications_off"
                outlined: !card.chimeEnabled
                size: 26
                color: card.chimeEnabled ? "#10B981" : "#64748B"
            }
        }

        ColumnLayout {
            spacing: 3
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            Label {
                text: card.title
                elide: Text.ElideRight
                // Set rather than natural, so that it follows a right-to-left layout.
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: "#F8FAFC"
                Layout.fillWidth: true
            }
            Label {
                objectName: "tv_settings_audio_subtitle"
                text: card.subtitle
                horizontalAlignment: Text.AlignLeft
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                font.pixelSize: 14
                color: "#94A3B8"
                Layout.fillWidth: true
            }
        }

        T.Switch {
            id: toggle
            objectName: "tv_settings_audio_switch"
            // Shows the setting; the card is the focus stop and the click goes through the action.
            checkable: false
            checked: card.chimeEnabled
            focusPolicy: Qt.NoFocus
            activeFocusOnTab: false
            padding: 0
            implicitWidth: indicator.implicitWidth
            implicitHeight: indicator.implicitHeight
            Layout.alignment: Qt.AlignVCenter
            onClicked: if (typeof card.handler === "function") card.handler()

            indicator: Rectangle {
                x: toggle.leftPadding
                y: (toggle.height - height) / 2
                implicitWidth: 48
                implicitHeight: 28
                radius: height / 2
                color: toggle.checked ? card.accent : "#334155"
                Behavior on color { ColorAnimation { duration: KorvaMotion.duration(140) } }
                // On towards the end of reading: the right, or the left in a right-to-left layout.
                Rectangle {
                    objectName: "tv_settings_audio_knob"
                    width: 22
                    height: 22
                    radius: 11
                    y: 3
                    x: toggle.checked !== toggle.mirrored ? parent.width - width - 3 : 3
                    color: "#FFFFFF"
                    Behavior on x { NumberAnimation { duration: KorvaMotion.duration(140); easing.type: Easing.OutCubic } }
                }
            }
            contentItem: Item {}
        }
    }
}
