import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Mesh

// A paragraph of a card or panel: secondary text that wraps.
Label {
    color: KorvaPairingPalette.textSecondary
    font.pixelSize: 15
    lineHeight: 1.25
    wrapMode: Text.Wrap
    horizontalAlignment: Text.AlignLeft
    Layout.fillWidth: true
}
