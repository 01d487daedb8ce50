// The thin outline of cards and panels, laid over its parent: a 0.5 line centred on the parent's
// edges (a quarter inside, a quarter outside), so the content keeps its size and place.
import QtQuick
import Vexlo

Item {
    id: hairline

    property real radius: 0
    property color color: Quib.strokeHairline

    anchors.fill: parent

    Rectangle {
        anchors.fill: parent
        anchors.margins: -0.25
        radius: hairline.radius > 0 ? hairline.radius + 0.25 : 0
        color: "transparent"
        border.width: 0.5
        border.color: hairline.color
        antialiasing: true
    }
}
