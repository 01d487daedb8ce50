// The status dot in a panel's header: large and bright while `animating`, small and dim
// otherwise. It does not animate by itself; a panel that wants the change to be smooth adds a
// Behavior on scale and opacity.
import QtQuick
import Vexlo

Item {
    id: dot

    property bool animating: false

    implicitWidth: 6
    implicitHeight: 6
    scale: animating ? 1.14 : 0.86
    opacity: animating ? 1.0 : 0.58

    // The glow: a shadow of radius 7 is a blur of about half that.
    QuibSoftShape {
        objectName: dot.objectName ? dot.objectName + "Glow" : ""
        anchors.fill: parent
        shape: QuibSoftShape.Circle
        color: Quib.brandPrimary
        blur: 3.5
        opacity: 0.8
    }

    Rectangle {
        anchors.fill: parent
        radius: width / 2
        color: Quib.brandPrimary
        antialiasing: true
    }
}
