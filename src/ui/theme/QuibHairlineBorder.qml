// The thin outline of cards and panels, laid over its parent without insetting the content: one
// device pixel (0.5 on a 2× screen) just inside the parent's edges. A 0.5 line centred on the
// edges would, on a 1× screen, smear into two faint pixels.
import QtQuick
import QtQuick.Window
import Vexlo

Item {
    id: hairline

    property real radius: 0
    property color color: Quib.strokeHairline

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        radius: hairline.radius
        color: "transparent"
        border.width: Math.max(0.5, 1 / Screen.devicePixelRatio)
        border.color: hairline.color
        antialiasing: hairline.radius > 0
    }
}
