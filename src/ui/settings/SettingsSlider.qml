// A slider of the settings panes with its value written beside it. `value` is what it shows
// (bind it to the setting); a move by the user (drag, click, arrow keys) emits moved(value),
// rounded to `decimals`, for the owner to store. `valueText` is the text beside the track;
// `accessibleName` names it for screen readers (its row's title).
import QtQuick
import QtQuick.Templates as T
import Vexlo

Row {
    id: root

    property real from: 0
    property real to: 1
    property real stepSize: 0.1
    property int decimals: 1
    property real value: 0
    property string valueText: value.toFixed(decimals)
    property string accessibleName

    readonly property alias slider: track

    signal moved(real value)

    spacing: 10

    T.Slider {
        id: track

        anchors.verticalCenter: parent.verticalCenter
        objectName: root.objectName !== "" ? root.objectName + "Track" : ""
        implicitWidth: 180
        implicitHeight: 22
        from: root.from
        to: root.to
        stepSize: root.stepSize
        snapMode: T.Slider.SnapAlways
        focusPolicy: Qt.StrongFocus

        Accessible.name: root.accessibleName
        Accessible.description: root.valueText

        onMoved: root.moved(Number(value.toFixed(root.decimals)))

        background: Rectangle {
            x: track.leftPadding
            y: track.topPadding + track.availableHeight / 2 - height / 2
            width: track.availableWidth
            height: 4
            radius: 2
            color: Quib.surfaceElevated

            Rectangle {
                width: track.visualPosition * parent.width
                height: parent.height
                radius: 2
                color: Quib.brandPrimary
            }
        }

        handle: Rectangle {
            x: track.leftPadding + track.visualPosition * (track.availableWidth - width)
            y: track.topPadding + track.availableHeight / 2 - height / 2
            width: 16
            height: 16
            radius: 8
            color: "white"
            border.width: 1
            border.color: track.visualFocus ? Quib.strokeBrand : Quib.strokeStrong
        }
    }

    // The setting's changes elsewhere move the handle; the user's own moves come back the same.
    Binding {
        target: track
        property: "value"
        value: root.value
    }

    QuibText {
        objectName: root.objectName !== "" ? root.objectName + "Value" : ""
        anchors.verticalCenter: parent.verticalCenter
        width: 56
        text: root.valueText
        face: "SpaceGrotesk-Light"
        size: 13
        weight: Font.Medium
        horizontalAlignment: Text.AlignRight
    }
}
