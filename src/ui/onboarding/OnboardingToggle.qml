// The small on/off switch drawn in the onboarding's panes. A drawing only: the row around it
// takes the click. Each change slides the knob and fades the track in 0.18 s.
//
//     OnboardingToggle { on: permissions.accessibilityStatus === "granted" }
import QtQuick
import Vexlo

Item {
    id: toggle

    property bool on: false

    implicitWidth: 38
    implicitHeight: 22

    Rectangle {
        objectName: "toggleTrack"
        anchors.fill: parent
        radius: height / 2
        color: toggle.on ? Quib.brandPrimary : Qt.rgba(1, 1, 1, 0.16)

        Behavior on color {
            ColorAnimation { duration: 180; easing.type: Easing.OutQuad }
        }
    }

    Item {
        id: knob
        objectName: "toggleKnob"
        x: toggle.on ? toggle.width - width - 2 : 2
        y: 2
        width: 18
        height: 18

        Behavior on x {
            NumberAnimation { duration: 180; easing.type: Easing.OutQuad }
        }

        QuibSoftShape {
            anchors.fill: parent
            shape: QuibSoftShape.Circle
            color: Qt.rgba(0, 0, 0, 0.3)
            blur: 1
            offset: Qt.point(0, 1)
        }

        Rectangle {
            anchors.fill: parent
            radius: width / 2
            color: "white"
            antialiasing: true
        }
    }
}
