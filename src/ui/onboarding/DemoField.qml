// A mock text field of the feature demonstrations, holding one text (plain, or styled by the
// caller from escaped runs). Focused, it has the brand border and a faint glow 3 beyond it.
//
//     DemoField { width: parent.width; focused: true; text: Loc.L("…"); textWeight: Font.Medium }
import QtQuick
import Vexlo

Item {
    id: field

    property bool focused: false
    property string text
    property int textFormat: Text.PlainText
    property color textColor: Quib.textPrimary
    property int textWeight: Font.Normal

    implicitWidth: label.implicitWidth + 28
    implicitHeight: label.implicitHeight + 24

    Rectangle {
        objectName: "demoFieldGlow"
        visible: field.focused
        anchors.fill: parent
        anchors.margins: -3
        radius: 13
        color: Quib.brandFaint
    }

    Rectangle {
        anchors.fill: parent
        radius: 10
        color: Quib.surfaceInput
    }

    Rectangle {
        objectName: "demoFieldBorder"
        visible: field.focused
        anchors.fill: parent
        radius: 10
        color: "transparent"
        border.width: 1
        border.color: Quib.brandMuted
        antialiasing: true
    }

    QuibHairlineBorder {
        visible: !field.focused
        radius: 10
    }

    QuibText {
        id: label
        objectName: "demoFieldText"
        x: 14
        y: 12
        width: parent.width - 28
        text: field.text
        textFormat: field.textFormat
        face: "SpaceGrotesk-Light"
        size: 14
        weight: field.textWeight
        color: field.textColor
        wrapMode: Text.Wrap
    }
}
