// The try-it step's pane: a real text field that takes the keyboard focus when the pane shows, so
// a dictation started with the shortcut writes into it, and under it a chip that follows the
// dictation's state and a reminder of the shortcut. The pane starts and stops nothing.
//
//     TryItArt { controller: onboardingController }
import QtQuick
import QtQuick.Controls as QQC
import QtQuick.Layouts
import Vexlo

Column {
    id: art

    // The window's OnboardingController, or anything with its `recordingController`.
    property var controller
    property alias text: field.text

    readonly property string stateName: controller && controller.recordingController
            ? controller.recordingController.state.name : "idle"
    readonly property string errorMessage: controller && controller.recordingController
            ? controller.recordingController.state.message : ""
    readonly property bool working: stateName === "transcribing" || stateName === "processing"
            || stateName === "injecting"
    readonly property bool isActive: stateName === "recording" || working
    readonly property string placeholder: Loc.L(stateName === "recording" ? "onboarding.tryit.listening"
                                              : working ? "onboarding.tryit.soon"
                                                        : "onboarding.tryit.placeholder")
    // The stored shortcut's title, read again whenever it or the language changes.
    readonly property string shortcutTitle: {
        const title = typeof shortcutTitles !== "undefined"
                ? (shortcutTitles.revision, shortcutTitles.title("dictationPrimary")) : ""
        return title !== "" ? title : "Alt+Leertaste"
    }

    function focusField() {
        field.forceActiveFocus()
    }

    width: 340
    spacing: 16

    Component.onCompleted: focusField()
    onVisibleChanged: if (visible) focusField()

    OnScreen {
        id: onScreen
        item: art
        onAppearedChanged: if (appeared) art.focusField()
    }

    Item {
        id: box
        objectName: "tryField"
        width: parent.width
        height: Math.max(64, field.implicitHeight)

        Rectangle {
            objectName: "tryGlow"
            anchors.fill: parent
            anchors.margins: -3
            visible: art.isActive
            radius: 13
            color: Quib.brandFaint
        }

        Rectangle {
            anchors.fill: parent
            radius: 10
            color: Quib.surfaceInput
        }

        QuibText {
            objectName: "tryPlaceholder"
            x: 14
            y: 14
            width: parent.width - 28
            visible: field.text.length === 0
            text: art.placeholder
            face: "SpaceGrotesk-Light"
            size: 15
            color: Quib.textQuaternary
            wrapMode: Text.Wrap
        }

        QQC.TextArea {
            id: field
            objectName: "tryText"
            width: parent.width
            padding: 14
            background: null
            textFormat: TextEdit.PlainText
            wrapMode: TextEdit.Wrap
            color: Quib.textPrimary
            selectionColor: Quib.brandMuted
            selectedTextColor: Quib.textPrimary
            font: Quib.face("SpaceGrotesk-Light", 15, Font.Medium)
            placeholderText: ""
            Accessible.name: art.placeholder
        }

        // The outline over the fill: brand while a dictation is under way, a hairline otherwise.
        Rectangle {
            objectName: "tryBorder"
            anchors.fill: parent
            visible: art.isActive
            radius: 10
            color: "transparent"
            border.width: 1
            border.color: Quib.brandMuted
            antialiasing: true
        }

        QuibHairlineBorder {
            objectName: "tryHairline"
            visible: !art.isActive
            radius: 10
            color: Quib.strokeHairline
        }
    }

    RowLayout {
        width: parent.width
        spacing: 12

        // Takes the space the hint leaves; a long error message elides in it.
        Item {
            id: chipSpace
            Layout.fillWidth: true
            Layout.minimumWidth: 0
            Layout.alignment: Qt.AlignVCenter
            implicitHeight: chipLoader.implicitHeight

            Loader {
                id: chipLoader
                objectName: "stateChipLoader"
                anchors.verticalCenter: parent.verticalCenter
                sourceComponent: art.stateName === "recording" ? listeningChip
                               : art.working ? writingChip
                               : art.stateName === "error" ? errorChip
                               : field.text.length > 0 ? insertedChip : readyChip
            }
        }

        Row {
            Layout.alignment: Qt.AlignVCenter
            spacing: 6

            QuibText {
                anchors.verticalCenter: parent.verticalCenter
                text: Loc.L("onboarding.tryit.orhold")
                face: "SpaceGrotesk-Light"
                size: 12
                color: Quib.textTertiary
            }

            OnboardingKeycap {
                objectName: "tryKeycap"
                anchors.verticalCenter: parent.verticalCenter
                text: art.shortcutTitle
                large: false
            }
        }
    }

    Component {
        id: listeningChip
        Row {
            spacing: 8

            WaveformBars {
                anchors.verticalCenter: parent.verticalCenter
                color: Quib.statusError
                heights: [6, 12, 18, 22, 18, 12, 7, 14, 10]
            }

            QuibText {
                objectName: "stateChipText"
                anchors.verticalCenter: parent.verticalCenter
                text: Loc.L("onboarding.tryit.listening")
                face: "SpaceGrotesk-Light"
                size: 13
                weight: Font.Medium
                color: Quib.statusError
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    Component {
        id: writingChip
        Row {
            spacing: 8

            OnboardingSpinner {
                anchors.verticalCenter: parent.verticalCenter
                color: Quib.brandPrimary
            }

            QuibText {
                objectName: "stateChipText"
                anchors.verticalCenter: parent.verticalCenter
                text: Loc.L("onboarding.tryit.writing")
                face: "SpaceGrotesk-Light"
                size: 13
                weight: Font.Medium
                color: Quib.brandBright
                Accessible.role: Accessible.StaticText
                Accessible.name: text
            }
        }
    }

    Component {
        id: errorChip
        OnboardingStatusChip {
            objectName: "stateChip"
            width: Math.min(implicitWidth, chipSpace.width)
            kind: "idle"
            symbol: "exclamationmark.triangle"
            text: art.errorMessage
        }
    }

    Component {
        id: insertedChip
        OnboardingStatusChip {
            objectName: "stateChip"
            kind: "ok"
            symbol: "checkmark"
            text: Loc.L("onboarding.tryit.chip.inserted")
        }
    }

    Component {
        id: readyChip
        OnboardingStatusChip {
            objectName: "stateChip"
            kind: "idle"
            symbol: "mic"
            text: Loc.L("onboarding.tryit.chip.ready")
        }
    }
}
