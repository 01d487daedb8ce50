// The round close button of a panel. The whole circle takes the click, not only the cross.
import QtQuick
import Vexlo

QuibButton {
    id: control

    accessibleName: Loc.L("panel.close")
    padding: 0
    implicitWidth: 22
    implicitHeight: 22

    containmentMask: QtObject {
        function contains(point: point) : bool {
            const dx = point.x - control.width / 2
            const dy = point.y - control.height / 2
            const r = Math.min(control.width, control.height) / 2
            return dx * dx + dy * dy <= r * r
        }
    }

    contentItem: Item {
        QuibSymbol {
            anchors.centerIn: parent
            name: "xmark"
            size: 9
            weight: "bold"
            color: Quib.textSecondary
        }
    }

    background: Rectangle {
        radius: width / 2
        color: Qt.rgba(1, 1, 1, control.down ? 0.1 : 0.05)
        antialiasing: true

        QuibHairlineBorder {
            radius: parent.radius
            color: Qt.rgba(1, 1, 1, 0.08)
        }
    }
}
