import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Korva.Tv

// The link to the master POS: four cells, stacked when compact, else two rows of two.
Rectangle {
    id: card

    property TvSettingsPanel panel
    property bool compact: false
    readonly property int columns: compact ? 1 : 2

    implicitHeight: grid.implicitHeight
    radius: 16
    color: "#111826"
    border.width: 1
    border.color: "#1F2A3C"

    GridLayout {
        id: grid
        anchors { left: parent.left; right: parent.right; top: parent.top }
        columns: card.columns
        rowSpacing: 0
        columnSpacing: 0

        TvSettingsTelemetryCell {
            objectName: "tv_settings_store_cell"
            label: "Établissement"
            value: card.panel ? card.panel.storeName : ""
        }
        TvSettingsTelemetryCell {
            objectName: "tv_settings_master_cell"
            label: "Adresse Caisse POS"
            value: card.panel ? card.panel.masterAddressText : ""
            tabular: true
            ruleAbove: card.compact
        }
        TvSettingsTelemetryCell {
            objectName: "tv_settings_device_cell"
            label: "Nom de l'écran"
            value: card.panel ? card.panel.deviceName : ""
            ruleAbove: true
            ruleRightInset: card.compact ? 16 : 0
        }
        TvSettingsTelemetryCell {
            objectName: "tv_settings_link_cell"
            label: "État de la liaison"
            ruleAbove: true
            ruleLeftInset: card.compact ? 16 : 0
            TvSettingsStatusChip {
                objectName: "tv_settings_link_chip"
                text: card.panel ? card.panel.linkStatusText : ""
                tone: card.panel ? card.panel.linkStatusColor : "#F59E0B"
            }
        }
    }
}
