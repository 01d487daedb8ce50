// A hairline rule in Quib.strokeHairline: one device pixel thick, 0.5 on a 2× screen. A 0.5 line
// on a 1× screen would fall between two pixel rows and vanish on the software scene graph.
import QtQuick
import QtQuick.Window
import Vexlo

Rectangle {
    // A vertical rule takes the thickness as its width, a horizontal one as its height.
    property bool vertical: false
    readonly property real thickness: Math.max(0.5, 1 / Screen.devicePixelRatio)

    implicitWidth: vertical ? thickness : 0
    implicitHeight: vertical ? 0 : thickness
    color: Quib.strokeHairline
}
