import QtQuick
import QtQuick.Layouts
import Korva.Mesh

// A thin line across its column.
Rectangle {
    implicitHeight: 1
    color: KorvaPairingPalette.line
    Layout.fillWidth: true
}
