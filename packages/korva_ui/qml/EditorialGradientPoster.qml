import QtQuick
import Korva.Ui
// stand-in
Rectangle {
    property kioskSlide slide
    property bool compact
    gradient: Gradient { orientation: Gradient.Horizontal
        GradientStop { position: 0; color: slide.gradientStart }
        GradientStop { position: 1; color: slide.gradientEnd } }
}
