// One command of the popover's footer, in the style of a menu item: a secondary symbol, the
// label, and a faint fill under the pointer.
import QtQuick
import QtQuick.Layouts
import Vexlo

QuibButton {
    id: item

    property string symbol

    width: parent ? parent.width : implicitWidth
    hoverEnabled: true
    leftPadding: 16
    rightPadding: 16
    topPadding: 6
    bottomPadding: 6

    contentItem: RowLayout {
        spacing: 10

        Item {
            Layout.preferredWidth: 20
            implicitHeight: glyph.implicitHeight
            QuibSymbol {
                id: glyph
                objectName: item.objectName ? item.objectName + "Icon" : ""
                anchors.centerIn: parent
                name: item.symbol
                size: 12
                color: Quib.textSecondary
            }
        }
        QuibText {
            objectName: item.objectName ? item.objectName + "Label" : ""
            text: item.text
            size: Quib.callout.pixelSize
            color: Quib.textPrimary
            elide: Text.ElideRight
            Layout.fillWidth: true
        }
    }

    background: Item {
        Rectangle {
            objectName: item.objectName ? item.objectName + "Highlight" : ""
            x: 8
            width: parent.width - 16
            height: parent.height
            radius: 5
            antialiasing: true
            color: item.hovered ? Qt.rgba(1, 1, 1, 0.05) : "transparent"
            Behavior on color { ColorAnimation { duration: 100; easing.type: Easing.OutQuad } }
        }
    }
}
