// Lets its content breathe: it grows to 104.5 % about its centre over 4.2 s and shrinks back,
// without end, from the moment it comes on screen. It takes its content's size.
//
//     BreatheEffect { PulseMark { size: 66 } }
import QtQuick

Item {
    id: breathe

    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    OnScreen {
        id: onScreen
        item: breathe
    }

    Item {
        id: holder
        objectName: "breatheContent"
        anchors.fill: parent
        scale: 1.0

        SequentialAnimation on scale {
            running: onScreen.appeared
            loops: Animation.Infinite
            NumberAnimation { to: 1.045; duration: 4200; easing.type: Easing.InOutQuad }
            NumberAnimation { to: 1.0; duration: 4200; easing.type: Easing.InOutQuad }
        }
    }
}
