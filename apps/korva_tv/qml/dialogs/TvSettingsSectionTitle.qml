import QtQuick
import QtQuick.Controls
import QtQuick.Layouts

// A section heading of the settings dialog, in small spaced capitals after a bar of the accent (which
// moves to the right with the text in a right-to-left layout).
RowLayout {
    id: title

    property alias text: label.text
    property color accent: "#10B981"

    spacing: 8
    Layout.fillWidth: true

    Rectangle {
        objectName: "tv_settings_section_bar"
        implicitWidth: 4
        implicitHeight: 14
        radius: 2
        color: title.accent
        Layout.alignment: Qt.AlignVCenter
    }
    Label {
        id: label
        font.pixelSize: 13
        font.weight: Font.Bold
        font.letterSpacing: 1.4
        color: "#94A3B8"
        elide: Text.ElideRight
        // Set rather than natural, so that it follows a right-to-left layout (French text alone would stay left).
        horizontalAlignment: Text.AlignLeft
        Layout.fillWidth: true
    }
}
