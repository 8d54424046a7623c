import QtQuick
import Korva.Ui
// stand-in
Column {
    property kioskSlide slide
    property string animationKey
    property bool compact
    property real availableHeight: Infinity
    property bool reducedMotion: KorvaMotion.reduced
    property int entranceDuration: 520
    readonly property real progress: 1
    readonly property int replayCount: 0
    Text { width: parent.width; text: slide.title; color: "white"; font.pixelSize: compact ? 14.5 : 32; font.weight: Font.Black; wrapMode: Text.WordWrap }
    Text { width: parent.width; text: slide.subtitle; color: "white"; font.pixelSize: compact ? 9.5 : 16; wrapMode: Text.WordWrap }
}
