// The small upper-case caption above a step's title, with the brand dot before it on request.
// The string keeps its case; only its display is upper case.
//
//     OnboardingEyebrow { text: Loc.L(step.eyebrowKey); showDot: true }
import QtQuick
import Vexlo

Row {
    id: eyebrow

    property string text
    property bool showDot: false

    spacing: 8

    // A hidden item takes no place in a Row: without the dot the caption starts at the edge.
    QuibText {
        objectName: "eyebrowDot"
        anchors.verticalCenter: parent.verticalCenter
        visible: eyebrow.showDot
        text: "\u25CF"
        face: "GeistMono-Regular"
        size: 9
        color: Quib.brandPrimary
    }

    QuibText {
        objectName: "eyebrowText"
        Accessible.role: Accessible.StaticText
        Accessible.name: text
        anchors.verticalCenter: parent.verticalCenter
        text: eyebrow.text
        face: "GeistMono-Regular"
        size: 11
        weight: Font.Medium
        tracking: 1.4
        font.capitalization: Font.AllUppercase
        color: Quib.textTertiary
    }
}
