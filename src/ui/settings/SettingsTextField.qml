// A one-line text field of the settings panes. What it shows is plain text; `accessibleName`
// names it for screen readers (its row's title).
import QtQuick
import QtQuick.Templates as T
import Vexlo

T.TextField {
    id: field

    property string accessibleName

    readonly property font resolvedFont: Quib.face("SpaceGrotesk-Light", 13, Font.Normal)

    implicitWidth: 260
    implicitHeight: 30
    leftPadding: 10
    rightPadding: 10
    verticalAlignment: TextInput.AlignVCenter
    color: Quib.textPrimary
    selectionColor: Quib.brandMuted
    selectedTextColor: Quib.textPrimary
    placeholderTextColor: Quib.textTertiary
    font.family: resolvedFont.family
    font.pixelSize: resolvedFont.pixelSize
    font.weight: resolvedFont.weight

    Accessible.role: Accessible.EditableText
    Accessible.name: accessibleName

    QuibText {
        x: field.leftPadding
        width: field.width - field.leftPadding - field.rightPadding
        anchors.verticalCenter: parent.verticalCenter
        visible: field.text === "" && field.preeditText === ""
        text: field.placeholderText
        face: "SpaceGrotesk-Light"
        size: 13
        color: field.placeholderTextColor
        elide: Text.ElideRight
    }

    background: Rectangle {
        radius: 7
        color: Quib.surfaceInput
        QuibHairlineBorder {
            radius: 7
            color: field.activeFocus ? Quib.strokeBrand : Quib.strokeHairline
        }
    }
}
