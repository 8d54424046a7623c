import QtQuick
import QtQuick.Controls
import Korva.Mesh

// A heading in small, widely spaced capitals.
Label {
    font.pixelSize: 13
    font.weight: Font.Bold
    font.letterSpacing: 1.6
    color: KorvaPairingPalette.textMuted
    elide: Text.ElideRight
    // Set rather than natural, so that it follows a right-to-left layout like every text of the screen.
    horizontalAlignment: Text.AlignLeft
}
