// A slowly breathing green glow behind its content (the brand mark). The glow lies in a frame
// 26 larger on every side and swells from 0.96 and 0.55 to 1.06 and 0.9 over 4.2 s and back,
// without end, from the moment the halo comes on screen. The halo takes exactly its content's
// size, so nothing around the mark moves.
//
//     MarkHalo { PulseMark { size: 66 } }
import QtQuick
import Vexlo

Item {
    id: halo

    default property alias content: holder.data

    implicitWidth: holder.childrenRect.width
    implicitHeight: holder.childrenRect.height

    OnScreen {
        id: onScreen
        item: halo
    }

    QuibSoftShape {
        id: glow
        objectName: "markHaloGlow"
        x: -26
        y: -26
        width: halo.width + 52
        height: halo.height + 52
        shape: QuibSoftShape.Circle
        gradientColors: [OB.brandGlow, "transparent"]
        gradientEndRadius: 70
        blur: 10
        scale: 0.96
        opacity: 0.55

        SequentialAnimation {
            running: onScreen.appeared
            loops: Animation.Infinite

            ParallelAnimation {
                NumberAnimation { target: glow; property: "scale"; to: 1.06; duration: 4200; easing.type: Easing.InOutQuad }
                NumberAnimation { target: glow; property: "opacity"; to: 0.9; duration: 4200; easing.type: Easing.InOutQuad }
            }
            ParallelAnimation {
                NumberAnimation { target: glow; property: "scale"; to: 0.96; duration: 4200; easing.type: Easing.InOutQuad }
                NumberAnimation { target: glow; property: "opacity"; to: 0.55; duration: 4200; easing.type: Easing.InOutQuad }
            }
        }
    }

    Item {
        id: holder
        anchors.fill: parent
    }
}
