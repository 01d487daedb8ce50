// A multi-line text field of the settings panes, growing with its text from `minimumHeight`.
// What it shows is plain text; `accessibleName` names it for screen readers. Tab and Shift+Tab
// move the focus on, as in the one-line fields, instead of typing a tab.
import QtQuick
import QtQuick.Templates as T
import Vexlo

T.TextArea {
    id: area

    property string accessibleName
    property real minimumHeight: 96

    readonly property font resolvedFont: Quib.face("SpaceGrotesk-Light", 13, Font.Normal)

    implicitWidth: 260
    implicitHeight: Math.max(minimumHeight, contentHeight + topPadding + bottomPadding)
    padding: 10
    wrapMode: TextEdit.Wrap
    textFormat: TextEdit.PlainText
    color: Quib.textPrimary
    selectionColor: Quib.brandMuted
    selectedTextColor: Quib.textPrimary
    placeholderTextColor: Quib.textTertiary
    font.family: resolvedFont.family
    font.pixelSize: resolvedFont.pixelSize
    font.weight: resolvedFont.weight

    Accessible.role: Accessible.EditableText
    Accessible.name: accessibleName
    Accessible.multiLine: true

    Keys.onTabPressed: event => {
        const next = area.nextItemInFocusChain(true)
        if (next)
            next.forceActiveFocus(Qt.TabFocusReason)
    }
    Keys.onBacktabPressed: event => {
        const previous = area.nextItemInFocusChain(false)
        if (previous)
            previous.forceActiveFocus(Qt.BacktabFocusReason)
    }

    QuibText {
        x: area.leftPadding
        y: area.topPadding
        width: area.width - area.leftPadding - area.rightPadding
        visible: area.text === "" && area.preeditText === ""
        text: area.placeholderText
        face: "SpaceGrotesk-Light"
        size: 13
        color: area.placeholderTextColor
        wrapMode: Text.Wrap
    }

    background: Rectangle {
        radius: 7
        color: Quib.surfaceInput
        QuibHairlineBorder {
            radius: 7
            color: area.activeFocus ? Quib.strokeBrand : Quib.strokeHairline
        }
    }
}
