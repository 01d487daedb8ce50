// A button that shows only a symbol. It has no visible text, so accessibleName must carry a
// localised label; one left empty is reported when the button is made.
import QtQuick
import Vexlo

QuibButton {
    id: control

    // The symbol's name ("gearshape", "xmark", …) and its side in pixels.
    property string symbol
    property real symbolSize: 16

    accessibleName: ""
    horizontalPadding: 6
    verticalPadding: 6

    contentItem: Image {
        source: control.symbol ? "qrc:/symbols/" + control.symbol + ".svg" : ""
        sourceSize: Qt.size(control.symbolSize, control.symbolSize)
        fillMode: Image.PreserveAspectFit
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
