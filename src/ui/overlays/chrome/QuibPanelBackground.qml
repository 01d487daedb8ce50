// The layered background that fills a selection panel: the dark surface, a soft sheen on the
// upper half, a highlight line along the top edge and a faint outline. Its corners match the
// panel window's backing (22), so the two outlines coincide.
import QtQuick
import Vexlo

Item {
    id: background

    readonly property real radius: 22

    Rectangle {
        anchors.fill: parent
        radius: background.radius
        color: Qt.rgba(Quib.surfaceBackground.r, Quib.surfaceBackground.g,
                       Quib.surfaceBackground.b, 0.74)
        antialiasing: true
    }

    Rectangle {
        anchors.fill: parent
        radius: background.radius
        antialiasing: true
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.04) }
            GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0) }
        }
    }

    Rectangle {
        objectName: background.objectName ? background.objectName + "Highlight" : ""
        anchors.horizontalCenter: parent.horizontalCenter
        y: 0.5
        width: 300
        height: 1
        radius: 0.5
        gradient: Gradient {
            orientation: Gradient.Horizontal
            GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0) }
            GradientStop { position: 0.5; color: Qt.rgba(1, 1, 1, 0.28) }
            GradientStop { position: 1; color: Qt.rgba(1, 1, 1, 0) }
        }
    }

    QuibHairlineBorder {
        radius: background.radius
        color: Qt.rgba(1, 1, 1, 0.09)
    }
}
