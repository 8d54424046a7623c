import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Ui

// A small label over one line of value; a child item, when given, stands in for the value.
Item {
    id: cell

    property string label
    property string value
    /// Digits of equal width, so that an address reads as a column of figures.
    property bool tabular: false
    /// A thin line along the top edge, between stacked cells.
    property bool ruleAbove: false
    /// Where the line stops short of the cell's sides; 0 joins it to the neighbour's line.
    property real ruleLeftInset: 16
    property real ruleRightInset: 16
    default property alias valueItem: slot.data

    implicitWidth: column.implicitWidth + 32
    implicitHeight: column.implicitHeight + 24
    Layout.fillWidth: true
    Layout.fillHeight: true
    Layout.preferredWidth: 1

    Rectangle {
        visible: cell.ruleAbove
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: cell.ruleLeftInset; rightMargin: cell.ruleRightInset }
        height: 1
        color: "#263349"
    }

    ColumnLayout {
        id: column
        // Top-aligned, so that the labels of a row line up whatever the values' heights.
        anchors { left: parent.left; right: parent.right; top: parent.top; leftMargin: 16; rightMargin: 16; topMargin: 12 }
        spacing: 5
        Label {
            text: cell.label
            elide: Text.ElideRight
            // Set rather than natural, so that it follows a right-to-left layout.
            horizontalAlignment: Text.AlignLeft
            font.pixelSize: 13
            font.weight: Font.Medium
            color: "#7C8BA1"
            Layout.fillWidth: true
        }
        Label {
            visible: slot.children.length === 0
            text: cell.value
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignLeft
            maximumLineCount: 1
            font: cell.tabular ? KorvaTypography.tabularFigures(17, Font.DemiBold)
                               : Qt.font({ family: KorvaFonts.text, pixelSize: 17, weight: Font.DemiBold })
            color: "#F1F5F9"
            Layout.fillWidth: true
        }
        // A row, so that the value item sits at the start edge in either direction.
        RowLayout {
            id: slot
            visible: children.length > 0
            spacing: 0
            Layout.fillWidth: true
        }
    }
}
