// A button that shows only a symbol. It has no visible text, so accessibleName must carry a
// localised label; one left empty is reported when the button is made.
import QtQuick
import Vexlo

QuibButton {
    id: control

    // The symbol's name ("gearshape", "xmark", …), its point size and tint.
    property string symbol
    property real symbolSize: 14
    property color symbolColor: Quib.textSecondary

    accessibleName: ""
    horizontalPadding: 6
    verticalPadding: 6

    contentItem: QuibSymbol {
        name: control.symbol
        size: control.symbolSize
        color: control.symbolColor
        opacity: control.enabled ? 1 : 0.4
    }

    background: Rectangle {
        implicitWidth: 28
        implicitHeight: 28
        radius: 7
        color: control.down ? Quib.surfaceElevated : control.hovered ? Quib.surfaceRowHover
                                                                     : "transparent"
    }

    Component.onCompleted: {
        if (!accessibleName)
            console.warn("QuibIconButton \"" + symbol + "\" has no accessible name")
    }
}
