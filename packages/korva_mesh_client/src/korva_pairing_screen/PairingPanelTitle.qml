import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Ui
import Korva.Mesh

// The first line of a panel: its icon in the panel's tone, and its title (two lines at most).
RowLayout {
    id: title

    property string iconName
    property color tone: KorvaPairingPalette.accent
    property alias text: label.text

    spacing: 12
    Layout.fillWidth: true

    KorvaIcon {
        name: title.iconName
        size: 26
        color: title.tone
        Layout.alignment: Qt.AlignTop
    }
    Label {
        id: label
        color: KorvaPairingPalette.textPrimary
        font.pixelSize: 19
        font.weight: Font.Bold
        wrapMode: Text.Wrap
        maximumLineCount: 2
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignLeft
        Layout.fillWidth: true
    }
}
