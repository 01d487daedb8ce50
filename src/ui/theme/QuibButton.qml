// The button every view builds on. A screen reader's "press" (and, for a checkable button,
// "toggle") does what a click does: Qt Quick's own press action reports success and runs
// nothing. Views restyle it through contentItem and background; the accessible name follows
// the visible text unless accessibleName says otherwise.
import QtQuick
import QtQuick.Templates as T
import Vexlo

T.AbstractButton {
    id: control

    // What a screen reader reads; icon-only buttons set a localised label here.
    property string accessibleName: text
    property color textColor: Quib.textPrimary

    // One activation, as a click gives it: a checkable button changes state first.
    function activate() {
        if (!enabled)
            return
        if (checkable) {
            toggle()
            toggled()
        }
        clicked()
    }

    implicitWidth: Math.max(implicitBackgroundWidth + leftInset + rightInset,
                            implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(implicitBackgroundHeight + topInset + bottomInset,
                             implicitContentHeight + topPadding + bottomPadding)
    horizontalPadding: 12
    verticalPadding: 6

    Accessible.role: checkable ? Accessible.CheckBox : Accessible.Button
    Accessible.name: accessibleName
    Accessible.checkable: checkable
    Accessible.checked: checked
    Accessible.onPressAction: activate()
    Accessible.onToggleAction: activate()

    contentItem: QuibText {
        text: control.text
        face: "SpaceGrotesk-Light"
        size: 13
        weight: Font.Medium
        color: control.textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        opacity: control.enabled ? 1 : 0.4
    }

    background: Rectangle {
        implicitHeight: 28
        radius: 7
        color: control.down ? Quib.surfaceElevated : control.hovered ? Quib.surfaceRowHover
                                                                     : Quib.surfaceCard
        QuibHairlineBorder {
            radius: 7
            color: control.visualFocus ? Quib.strokeBrand : Quib.strokeHairline
        }
    }
}
