import QtQuick
import QtQuick.Controls

// What every control of the pairing screen shares: the remote's focus, hover, and the focus given
// back once the control is usable again after its action disabled it (unless the user moved on).
AbstractButton {
    id: control

    focusPolicy: Qt.StrongFocus
    hoverEnabled: true

    property bool _focusLostToDisable: false
    onEnabledChanged: {
        if (!enabled) {
            _focusLostToDisable = activeFocus
            return
        }
        const current = Window.activeFocusItem
        if (_focusLostToDisable && visible && (!current || !current.activeFocusOnTab))
            forceActiveFocus(Qt.OtherFocusReason)
        _focusLostToDisable = false
    }
}
