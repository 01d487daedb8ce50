// The small indeterminate spinner of the onboarding's panes: eight spokes fading round, one turn a
// second, from the moment it comes on screen.
//
//     OnboardingSpinner { color: Quib.brandPrimary }
import QtQuick
import Vexlo

Item {
    id: spinner

    property color color: Quib.brandPrimary
    property int step: 0

    implicitWidth: 16
    implicitHeight: 16

    Accessible.role: Accessible.Animation
    Accessible.name: ""

    OnScreen {
        id: onScreen
        item: spinner
    }

    Timer {
        interval: 125
        repeat: true
        running: onScreen.appeared && spinner.visible
        onTriggered: spinner.step = (spinner.step + 1) % 8
    }

    Repeater {
        model: 8

        Item {
            required property int index

            anchors.fill: parent
            rotation: index * 45

            Rectangle {
                x: (spinner.width - width) / 2
                y: 0
                width: 2
                height: spinner.height * 0.3
                radius: 1
                color: spinner.color
                opacity: 0.25 + 0.75 * (((index - spinner.step + 8) % 8) / 7)
                antialiasing: true
            }
        }
    }
}
