import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Ui
import Korva.Mesh

// One label/value line of the identity rail: the label in small capitals, the value (tabular) cut to fit.
RowLayout {
    id: row

    property string label
    property string value
    readonly property alias valueText: valueLabel.text

    spacing: 16
    Layout.fillWidth: true

    Label {
        text: row.label
        color: KorvaPairingPalette.textMuted
        font.pixelSize: 12
        font.weight: Font.Bold
        font.letterSpacing: 1.4
        Layout.alignment: Qt.AlignVCenter
    }
    Label {
        id: valueLabel
        text: row.value
        color: KorvaPairingPalette.textPrimary
        font: KorvaTypography.tabularFigures(15, Font.DemiBold)
        elide: Text.ElideRight
        horizontalAlignment: Text.AlignRight
        Layout.fillWidth: true
        Layout.alignment: Qt.AlignVCenter
    }
}
