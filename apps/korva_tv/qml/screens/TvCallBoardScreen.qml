import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Ui
import Korva.Mesh
import Korva.Tv

// The board while connected. For now it says so and names the store.
Rectangle {
    id: screen

    required property KorvaSatelliteClient client
    property int spotlightDurationMs: 10000

    color: TvAppTheme.scaffoldBackground

    ColumnLayout {
        anchors.centerIn: parent
        width: Math.min(parent.width - 64, 900)
        spacing: 16

        KorvaIcon {
            Layout.alignment: Qt.AlignHCenter
            name: "check_circle"
            size: 64
            color: TvAppTheme.primary
        }
        Label {
            Layout.alignment: Qt.AlignHCenter
            objectName: "tv_board_connected_title"
            text: "Connecté"
            font.pixelSize: 44
            font.weight: Font.Bold
            color: TvAppTheme.onSurface
        }
        Label {
            Layout.fillWidth: true
            text: screen.client.storeName
            horizontalAlignment: Text.AlignHCenter
            elide: Text.ElideRight
            font.pixelSize: 26
            color: "#94A3B8"
        }
    }
}
