// The small bordered button of the settings panes, with an optional symbol before its text.
import QtQuick
import Vexlo

QuibButton {
    id: control

    property string symbol

    horizontalPadding: 10
    verticalPadding: 4

    contentItem: Row {
        spacing: 6
        opacity: control.enabled ? 1 : 0.4

        QuibSymbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.symbol !== ""
            name: control.symbol
            size: 11
            color: control.textColor
        }
        QuibText {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            face: "SpaceGrotesk-Light"
            size: 12
            weight: Font.Medium
            color: control.textColor
        }
    }

    background: Rectangle {
        implicitHeight: 26
        radius: 6
        color: !control.enabled ? "transparent"
                                : control.down ? Quib.surfaceElevated
                                               : control.hovered ? Quib.surfaceRowHover
                                                                 : Quib.surfaceCard
        QuibHairlineBorder {
            radius: 6
            color: control.visualFocus ? Quib.strokeBrand : Quib.strokeStrong
        }
    }
}
