// The page dots of the onboarding's footer: the current page a wide green capsule, pages passed
// muted green, pages to come grey. A change of `index` moves widths and colours in 0.2 s.
//
//     OnboardingDots { count: controller.count; index: controller.index }
import QtQuick
import Vexlo

Row {
    id: dots

    property int count: 0
    property int index: 0

    spacing: 7

    Repeater {
        model: Math.max(0, dots.count)

        Rectangle {
            required property int index

            objectName: "pageDot"
            anchors.verticalCenter: parent.verticalCenter
            width: index === dots.index ? 20 : 6
            height: 6
            radius: 3
            color: index === dots.index ? Quib.brandPrimary
                                        : index < dots.index ? Quib.brandMuted : Quib.textQuaternary

            Behavior on width {
                NumberAnimation { duration: 200; easing.type: Easing.OutQuad }
            }
            Behavior on color {
                ColorAnimation { duration: 200; easing.type: Easing.OutQuad }
            }
        }
    }
}
