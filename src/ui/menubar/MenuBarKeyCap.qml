// The small key cap beside the record button's text: one text in Geist Mono on a faint cap.
import QtQuick
import Vexlo

Item {
    id: cap

    property string label

    implicitWidth: capText.implicitWidth + 10
    implicitHeight: capText.implicitHeight + 4

    Rectangle {
        anchors.fill: parent
        radius: 4
        color: Qt.rgba(1, 1, 1, 0.06)
        antialiasing: true

        QuibHairlineBorder {
            radius: 4
        }
    }

    QuibText {
        id: capText
        objectName: cap.objectName ? cap.objectName + "Label" : ""
        anchors.centerIn: parent
        text: cap.label
        face: "GeistMono-Regular"
        size: 10
        weight: Font.Medium
        tracking: 0.4
        color: Quib.textSecondary
    }
}
