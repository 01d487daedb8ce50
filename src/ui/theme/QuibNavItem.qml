// One entry of a sidebar: a symbol and a title, highlighted while selected. Pressing it (with
// the pointer or a screen reader) emits clicked(); the owner decides what is selected. It stays
// a button for screen readers (Qt Quick Controls reset the role of a button when accessibility
// starts) and says whether it is selected.
import QtQuick
import Vexlo

QuibButton {
    id: control

    property bool selected: false
    property string symbol

    horizontalPadding: 10
    verticalPadding: 6
    spacing: 10

    Accessible.selectable: true
    Accessible.selected: selected

    contentItem: Row {
        spacing: control.spacing

        QuibSymbol {
            anchors.verticalCenter: parent.verticalCenter
            visible: control.symbol !== ""
            name: control.symbol
            size: 13
            color: control.selected ? Quib.brandMint : Quib.textSecondary
        }

        QuibText {
            anchors.verticalCenter: parent.verticalCenter
            text: control.text
            face: "SpaceGrotesk-Light"
            size: 13
            weight: control.selected ? Font.DemiBold : Font.Medium
            color: control.selected ? Quib.textPrimary : Quib.textSecondary
        }
    }

    background: Rectangle {
        implicitHeight: 30
        radius: 7
        color: control.selected ? Quib.surfaceElevated
                                : control.hovered ? Quib.surfaceRowHover : "transparent"
    }
}
