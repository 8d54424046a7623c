import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Ui
import Korva.Mesh
import Korva.Tv

// The board while connected. Until its columns land it lists the pick-up numbers as they move.
Rectangle {
    id: screen

    required property KorvaSatelliteClient client
    property int spotlightDurationMs: 10000

    color: TvAppTheme.scaffoldBackground

    TvBoardPreview {
        id: preview
        client: screen.client
    }

    ColumnLayout {
        anchors.fill: parent
        anchors.margins: 40
        spacing: 24

        Label {
            objectName: "tv_board_connected_title"
            text: screen.client.storeName
            font.pixelSize: 34
            font.weight: Font.Bold
            color: TvAppTheme.onSurface
            elide: Text.ElideRight
            Layout.fillWidth: true
        }

        RowLayout {
            Layout.fillWidth: true
            Layout.fillHeight: true
            spacing: 32

            Repeater {
                model: [
                    { title: "En préparation", numbers: preview.preparingNumbers, accent: TvAppTheme.secondary },
                    { title: "Prêt", numbers: preview.readyNumbers, accent: TvAppTheme.primary }
                ]
                delegate: Rectangle {
                    required property var modelData
                    Layout.fillWidth: true
                    Layout.fillHeight: true
                    radius: 20
                    color: TvAppTheme.surface
                    border.color: Qt.rgba(1, 1, 1, 0.06)

                    ColumnLayout {
                        anchors.fill: parent
                        anchors.margins: 28
                        spacing: 16
                        Label {
                            text: modelData.title
                            font.pixelSize: 28
                            font.weight: Font.DemiBold
                            color: modelData.accent
                        }
                        Flow {
                            Layout.fillWidth: true
                            Layout.fillHeight: true
                            spacing: 14
                            clip: true
                            Repeater {
                                model: modelData.numbers
                                delegate: Label {
                                    required property string modelData
                                    text: modelData
                                    font.pixelSize: 32
                                    font.weight: Font.Bold
                                    color: TvAppTheme.onSurface
                                }
                            }
                        }
                    }
                }
            }
        }
    }
}
