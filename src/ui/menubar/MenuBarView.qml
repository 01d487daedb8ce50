// The menu-bar popover: the dictation's status, the record button, the permission, readiness,
// language, style and last-transcript rows, and the footer's commands with the version. Reads
// `menuBarModel` (MenuBarViewModel); Escape puts the popover away.
import QtQuick
import QtQuick.Layouts
import Vexlo

Rectangle {
    id: root

    readonly property var model: menuBarModel
    readonly property real rowPadding: 16

    // One status colour, with the idle colour of its user.
    function toneColor(idleColor) {
        switch (model.statusTone) {
        case "error": return Quib.statusError
        case "warning": return Quib.statusWarning
        case "brand": return Quib.brandPrimary
        case "brandBright": return Quib.brandBright
        }
        return idleColor
    }

    objectName: "menuBarPopover"
    implicitWidth: 288
    implicitHeight: stack.implicitHeight + 12
    width: implicitWidth
    height: implicitHeight
    color: Quib.surfaceBackground
    radius: 8
    antialiasing: true
    focus: true
    Keys.onEscapePressed: model.dismiss()

    Column {
        id: stack
        y: 6
        width: parent.width

        // Status header
        Item {
            objectName: "statusHeader"
            width: parent.width
            implicitHeight: header.implicitHeight + 20

            // Laid out by hand: a wrapped message needs its width before the popover is sized.
            Item {
                id: header
                x: root.rowPadding
                y: 10
                width: parent.width - 2 * root.rowPadding
                implicitHeight: Math.max(18, statusLabel.implicitHeight)

                Item {
                    objectName: "statusIndicator"
                    property color color: root.toneColor(Quib.textTertiary)
                    width: 18
                    height: 18
                    anchors.verticalCenter: parent.verticalCenter

                    Rectangle {
                        objectName: "statusHalo"
                        anchors.centerIn: parent
                        width: 18
                        height: 18
                        radius: 9
                        antialiasing: true
                        visible: root.model.recording
                        color: Qt.rgba(parent.color.r, parent.color.g, parent.color.b, 0.18)
                    }
                    Rectangle {
                        objectName: "statusDot"
                        anchors.centerIn: parent
                        width: 6
                        height: 6
                        radius: 3
                        antialiasing: true
                        color: parent.color
                    }
                }
                QuibText {
                    id: statusLabel
                    objectName: "statusLabel"
                    x: 26
                    width: parent.width - x
                    anchors.verticalCenter: parent.verticalCenter
                    text: root.model.statusLabelKey !== "" ? Loc.L(root.model.statusLabelKey)
                                                           : root.model.statusMessage
                    size: Quib.callout.pixelSize
                    weight: Font.Medium
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight
                }
            }
        }

        MenuBarDivider {}

        // Record button: the whole row takes the click.
        QuibButton {
            id: recordButton
            objectName: "recordButton"
            width: parent.width
            text: Loc.L(root.model.recordButtonLabelKey)
            enabled: root.model.recordEnabled
            opacity: enabled ? 1 : 0.4
            Behavior on opacity { NumberAnimation { duration: 150; easing.type: Easing.OutQuad } }
            leftPadding: root.rowPadding
            rightPadding: root.rowPadding
            topPadding: 8
            bottomPadding: 8
            onClicked: root.model.toggleRecording()

            background: Item {
                Rectangle {
                    objectName: "recordButtonBg"
                    x: 8
                    width: parent.width - 16
                    height: parent.height
                    radius: 6
                    antialiasing: true
                    color: root.model.recording
                           ? Qt.rgba(Quib.statusError.r, Quib.statusError.g, Quib.statusError.b, 0.1)
                           : "transparent"
                    Behavior on color { ColorAnimation { duration: 200; easing.type: Easing.OutQuad } }
                }
            }

            contentItem: RowLayout {
                spacing: 10

                Item {
                    Layout.preferredWidth: 20
                    implicitHeight: recordIcon.implicitHeight
                    QuibSymbol {
                        id: recordIcon
                        objectName: "recordIcon"
                        anchors.centerIn: parent
                        name: root.model.statusSymbol
                        size: 14
                        weight: "medium"
                        color: root.toneColor(Quib.textPrimary)
                        pulsing: root.model.recording
                    }
                }
                QuibText {
                    objectName: "recordLabel"
                    text: recordButton.text
                    size: Quib.callout.pixelSize
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                MenuBarKeyCap {
                    objectName: "recordKeyCap"
                    // The shortcut as it ships, whatever the user recorded.
                    label: "Alt+Space"
                }
            }
        }

        // Microphone permission: asks, or opens the settings after a refusal.
        QuibButton {
            id: micRow
            objectName: "micPermissionRow"
            visible: root.model.showsMicrophoneRow
            width: parent.width
            text: Loc.L("error.mic.denied")
            leftPadding: root.rowPadding
            rightPadding: root.rowPadding
            topPadding: 7
            bottomPadding: 7
            onClicked: root.model.requestMicrophone()
            background: Item {}

            contentItem: Item {
                implicitHeight: micTexts.implicitHeight

                QuibSymbol {
                    objectName: "micPermissionIcon"
                    x: (20 - width) / 2
                    anchors.verticalCenter: parent.verticalCenter
                    name: "exclamationmark.triangle.fill"
                    size: 12
                    color: Quib.statusWarning
                }
                Column {
                    id: micTexts
                    x: 30
                    width: parent.width - x - 10 - micChevron.width
                    spacing: 2
                    QuibText {
                        objectName: "micPermissionTitle"
                        width: parent.width
                        text: micRow.text
                        size: Quib.callout.pixelSize
                        wrapMode: Text.Wrap
                    }
                    QuibText {
                        objectName: "micPermissionHint"
                        width: parent.width
                        text: Loc.L("menubar.permission.mic.hint")
                        size: 10
                        color: Quib.textSecondary
                        wrapMode: Text.Wrap
                    }
                }
                QuibSymbol {
                    id: micChevron
                    objectName: "micPermissionChevron"
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                    name: "chevron.right"
                    size: 10
                    weight: "semibold"
                    color: Quib.textSecondary
                }
            }
        }

        // Parakeet readiness: shown while the chosen on-device model is not ready.
        Item {
            objectName: "parakeetRow"
            visible: root.model.showsParakeetRow
            width: parent.width
            implicitHeight: parakeet.implicitHeight + 14
            Accessible.role: Accessible.StaticText
            Accessible.name: "Parakeet V3"
            Accessible.description: root.model.parakeetLabel

            Item {
                id: parakeet
                x: root.rowPadding
                y: 7
                width: parent.width - 2 * root.rowPadding
                implicitHeight: parakeetTexts.implicitHeight

                QuibSymbol {
                    x: (20 - width) / 2
                    anchors.verticalCenter: parent.verticalCenter
                    name: "square.and.arrow.down"
                    size: 12
                    color: Quib.textSecondary
                }
                Column {
                    id: parakeetTexts
                    x: 30
                    width: parent.width - x - (parakeetSpinner.visible ? 26 : 0)
                    spacing: 2
                    QuibText {
                        objectName: "parakeetTitle"
                        text: "Parakeet V3"
                        size: Quib.callout.pixelSize
                    }
                    QuibText {
                        objectName: "parakeetLabel"
                        width: parent.width
                        text: root.model.parakeetLabel
                        size: 10
                        color: Quib.textSecondary
                        wrapMode: Text.Wrap
                        maximumLineCount: 2
                        elide: Text.ElideRight
                    }
                }
                MenuBarSpinner {
                    id: parakeetSpinner
                    objectName: "parakeetSpinner"
                    visible: root.model.parakeetWorking
                    running: visible
                    width: 16
                    height: 16
                    anchors.right: parent.right
                    anchors.verticalCenter: parent.verticalCenter
                }
            }
        }

        // Dictation language: "DE" or "EN"; any other stored value selects neither.
        Item {
            objectName: "languageRow"
            width: parent.width
            implicitHeight: languageLine.implicitHeight + 14

            RowLayout {
                id: languageLine
                x: root.rowPadding
                y: 7
                width: parent.width - 2 * root.rowPadding
                spacing: 10

                Item {
                    Layout.preferredWidth: 20
                    implicitHeight: globe.implicitHeight
                    QuibSymbol {
                        id: globe
                        anchors.centerIn: parent
                        name: "globe"
                        size: 12
                        color: Quib.textSecondary
                    }
                }
                QuibText {
                    objectName: "languageTitle"
                    text: Loc.L("menubar.language")
                    size: Quib.callout.pixelSize
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                Rectangle {
                    objectName: "languagePicker"
                    Layout.preferredWidth: 72
                    Layout.preferredHeight: 20
                    radius: 5
                    antialiasing: true
                    color: Quib.surfaceSunken
                    QuibHairlineBorder { radius: 5 }

                    Row {
                        anchors.fill: parent
                        anchors.margins: 1
                        Repeater {
                            model: [{ label: "DE", value: "de" }, { label: "EN", value: "en" }]
                            QuibButton {
                                id: segment
                                required property var modelData
                                readonly property bool selected: root.model.language === modelData.value
                                objectName: "language" + modelData.label
                                width: parent.width / 2
                                height: parent.height
                                text: modelData.label
                                padding: 0
                                onClicked: root.model.language = modelData.value
                                contentItem: QuibText {
                                    text: segment.text
                                    size: 11
                                    weight: Font.Medium
                                    color: segment.selected ? Quib.textPrimary : Quib.textSecondary
                                    horizontalAlignment: Text.AlignHCenter
                                    verticalAlignment: Text.AlignVCenter
                                }
                                background: Rectangle {
                                    radius: 4
                                    antialiasing: true
                                    color: segment.selected ? Quib.surfaceElevated : "transparent"
                                }
                            }
                        }
                    }
                }
            }
        }

        // Dictation style: only while the clean-up is on.
        Item {
            objectName: "styleRow"
            visible: root.model.llmEnabled
            width: parent.width
            implicitHeight: styleLine.implicitHeight + 14

            RowLayout {
                id: styleLine
                x: root.rowPadding
                y: 7
                width: parent.width - 2 * root.rowPadding
                spacing: 10

                Item {
                    Layout.preferredWidth: 20
                    implicitHeight: styleIcon.implicitHeight
                    QuibSymbol {
                        id: styleIcon
                        anchors.centerIn: parent
                        name: "textformat"
                        size: 12
                        color: Quib.textSecondary
                    }
                }
                QuibText {
                    objectName: "styleTitle"
                    text: Loc.L("menubar.style")
                    size: Quib.callout.pixelSize
                    elide: Text.ElideRight
                    Layout.fillWidth: true
                }
                MenuBarStylePicker {
                    objectName: "stylePicker"
                    styles: root.model.styles
                    value: root.model.dictationStyle
                    onChosen: value => root.model.dictationStyle = value
                    Layout.maximumWidth: 130
                    Layout.alignment: Qt.AlignRight
                }
            }
        }

        // Last transcript, as it stands; a short one makes a narrower block, centred.
        MenuBarDivider {
            visible: root.model.lastTranscript.length > 0
        }
        Item {
            visible: root.model.lastTranscript.length > 0
            width: parent.width
            implicitHeight: transcriptBlock.implicitHeight

            Column {
                id: transcriptBlock
                objectName: "lastTranscriptSection"
                readonly property real widest: Math.max(heading.implicitWidth, transcriptMeasure.advanceWidth)
                width: Math.min(parent.width, widest + 2 * root.rowPadding)
                x: (parent.width - width) / 2
                spacing: 3
                topPadding: 10
                bottomPadding: 10

                QuibEyebrow {
                    id: heading
                    objectName: "lastTranscriptHeading"
                    x: root.rowPadding
                    text: Loc.L("menubar.last")
                    color: Quib.textTertiary
                }
                QuibText {
                    id: transcript
                    objectName: "lastTranscript"
                    x: root.rowPadding
                    width: parent.width - 2 * root.rowPadding
                    text: root.model.lastTranscript
                    size: Quib.callout.pixelSize
                    color: Quib.textSecondary
                    wrapMode: Text.Wrap
                    maximumLineCount: 3
                    elide: Text.ElideRight

                    TextMetrics {
                        id: transcriptMeasure
                        font: transcript.font
                        text: transcript.text
                    }
                }
            }
        }

        MenuBarDivider {}

        // Footer
        Column {
            objectName: "footerActions"
            width: parent.width
            topPadding: 2

            MenuItemButton {
                objectName: "dashboardItem"
                symbol: "square.grid.2x2"
                text: Loc.L("menubar.dashboard")
                onClicked: root.model.openDashboard()
            }
            MenuItemButton {
                objectName: "settingsItem"
                symbol: "gear"
                text: Loc.L("menubar.settings")
                onClicked: root.model.openSettings()
            }
            MenuItemButton {
                objectName: "updatesItem"
                symbol: "arrow.triangle.2.circlepath"
                text: Loc.L("menubar.updates")
                onClicked: root.model.checkForUpdates()
            }
            Item {
                objectName: "versionFooter"
                width: parent.width
                implicitHeight: versionRow.implicitHeight + 9

                RowLayout {
                    id: versionRow
                    x: root.rowPadding
                    y: 7
                    width: parent.width - 2 * root.rowPadding
                    spacing: 7

                    QuibSymbol {
                        name: "info.circle"
                        size: Quib.caption2.pixelSize
                        color: Quib.textSecondary
                    }
                    QuibText {
                        id: version
                        objectName: "versionLine"
                        text: root.model.versionLine
                        // One line: it shrinks to 0.85 of its size before it is cut.
                        size: versionMeasure.advanceWidth > width ? Quib.caption2.pixelSize * 0.85
                                                                  : Quib.caption2.pixelSize
                        color: Quib.textSecondary
                        maximumLineCount: 1
                        elide: Text.ElideRight
                        Layout.fillWidth: true

                        TextMetrics {
                            id: versionMeasure
                            font: Quib.caption2
                            text: version.text
                        }
                    }
                }
            }
            MenuBarDivider {
                verticalPadding: 4
            }
            MenuItemButton {
                objectName: "quitItem"
                symbol: "power"
                text: Loc.L("menubar.quit")
                onClicked: root.model.quit()
            }
        }
    }
}
