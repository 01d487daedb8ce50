// An on/off switch with its label on the left. A screen reader can press or toggle it; both
// flip it as a click does.
import QtQuick
import Vexlo

QuibButton {
    id: control

    checkable: true
    horizontalPadding: 0
    verticalPadding: 2
    spacing: 10

    contentItem: Item {
        implicitWidth: (label.text ? label.implicitWidth + control.spacing : 0) + track.width
        implicitHeight: Math.max(label.implicitHeight, track.height)

        QuibText {
            id: label
            anchors.left: parent.left
            anchors.right: track.left
            anchors.rightMargin: text ? control.spacing : 0
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            size: 13
            color: control.textColor
            elide: Text.ElideRight
        }

        Rectangle {
            id: track
            anchors.right: parent.right
            anchors.verticalCenter: parent.verticalCenter
            width: 32
            height: 18
            radius: height / 2
            color: control.checked ? Quib.brandPrimary : Quib.strokeStrong
            opacity: control.enabled ? 1 : 0.4

            Rectangle {
                x: control.checked ? parent.width - width - 2 : 2
                anchors.verticalCenter: parent.verticalCenter
                width: 14
                height: 14
                radius: 7
                color: "white"
                Behavior on x {
                    NumberAnimation { duration: 120; easing.type: Easing.OutCubic }
                }
            }
        }
    }

    background: null
}
