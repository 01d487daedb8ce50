// The language-model clean-up: the user's own instructions, the context it may read, and what
// happens when it fails.
import QtQuick
import QtQuick.Layouts
import Vexlo

ColumnLayout {
    id: pane

    readonly property string prompt: typeof customPrompt.value === "string"
                                     ? customPrompt.value.trim() : ""

    objectName: "cleanupPane"
    spacing: 24

    SettingValue {
        id: customPrompt
        key: "custom_prompt"
        fallback: ""
        // A change made elsewhere; the field's own edits come back equal once trimmed.
        onValueChanged: {
            const stored = typeof value === "string" ? value.trim() : ""
            if (promptField && promptField.text.trim() !== stored)
                promptField.text = stored
        }
    }
    SettingValue { id: clipboard; key: "include_clipboard_context"; fallback: false }
    SettingValue { id: autoDisable; key: "llm_auto_disable_on_error"; fallback: true }
    SettingValue { id: codingMode; key: "claude_code_mode_enabled"; fallback: true }

    SettingsGroup {
        title: Loc.L("settings.cleanup.prompt.header")
        footer: Loc.L("settings.cleanup.prompt.footer")
        headerItems: SettingsButton {
            objectName: "promptReset"
            text: Loc.L("settings.cleanup.prompt.reset")
            symbol: "arrow.clockwise"
            enabled: pane.prompt !== ""
            onClicked: {
                customPrompt.value = ""
                promptField.text = ""
            }
        }

        Item {
            Layout.fillWidth: true
            implicitHeight: promptField.implicitHeight + 24

            SettingsTextArea {
                id: promptField
                objectName: "promptField"
                x: 12
                y: 12
                width: parent.width - 24
                accessibleName: Loc.L("settings.cleanup.prompt")
                placeholderText: Loc.L("settings.cleanup.prompt.placeholder")
                Component.onCompleted: text = pane.prompt
                // Stored as the reader reads it, so blanks around it never reach the store.
                onTextChanged: {
                    if (text.trim() !== pane.prompt)
                        customPrompt.value = text.trim()
                }
            }
        }
    }

    SettingsGroup {
        title: Loc.L("settings.cleanup.context.header")

        SettingsToggleRow {
            objectName: "clipboardContextSwitch"
            text: Loc.L("settings.cleanup.clipboard")
            detail: Loc.L("settings.cleanup.clipboard.detail")
            checked: clipboard.value === true
            onToggled: clipboard.value = checked
        }

        SettingsToggleRow {
            objectName: "codingModeSwitch"
            text: Loc.L("settings.cleanup.coding")
            detail: Loc.L("settings.cleanup.coding.detail")
            checked: codingMode.value !== false
            onToggled: codingMode.value = checked
        }
    }

    SettingsGroup {
        title: Loc.L("settings.cleanup.errors.header")

        SettingsToggleRow {
            objectName: "autoDisableSwitch"
            text: Loc.L("settings.cleanup.autodisable")
            detail: Loc.L("settings.cleanup.autodisable.detail")
            checked: autoDisable.value !== false
            onToggled: autoDisable.value = checked
        }
    }
}
