// A capsule with a symbol and a short text: "ok" (green) for something done or granted, "idle"
// (grey) for something open, failed or merely informative. A chip with an objectName names its
// parts after it: "<name>Symbol", "<name>Text".
//
//     OnboardingStatusChip { kind: "ok"; symbol: "checkmark"; text: Loc.L("onboarding.mic.chip.active") }
import QtQuick
import Vexlo

Rectangle {
    id: chip

    property string kind: "idle"
    property string symbol
    property string text

    readonly property bool ok: kind === "ok"
    readonly property color foreground: ok ? Quib.brandBright : Quib.textTertiary

    implicitWidth: 10 + content.implicitWidth + 12
    implicitHeight: content.implicitHeight + 12
    radius: height / 2
    color: ok ? Quib.brandFaint : Quib.surfaceCard

    QuibHairlineBorder {
        radius: chip.radius
        color: chip.ok ? Quib.brandMuted : Quib.strokeHairline
    }

    Row {
        id: content
        x: 10
        anchors.verticalCenter: parent.verticalCenter
        spacing: 7

        QuibSymbol {
            objectName: chip.objectName ? chip.objectName + "Symbol" : ""
            anchors.verticalCenter: parent.verticalCenter
            name: chip.symbol
            size: 12
            weight: "medium"
            color: chip.foreground
        }

        QuibText {
            objectName: chip.objectName ? chip.objectName + "Text" : ""
            anchors.verticalCenter: parent.verticalCenter
            text: chip.text
            face: "SpaceGrotesk-Light"
            size: 13
            weight: Font.Medium
            color: chip.foreground
        }
    }
}
