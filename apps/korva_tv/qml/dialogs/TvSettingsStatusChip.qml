import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A dot and a short text on a tint of the same colour.
Rectangle {
    id: chip

    property string text
    property color tone: "#10B981"

    implicitWidth: row.implicitWidth + 24
    implicitHeight: 30
    radius: height / 2
    color: Qt.rgba(tone.r, tone.g, tone.b, 0.14)
    border.width: 1
    border.color: Qt.rgba(tone.r, tone.g, tone.b, 0.45)

    RowLayout {
        id: row
        anchors.centerIn: parent
        width: Math.min(implicitWidth, chip.width - 24)
        spacing: 8
        Rectangle {
            implicitWidth: 8
            implicitHeight: 8
            radius: 4
            color: chip.tone
        }
        Label {
            text: chip.text
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: 14
            font.weight: Font.DemiBold
            color: chip.tone
            Layout.fillWidth: true
        }
    }
}
