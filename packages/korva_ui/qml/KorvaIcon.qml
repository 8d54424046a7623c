import QtQuick
import Korva.Ui

// A Material Icons Round glyph, named by its ligature ("lunch_dining").
Text {
    property string name
    property real size: 24

    text: name
    font.family: KorvaFonts.icons
    font.pixelSize: size
    renderType: Text.QtRendering
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
