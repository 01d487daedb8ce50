// The context menu of a list row whose one item deletes it at once, without a question. Put it
// in the row with the row's own objectName prefix; a secondary click on the row opens it. A row
// may put one item of its own before "delete" with `leadingText`.
import QtQuick
import QtQuick.Controls
import Vexlo

Item {
    id: handler

    // "dictionaryRow" gives the items "dictionaryRowMenu" and "dictionaryRowDelete".
    required property string namePrefix
    // "" for none; "Rename" names the item "<prefix>Rename".
    property string leadingText: ""
    property string leadingName: ""

    signal leadingTriggered()
    signal deleteRequested()

    anchors.fill: parent

    TapHandler {
        acceptedButtons: Qt.RightButton
        onTapped: menu.popup()
    }

    Menu {
        id: menu
        objectName: handler.namePrefix + "Menu"

        MenuItem {
            objectName: handler.leadingName !== "" ? handler.namePrefix + handler.leadingName : ""
            visible: handler.leadingText !== ""
            height: visible ? implicitHeight : 0
            text: handler.leadingText
            Accessible.name: text
            onTriggered: handler.leadingTriggered()
        }

        MenuItem {
            objectName: handler.namePrefix + "Delete"
            text: Loc.L("common.delete")
            icon.source: SymbolImages.url("trash", Quib.statusError, 14, "regular")
            icon.color: "transparent"
            palette.windowText: Quib.statusError
            palette.buttonText: Quib.statusError
            Accessible.name: text
            onTriggered: handler.deleteRequested()
        }
    }
}
