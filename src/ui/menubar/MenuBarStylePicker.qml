// The dictation-style pop-up: the chosen style's name with a chevron; a click lists every style
// below it. The list is drawn inside the popover's window.
import QtQuick
import QtQuick.Layouts
import QtQuick.Templates as T
import Vexlo

QuibButton {
    id: picker

    required property var styles
    // The stored raw value; one that names no style shows nothing chosen.
    property string value
    signal chosen(string value)

    readonly property bool known: styles.indexOf(value) >= 0

    text: known ? Loc.L("style." + value) : ""
    hoverEnabled: true
    leftPadding: 8
    rightPadding: 6
    topPadding: 3
    bottomPadding: 3
    onClicked: list.open()

    contentItem: RowLayout {
        spacing: 4
        QuibText {
            objectName: "stylePickerLabel"
            text: picker.text
            size: Quib.callout.pixelSize
            elide: Text.ElideRight
            horizontalAlignment: Text.AlignRight
            Layout.fillWidth: true
        }
        QuibSymbol {
            name: "chevron.down"
            size: 9
            weight: "semibold"
            color: Quib.textSecondary
        }
    }

    background: Rectangle {
        radius: 5
        antialiasing: true
        color: picker.hovered || list.visible ? Quib.surfaceRowHover : Quib.surfaceCard
        QuibHairlineBorder { radius: 5 }
    }

    T.Popup {
        id: list
        objectName: "styleList"
        y: picker.height + 4
        x: picker.width - width
        width: Math.max(picker.width, 140)
        implicitHeight: contentHeight + topPadding + bottomPadding
        margins: 6
        padding: 4
        focus: true
        closePolicy: T.Popup.CloseOnEscape | T.Popup.CloseOnPressOutside

        background: Rectangle {
            color: Quib.surfaceElevated
            radius: 6
            antialiasing: true
            QuibHairlineBorder { radius: 6; color: Quib.strokeStrong }
        }

        contentItem: Column {
            Repeater {
                model: picker.styles
                QuibButton {
                    id: entry
                    required property string modelData
                    objectName: "styleOption_" + modelData
                    width: list.availableWidth
                    text: Loc.L("style." + modelData)
                    hoverEnabled: true
                    leftPadding: 6
                    rightPadding: 8
                    topPadding: 4
                    bottomPadding: 4
                    onClicked: {
                        list.close()
                        picker.chosen(modelData)
                    }
                    contentItem: RowLayout {
                        spacing: 6
                        Item {
                            Layout.preferredWidth: 12
                            implicitHeight: check.implicitHeight
                            QuibSymbol {
                                id: check
                                anchors.centerIn: parent
                                name: "checkmark"
                                size: 9
                                color: Quib.textPrimary
                                visible: entry.modelData === picker.value
                            }
                        }
                        QuibText {
                            text: entry.text
                            size: Quib.callout.pixelSize
                            Layout.fillWidth: true
                        }
                    }
                    background: Rectangle {
                        radius: 4
                        color: entry.hovered ? Quib.surfaceRowHover : "transparent"
                    }
                }
            }
        }
    }
}
