// The read panel's content: a header with the pulsing dot, the voice (or the assistant's name)
// and the close button; one row for what is happening; and an action row (the stop hint and stop
// while speaking, done once it has ended, retry after an error). It follows the controller's
// state at once, without animating the change.
import QtQuick
import Vexlo

Item {
    id: view

    // Reads `state` (a SelectionReadState); stopSpeaking() and startReading() for the buttons.
    required property QtObject controller
    // hide() for done and close.
    required property QtObject panel

    readonly property var readState: controller.state
    readonly property string kind: SelectionPanelText.readKindName(readState.kind)
    readonly property bool hasVoice: kind === "speaking" || kind === "finished"
                                     || kind === "stopped"
    // Set once the view is on screen, never back.
    property bool animating: false

    readonly property real topPadding: 18
    readonly property real sidePadding: 22
    readonly property real bottomPadding: 16
    readonly property real spacing: 12
    readonly property real headerHeight: 24
    readonly property real actionsHeight: 32
    // What the content may take: layouts here do not compress.
    readonly property real contentLimit: height - topPadding - bottomPadding - headerHeight
                                         - actionsHeight - 2 * spacing

    Component.onCompleted: animating = true

    QuibPanelBackground {
        anchors.fill: parent
    }

    Column {
        x: view.sidePadding
        y: view.topPadding
        width: view.width - 2 * view.sidePadding
        spacing: view.spacing

        QuibPanelHeader {
            width: parent.width
            height: view.headerHeight
            name: "read"
            // The voice's name as it stands otherwise: it is never looked up.
            title: (view.hasVoice ? view.readState.providerName : Loc.L("read.eyebrow")).toUpperCase()
            animating: view.animating
            onClose: view.panel.hide()
        }

        QuibStateRow {
            id: row
            objectName: "readStateRow"
            readonly property var look: ({
                "speaking": ["speaker.wave.2.fill", "read.speaking", Quib.mirskBlue],
                "finished": ["checkmark.circle.fill", "read.done", Quib.brandPrimary],
                "stopped": ["pause.circle.fill", "read.stopped", Quib.statusWarning],
                "error": ["exclamationmark.triangle.fill", "read.error", Quib.statusWarning]
            })[view.kind] || ["doc.text.magnifyingglass", "read.reading", Quib.brandPrimary]
            width: parent.width
            height: Math.min(implicitHeight, view.contentLimit)
            icon: look[0]
            // The controller's message as it stands, never a key.
            title: view.kind === "error" ? view.readState.message : Loc.L(look[1] + ".title")
            detail: view.kind === "speaking" ? view.readState.providerName
                                             : Loc.L(look[1] + ".detail")
            tint: look[2]
            animating: view.animating
        }

        Item {
            objectName: "readActions"
            width: parent.width
            height: view.actionsHeight

            Loader {
                active: view.kind === "speaking"
                anchors.left: parent.left
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: Row {
                    objectName: "readStopHint"
                    spacing: 5

                    // The shortcut as it ships, whatever it is now.
                    Repeater {
                        model: ["Alt", "Shift", "R"]
                        QuibKeyCap {
                            required property string modelData
                            required property int index
                            objectName: "readStopHintCap" + index
                            anchors.verticalCenter: parent.verticalCenter
                            label: modelData
                        }
                    }
                    QuibText {
                        anchors.verticalCenter: parent.verticalCenter
                        text: Loc.L("read.stop.hint")
                        face: "GeistMono-Regular"
                        size: 11
                        weight: Font.Medium
                        color: Quib.textTertiary
                        Accessible.role: Accessible.StaticText
                        Accessible.name: text
                    }
                }
            }

            Loader {
                anchors.right: parent.right
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: view.kind === "speaking" ? stopButton
                               : view.kind === "finished" || view.kind === "stopped" ? doneButton
                               : view.kind === "error" ? retryButton : null
            }
        }
    }

    Component {
        id: stopButton
        QuibPanelButton {
            objectName: "readStop"
            symbol: "stop.fill"
            text: Loc.L("read.stop.action")
            onClicked: view.controller.stopSpeaking()
        }
    }

    Component {
        id: doneButton
        QuibPanelButton {
            objectName: "readDone"
            symbol: "checkmark"
            text: Loc.L("read.done.cta")
            onClicked: view.panel.hide()
        }
    }

    Component {
        id: retryButton
        QuibPanelButton {
            objectName: "readRetry"
            symbol: "arrow.clockwise"
            text: Loc.L("read.error.retry")
            onClicked: view.controller.startReading()
        }
    }
}
