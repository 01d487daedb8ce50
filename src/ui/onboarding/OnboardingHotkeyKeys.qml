// A shortcut as a row of key caps joined by plus signs, one cap per entry of `keys`.
//
//     OnboardingHotkeyKeys { keys: ["Alt", "Leertaste"]; large: true }
import QtQuick
import Vexlo

Row {
    id: row

    property var keys: []
    property bool large: false

    spacing: 6

    Repeater {
        model: row.keys

        Row {
            required property int index
            required property string modelData

            anchors.verticalCenter: parent.verticalCenter
            spacing: row.spacing

            QuibText {
                objectName: "keyPlus"
                anchors.verticalCenter: parent.verticalCenter
                visible: index > 0
                text: "+"
                face: "GeistMono-Regular"
                size: row.large ? 18 : 14
                color: Quib.textQuaternary
            }

            OnboardingKeycap {
                objectName: "keycap"
                anchors.verticalCenter: parent.verticalCenter
                text: modelData
                large: row.large
            }
        }
    }
}
