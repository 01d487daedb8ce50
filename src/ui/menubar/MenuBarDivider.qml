// A hairline across the popover, 12 in from either side.
import QtQuick
import Vexlo

Item {
    property real verticalPadding: 0

    width: parent ? parent.width : 0
    implicitHeight: line.implicitHeight + 2 * verticalPadding

    QuibHairline {
        id: line
        x: 12
        y: parent.verticalPadding
        width: parent.width - 24
    }
}
