import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Ui
import Korva.Mesh

// The screen shown while the board is not connected: the connection state and this device's identity.
Rectangle {
    id: screen

    required property KorvaSatelliteClient client


    KorvaConnectionStatus {
        id: status
        client: screen.client
    }

    gradient: Gradient {
        GradientStop { position: 0.0; color: "#0B1220" }
        GradientStop { position: 1.0; color: "#070B11" }
    }

    RowLayout {
        objectName: "korva_pairing_badge"
        anchors { left: parent.left; top: parent.top; margins: 32 }
        spacing: 12
        KorvaIcon { name: "connected_tv"; size: 32; color: "#10B981" }
        Label {
            text: screen.client.appBadgeTitle
            font.pixelSize: 22
            font.weight: Font.DemiBold
            color: "white"
        }
    }

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 760)
        spacing: 20

        RowLayout {
            Layout.alignment: Qt.AlignHCenter
            spacing: 16
            Rectangle {
                id: dot
                objectName: "korva_pairing_status_dot"
                implicitWidth: 16; implicitHeight: 16; radius: 8
                color: status.searching ? "#10B981" : "#F59E0B"
                SequentialAnimation on opacity {
                    running: status.searching && !KorvaMotion.reduced
                    loops: Animation.Infinite
                    NumberAnimation { to: 0.25; duration: 900; easing.type: Easing.InOutSine }
                    NumberAnimation { to: 1.0; duration: 900; easing.type: Easing.InOutSine }
                }
            }
            Label {
                objectName: "korva_pairing_status_title"
                text: status.title
                font.pixelSize: 40
                font.weight: Font.Bold
                color: "white"
            }
        }

        Label {
            Layout.fillWidth: true
            objectName: "korva_pairing_status_detail"
            text: status.detail
            wrapMode: Text.Wrap
            horizontalAlignment: Text.AlignHCenter
            font.pixelSize: 20
            color: "#94A3B8"
        }

        Rectangle {
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 12
            implicitWidth: identity.implicitWidth + 48
            implicitHeight: identity.implicitHeight + 32
            radius: 16
            color: "#0F1520"
            border.color: "#1E293B"

            ColumnLayout {
                id: identity
                anchors.centerIn: parent
                spacing: 6
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: screen.client.deviceName
                    font.pixelSize: 24
                    font.weight: Font.DemiBold
                    color: "white"
                }
                Label {
                    Layout.alignment: Qt.AlignHCenter
                    text: screen.client.deviceId
                    font.pixelSize: 15
                    color: "#64748B"
                }
            }
        }

        // The board without any master, for showing the product offline.
        Button {
            id: demoButton
            objectName: "korva_demo_mode_btn"
            Layout.alignment: Qt.AlignHCenter
            Layout.topMargin: 8
            implicitHeight: Math.max(48, implicitContentHeight + topPadding + bottomPadding)
            leftPadding: 22
            rightPadding: 22
            focus: true
            flat: true
            enabled: screen.client.stateName !== "authenticating"
            onClicked: screen.client.enterDemoMode()
            contentItem: RowLayout {
                spacing: 10
                KorvaIcon { name: "play_circle"; size: 24; color: "#10B981" }
                Label {
                    text: "Mode Démo (Aperçu hors ligne)"
                    font.pixelSize: 18
                    font.weight: Font.DemiBold
                    color: "white"
                }
            }
            background: Rectangle {
                radius: 12
                color: demoButton.activeFocus ? Qt.rgba(16 / 255, 185 / 255, 129 / 255, 0.14) : "transparent"
                border.width: demoButton.activeFocus ? 2 : 1
                border.color: demoButton.activeFocus ? "#10B981" : "#334155"
            }
        }
    }
}
