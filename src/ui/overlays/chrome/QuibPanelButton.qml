// A panel's capsule button (done, retry): its text, optionally after a symbol, on a faint
// white capsule with a hairline inside its edge, 30 high.
import QtQuick
import Vexlo

QuibButton {
    id: control

    // A symbol name before the text; "" for none.
    property string symbol

    implicitHeight: 30
    leftPadding: 14
    rightPadding: 14
    topPadding: 0
    bottomPadding: 0

    contentItem: Row {
        spacing: 7

        QuibSymbol {
            visible: control.symbol.length > 0
            anchors.verticalCenter: parent.verticalCenter
            name: control.symbol
            size: 12
            weight: "semibold"
            color: Quib.textPrimary
        }

        QuibText {
            objectName: control.objectName ? control.objectName + "Label" : ""
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            face: "SpaceGrotesk-Light"
            size: 12
            weight: 600
            color: Quib.textPrimary
            Accessible.ignored: true
        }
    }

    background: Rectangle {
        implicitHeight: 30
        radius: height / 2
        color: Qt.rgba(1, 1, 1, control.down ? 0.1 : 0.06)
        antialiasing: true

        QuibHairlineBorder {
            radius: parent.radius
            color: Qt.rgba(1, 1, 1, 0.10)
        }
    }
}
