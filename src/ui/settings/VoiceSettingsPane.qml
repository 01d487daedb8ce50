// What the voice itself can ask for: command mode, the voice agent with its wake phrases, and
// spoken translation with its trigger phrases and their languages.
import QtQuick
import QtQuick.Layouts
import Vexlo

ColumnLayout {
    id: pane

    readonly property var phrases: SettingsForms.wakePhrases(wakeWords.value)
    // Keys, so a message follows the language.
    property string wakeErrorKey
    property string triggerErrorKey
    // The trigger text this pane wrote last: a change to anything else comes from elsewhere.
    property var writtenTriggers: undefined
    property bool loaded: false
    readonly property int unreadableTriggers: SettingsForms.unreadableTriggerCount(triggers.value)

    function addWakePhrase(text) {
        const phrase = text.trim()
        if (phrase.indexOf(",") >= 0) {
            wakeErrorKey = "settings.voice.wake.error.comma"
            return false
        }
        wakeErrorKey = ""
        if (phrase !== "")
            wakeWords.value = SettingsForms.joinWakePhrases(phrases.concat([phrase]))
        return true
    }

    function removeWakePhrase(index) {
        const kept = phrases.slice()
        kept.splice(index, 1)
        wakeWords.value = kept.join(",")
    }

    function loadTriggers() {
        triggerRows.clear()
        for (const row of SettingsForms.translateTriggers(triggers.value))
            triggerRows.append({ phrase: row.phrase, language: row.language })
    }

    function storeTriggers() {
        const rows = []
        for (let index = 0; index < triggerRows.count; ++index)
            rows.push({ phrase: triggerRows.get(index).phrase,
                        language: triggerRows.get(index).language })
        writtenTriggers = SettingsForms.serializeTriggers(rows)
        triggers.value = writtenTriggers
    }

    // Its delegate goes with the row: the list is stored from here.
    function removeTrigger(index) {
        triggerRows.remove(index)
        storeTriggers()
    }

    // The format has no escaping: "," separates entries and "=" a phrase from its language.
    function editPhrase(index, text) {
        if (text.indexOf(",") >= 0 || text.indexOf("=") >= 0) {
            triggerErrorKey = "settings.voice.translate.error.separator"
            return
        }
        triggerErrorKey = ""
        triggerRows.setProperty(index, "phrase", text)
        storeTriggers()
    }

    objectName: "voicePane"
    spacing: 24

    Component.onCompleted: {
        loaded = true
        loadTriggers()
    }

    SettingValue { id: commandMode; key: "command_mode_enabled"; fallback: false }
    SettingValue { id: agent; key: "voice_agent_enabled"; fallback: false }
    SettingValue { id: wakeWords; key: "voice_agent_wake_words"; fallback: "" }
    SettingValue { id: translate; key: "translate_inline_enabled"; fallback: false }
    SettingValue {
        id: triggers
        key: "translate_triggers"
        fallback: ""
        onValueChanged: {
            if (pane.loaded && value !== pane.writtenTriggers)
                pane.loadTriggers()
        }
    }

    ListModel {
        id: triggerRows
    }

    SettingsGroup {
        title: Loc.L("settings.voice.command.header")

        SettingsToggleRow {
            objectName: "commandModeSwitch"
            text: Loc.L("settings.voice.command")
            detail: Loc.L("settings.voice.command.detail")
            checked: commandMode.value === true
            onToggled: commandMode.value = checked
        }
    }

    SettingsGroup {
        title: Loc.L("settings.voice.agent.header")
        footer: Loc.L("settings.voice.agent.footer")

        SettingsToggleRow {
            objectName: "voiceAgentSwitch"
            text: Loc.L("settings.voice.agent")
            detail: Loc.L("settings.voice.agent.detail")
            checked: agent.value === true
            onToggled: agent.value = checked
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: wakeColumn.implicitHeight + 24

            QuibHairline {
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 14
            }

            ColumnLayout {
                id: wakeColumn
                x: 14
                y: 12
                width: parent.width - 28
                spacing: 10

                QuibText {
                    Layout.fillWidth: true
                    text: Loc.L("settings.voice.wake")
                    face: "SpaceGrotesk-Light"
                    size: 13
                    weight: Font.Medium
                }

                Flow {
                    Layout.fillWidth: true
                    spacing: 6
                    visible: pane.phrases.length > 0

                    Repeater {
                        model: pane.phrases

                        SettingsChip {
                            required property string modelData
                            required property int index
                            objectName: "wakePhrase"
                            text: modelData
                            removeName: Loc.L("settings.voice.wake.remove", modelData)
                            onRemoved: pane.removeWakePhrase(index)
                        }
                    }
                }

                QuibText {
                    Layout.fillWidth: true
                    visible: pane.phrases.length === 0
                    text: Loc.L("settings.voice.wake.none")
                    size: 11
                    color: Quib.textSecondary
                }

                RowLayout {
                    Layout.fillWidth: true
                    spacing: 8

                    SettingsTextField {
                        id: wakeField
                        objectName: "wakePhraseField"
                        Layout.fillWidth: true
                        accessibleName: Loc.L("settings.voice.wake.new")
                        placeholderText: Loc.L("settings.voice.wake.placeholder")
                        onAccepted: {
                            if (pane.addWakePhrase(text))
                                clear()
                        }
                        onTextEdited: pane.wakeErrorKey = ""
                    }
                    SettingsButton {
                        objectName: "wakePhraseAdd"
                        text: Loc.L("settings.voice.wake.add")
                        symbol: "plus"
                        enabled: wakeField.text.trim() !== ""
                        onClicked: {
                            if (pane.addWakePhrase(wakeField.text))
                                wakeField.clear()
                        }
                    }
                }

                QuibText {
                    objectName: "wakePhraseError"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: pane.wakeErrorKey !== "" ? Loc.L(pane.wakeErrorKey) : ""
                    size: 11
                    color: Quib.statusError
                    wrapMode: Text.Wrap
                }
            }
        }
    }

    SettingsGroup {
        objectName: "translateGroup"
        title: Loc.L("settings.voice.translate.header")
        footer: Loc.L("settings.voice.translate.footer")

        SettingsToggleRow {
            objectName: "translateSwitch"
            text: Loc.L("settings.voice.translate")
            detail: Loc.L("settings.voice.translate.detail")
            checked: translate.value === true
            onToggled: translate.value = checked
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: triggerColumn.implicitHeight + 24

            QuibHairline {
                anchors.top: parent.top
                anchors.left: parent.left
                anchors.right: parent.right
                anchors.leftMargin: 14
            }

            ColumnLayout {
                id: triggerColumn
                x: 14
                y: 12
                width: parent.width - 28
                spacing: 6

                RowLayout {
                    Layout.fillWidth: true

                    QuibText {
                        Layout.fillWidth: true
                        text: Loc.L("settings.voice.triggers")
                        face: "SpaceGrotesk-Light"
                        size: 13
                        weight: Font.Medium
                    }
                    SettingsButton {
                        objectName: "triggerAdd"
                        text: Loc.L("settings.voice.triggers.add")
                        symbol: "plus"
                        onClicked: {
                            triggerRows.append({ phrase: "", language: "en" })
                            triggerRepeater.itemAt(triggerRows.count - 1).focusPhrase()
                        }
                    }
                }

                QuibText {
                    objectName: "triggerWarning"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: pane.unreadableTriggers > 0
                          ? Loc.L("settings.voice.triggers.unreadable", pane.unreadableTriggers) : ""
                    size: 11
                    color: Quib.statusWarning
                    wrapMode: Text.Wrap
                }

                Repeater {
                    id: triggerRepeater
                    model: triggerRows

                    RowLayout {
                        id: triggerRow

                        required property int index
                        required property string phrase
                        required property string language

                        function focusPhrase() {
                            phraseField.forceActiveFocus()
                        }

                        objectName: "triggerRow"
                        Layout.fillWidth: true
                        spacing: 8

                        SettingsTextField {
                            id: phraseField
                            objectName: "triggerPhrase"
                            Layout.fillWidth: true
                            implicitHeight: 28
                            accessibleName: Loc.L("settings.voice.triggers.phrase")
                            placeholderText: Loc.L("settings.voice.triggers.placeholder")
                            text: triggerRow.phrase
                            onTextEdited: pane.editPhrase(triggerRow.index, text)
                        }
                        SettingsPicker {
                            objectName: "triggerLanguage"
                            Layout.preferredWidth: 150
                            title: Loc.L("settings.voice.triggers.language")
                            options: SettingsForms.translateLanguages(triggers.value)
                            value: triggerRow.language
                            labelFor: code => {
                                Loc.revision
                                return SettingsForms.languageName(code)
                            }
                            onPicked: option => {
                                triggerRows.setProperty(triggerRow.index, "language", option)
                                pane.storeTriggers()
                            }
                        }
                        QuibIconButton {
                            objectName: "triggerRemove"
                            symbol: "xmark"
                            symbolSize: 10
                            accessibleName: Loc.L("settings.voice.triggers.remove",
                                                  triggerRow.phrase)
                            onClicked: pane.removeTrigger(triggerRow.index)
                        }
                    }
                }

                QuibText {
                    objectName: "triggerError"
                    Layout.fillWidth: true
                    visible: text !== ""
                    text: pane.triggerErrorKey !== "" ? Loc.L(pane.triggerErrorKey) : ""
                    size: 11
                    color: Quib.statusError
                    wrapMode: Text.Wrap
                }
            }
        }
    }
}
