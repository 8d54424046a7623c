import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A section heading of the settings dialog, in small spaced capitals.
Label {
    property color accent: "#10B981"

    font.pixelSize: 13
    font.weight: Font.Bold
    font.letterSpacing: 1.4
    color: "#94A3B8"
    elide: Text.ElideRight
    leftPadding: 12
    Layout.fillWidth: true

    Rectangle {
        width: 4
        height: 14
        radius: 2
        anchors.verticalCenter: parent.verticalCenter
        color: parent.accent
    }
}
