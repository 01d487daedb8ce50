// A thin progress bar; `value` 0…1, or undefined while the total is not known (a short
// stretch then stands for it).
import QtQuick
import Vexlo

Rectangle {
    id: bar

    property var value

    readonly property bool known: typeof value === "number"

    implicitWidth: 200
    implicitHeight: 6
    radius: height / 2
    color: Quib.surfaceElevated

    Rectangle {
        objectName: bar.objectName !== "" ? bar.objectName + "Fill" : ""
        height: parent.height
        radius: parent.radius
        width: Math.max(height, parent.width * (bar.known ? Math.min(1, Math.max(0, bar.value)) : 0.15))
        color: Quib.brandPrimary
        Behavior on width {
            NumberAnimation { duration: 300; easing.type: Easing.OutCubic }
        }
    }
}
