// A key cap for a keyboard hint, naming one key ("Ctrl", "Z"; see the key-label rule). A single
// character sits in an 18 × 18 square; a longer name gets 5 on each side.
import QtQuick
import Vexlo

Item {
    id: cap

    property string label

    readonly property real padding: QuibPanelChrome.characterCount(label) < 2 ? 0 : 5

    implicitWidth: Math.max(18, labelText.implicitWidth + 2 * padding)
    implicitHeight: Math.max(18, labelText.implicitHeight)

    Accessible.role: Accessible.StaticText
    Accessible.name: label

    Rectangle {
        anchors.fill: parent
        radius: 5
        color: Qt.rgba(1, 1, 1, 0.06)
        antialiasing: true

        QuibHairlineBorder {
            radius: 5
            color: Qt.rgba(1, 1, 1, 0.10)
        }
    }

    QuibText {
        id: labelText
        objectName: cap.objectName ? cap.objectName + "Label" : ""
        anchors.centerIn: parent
        text: cap.label
        face: "GeistMono-Regular"
        size: 10
        weight: 600
        color: Quib.textSecondary
        Accessible.ignored: true
    }
}
