// The AI settings: the API keys of the five services (masked, kept in the keyring, stored when
// editing a field ends), the test of the clean-up provider, and power modes: dictation styles of
// single applications. Reads `llmNetwork`, `powerModeStore` and `applicationChoices` from the
// view environment.
import QtQuick
import QtQuick.Controls
import QtQuick.Layouts
import Vexlo

ColumnLayout {
    id: pane

    readonly property QtObject choices: typeof applicationChoices !== "undefined"
                                        ? applicationChoices : null
    // Escape closes the chooser first.
    readonly property bool holdsEscape: chooser.opened

    objectName: "aiPane"
    spacing: 24

    AISettingsModel {
        id: ai
        network: typeof llmNetwork !== "undefined" ? llmNetwork : null
    }

    PowerModeListModel {
        id: rules
        store: typeof powerModeStore !== "undefined" ? powerModeStore : null
    }

    SettingValue {
        id: powerModeEnabled
        key: "power_mode_enabled"
        fallback: false
    }

    Component.onCompleted: ai.loadKeys()
    Component.onDestruction: ai.finishAll()

    // Leaving the window ends the editing too, so a closed window loses nothing.
    Connections {
        target: pane.Window.window
        function onActiveChanged() {
            if (!pane.Window.window.active)
                ai.finishAll()
        }
        function onVisibleChanged() {
            if (!pane.Window.window.visible)
                ai.finishAll()
        }
    }

    SettingsGroup {
        objectName: "keyGroup"
        title: Loc.L("settings.ai.keys.header")
        footer: Loc.L("settings.ai.keys.footer")

        Repeater {
            model: ai.services

            SettingsRow {
                id: keyRow

                required property string modelData
                required property int index
                readonly property QtObject field: ai.keyFields[index]

                objectName: "keyRow_" + modelData
                title: Loc.L("settings.ai.key." + modelData)
                detail: field.error
                detailColor: Quib.statusWarning

                // Qt 6.4 gives a password field no name over AT-SPI: the group around it
                // carries the label.
                Item {
                    implicitWidth: keyInput.width
                    implicitHeight: keyInput.implicitHeight
                    Accessible.role: Accessible.Grouping
                    Accessible.name: keyRow.title

                    SettingsTextField {
                        id: keyInput
                        objectName: "keyField_" + keyRow.modelData
                        width: 240
                        accessibleName: keyRow.title
                        text: keyRow.field.value
                        placeholderText: Loc.L("settings.ai.key.placeholder")
                        echoMode: TextInput.Password
                        inputMethodHints: Qt.ImhSensitiveData | Qt.ImhNoPredictiveText
                                          | Qt.ImhHiddenText
                        font.family: Quib.face("GeistMono-Regular", 12, Font.Normal).family
                        onTextEdited: ai.edit(keyRow.index, text)
                        onEditingFinished: ai.finishEditing(keyRow.index)
                    }
                }
            }
        }
    }

    SettingsGroup {
        objectName: "testGroup"
        title: Loc.L("settings.ai.test.header")

        SettingsRow {
            objectName: "providerTest"
            title: Loc.L("settings.ai.test.title")
            detail: ai.testState === "running" ? Loc.L("settings.ai.test.running")
                  : ai.testState === "ok" ? Loc.L("settings.ai.test.ok", ai.testMilliseconds)
                  : ai.testState === "fail" ? (ai.testFailure !== "" ? ai.testFailure
                                                                          : Loc.L("settings.ai.test.failed"))
                  : Loc.L("settings.ai.test.detail")
            detailColor: ai.testState === "fail" ? Quib.statusWarning
                       : ai.testState === "ok" ? Quib.brandBright : Quib.textSecondary

            SettingsButton {
                objectName: "providerTestButton"
                text: Loc.L("settings.ai.test.run")
                symbol: "wand.and.stars"
                enabled: ai.testState !== "running"
                onClicked: ai.runTest()
            }
        }
    }

    SettingsGroup {
        objectName: "powerModeGroup"
        title: Loc.L("settings.ai.powermode.header")
        footer: Loc.L("settings.ai.powermode.footer")

        SettingsToggleRow {
            objectName: "powerModeSwitch"
            text: Loc.L("settings.ai.powermode.enabled")
            checked: powerModeEnabled.value === true || powerModeEnabled.value === "true"
            onToggled: {
                powerModeEnabled.value = checked
                checked = Qt.binding(() => powerModeEnabled.value === true
                                           || powerModeEnabled.value === "true")
            }
        }

        Repeater {
            model: rules

            SettingsRow {
                id: ruleRow

                required property string ruleId
                required property string appName
                required property string bundleId
                required property string style
                required property int index

                objectName: "powerModeRule_" + bundleId
                title: appName
                detail: bundleId

                SettingsPicker {
                    objectName: "powerModeStyle_" + ruleRow.bundleId
                    anchors.verticalCenter: parent.verticalCenter
                    title: Loc.L("settings.ai.powermode.style", ruleRow.appName)
                    options: rules.styles
                    value: ruleRow.style
                    labelFor: option => Loc.L("style." + option)
                    onPicked: option => rules.setStyle(ruleRow.ruleId, option)
                }
                QuibIconButton {
                    objectName: "powerModeDelete_" + ruleRow.bundleId
                    anchors.verticalCenter: parent.verticalCenter
                    symbol: "trash"
                    symbolSize: 12
                    accessibleName: Loc.L("settings.ai.powermode.delete", ruleRow.appName)
                    onClicked: rules.remove(ruleRow.ruleId)
                }
            }
        }

        SettingsRow {
            objectName: "powerModeAddRow"
            title: rules.count === 0 ? Loc.L("settings.ai.powermode.empty") : ""
            detail: rules.saveError
            detailColor: Quib.statusWarning

            SettingsButton {
                id: addButton
                objectName: "powerModeAdd"
                text: Loc.L("settings.ai.powermode.add")
                symbol: "plus"
                enabled: rules.store !== null && pane.choices !== null
                onClicked: {
                    pane.choices.refresh()
                    chooser.open()
                }
            }
        }
    }

    Popup {
        id: chooser

        property string style: "none"

        objectName: "applicationChooser"
        parent: Overlay.overlay
        anchors.centerIn: parent
        width: 360
        padding: 12
        modal: true
        focus: true
        Overlay.modal: Rectangle {
            color: Qt.rgba(0, 0, 0, 0.35)
        }
        closePolicy: Popup.CloseOnPressOutside | Popup.CloseOnEscape
        onAboutToShow: style = "none"

        background: Rectangle {
            radius: 10
            color: Quib.surfaceBackground
            QuibHairlineBorder { radius: 10; color: Quib.strokeStrong }
        }

        // Made while open: a control created hidden keeps an empty place for screen readers.
        contentItem: Loader {
            active: chooser.visible
            sourceComponent: ColumnLayout {
                spacing: 10

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8
                    QuibText {
                        Layout.fillWidth: true
                        text: Loc.L("settings.ai.powermode.chooser.title")
                        face: "DMSerifDisplay-Regular"
                        size: 16
                        elide: Text.ElideRight
                    }
                    SettingsPicker {
                        objectName: "chooserStyle"
                        title: Loc.L("settings.ai.powermode.chooser.style")
                        options: rules.styles
                        value: chooser.style
                        labelFor: option => Loc.L("style." + option)
                        onPicked: option => chooser.style = option
                    }
                }

                QuibText {
                    visible: pane.choices.loading
                    text: Loc.L("settings.ai.powermode.chooser.loading")
                    size: 11
                    color: Quib.textSecondary
                }

                ListView {
                    id: list
                    objectName: "chooserList"
                    Layout.fillWidth: true
                    Layout.preferredHeight: Math.min(contentHeight, 300)
                    clip: true
                    boundsBehavior: Flickable.StopAtBounds
                    model: pane.choices.installed.map(a => Object.assign({ open: false }, a))
                           .concat(pane.choices.openWindows.map(a => Object.assign({ open: true }, a)))
                    section.property: "open"
                    section.delegate: QuibEyebrow {
                        required property string section
                        topPadding: 6
                        bottomPadding: 4
                        text: Loc.L(section === "true" ? "settings.ai.powermode.chooser.windows"
                                                       : "settings.ai.powermode.chooser.installed")
                        color: Quib.textQuaternary
                    }
                    ScrollBar.vertical: ScrollBar {}

                    delegate: QuibButton {
                        id: choice

                        required property var modelData

                        objectName: "chooserOption"
                        width: ListView.view.width
                        text: modelData.name
                        horizontalPadding: 8
                        verticalPadding: 5

                        contentItem: Column {
                            spacing: 1
                            QuibText {
                                width: parent.width
                                text: choice.modelData.name
                                face: "SpaceGrotesk-Light"
                                size: 13
                                weight: Font.Medium
                                elide: Text.ElideRight
                            }
                            QuibText {
                                width: parent.width
                                text: choice.modelData.identifier
                                size: 10
                                color: Quib.textTertiary
                                elide: Text.ElideMiddle
                            }
                        }
                        background: Rectangle {
                            radius: 6
                            color: choice.down ? Quib.surfaceElevated
                                               : choice.hovered ? Quib.surfaceRowHover : "transparent"
                        }
                        onClicked: {
                            rules.add(modelData.identifier, modelData.name, chooser.style)
                            chooser.close()
                        }
                    }
                }

                QuibText {
                    visible: !pane.choices.loading && list.count === 0
                    text: Loc.L("settings.ai.powermode.chooser.none")
                    size: 11
                    color: Quib.textSecondary
                }
            }
        }
    }
}
