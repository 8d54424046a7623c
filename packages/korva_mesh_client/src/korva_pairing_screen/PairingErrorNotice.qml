import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Ui
import Korva.Mesh

// A failure told in a red-tinted box with its icon: the client's message or the screen's own.
Rectangle {
    id: notice

    property string message
    /// What failed: the link by default.
    property string iconName: "wifi_off"

    readonly property color tone: KorvaPairingPalette.danger

    implicitHeight: row.implicitHeight + 2 * 16
    radius: 14
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.12)
    border.width: 1
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.45)

    RowLayout {
        id: row
        anchors { left: parent.left; right: parent.right; verticalCenter: parent.verticalCenter; margins: 16 }
        spacing: 14
        KorvaIcon {
            objectName: "korva_pairing_notice_icon"
            name: notice.iconName
            size: 24
            color: notice.tone
            Layout.alignment: Qt.AlignTop
        }
        PairingBodyText {
            objectName: "korva_pairing_notice_text"
            text: notice.message
            color: "#FECACA"
            Layout.alignment: Qt.AlignVCenter
        }
    }
}
