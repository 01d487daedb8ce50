// One entry of an editable list, as a capsule: its text and a button that removes it
// (removed()); the button's accessible name is `removeName`.
import QtQuick
import Vexlo

Rectangle {
    id: chip

    property string text
    property string removeName

    signal removed()

    implicitWidth: label.implicitWidth + remove.width + 16
    implicitHeight: 28
    radius: height / 2
    color: Quib.surfaceInput

    QuibHairlineBorder {
        radius: chip.radius
    }

    QuibText {
        id: label
        x: 12
        anchors.verticalCenter: parent.verticalCenter
        text: chip.text
        face: "SpaceGrotesk-Light"
        size: 13
        weight: Font.Medium
    }

    QuibIconButton {
        id: remove
        objectName: chip.objectName !== "" ? chip.objectName + "Remove" : ""
        anchors.right: parent.right
        anchors.rightMargin: 2
        anchors.verticalCenter: parent.verticalCenter
        symbol: "xmark"
        symbolSize: 9
        horizontalPadding: 4
        verticalPadding: 4
        accessibleName: chip.removeName
        onClicked: chip.removed()
        background: Rectangle {
            implicitWidth: 22
            implicitHeight: 22
            radius: 11
            color: remove.down ? Quib.surfaceElevated : remove.hovered ? Quib.surfaceRowHover
                                                                       : "transparent"
            QuibHairlineBorder {
                visible: remove.visualFocus
                radius: 11
                color: Quib.strokeBrand
            }
        }
    }
}
