import QtQuick
import QtQuick.Controls
import Korva.Ui

// The slides' position dots: one touch target per slide, the current one long and in the brand's
// colour. Each is a button a remote can focus and press.
Row {
    id: dots

    required property kioskDiaporamaLayout layout
    property int count: 0
    property int currentIndex: 0
    property color selectedColor: "#E11D48"
    property int animationDuration: 240

    signal chosen(int index)

    Repeater {
        model: dots.count

        AbstractButton {
            id: target

            required property int index
            readonly property bool selected: index === dots.currentIndex

            objectName: "kiosk_diaporama_dot_" + index
            width: dot.width + 2 * dots.layout.dotSideSpace
            height: dots.layout.dotTargetHeight
            focusPolicy: Qt.StrongFocus
            padding: 0
            background: null
            text: "Diapositive " + (index + 1)
            Accessible.name: text
            Accessible.selectable: true
            Accessible.selected: selected

            contentItem: Item {
                Rectangle {
                    id: dot
                    anchors { horizontalCenter: parent.horizontalCenter; bottom: parent.bottom; bottomMargin: dots.layout.dotLift }
                    height: dots.layout.dotHeight
                    width: target.selected ? dots.layout.selectedDotWidth : dots.layout.dotWidth
                    radius: height / 2
                    color: target.selected ? dots.selectedColor : Qt.rgba(1, 1, 1, 0.48)
                    Behavior on width { enabled: dots.animationDuration > 0; NumberAnimation { duration: dots.animationDuration } }
                    Behavior on color { enabled: dots.animationDuration > 0; ColorAnimation { duration: dots.animationDuration } }
                }
                Rectangle {
                    objectName: "kiosk_diaporama_dot_focus"
                    visible: target.activeFocus
                    anchors.centerIn: dot
                    width: dot.width + 8
                    height: dot.height + 8
                    radius: height / 2
                    color: "transparent"
                    border { width: 2; color: "white" }
                }
            }

            onClicked: dots.chosen(index)
        }
    }
}
