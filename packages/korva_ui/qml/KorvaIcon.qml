import QtQuick
import Korva.Ui

// A Material Icons glyph, named by its ligature ("lunch_dining"); Round unless outlined.
Text {
    property string name
    property bool outlined: false
    property real size: 24

    text: name
    font.family: outlined ? KorvaFonts.outlinedIcons : KorvaFonts.icons
    font.pixelSize: size
    renderType: Text.QtRendering
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    Accessible.ignored: true
}
