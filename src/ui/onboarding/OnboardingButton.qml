// The buttons of the onboarding and What's New windows, in three kinds: "primary" (the way
// forward), "neutral" and "ghost" (back, skip), each regular (40 high) or small (32). The look
// follows only whether the button is down and enabled: hovering changes nothing, and a disabled
// button keeps its resting colours at 0.4 even while held down. The whole rectangle takes clicks.
//
//     OnboardingButton { kind: "ghost"; small: true; text: Loc.L("onboarding.nav.skip"); onClicked: controller.skip() }
//     OnboardingButton { text: Loc.L("onboarding.nav.next"); trailingSymbol: "arrow.right"; labelMinimumWidth: 96 }
import QtQuick
import Vexlo

QuibButton {
    id: control

    // "primary", "neutral" or "ghost".
    property string kind: "primary"
    property bool small: false
    // A symbol after the text, drawn at its own size.
    property string trailingSymbol: ""
    // The label is at least this wide, its content centred in it.
    property real labelMinimumWidth: 0

    readonly property bool pressedLook: enabled && down
    readonly property color fillColor: {
        switch (kind) {
        case "neutral":
            return pressedLook ? Qt.rgba(1, 1, 1, 0.10) : OB.surfaceCard2
        case "ghost":
            return pressedLook ? Qt.rgba(1, 1, 1, 0.05) : "transparent"
        default:
            return pressedLook ? OB.brandDeep : Quib.brandPrimary
        }
    }
    readonly property color labelColor: {
        switch (kind) {
        case "neutral":
            return Quib.textPrimary
        case "ghost":
            return pressedLook ? Quib.textPrimary : Quib.textTertiary
        default:
            return OB.brandOn
        }
    }

    horizontalPadding: small ? 12 : 18
    verticalPadding: 0
    implicitHeight: small ? 32 : 40
    opacity: enabled ? 1 : 0.4
    textColor: labelColor

    contentItem: Item {
        implicitWidth: Math.max(control.labelMinimumWidth, label.implicitWidth)
        implicitHeight: label.implicitHeight

        Row {
            id: label
            anchors.centerIn: parent
            spacing: 8

            QuibText {
                objectName: "buttonLabel"
                anchors.verticalCenter: parent.verticalCenter
                text: control.text
                face: "SpaceGrotesk-Light"
                size: control.small ? 13 : 14
                weight: control.kind === "primary" ? Font.DemiBold : Font.Medium
                color: control.labelColor
            }

            QuibSymbol {
                anchors.verticalCenter: parent.verticalCenter
                visible: control.trailingSymbol !== ""
                name: control.trailingSymbol
                size: 14
                weight: "semibold"
                color: control.labelColor
            }
        }
    }

    background: Rectangle {
        objectName: "buttonFill"
        radius: 6
        color: control.fillColor

        QuibHairlineBorder {
            visible: control.kind === "neutral"
            radius: 6
            color: Quib.strokeStrong
        }
    }
}
