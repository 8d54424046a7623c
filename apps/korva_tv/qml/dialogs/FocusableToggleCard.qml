import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import QtQuick.Templates as T
import Korva.Ui

// An on/off setting as one focus stop: the whole card toggles it; its switch only shows it.
AbstractButton {
    id: card

    property bool settingOn: true
    /// The glyphs of the setting on and off.
    property string iconOn: "notifications_active"
    property string iconOff: "notifications_off"
    /// Names the parts for tests: NAME_subtitle, NAME_switch, NAME_knob.
    property string partsName: objectName
    property color accent: "#10B981"
    /// Called to flip the setting.
    property var handler: null
    property string title
    property string subtitle

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true
    text: title
    padding: 12
    topPadding: 10
    bottomPadding: 10
    // The icon's side is a little tighter than the switch's, on either side in a right-to-left layout.
    leftPadding: mirrored ? 16 : 14
    rightPadding: mirrored ? 14 : 16
    implicitWidth: row.implicitWidth + leftPadding + rightPadding
    implicitHeight: Math.max(56, row.implicitHeight + topPadding + bottomPadding)

    Accessible.role: Accessible.CheckBox
    Accessible.name: title
    Accessible.description: subtitle
    Accessible.checked: settingOn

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
            color: card.settingOn ? Qt.rgba(0.063, 0.725, 0.506, 0.16) : Qt.rgba(1, 1, 1, 0.05)
            Layout.alignment: Qt.AlignVCenter
            KorvaIcon {
                anchors.centerIn: parent
                name: card.settingOn ? card.iconOn : card.iconOff
                outlined: !card.settingOn
                size: 26
                color: card.settingOn ? "#10B981" : "#64748B"
            }
        }

        ColumnLayout {
            spacing: 3
            Layout.fillWidth: true
            Layout.alignment: Qt.AlignVCenter
            Label {
                text: card.title
                wrapMode: Text.Wrap
                maximumLineCount: 2
                elide: Text.ElideRight
                // Set rather than natural, so that it follows a right-to-left layout.
                horizontalAlignment: Text.AlignLeft
                font.pixelSize: 17
                font.weight: Font.DemiBold
                color: "#F8FAFC"
                Layout.fillWidth: true
            }
            Label {
                objectName: card.partsName + "_subtitle"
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
            objectName: card.partsName + "_switch"
            // Shows the setting; the card is the focus stop and the click goes through the action.
            checkable: false
            checked: card.settingOn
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
                    objectName: card.partsName + "_knob"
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
