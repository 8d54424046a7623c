import QtQuick
import Korva.Ui

// An order number or a count: tabular digits, one line, shrunk to fit its box, never grown.
Text {
    property real maximumSize: 40

    font.family: KorvaFonts.text
    font.weight: Font.Black
    font.pixelSize: maximumSize
    fontSizeMode: Text.Fit
    minimumPixelSize: Math.min(10, maximumSize)
    maximumLineCount: 1
    wrapMode: Text.NoWrap
    horizontalAlignment: Text.AlignHCenter
    verticalAlignment: Text.AlignVCenter
    color: "#F8FAFC"
}
