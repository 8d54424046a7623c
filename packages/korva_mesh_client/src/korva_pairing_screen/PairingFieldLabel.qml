import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Mesh

// The label above a text field.
Label {
    color: KorvaPairingPalette.textSecondary
    horizontalAlignment: Text.AlignLeft
    font.pixelSize: 14
    font.weight: Font.DemiBold
    elide: Text.ElideRight
    Layout.fillWidth: true
}
