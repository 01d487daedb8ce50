// The shortcut recorder of the settings and the onboarding: a push button showing the shortcut
// of `name`; a click records a new one. The logic is ShortcutRecorderButton's; it needs
// `globalShortcuts`, `keyEquivalentRegistry` and `systemBeeper` from the view environment.
//
//     ShortcutRecorderField {
//         name: "dictationPrimary"
//         controlSize: ShortcutRecorderButton.Large
//         onChange: caps.refresh()
//     }
//
// Over AT-SPI the button's name is its title. Make it only while it is shown (a Loader): a
// Qt Quick control created hidden reports an empty rectangle.
import QtQuick
import Vexlo

QuibButton {
    id: field

    property string name
    property int controlSize: ShortcutRecorderButton.Regular
    readonly property bool recording: recorder.recording

    // A shortcut was stored for the name, or removed.
    signal change()

    // The button on the screen, for the recorder's test of mouse presses.
    function updateBounds() {
        const topLeft = mapToGlobal(0, 0)
        recorder.bounds = Qt.rect(topLeft.x, topLeft.y, width, height)
    }

    text: recorder.title
    // The system font (Inter) at the control size's size.
    font: Quib.system(recorder.fontPixelSize)
    horizontalPadding: controlSize === ShortcutRecorderButton.Large ? 16 : 12
    verticalPadding: controlSize === ShortcutRecorderButton.Large ? 7 : 4
    implicitWidth: Math.max(150, implicitContentWidth + leftPadding + rightPadding)
    implicitHeight: Math.max(24, implicitContentHeight + topPadding + bottomPadding)

    onClicked: {
        updateBounds()
        forceActiveFocus(Qt.MouseFocusReason)
        recorder.startRecording()
    }
    onXChanged: if (recording) updateBounds()
    onYChanged: if (recording) updateBounds()
    onWidthChanged: if (recording) updateBounds()
    onHeightChanged: if (recording) updateBounds()
    Component.onDestruction: recorder.stopRecording()

    Connections {
        target: field.Window.window
        enabled: field.recording
        function onXChanged() { field.updateBounds() }
        function onYChanged() { field.updateBounds() }
    }

    ShortcutRecorderButton {
        id: recorder
        shortcuts: globalShortcuts
        keyEquivalents: keyEquivalentRegistry
        beeper: systemBeeper
        name: field.name
        controlSize: field.controlSize
        onShortcutStored: field.change()
    }

    contentItem: Text {
        text: field.text
        textFormat: Text.PlainText
        font: field.font
        color: field.textColor
        horizontalAlignment: Text.AlignHCenter
        verticalAlignment: Text.AlignVCenter
        elide: Text.ElideRight
        opacity: field.enabled ? 1 : 0.4
    }

    background: Rectangle {
        readonly property real cornerRadius: field.controlSize === ShortcutRecorderButton.Large ? 8 : 6
        radius: cornerRadius
        color: field.recording ? Quib.brandFaint
                               : field.down ? Quib.surfaceElevated
                                            : field.hovered ? Quib.surfaceRowHover : Quib.surfaceCard
        QuibHairlineBorder {
            radius: parent.cornerRadius
            color: field.recording || field.visualFocus ? Quib.strokeBrand : Quib.strokeHairline
        }
    }
}
