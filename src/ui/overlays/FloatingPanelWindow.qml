// The floating panel's window: its backing (a dark stand-in for a blurred material, with a faint
// outline) and, above it, the area the host fills with the assistant's content.
import QtQuick
import Vexlo

Item {
    id: panel

    property real cornerRadius: 22
    readonly property Item contentArea: area

    Rectangle {
        objectName: "panelBacking"
        anchors.fill: parent
        radius: panel.cornerRadius
        color: Quib.materialStandIn
        antialiasing: true

        QuibHairlineBorder {
            radius: panel.cornerRadius
            color: Qt.rgba(1, 1, 1, 0.09)
        }
    }

    Item {
        id: area
        objectName: "panelContent"
        anchors.fill: parent
    }
}
