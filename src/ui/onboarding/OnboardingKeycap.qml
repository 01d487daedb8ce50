// One key drawn as a key cap: a softly lit face, a fine outline and a dark lip along its bottom.
// A single character makes a cap of 54 × 34 (92 × 56 when large); a longer name widens it.
//
//     OnboardingKeycap { text: "Alt"; large: true }
import QtQuick
import Vexlo

Item {
    id: cap

    property string text
    property bool large: false

    readonly property real radius: large ? 10 : 6

    implicitWidth: Math.max(large ? 56 : 34, label.implicitWidth) + 2 * (large ? 18 : 10)
    implicitHeight: large ? 56 : 34

    Rectangle {
        anchors.fill: parent
        radius: cap.radius
        gradient: Gradient {
            GradientStop { position: 0; color: Qt.rgba(1, 1, 1, 0.10) }
            GradientStop { position: 1; color: Qt.rgba(1, 1, 1, 0.04) }
        }
    }

    QuibHairlineBorder {
        radius: cap.radius
        color: Quib.strokeStrong
    }

    // The lip, kept to the straight part of the bottom edge.
    Rectangle {
        anchors.bottom: parent.bottom
        anchors.horizontalCenter: parent.horizontalCenter
        width: Math.max(0, parent.width - 2 * cap.radius)
        height: 1
        color: Qt.rgba(0, 0, 0, 0.25)
    }

    QuibText {
        id: label
        objectName: "keycapText"
        anchors.centerIn: parent
        text: cap.text
        face: "GeistMono-Regular"
        size: cap.large ? 22 : 13
        weight: Font.Medium
        color: Quib.textPrimary
    }
}
