// What was said and what was written, with the step in between: a caption over a plain field, a
// pill naming the step, a caption over the focused result. The translation and clean-up
// demonstrations share it.
import QtQuick
import Vexlo

Column {
    id: art

    property string firstCaption
    property string firstText
    property int firstTextFormat: Text.PlainText
    property color firstTextColor: Quib.textPrimary
    property string pillSymbol
    property string pillLabel
    property string secondCaption
    property string secondText

    width: 290
    spacing: 12

    Column {
        width: parent.width
        spacing: 6

        DemoEyebrow {
            objectName: "firstCaption"
            text: art.firstCaption
        }
        DemoField {
            objectName: "firstField"
            width: parent.width
            text: art.firstText
            textFormat: art.firstTextFormat
            textColor: art.firstTextColor
        }
    }

    DemoPill {
        objectName: "stepPill"
        anchors.horizontalCenter: parent.horizontalCenter
        symbol: art.pillSymbol
        label: art.pillLabel
    }

    Column {
        width: parent.width
        spacing: 6

        DemoEyebrow {
            objectName: "secondCaption"
            text: art.secondCaption
        }
        DemoField {
            objectName: "secondField"
            width: parent.width
            focused: true
            text: art.secondText
            textWeight: Font.Medium
        }
    }
}
