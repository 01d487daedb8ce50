// A menu picker: a button showing the chosen option that opens the list of options, the chosen
// one ticked. `labelFor(option)` names an option (and may read Loc.L, so it follows the
// language); `detailFor(option)`, when given, adds a second line in the list. Choosing emits
// picked(option); the owner stores it and passes it back as `value`.
import QtQuick
import QtQuick.Controls
import Vexlo

QuibButton {
    id: picker

    property var options: []
    property var value
    property var labelFor: option => String(option)
    property var detailFor: null
    // What a screen reader hears before the chosen option.
    property string title

    signal picked(var option)

    readonly property bool menuOpen: menu.opened

    text: labelFor(value)
    accessibleName: title !== "" ? title + ": " + text : text
    horizontalPadding: 10
    verticalPadding: 4

    contentItem: Row {
        spacing: 8

        QuibText {
            anchors.verticalCenter: parent.verticalCenter
            width: Math.min(implicitWidth, 280)
            text: picker.text
            face: "SpaceGrotesk-Light"
            size: 13
            weight: Font.Medium
            elide: Text.ElideRight
        }
        QuibSymbol {
            anchors.verticalCenter: parent.verticalCenter
            name: "chevron.down"
            size: 9
            weight: "semibold"
            color: Quib.textTertiary
        }
    }

    background: Rectangle {
        implicitHeight: 28
        radius: 7
        color: picker.down || picker.menuOpen ? Quib.surfaceElevated
                                              : picker.hovered ? Quib.surfaceRowHover : Quib.surfaceInput
        QuibHairlineBorder {
            radius: 7
            color: picker.visualFocus ? Quib.strokeBrand : Quib.strokeHairline
        }
    }

    onClicked: menu.open()

    Popup {
        id: menu

        x: picker.width - width
        y: picker.height + 4
        padding: 4
        // With the focus, Escape closes the list, not the panel around it.
        focus: true
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape

        background: Rectangle {
            radius: 8
            color: Quib.surfaceBackground
            QuibHairlineBorder { radius: 8; color: Quib.strokeStrong }
        }

        // Made while open: a control created hidden keeps an empty place for screen readers.
        contentItem: Loader {
            active: menu.visible
            sourceComponent: Column {
                spacing: 0

                Repeater {
                    model: picker.options

                    QuibButton {
                        id: option

                        required property var modelData
                        readonly property bool chosen: modelData === picker.value
                        readonly property string detail: picker.detailFor ? picker.detailFor(modelData) : ""

                        objectName: picker.objectName !== "" ? picker.objectName + "Option" : ""
                        width: Math.max(implicitWidth, picker.width - 8)
                        text: picker.labelFor(modelData)
                        Accessible.selectable: true
                        Accessible.selected: chosen
                        horizontalPadding: 10
                        verticalPadding: 6

                        contentItem: Row {
                            spacing: 8

                            Item {
                                width: 14
                                height: 14
                                anchors.verticalCenter: parent.verticalCenter
                                QuibSymbol {
                                    anchors.centerIn: parent
                                    visible: option.chosen
                                    name: "checkmark"
                                    size: 11
                                    weight: "semibold"
                                    color: Quib.brandMint
                                }
                            }
                            Column {
                                anchors.verticalCenter: parent.verticalCenter
                                spacing: 1
                                QuibText {
                                    text: option.text
                                    face: "SpaceGrotesk-Light"
                                    size: 13
                                    weight: option.chosen ? Font.DemiBold : Font.Medium
                                }
                                QuibText {
                                    visible: text !== ""
                                    text: option.detail
                                    size: 11
                                    color: Quib.textSecondary
                                }
                            }
                        }

                        background: Rectangle {
                            radius: 6
                            color: option.down ? Quib.surfaceElevated
                                               : option.hovered ? Quib.surfaceRowHover : "transparent"
                        }

                        onClicked: {
                            menu.close()
                            picker.picked(modelData)
                        }
                    }
                }
            }
        }
    }
}
